// The host program as a user meets it, in-process and headless: what a start
// shows (the plug-in's window inside the main window, the account set chosen,
// the status bar), the menus and their keys, export through the host's save
// dialog with its replace question, print into the cache folder, and what
// the end of a run keeps in the settings file.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "apps/kvhost/AboutForm.h"
#include "apps/kvhost/MenuBar.h"
#include "apps/kvhost/SaveFileForm.h"
#include "apps/kvhost/StatusBar.h"
#include "host/kvfa/ComboBook.h"
#include "host/kvlib/kvDateTimePicker.h"
#include "host/kvlib/kvIniFile.h"
#include "platform/actions/Menus.h"
#include "platform/base/DateTime.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Label.h"
#include "platform/controls/Panel.h"
#include "platform/data/ADODataSet.h"
#include "platform/forms/Frame.h"
#include "platform/win/Input.h"
#include "tests/apps/kvhost/ProgramFixture.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct TStartCase {
  const char* Name;
  const char* Settings;  // the settings file before the start ("" : none, the first run)
  int AccountSet;        // chosen in the plug-in's window
  const char* BusinessDate;
  const char* Period;    // of the window's date pickers, "begin end"
};

class StartTest : public HostProgramTest, public ::testing::WithParamInterface<TStartCase> {};

TEST_P(StartTest, ShowsThePluginsWindowInsideWithTheAccountSetAndTheStatus) {
  const TStartCase& c = GetParam();
  World.MakeDatabase();
  if (*c.Settings != '\0') World.WriteSettings(c.Settings);
  Start();
  EXPECT_EQ(IniFilename, World.SettingsFile());
  ASSERT_NE(Module(), nullptr);
  EXPECT_EQ(Module()->Parent(), Main()->pnlClient);
  EXPECT_EQ(Module()->BorderStyle(), bsNone);
  EXPECT_TRUE(Module()->Showing());
  EXPECT_EQ(Main()->ChosenAccountSet(), c.AccountSet);
  // The list the window opened loaded the chosen account set over the business date.
  auto* data = dynamic_cast<TCustomADODataSet*>(Part<TDataSource>("dsData")->DataSet());
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->Active());
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", Part<TkvfDateTimePicker>("dtBeginDate")->GetDate()) + " " +
                FormatDateTime("yyyy-mm-dd", Part<TkvfDateTimePicker>("dtEndDate")->GetDate()),
            c.Period);

  TKvStatusBar* status = Main()->StatusBar();
  EXPECT_EQ(status->PanelText(TFrmKvHost::spUser), "用户：系统管理员（admin）");
  EXPECT_EQ(status->PanelText(TFrmKvHost::spDatabase), "数据库：~/.local/share/kvqavin/kv.db");
  EXPECT_EQ(status->PanelText(TFrmKvHost::spBusinessDate), std::string("业务日期：") + c.BusinessDate);
  EXPECT_TRUE(Boxes->Boxes().empty()) << BoxLines().front();
}

INSTANTIATE_TEST_SUITE_P(
    Kvhost, StartTest,
    ::testing::Values(
        TStartCase{"FirstRun", "", 1001, "2026-06-30", "2026-06-30 2026-06-30"},
        TStartCase{"AccountSetKeptFromTheLastRun", "[Workspace]\nAccountSet=1002\n", 1002, "2026-06-30",
                   "2026-06-30 2026-06-30"},
        TStartCase{"AccountSetNoLongerThere", "[Workspace]\nAccountSet=9999\n", 1001, "2026-06-30",
                   "2026-06-30 2026-06-30"},
        TStartCase{"PeriodKeptFromTheLastRun", "[Workspace]\nBeginDate=2025-01-01\nEndDate=2025-03-31\n", 1001,
                   "2026-06-30", "2025-01-01 2025-03-31"},
        TStartCase{"PeriodBackwardsIsNotTaken", "[Workspace]\nBeginDate=2025-03-31\nEndDate=2025-01-01\n", 1001,
                   "2026-06-30", "2026-06-30 2026-06-30"},
        TStartCase{"DayStepOfTheSettings", "[SysInfo]\nAccountDateStep=-1\n", 1001, "2026-06-29",
                   "2026-06-29 2026-06-29"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(HostProgramTest, MenusOpenByClickAltKeysAndF10) {
  World.MakeDatabase();
  Start();
  TKvMenuBar* bar = Main()->MenuBar();
  const TRect module = bar->ItemRect(1);
  const struct {
    const char* Name;
    std::function<bool()> Open;
    TPopupMenu* Menu;
  } cases[] = {
      {"click on 模块", [&] { return Headless::Click(bar, (module.Left + module.Right) / 2, module.Bottom / 2); },
       Main()->pmModule},
      {"Alt+F", [] { return Headless::PressKey('F', {ssAlt}); }, Main()->pmFile},
      {"Alt+H", [] { return Headless::PressKey('H', {ssAlt}); }, Main()->pmHelp},
      {"F10", [] { return Headless::PressKey(VK_F10); }, Main()->pmFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ClearLastPopupMenu();
    ASSERT_TRUE(c.Open());
    EXPECT_EQ(LastPopupMenu(), c.Menu);
    Headless::PressKey(VK_ESCAPE);
  }
  // What the file menu offers, with the keys that run its commands from anywhere in the window.
  std::vector<std::string> items;
  for (int i = 0; i < Main()->pmFile->Items()->Count(); ++i) {
    TMenuItem* item = Main()->pmFile->Items()->Items(i);
    items.push_back(item->Caption() + (item->ShortCut() != 0 ? " " + ShortCutToText(item->ShortCut()) : ""));
  }
  EXPECT_EQ(items, (std::vector<std::string>{"导出(&E)... Ctrl+E", "打印(&P)... Ctrl+P", "-", "退出(&X) Alt+F4"}));
}

// What the export's save dialog showed, and what the test did in it.
struct TSaveStep {
  std::string Folder, Name;
  bool StillOpen = false;  // after 保存: the dialog kept itself open
};

class ExportTest : public HostProgramTest {
 protected:
  // Presses Ctrl+E; in the save dialog types Name (when given) and presses
  // 保存, then 取消 if the dialog is still open.
  TSaveStep Export(const std::string& Name = "") {
    TSaveStep step;
    TModalHookScope hook([&](TCustomForm* Form) {
      auto* dialog = dynamic_cast<TFrmKvSaveFile*>(Form);
      ASSERT_NE(dialog, nullptr) << Form->ClassName();
      step.Folder = dialog->edtFolder->Text();
      step.Name = dialog->edtName->Text();
      if (!Name.empty()) dialog->edtName->SetText(Name);
      ASSERT_TRUE(Headless::Click(dialog->btnSave));
      step.StillOpen = dialog->ModalResult() == mrNone;
      if (step.StillOpen) {
        ASSERT_TRUE(Headless::Click(dialog->btnCancel));
      }
    });
    EXPECT_TRUE(Headless::PressKey('E', {ssCtrl}));
    return step;
  }
};

TEST_F(ExportTest, SaveDialogOffersTheListsFileNameInTheDocumentsAndAsksBeforeReplacing) {
  World.MakeDatabase();
  Start();
  const std::string name = "费用结算日_1001_示例基金_[2026-06-30_2026-06-30].xlsx";
  const TSaveStep first = Export();
  EXPECT_EQ(first.Folder, World.Documents());
  EXPECT_EQ(first.Name, name);
  EXPECT_FALSE(first.StillOpen);
  const std::string file = World.Documents() + "/" + name;
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(readFile(file).substr(0, 2), "PK") << "a workbook is a zip file";
  EXPECT_TRUE(Boxes->Boxes().empty()) << BoxLines().front();

  // The same name again: replacing is asked, No is the default and keeps the file.
  std::ofstream(file, std::ios::binary) << "kept";
  Boxes->PushAnswer(IDNO);
  EXPECT_TRUE(Export().StillOpen);
  EXPECT_EQ(BoxLines(), (std::vector<std::string>{"文件“" + name + "”已经存在。\n要替换它吗？|确认另存为|" +
                                                   std::to_string(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2)}));
  EXPECT_EQ(readFile(file), "kept");
  Boxes->PushAnswer(IDYES);
  EXPECT_FALSE(Export().StillOpen);
  EXPECT_EQ(readFile(file).substr(0, 2), "PK");

  // A name of the user's own gets the workbook's extension.
  EXPECT_FALSE(Export("年度结算日").StillOpen);
  EXPECT_TRUE(fs::exists(World.Documents() + "/年度结算日.xlsx"));
}

TEST_F(HostProgramTest, PrintWritesThePdfIntoTheCacheAndSaysWhereWithoutAViewer) {
  World.MakeDatabase();
  Start();
  ASSERT_TRUE(Headless::PressKey('P', {ssCtrl}));
  ASSERT_EQ(Boxes->Boxes().size(), 1u);
  const std::string text = Boxes->Boxes().front().Text;
  const std::string folder = World.Cache() + "/kvqavin/printouts/";
  const std::size_t at = text.find(folder);
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_NE(text.find("没有桌面环境，无法预览"), std::string::npos) << text;
  const std::string pdf = text.substr(at);
  EXPECT_EQ(readFile(pdf).substr(0, 5), "%PDF-") << pdf;
}

TEST_F(HostProgramTest, AboutBoxTellsWhereDatabaseSettingsAndPluginAre) {
  World.MakeDatabase();
  Start();
  std::vector<std::string> lines;
  TModalHookScope hook([&](TCustomForm* Form) {
    auto* about = dynamic_cast<TFrmKvAbout*>(Form);
    ASSERT_NE(about, nullptr);
    lines = {about->lblDatabase->Caption(), about->lblSettings->Caption(), about->lblPlugin->Caption()};
    ASSERT_TRUE(Headless::Click(about->btnOK));
  });
  ASSERT_TRUE(Headless::PressKey(VK_F1));
  EXPECT_EQ(lines, (std::vector<std::string>{"数据库：~/.local/share/kvqavin/kv.db", "设置：~/.config/kvqavin/kvhost.ini",
                                             "插件：" + BuildDir() + "/libkvQAVIN_PLUS.so"}));
}

TEST_F(HostProgramTest, TheEndOfARunKeepsWindowSizeAccountSetPeriodAndUser) {
  World.MakeDatabase();
  Start();
  Main()->ChooseAccountSet(1002);
  Part<TkvfDateTimePicker>("dtBeginDate")->SetDateTime(EncodeDate(2025, 4, 1));
  Part<TkvfDateTimePicker>("dtEndDate")->SetDateTime(EncodeDate(2025, 6, 30));
  Main()->SetBounds(10, 10, 900, 640);
  Program->Stop();
  const THostSettings kept = LoadSettings(World.SettingsFile());
  EXPECT_EQ(kept.WindowWidth, 900);
  EXPECT_EQ(kept.WindowHeight, 640);
  EXPECT_EQ(kept.AccountSet, 1002);
  EXPECT_EQ(kept.BeginDate, EncodeDate(2025, 4, 1));
  EXPECT_EQ(kept.EndDate, EncodeDate(2025, 6, 30));
  EXPECT_EQ(kept.LastUser, "admin");
  // What the first run wrote stays beside it.
  EXPECT_EQ(TkvIniFile(World.SettingsFile()).ReadString("SysInfo", "AccountDateStep", ""), "0");
}

}  // namespace
