// The exported workbook and the printout read back with tools no one here
// wrote: openpyxl reads every value, type, format and sheet setting of the
// workbook; LibreOffice converts it to a PDF that is one page wide; pdftotext
// and pdfinfo read the printout's text and title. Each test skips, saying
// why, when its tool is not installed.
#include <cstdio>
#include <fstream>

#include "host/kvfa/GridReport.h"
#include "tests/host/kvfa/ReportFixture.h"

namespace {

// Prints what openpyxl sees of the first sheet of the workbook in argv[1].
const char* const kDumpWorkbook = R"py(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
print("sheets", wb.sheetnames)
print("freeze", ws.freeze_panes)
print("filter", ws.auto_filter.ref)
print("print titles", ws.print_title_rows)
print("orientation", ws.page_setup.orientation)
# fitToWidth left out of the file means 1.
print("fit", ws.sheet_properties.pageSetUpPr.fitToPage, ws.page_setup.fitToWidth or 1, ws.page_setup.fitToHeight)
print("title", wb.properties.title)
print("author", wb.properties.creator)
for row in ws.iter_rows():
    for c in row:
        if c.value is not None:
            print(c.coordinate, c.data_type, repr(c.value), c.number_format, c.alignment.horizontal,
                  *(["wrap"] if c.alignment.wrap_text else []))
)py";

class ReportFilesTest : public ReportActionsTest {
 protected:
  // Exports the grid (titled 费用结算日, authored by Author) and answers the file.
  std::string Export(const std::string& author = "") {
    TGridReport report = ReadGridReport(FGrid, "费用结算日");
    report.Author = author;
    const std::string path = FFolder + "/export.xlsx";
    WriteXlsxReport(report, path, true);
    return path;
  }
};

// A Python that has openpyxl: the one on $PATH, else the system's (a
// Python of its own on $PATH does not see Debian's packages); "" for none.
std::string pythonWithOpenpyxl() {
  for (const char* python : {"python3", "/usr/bin/python3"}) {
    int status = 0;
    RunCommand(std::string(python) + " -c 'import openpyxl' 2>/dev/null", &status);
    if (status == 0) return python;
  }
  return {};
}

TEST_F(ReportFilesTest, OpenpyxlReadsEveryValueTypeFormatAndSheetSetting) {
  const std::string python = pythonWithOpenpyxl();
  if (python.empty()) GTEST_SKIP() << "python3 with openpyxl is not installed (Debian: python3-openpyxl)";
  int status = 0;
  FGrid->Columns()->Items(1)->SetAlignment(taCenter);
  FGrid->Columns()->Items(2)->SetAlignment(taRightJustify);
  FGrid->Columns()->Items(0)->SetWordWrap(true);
  Load(3);
  const std::string xlsx = Export("张三");
  std::ofstream(FFolder + "/dump.py") << kDumpWorkbook;
  const std::string dump = RunCommand(python + " " + FFolder + "/dump.py " + xlsx + " 2>&1", &status);
  ASSERT_EQ(status, 0) << dump;
  EXPECT_EQ(dump,
            "sheets ['费用结算日']\n"
            "freeze A3\n"
            "filter A2:C5\n"
            "print titles $2:$2\n"
            "orientation landscape\n"
            "fit True 1 0\n"
            "title 费用结算日\n"
            "author 张三\n"
            "A1 s '费用结算日' General center\n"
            "A2 s '费用类别' General center\n"
            "B2 s '结算日期' General center\n"
            "C2 s '提前提醒天数' General center\n"
            "A3 s '管理费' General left wrap\n"
            "B3 d datetime.datetime(2024, 1, 1, 0, 0) yyyy-mm-dd center\n"
            "C3 n 0 General right\n"
            "A4 s '托管费' General left wrap\n"
            "B4 d datetime.datetime(2024, 1, 2, 0, 0) yyyy-mm-dd center\n"
            "C4 n 1 General right\n"
            "A5 s '其他费用' General left wrap\n"
            "B5 d datetime.datetime(2024, 1, 3, 0, 0) yyyy-mm-dd center\n"
            "C5 n 2 General right\n");
}

TEST_F(ReportFilesTest, LibreOfficePrintsTheWorkbookOnePageWideWithTheHeaderOnEveryPage) {
  for (const char* tool : {"soffice", "pdfinfo", "pdftotext"})
    if (!HaveCommand(tool))
      GTEST_SKIP() << tool << " is not installed (Debian: libreoffice-calc-nogui, poppler-utils)";
  // Wide enough for two pages across and long enough for several down, unless fitted.
  for (int i = 0; i < 3; ++i) FGrid->Columns()->Items(i)->SetWidth(450);
  Load(150);
  const std::string xlsx = Export();
  int status = 0;
  const std::string log = RunCommand("cd " + FFolder + " && soffice -env:UserInstallation=file://" + FFolder +
                                         "/lo-profile --headless --convert-to pdf --outdir " + FFolder + " " + xlsx +
                                         " 2>&1",
                                     &status);
  const std::string pdf = FFolder + "/export.pdf";
  ASSERT_TRUE(std::filesystem::exists(pdf)) << log;
  const std::string info = RunCommand("pdfinfo " + pdf);
  const std::size_t at = info.find("Pages:");
  ASSERT_NE(at, std::string::npos) << info;
  const int pages = std::stoi(info.substr(at + 6));
  EXPECT_GE(pages, 2) << "150 rows do not fit one page";
  for (int page = 1; page <= pages; ++page) {
    SCOPED_TRACE(page);
    const std::string n = std::to_string(page);
    const std::string text = RunCommand("pdftotext -f " + n + " -l " + n + " " + pdf + " -");
    // Every page holds the first and the last column, under their titles.
    EXPECT_NE(text.find("费用类别"), std::string::npos) << text;
    EXPECT_NE(text.find("提前提醒天数"), std::string::npos) << text;
    const std::string size = RunCommand("pdfinfo -f " + n + " -l " + n + " " + pdf + " | grep 'size:'");
    double w = 0, h = 0;
    ASSERT_EQ(std::sscanf(size.substr(size.find(':') + 1).c_str(), " %lf x %lf", &w, &h), 2) << size;
    EXPECT_GT(w, h) << "landscape: " << size;
  }
}

TEST_F(ReportFilesTest, ThePrintoutCarriesItsTitleAndEndsTooLongTextWithAnEllipsis) {
  for (const char* tool : {"pdfinfo", "pdftotext"})
    if (!HaveCommand(tool)) GTEST_SKIP() << tool << " is not installed (Debian: poppler-utils)";
  const std::string longText = "这一段说明文字很长很长，单元格里放不下，结尾应当变成省略号而不是被截断";
  const std::string wrapText = "第一部分 第二部分 第三部分 第四部分 第五部分 第六部分 第七部分";
  TGridReport report;
  report.Title = "费用结算日";
  report.Author = "张三";
  report.Titles = {"说明", "备注", "天数"};
  report.Widths = {80, 80, 40};
  report.Alignments = {taLeftJustify, taLeftJustify, taRightJustify};
  report.WordWraps = {false, true, false};
  TReportCell text, wrap, days;
  text.Text = longText;
  wrap.Text = wrapText;
  days.Kind = TReportCell::rcNumber;
  days.Text = "5";
  report.Rows = {{text, wrap, days}};
  const std::string pdf = FFolder + "/printout.pdf";
  ASSERT_EQ(WritePdfReport(report, pdf), 1);

  const std::string info = RunCommand("pdfinfo " + pdf);
  EXPECT_NE(info.find("Title:           费用结算日\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Author:          张三\n"), std::string::npos) << info;
  std::string shown = RunCommand("pdftotext " + pdf + " -");
  // The cut text keeps its start and ends with the ellipsis.
  const std::size_t ellipsis = shown.find("…");
  ASSERT_NE(ellipsis, std::string::npos) << shown;
  EXPECT_EQ(shown.find("…", ellipsis + 1), std::string::npos) << "only the text that does not wrap is cut";
  const std::size_t start = shown.rfind("这一段", ellipsis);
  ASSERT_NE(start, std::string::npos) << shown;
  EXPECT_EQ(longText.rfind(shown.substr(start, ellipsis - start), 0), 0u) << shown;
  EXPECT_LT(ellipsis - start, longText.size());
  // The wrapping column shows every word, on lines of its own.
  for (const char* part : {"第一部分", "第四部分", "第七部分"}) EXPECT_NE(shown.find(part), std::string::npos) << shown;
  EXPECT_EQ(shown.find(wrapText), std::string::npos) << "wrapped onto several lines: " << shown;
}

TEST(ReportSheetName, IsWhatASheetNameMayHold) {
  const struct {
    const char* Title;
    const char* Name;
  } rows[] = {
      {"费用结算日", "费用结算日"},
      {"a/b\\c[d]:e*f?g", "abcdefg"},
      {"'quoted'", "quoted"},
      {"", "Sheet1"},
      {"[]", "Sheet1"},
      {"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三", "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Title);
    EXPECT_EQ(ReportSheetName(r.Title), r.Name);
  }
}

}  // namespace
