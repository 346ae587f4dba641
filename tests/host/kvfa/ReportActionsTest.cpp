// The export and print actions on a real grid: the .xlsx is opened again
// (it is a zip of XML parts) and its title, column titles, pick-list
// captions and date cells are read back; a file name built from data cannot
// leave the folder; a printout of 81 rows is a PDF of three pages; what a
// desktop does with a printout (viewer, printer, or a message saying where
// it lies), with stand-in programs on $PATH that log how they were called.
#include <minizip/unzip.h>
#include <pugixml.hpp>

#include <chrono>
#include <fstream>
#include <map>
#include <thread>

#include "host/kvfa/GridReport.h"
#include "host/kvlib/kvMsgBox.h"
#include "platform/backend/headless/Headless.h"
#include "tests/host/kvfa/ReportFixture.h"

namespace {

// The text of one part of a zip file, "" when it is missing.
std::string zipPart(const std::string& zip, const char* part) {
  // A file that is missing or is not a zip gives a null handle, and the caller sees the same "" as
  // for a missing part.
  unzFile z = unzOpen(zip.c_str());
  if (z == nullptr) return {};
  std::string text;
  // Locating makes the part the current file, which is what the open call then acts on, so the
  // order matters.
  if (unzLocateFile(z, part, 0) == UNZ_OK && unzOpenCurrentFile(z) == UNZ_OK) {
    char buf[4096];
    // Zero ends the part and a negative number is a read error; either one stops the loop and
    // leaves the text read so far.
    int n;
    while ((n = unzReadCurrentFile(z, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
    unzCloseCurrentFile(z);
  }
  unzClose(z);
  return text;
}

// Cells of the first worksheet by reference ("A1" → its text; shared strings
// resolved), and the number format of each cell that has one.
struct TSheet {
  // Keys are references as the sheet writes them, such as "B4". A lookup with [] adds an empty
  // entry, so absence is tested with count().
  std::map<std::string, std::string> Cells;
  // Holds custom formats from the workbook's numFmts list; a cell in a built-in format has no
  // entry.
  std::map<std::string, std::string> Formats;
};

// A cell names its format in steps: its s attribute is an index into cellXfs, the entry there
// gives a numFmtId, and numFmts maps that id to the format code. The two lookup tables are
// therefore built before the cells are walked.
TSheet readSheet(const std::string& xlsx) {
  TSheet sheet;
  pugi::xml_document strings, styles, ws;
  // Loading strings and styles is not checked: without them the tables stay empty. The worksheet
  // itself must parse.
  strings.load_string(zipPart(xlsx, "xl/sharedStrings.xml").c_str());
  styles.load_string(zipPart(xlsx, "xl/styles.xml").c_str());
  EXPECT_TRUE(ws.load_string(zipPart(xlsx, "xl/worksheets/sheet1.xml").c_str()));
  std::vector<std::string> shared;
  // Cells refer to shared strings by position, so an entry is pushed for each si, even one whose
  // text is empty.
  for (pugi::xml_node si : strings.child("sst").children("si")) shared.push_back(si.child("t").text().get());
  std::map<int, std::string> numFmts;
  for (pugi::xml_node f : styles.child("styleSheet").child("numFmts").children("numFmt"))
    numFmts[f.attribute("numFmtId").as_int()] = f.attribute("formatCode").value();
  std::vector<int> xfFormat;
  for (pugi::xml_node xf : styles.child("styleSheet").child("cellXfs").children("xf"))
    xfFormat.push_back(xf.attribute("numFmtId").as_int());
  for (pugi::xml_node row : ws.child("worksheet").child("sheetData").children("row"))
    for (pugi::xml_node c : row.children("c")) {
      std::string ref = c.attribute("r").value(), v = c.child("v").text().get();
      // Type "s" means the value is an index into the shared strings, and at() throws on an index
      // past the end. Other cells keep their raw text, so a date comes back as its day number.
      sheet.Cells[ref] = std::string(c.attribute("t").value()) == "s" ? shared.at(std::stoul(v)) : v;
      // A cell without a style gives -1 and is skipped. The count() test keeps the lookup from
      // adding empty formats for unknown ids.
      int s = c.attribute("s").as_int(-1);
      if (s >= 0 && s < static_cast<int>(xfFormat.size()) && numFmts.count(xfFormat[s]))
        sheet.Formats[ref] = numFmts[xfFormat[s]];
    }
  return sheet;
}

// Row 1 holds the title, row 2 the column titles, and record i of the fixture (from 0) lands in
// row 3 + i. So B4 is record 1, dated 2024-01-02, and C5 is record 2 with the number 2.
TEST_F(ReportActionsTest, ExcelExportReadsBackTitlesCaptionsAndDates) {
  Load(3);
  // The cursor is moved off the first record so that an export which walks the rows and does not
  // return would be noticed.
  FData->SetRecNo(2);
  std::unique_ptr<TRepExportExcel> action(new TRepExportExcel(FForm.get()));
  action->SetSourceControl(FForm.get());  // a control holding the grid
  action->SetFileName("费用结算日_1001_示例基金_[2024-01-01_2024-12-31]");
  action->SetTitle("费用结算日");
  ASSERT_TRUE(action->Execute());
  EXPECT_EQ(FAskedName, "费用结算日_1001_示例基金_[2024-01-01_2024-12-31].xlsx");
  EXPECT_EQ(action->LastFile(), FFolder + "/" + FAskedName);
  EXPECT_EQ(FData->RecNo(), 2) << "the cursor stays";

  TSheet s = readSheet(action->LastFile());
  EXPECT_EQ(s.Cells["A1"], "费用结算日");
  EXPECT_EQ(s.Cells["A2"], "费用类别");
  EXPECT_EQ(s.Cells["B2"], "结算日期");
  EXPECT_EQ(s.Cells["C2"], "提前提醒天数");
  EXPECT_EQ(s.Cells.count("D2"), 0u) << "hidden columns are left out";
  EXPECT_EQ(s.Cells["A3"], "管理费");
  EXPECT_EQ(s.Cells["A4"], "托管费");
  EXPECT_EQ(s.Cells["A5"], "其他费用");
  // The cell must hold a number, here 45293, not a formatted date text; the look comes from the
  // format checked next.
  EXPECT_EQ(std::stod(s.Cells["B4"]), EncodeDate(2024, 1, 2)) << "a date cell holds the day";
  EXPECT_EQ(s.Formats["B4"], "yyyy-mm-dd");
  EXPECT_EQ(std::stod(s.Cells["C5"]), 2);
}

TEST_F(ReportActionsTest, CancelledDialogWritesNothingAndTitleRowIsOptional) {
  Load(1);
  std::unique_ptr<TRepExportExcel> action(new TRepExportExcel(FForm.get()));
  action->SetSourceControl(FGrid);
  action->SetTitle("费用结算日");
  // The fixture's save presenter returns FAnswer, so false plays the user cancelling. The same
  // action then runs again with true, which shows that a cancelled run does not block a later one.
  FAnswer = false;
  action->Execute();
  EXPECT_TRUE(std::filesystem::is_empty(FFolder));
  FAnswer = true;
  action->SetShowTitle(false);
  action->Execute();
  EXPECT_EQ(FAskedName, "费用结算日.xlsx") << "no file name: the title names the file";
  TSheet s = readSheet(action->LastFile());
  // Without the title row the column titles move up from row 2 to row 1.
  EXPECT_EQ(s.Cells["A1"], "费用类别");
}

// Separators, control characters and reserved signs are dropped, not replaced, so "a/b\c" becomes
// "abc". Dots and blanks at the ends go too, and a name with nothing left becomes "export".
TEST(CleanReportFileName, KeepsTheFileInItsFolder) {
  struct TRow {
    const char* Name;
    const char* Clean;
  } rows[] = {{"费用结算日_1001_示例基金_[2024-01-01_2024-12-31]", "费用结算日_1001_示例基金_[2024-01-01_2024-12-31]"},
              {"../../etc/passwd", "etcpasswd"},
              {"a/b\\c", "abc"},
              {"x.../y", "x.y"},
              {"名\t字\n:*?\"<>|", "名字"},
              {" .hidden. ", "hidden"},
              {"...", "export"},
              {"", "export"}};
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Name);
    EXPECT_EQ(CleanReportFileName(r.Name), r.Clean);
  }
  // The limit counts bytes, not characters: this name has 300 + 3 bytes in UTF-8 and must come out
  // at 200 or fewer.
  std::string longName(300, 'a');
  longName += "费";
  EXPECT_LE(CleanReportFileName(longName).size(), 200u);
  // The name has 199 + 3 = 202 bytes. A plain cut at 200 would keep the first byte of the last
  // character, so the whole character has to go and 199 bytes remain.
  std::string cut = CleanReportFileName(std::string(199, 'a') + "费");
  EXPECT_EQ(cut, std::string(199, 'a')) << "never half a character";
}

TEST_F(ReportActionsTest, ExportedFileNameFromDataCannotLeaveTheFolder) {
  Load(1);
  std::unique_ptr<TRepExportExcel> action(new TRepExportExcel(FForm.get()));
  action->SetSourceControl(FGrid);
  action->SetFileName("../费用/结算日");
  action->Execute();
  EXPECT_EQ(action->LastFile(), FFolder + "/费用结算日.xlsx");
  EXPECT_TRUE(std::filesystem::exists(action->LastFile()));
}

// The dialog may change the name it was offered, so cleaning has to happen after it answers. An
// ending of .XLSX is put in lower case and not doubled, while .xlsx.bak is no workbook ending and
// gets .xlsx added.
TEST_F(ReportActionsTest, ANameTheSaveDialogChoseIsCleanedAndEndsInTheWorkbooksExtension) {
  Load(1);
  const struct {
    const char* Chosen;
    const char* File;
  } rows[] = {{"../年度/结算日", "年度结算日.xlsx"}, {"结算日.XLSX", "结算日.xlsx"}, {"结算日.xlsx.bak", "结算日.xlsx.bak.xlsx"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Chosen);
    std::string offered;
    // This presenter takes the place of the fixture's for one row and refers to locals of that
    // pass. TearDown puts back the presenter that was set before the fixture's own.
    SetSaveFolderPresenter([&](std::string& Name, std::string& Folder) {
      offered = Folder;
      Name = r.Chosen;
      Folder = FFolder;
      return true;
    });
    std::unique_ptr<TRepExportExcel> action(new TRepExportExcel(FForm.get()));
    action->SetSourceControl(FGrid);
    action->SetTitle("费用结算日");
    ASSERT_TRUE(action->Execute());
    EXPECT_EQ(offered, DocumentsFolder()) << "the dialog starts in the documents folder";
    EXPECT_EQ(action->LastFile(), FFolder + "/" + r.File);
    EXPECT_TRUE(std::filesystem::exists(action->LastFile()));
  }
}

TEST_F(ReportActionsTest, PrintRendersThreePagesForEightyOneRows) {
  // Two full pages and one row more: with 40 rows a page that is 40 + 40 + 1, so the last row
  // alone forces the third page.
  Load(2 * kReportRowsPerPage + 1);
  std::string pdf;
  bool preview = false;
  // The presenter's answer decides whether the printout stays. It answers false here, so the bytes
  // must be read inside the call, before the file is removed.
  TPrintPresenter saved = SetPrintPresenter([&](const std::string& file, const std::string& title, bool p) {
    pdf = ReadFileText(file);
    preview = p;
    EXPECT_EQ(title, "费用结算日");
    return false;  // printed: the file is no longer needed
  });
  std::unique_ptr<TRepPrintAction> action(new TRepPrintAction(FForm.get()));
  action->SetSourceControl(FForm.get());
  action->SetTitle("费用结算日");
  ASSERT_TRUE(action->Execute());
  SetPrintPresenter(saved);
  // SetPreview was not called, so this pins down that preview is the default.
  EXPECT_TRUE(preview);
  EXPECT_EQ(action->LastPageCount(), 3);
  ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
  // "/Type /Page" also matches the start of "/Type /Pages", the page tree's node. Comparing 12
  // characters leaves that one out, so only real pages count.
  int pages = 0;
  for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
    pages += pdf.compare(at, 12, "/Type /Pages") != 0;
  EXPECT_EQ(pages, 3);
  // Finding the prefix at position 0 is a starts-with test; what follows the dash is left open.
  // LastFile still names the printout after it was removed.
  EXPECT_EQ(action->LastFile().rfind(PrintoutFolder() + "/费用结算日-", 0), 0u) << action->LastFile();
  EXPECT_TRUE(Printouts().empty()) << "nothing is left behind";
}

// A stand-in for a program: logs its arguments, one a line, and exits with Status.
void fakeProgram(const std::string& path, const std::string& log, int status) {
  // The format is reused for each argument, giving one line each, and ">" starts the log afresh on
  // every run. The stream is a temporary, so the script is written and closed before it is made
  // executable.
  std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << log << "'\nexit " << status << "\n";
  std::filesystem::permissions(path, std::filesystem::perms(0755));
}

// Waits a little for a program started in the background to have written its log.
std::string awaitLog(const std::string& log) {
  // Gives up after 100 waits of 50 ms, about 5 seconds; the text is then "" and the caller's
  // comparison fails.
  for (int i = 0; i < 100 && !std::filesystem::exists(log); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The shell creates the log before printf writes to it, so the file may exist while still empty.
  // The short pause gives the writing time to finish.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return ReadFileText(log);
}

TEST_F(ReportActionsTest, ADesktopPreviewsPrintsOrSaysWhereThePrintoutIs) {
  Load(3);
  const struct {
    const char* Name;
    bool Preview;
    const char* Display;            // null: no desktop session
    const char* Programs;           // the stand-ins on $PATH: v viewer, p lp, f lp that fails
    const char* Ran;                // what the program got ("{pdf}" the printout), "" for nothing run
    const char* Box;                // the start of the message shown, "" for none
    bool Kept;                      // whether the printout stays
  } rows[] = {
      {"preview on a desktop", true, ":99", "vp", "{pdf}\n", "", true},
      {"preview without a desktop", true, nullptr, "vp", "", "没有桌面环境，无法预览。打印文件已保存到：\n{pdf}", true},
      {"preview without a viewer", true, ":99", "p", "", "没有找到查看程序 xdg-open，无法预览", true},
      {"printed through lp", false, nullptr, "vp", "-t\n费用结算日\n--\n{pdf}\n", "", false},
      {"no lp", false, ":99", "v", "", "没有找到打印命令 lp，无法打印。打印文件已保存到：\n{pdf}", true},
      {"lp fails", false, nullptr, "f", "-t\n费用结算日\n--\n{pdf}\n", "打印失败（lp 退出状态 3）", true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    // The row's index, taken from its address in the array, gives each row its own folder and log,
    // so a log from an earlier row cannot pass for this one's.
    const std::string bin = FFolder + "/bin-" + std::to_string(&r - rows), log = bin + "/ran.log";
    std::filesystem::create_directories(bin);
    const std::string programs = r.Programs;
    if (programs.find('v') != std::string::npos) fakeProgram(bin + "/xdg-open", log, 0);
    if (programs.find('p') != std::string::npos) fakeProgram(bin + "/lp", log, 0);
    if (programs.find('f') != std::string::npos) fakeProgram(bin + "/lp", log, 3);
    // PATH holds the row's folder alone, so the machine's own viewer or lp is not found.
    // WAYLAND_DISPLAY is unset so that DISPLAY by itself decides whether there is a desktop. All
    // three are put back at the end of each pass.
    TEnvVar path("PATH", bin.c_str()), display("DISPLAY", r.Display), wayland("WAYLAND_DISPLAY", nullptr);
    TMessageBoxRecorder boxes;
    std::unique_ptr<TRepPrintAction> action(new TRepPrintAction(FForm.get()));
    action->SetSourceControl(FGrid);
    action->SetTitle("费用结算日");
    action->SetPreview(r.Preview);
    // Execute answers true in every row, even when no program could be run; the message box and
    // the kept file tell the outcomes apart.
    ASSERT_TRUE(action->Execute());
    const std::string pdf = action->LastFile();
    // The printout's path is known only after Execute, so the table writes {pdf}, five characters,
    // and it is filled in here.
    const auto expand = [&pdf](std::string text) {
      const std::size_t at = text.find("{pdf}");
      return at == std::string::npos ? text : text.replace(at, 5, pdf);
    };
    // Waiting is for rows that expect a program to run. Otherwise the log is read at once, and a
    // missing one reads as "".
    EXPECT_EQ(*r.Ran ? awaitLog(log) : ReadFileText(log), expand(r.Ran));
    if (*r.Box) {
      ASSERT_EQ(boxes.Boxes().size(), 1u);
      EXPECT_EQ(boxes.Boxes()[0].Text.rfind(expand(r.Box), 0), 0u) << boxes.Boxes()[0].Text;
      EXPECT_NE(boxes.Boxes()[0].Text.find(pdf), std::string::npos) << "it says where the file is";
    } else {
      EXPECT_TRUE(boxes.Boxes().empty());
    }
    // The printout goes only after lp succeeded; a viewer still needs the file, and after a
    // failure the user does.
    EXPECT_EQ(std::filesystem::exists(pdf), r.Kept);
    EXPECT_EQ(Printouts().size(), r.Kept ? 1u : 0u) << "no other file is left behind";
    // A kept printout is removed here, or the next row's count of files would include it.
    std::filesystem::remove(pdf);
  }
}

TEST_F(ReportActionsTest, AHandlerReplacesTheReport) {
  Load(1);
  std::unique_ptr<TRepExportExcel> action(new TRepExportExcel(FForm.get()));
  action->SetSourceControl(FGrid);
  // The source is set and the presenter would accept, so the empty folder below shows that the
  // handler ran instead of the export, not beside it.
  int ran = 0;
  auto handler = [&ran](TObject*) { ++ran; };
  action->SetOnExecute(TNotifyEvent::Of(handler));
  action->Execute();
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(std::filesystem::is_empty(FFolder));
  // A freed source leaves the action without one.
  auto* other = new TDBGridEh(nullptr);
  // This grid has no owner, so the test frees it itself. The action must drop its pointer when
  // that happens, or a later Execute would reach a freed control.
  action->SetSourceControl(other);
  delete other;
  EXPECT_EQ(action->SourceControl(), nullptr);
}

}  // namespace
