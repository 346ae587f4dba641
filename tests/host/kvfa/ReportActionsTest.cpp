// The export and print actions on a real grid: the .xlsx is opened again
// (it is a zip of XML parts) and its title, column titles, pick-list
// captions and date cells are read back; a file name built from data cannot
// leave the folder; a printout of 81 rows is a PDF of three pages.
#include <gtest/gtest.h>

#include <minizip/unzip.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "host/kvfa/GridReport.h"
#include "host/kvfa/RepActions.h"
#include "platform/data/ADODataSet.h"
#include "platform/forms/Form.h"
#include "platform/grid/Columns.h"
#include "platform/grid/DBGridEh.h"
#include "platform/rtl/StringList.h"

namespace {

// The text of one part of a zip file, "" when it is missing.
std::string zipPart(const std::string& zip, const char* part) {
  unzFile z = unzOpen(zip.c_str());
  if (z == nullptr) return {};
  std::string text;
  if (unzLocateFile(z, part, 0) == UNZ_OK && unzOpenCurrentFile(z) == UNZ_OK) {
    char buf[4096];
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
  std::map<std::string, std::string> Cells;
  std::map<std::string, std::string> Formats;
};

TSheet readSheet(const std::string& xlsx) {
  TSheet sheet;
  pugi::xml_document strings, styles, ws;
  strings.load_string(zipPart(xlsx, "xl/sharedStrings.xml").c_str());
  styles.load_string(zipPart(xlsx, "xl/styles.xml").c_str());
  EXPECT_TRUE(ws.load_string(zipPart(xlsx, "xl/worksheets/sheet1.xml").c_str()));
  std::vector<std::string> shared;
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
      sheet.Cells[ref] = std::string(c.attribute("t").value()) == "s" ? shared.at(std::stoul(v)) : v;
      int s = c.attribute("s").as_int(-1);
      if (s >= 0 && s < static_cast<int>(xfFormat.size()) && numFmts.count(xfFormat[s]))
        sheet.Formats[ref] = numFmts[xfFormat[s]];
    }
  return sheet;
}

class ReportActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/kvreport-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    FFolder = tmpl;
    FForm.reset(New<TForm>(nullptr));
    FData = new TADODataSet(FForm.get());
    FData->SetEnableBCD(false);
    FSource = new TDataSource(FForm.get());
    FSource->SetDataSet(FData);
    FGrid = new TDBGridEh(FForm.get());
    FGrid->SetParent(FForm.get());
    FGrid->SetDataSource(FSource);
    AddColumn("L_FYLB", "费用类别", {"1", "2", "99"}, {"管理费", "托管费", "其他费用"});
    AddColumn("D_JSRQ", "结算日期");
    AddColumn("L_TXTS", "提前提醒天数");
    AddColumn("VC_LLR", "录入人")->SetVisible(false);
    FSaved = SetSaveFolderPresenter([this](const std::string& name, std::string& folder) {
      FAskedName = name;
      folder = FFolder;
      return FAnswer;
    });
  }
  void TearDown() override {
    SetSaveFolderPresenter(FSaved);
    FForm->BeforeDestruction();
    FForm.reset();
    std::filesystem::remove_all(FFolder);
  }
  TColumnEh* AddColumn(const char* field, const char* title, std::vector<std::string> keys = {},
                       std::vector<std::string> picks = {}) {
    TColumnEh* c = FGrid->Columns()->Add();
    c->SetFieldName(field);
    c->Title()->SetCaption(title);
    c->SetWidth(80);
    for (auto& k : keys) c->KeyList()->Add(k);
    for (auto& p : picks) c->PickList()->Add(p);
    return c;
  }
  void Load(int rows) {
    TRecordsetPtr rs = TRecordset::Create(
        {{"L_FYLB", adInteger}, {"D_JSRQ", adDBDate}, {"L_TXTS", adInteger}, {"VC_LLR", adVarWChar, 20}});
    for (int i = 0; i < rows; ++i)
      rs->AddRow({i % 3 == 2 ? 99 : i % 3 + 1, Variant::FromDate(EncodeDate(2024, 1, 1) + i), i, "7"});
    FData->SetRecordset(rs);
  }

  std::string FFolder;
  std::unique_ptr<TForm> FForm;
  TADODataSet* FData = nullptr;
  TDataSource* FSource = nullptr;
  TDBGridEh* FGrid = nullptr;
  TSaveFolderPresenter FSaved;
  std::string FAskedName;
  bool FAnswer = true;
};

TEST_F(ReportActionsTest, ExcelExportReadsBackTitlesCaptionsAndDates) {
  Load(3);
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
  EXPECT_EQ(std::stod(s.Cells["B4"]), EncodeDate(2024, 1, 2)) << "a date cell holds the day";
  EXPECT_EQ(s.Formats["B4"], "yyyy-mm-dd");
  EXPECT_EQ(std::stod(s.Cells["C5"]), 2);
}

TEST_F(ReportActionsTest, CancelledDialogWritesNothingAndTitleRowIsOptional) {
  Load(1);
  std::unique_ptr<TRepExportExcel> action(new TRepExportExcel(FForm.get()));
  action->SetSourceControl(FGrid);
  action->SetTitle("费用结算日");
  FAnswer = false;
  action->Execute();
  EXPECT_TRUE(std::filesystem::is_empty(FFolder));
  FAnswer = true;
  action->SetShowTitle(false);
  action->Execute();
  EXPECT_EQ(FAskedName, "费用结算日.xlsx") << "no file name: the title names the file";
  TSheet s = readSheet(action->LastFile());
  EXPECT_EQ(s.Cells["A1"], "费用类别");
}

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
  std::string longName(300, 'a');
  longName += "费";
  EXPECT_LE(CleanReportFileName(longName).size(), 200u);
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

TEST_F(ReportActionsTest, PrintRendersThreePagesForEightyOneRows) {
  Load(2 * kReportRowsPerPage + 1);
  std::string pdf;
  bool preview = false;
  TPrintPresenter saved = SetPrintPresenter([&](const std::string& file, const std::string& title, bool p) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    pdf = ss.str();
    preview = p;
    EXPECT_EQ(title, "费用结算日");
  });
  std::unique_ptr<TRepPrintAction> action(new TRepPrintAction(FForm.get()));
  action->SetSourceControl(FForm.get());
  action->SetTitle("费用结算日");
  ASSERT_TRUE(action->Execute());
  SetPrintPresenter(saved);
  EXPECT_TRUE(preview);
  EXPECT_EQ(action->LastPageCount(), 3);
  ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
  int pages = 0;
  for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
    pages += pdf.compare(at, 12, "/Type /Pages") != 0;
  EXPECT_EQ(pages, 3);
}

TEST_F(ReportActionsTest, AHandlerReplacesTheReport) {
  Load(1);
  std::unique_ptr<TRepExportExcel> action(new TRepExportExcel(FForm.get()));
  action->SetSourceControl(FGrid);
  int ran = 0;
  auto handler = [&ran](TObject*) { ++ran; };
  action->SetOnExecute(TNotifyEvent::Of(handler));
  action->Execute();
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(std::filesystem::is_empty(FFolder));
  // A freed source leaves the action without one.
  auto* other = new TDBGridEh(nullptr);
  action->SetSourceControl(other);
  delete other;
  EXPECT_EQ(action->SourceControl(), nullptr);
}

}  // namespace
