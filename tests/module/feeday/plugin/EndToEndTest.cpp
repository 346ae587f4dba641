// The plug-in against the real embedded server (a fresh SQLite file with the
// demo data, reached in-process), signed in as the demo administrator: the
// main window lists what the server holds, and a record added, edited and
// deleted through the window is added, changed and removed on the server;
// the list shown alone exports its account set under its name; the list's
// popup menu shows a record's changes and saves the listed dates as a
// calendar file.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "host/kvfa/FrameworkUtils.h"
#include "host/kvlib/kvComboBox.h"
#include "host/kvlib/kvDateTimePicker.h"
#include "platform/controls/ToolBar.h"
#include "platform/backend/desktop/Snapshot.h"
#include "platform/backend/headless/Headless.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/CurrencyEdit.h"
#include "platform/actions/Action.h"
#include "platform/actions/Menus.h"
#include "platform/data/ADODataSet.h"
#include "platform/data/Fields.h"
#include "tests/module/feeday/DemoServer.h"
#include "tests/module/feeday/UserSteps.h"
#include "tests/module/feeday/plugin/PluginFixture.h"

namespace {

// A stored record as the server lists it.
struct TStored {
  // The fee type as the server's number: 其他费用 picked in the editor is expected back as 99.
  int Fylb;
  // Kept as yyyy-mm-dd text, so it compares directly with the dates the tests write out and can be
  // cut into the calendar file's form.
  std::string Date;
  int Txts;
  // Compares member by member, which also lets whole maps of records be compared, as the check
  // after the deletion does.
  bool operator==(const TStored&) const = default;
};

class ServerTest : public PluginTest {
 protected:
  // A fatal failure in the base's SetUp only returns from that function, so it is asked for here
  // before the server is opened in the fixture's folder.
  void SetUp() override {
    PluginTest::SetUp();
    if (HasFatalFailure()) return;
    FServer.Open(Folder, "2025-06-30");
  }
  // Undoes SetUp in reverse: the server goes first, while the fixture it was opened in still
  // stands.
  void TearDown() override {
    FServer.Close();
    PluginTest::TearDown();
  }

  // The records of 1001 the server lists for the period, by ID.
  std::map<int, TStored> Stored(const std::string& From, const std::string& To) {
    Variant data;
    std::string message;
    EXPECT_GE(BussinessMethod("QAVIN_PLUS_LIST",
                              "<param FundID=\"1001\" BeginDate=\"" + From + "\" EndDate=\"" + To + "\"/>", data, message),
              0)
        << message;
    // Keyed by L_ID, so the records run in ascending ID and begin() is the lowest one. If the
    // reply gives no recordset, the map stays empty.
    std::map<int, TStored> out;
    if (TRecordsetPtr rs = XmlToRecordSet(VarToStr(data).c_str()))
      for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        out[rs->Value("L_ID").AsInteger()] = {rs->Value("L_FYLB").AsInteger(),
                                              FormatDateTime("yyyy-mm-dd", rs->Value("D_JSRQ").AsDateTime()),
                                              rs->Value("L_TXTS").AsInteger()};
    return out;
  }

  // Runs Steps in the editor the command opens, then OK.
  void InEditor(const char* Button, const std::function<void(TCustomForm*)>& Steps) {
    // The hook has to be in place before the click, because the dialog is run and closed inside
    // that click. An assertion failing in Steps or here leaves only its own function, not the
    // test.
    TModalHookScope hook([&](TCustomForm* Dialog) {
      Steps(Dialog);
      ASSERT_TRUE(Headless::Click(dynamic_cast<TBitBtn*>(DialogPart(Dialog, "BBtnOK"))));
    });
    Click(Button);
    // The message is put together only when the check fails, that is, when there is a box, so
    // front() has a line to return.
    EXPECT_TRUE(Boxes->Boxes().empty()) << BoxLines().front();
  }

  TDemoServer FServer;
};

// Each step is checked twice, in the window's list and by asking the server directly through
// Stored, so a list that merely looks right would not pass.
TEST_F(ServerTest, RecordsAddedEditedAndDeletedInTheWindowChangeTheServer) {
  ASSERT_NE(OpenWindow(), nullptr);
  ChooseBook("1001_示例基金");
  PickDate(Find<TkvfDateTimePicker>("dtBeginDate"), EncodeDate(2025, 1, 1));
  PickDate(Find<TkvfDateTimePicker>("dtEndDate"), EncodeDate(2025, 12, 30));
  // Brings the end from 30 to 31 December, the period the Stored calls below ask for.
  StepDate("dtEndDate", 1);
  const TListDriver list = List();
  const std::map<int, TStored> before = Stored("2025-01-01", "2025-12-31");
  ASSERT_FALSE(before.empty()) << "the demo data has settlement days of 1001 in 2025";
  EXPECT_EQ(list.Data()->RecordCount(), static_cast<int>(before.size()));
  EXPECT_EQ(list.ShownRows().front().front(), "1001_示例基金");

  // A one-time settlement takes its single date from ddJSRQ; no period or days are filled in. The
  // account set is left as the dialog offers it.
  InEditor("btnAdd", [](TCustomForm* d) {
    Pick(dynamic_cast<TkvComboBoxValue*>(DialogPart(d, "cbbFylb")), "其他费用");
    TypeInto(dynamic_cast<TCurrencyEdit*>(DialogPart(d, "edtTxts")), "9");
    Pick(dynamic_cast<TkvComboBoxValue*>(DialogPart(d, "cbbJsfs")), "一次性结算");
    PickDate(dynamic_cast<TkvfDateTimePicker*>(DialogPart(d, "ddJSRQ")), EncodeDate(2025, 7, 15));
  });
  std::map<int, TStored> after = Stored("2025-01-01", "2025-12-31");
  ASSERT_EQ(after.size(), before.size() + 1);
  // Read before anything is clicked, so it shows where the list placed itself after the add. Were
  // the ID not on the server, after[added] would insert an empty record and the comparison would
  // fail, as would the count after it.
  const int added = list.CurrentID();
  EXPECT_EQ(after[added], (TStored{99, "2025-07-15", 9})) << "the list stands on the new record";
  EXPECT_EQ(list.Data()->RecordCount(), static_cast<int>(after.size()));

  // Selects the new record for both commands that follow: the edit and, after it, the deletion.
  list.Click(added);
  InEditor("btnEdit", [](TCustomForm* d) { TypeInto(dynamic_cast<TCurrencyEdit*>(DialogPart(d, "edtTxts")), "12"); });
  EXPECT_EQ(Stored("2025-01-01", "2025-12-31")[added], (TStored{99, "2025-07-15", 12}));
  SnapshotForTest(Window, "MainWindow_Server");

  Click("btnDel");
  EXPECT_EQ(BoxLines(), std::vector<std::string>{"请确认是否删除当前所选的记录？|确认删除|289"});
  // The whole map is compared, not just its size, so this also shows that the other records of the
  // year kept their type, date and reminder days.
  EXPECT_EQ(Stored("2025-01-01", "2025-12-31"), before);
  EXPECT_EQ(list.Data()->RecordCount(), static_cast<int>(before.size()));
}

TEST_F(ServerTest, TheListAloneExportsItsAccountSetUnderItsName) {
  Variant data;
  std::string message;
  // Stored directly on the server, past the editor. Fylb 2, Jsfs 3 and Txts 9 come back in the
  // workbook as 托管费, 一次性结算 and 9, and the equal sDate and eDate as the one date 2024-08-15.
  ASSERT_GE(BussinessMethod("QAVIN_PLUS_ADD",
                            "<Param ItemID=\"0\" FundID=\"1001\" Fylb=\"2\" Jsfs=\"3\" Txts=\"9\" sDate=\"2024-08-15\" "
                            "eDate=\"2024-08-15\" sDay=\"0\" rqms=\"0\" stmpDay=\"\"/>",
                            data, message),
            0)
      << message;
  // The list is given a pointer to this source and asks it again later, so it is declared before
  // the list and lives to the end of the test.
  THostSource source;
  source.Params = "<param FundID=\"1001\" BeginDate=\"2024-01-01\" EndDate=\"2024-12-31\"/>";
  MakeHost();
  const TListDriver list = PlaceList(&source);
  ASSERT_TRUE(Headless::PressKey(VK_F5));
  ASSERT_EQ(list.ShownRows().size(), Stored("2024-01-01", "2024-12-31").size());
  ASSERT_TRUE(Headless::Click(ExportButton));
  const std::string file = "费用结算日_1001_示例基金_[2024-01-01_2024-12-31].xlsx";
  ASSERT_EQ(SavedFiles(), std::vector<std::string>{file});
  // Skipped only here, so the file's name is still checked on a machine that cannot read the
  // workbook.
  if (!CanReadWorkbooks()) GTEST_SKIP() << "python3 with openpyxl is not installed (Debian: python3-openpyxl)";
  const std::string rows = WorkbookRows(Folder + "/" + file);
  // The title row: the title in the first of six cells, the other five empty, hence five bars.
  EXPECT_EQ(rows.substr(0, rows.find('\n')), "费用结算日|||||");
  // The bar right after the line break stands for the empty 选择 cell; the line breaks at both ends
  // make the match a whole row.
  EXPECT_NE(rows.find("\n|1001_示例基金|托管费|一次性结算|2024-08-15|9\n"), std::string::npos) << rows;
}

// The window with 1001's records of 2025 listed.
class PopupTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(OpenWindow(), nullptr);
    ChooseBook("1001_示例基金");
    PickDate(Find<TkvfDateTimePicker>("dtBeginDate"), EncodeDate(2025, 1, 1));
    PickDate(Find<TkvfDateTimePicker>("dtEndDate"), EncodeDate(2025, 12, 30));
    StepDate("dtEndDate", 1);
  }
  // Looked up by name in the list's frame at each call; a name that is missing or not a menu item
  // gives null.
  TMenuItem* Item(const char* Name) const { return dynamic_cast<TMenuItem*>(FindIn(List().Frame, Name)); }
};

TEST_F(PopupTest, TheListsOwnItemsComeLastAfterASeparator) {
  auto* menu = dynamic_cast<TPopupMenu*>(FindIn(List().Frame, "PopupMenu1"));
  ASSERT_NE(menu, nullptr);
  TMenuItem* items = menu->Items();
  ASSERT_GE(items->Count(), 3);
  // With 10 items the separator is at index 7 and the two own items are at 8 and 9, whatever the
  // items before them are.
  EXPECT_EQ(items->Items(items->Count() - 3)->Caption(), "-");
  EXPECT_EQ(items->Items(items->Count() - 2), Item("NacHistory"));
  EXPECT_EQ(items->Items(items->Count() - 1), Item("NacCalendar"));
  EXPECT_EQ(Item("NacHistory")->Caption(), "修改记录");
  EXPECT_EQ(Item("NacCalendar")->Caption(), "导出日历");
  Headless::Pump();
  EXPECT_TRUE(List().Action("actHistory")->Enabled());
  EXPECT_TRUE(List().Action("actCalendar")->Enabled());
  // A period that ends before it begins: nothing to show or save.
  PickDate(Find<TkvfDateTimePicker>("dtEndDate"), EncodeDate(2024, 12, 31));
  // Ends the period on 30 December 2024, two days before its begin of 1 January 2025, so the list
  // comes back empty.
  StepDate("dtEndDate", -1);
  Headless::Pump();
  ASSERT_EQ(List().Data()->RecordCount(), 0);
  EXPECT_FALSE(List().Action("actHistory")->Enabled());
  EXPECT_FALSE(List().Action("actCalendar")->Enabled());
}

TEST_F(PopupTest, TheHistoryOfTheRecordUnderTheMouse) {
  const TListDriver list = List();
  const std::map<int, TStored> stored = Stored("2025-01-01", "2025-12-31");
  ASSERT_GE(stored.size(), 2u);
  const int id = stored.begin()->first;
  Variant view;
  std::string message;
  ASSERT_GE(BussinessMethod("QAVIN_PLUS_VIEW", "<Params ItemID=\"" + std::to_string(id) + "\"/>", view, message), 0);
  // Has to be read before the edit, because the edit changes the state of a verified record; the
  // history expected below depends on what it was.
  const bool verified = XmlToRecordSet(VarToStr(view).c_str())->Value("state").AsInteger() == 1;
  list.Click(id);
  InEditor("btnEdit", [](TCustomForm* d) { TypeInto(dynamic_cast<TCurrencyEdit*>(DialogPart(d, "edtTxts")), "12"); });
  // Another record is current; the right click makes this one current and asks for its changes.
  list.Click(std::next(stored.begin())->first);
  std::vector<std::string> rows;
  // Set only after the edit is done, so the editor's dialog does not reach this hook, which
  // expects the history.
  TModalHookScope hook([&](TCustomForm* Dialog) {
    EXPECT_EQ(Dialog->Caption(), "费用结算日－修改记录");
    auto* data = dynamic_cast<TDataSet*>(DialogPart(Dialog, "ADODataSet1"));
    ASSERT_NE(data, nullptr);
    for (data->First(); !data->Eof(); data->Next()) {
      std::string row;
      // Joins the five shown fields with bars, for instance "系统管理员|修改|2025-03-31|10 → 12|新增" for a
      // record that was not verified.
      for (const char* f : {"VC_USERNAME", "VC_ACTION", "VC_JSRQ", "VC_TXTS", "VC_STATE"})
        row += (row.empty() ? "" : "|") + data->FieldByName(f)->DisplayText();
      rows.push_back(row);
    }
    SnapshotForTest(Dialog, "List_History");
    ASSERT_TRUE(Headless::Click(dynamic_cast<TBitBtn*>(DialogPart(Dialog, "BBtnCancel"))));
  });
  list.Popup(id);
  ASSERT_TRUE(Headless::ClickMenuItem(Item("NacHistory")));
  // The right click itself moved the current record back from the second one to this one.
  EXPECT_EQ(list.CurrentID(), id);
  // The edit, newest first, above the demo data's own entries: entered, and verified by the other user.
  const TStored& was = stored.at(id);
  const std::string date = was.Date + "|" + std::to_string(was.Txts);
  // One entry each for entering and editing the record, and one more between them if it was
  // verified.
  ASSERT_EQ(rows.size(), verified ? 3u : 2u);
  EXPECT_EQ(rows.front(), "系统管理员|修改|" + was.Date + "|" + std::to_string(was.Txts) + " → 12|" +
                              (verified ? "复核 → 修改" : "新增"));
  // The text before the first bar, the user's name, is cut off, so only the action, date, days and
  // state are compared.
  if (verified) EXPECT_EQ(rows[1].substr(rows[1].find('|')), "|复核|" + date + "|新增 → 复核");
  EXPECT_EQ(rows.back().substr(rows.back().find('|')), "|新增|" + date + "|新增");
  EXPECT_TRUE(Boxes->Boxes().empty());
}

TEST_F(PopupTest, TheListedDatesAreSavedAsACalendarFile) {
  const TListDriver list = List();
  const std::map<int, TStored> stored = Stored("2025-01-01", "2025-12-31");
  list.Popup(stored.begin()->first);
  ASSERT_TRUE(Headless::ClickMenuItem(Item("NacCalendar")));
  const std::string file = Folder + "/费用结算日_1001_示例基金_[2025-01-01_2025-12-31].ics";
  ASSERT_TRUE(std::filesystem::exists(file));
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t events = 0;
  // Searching on from at + 1 steps past the hit just counted; the loop ends when no further event
  // is found.
  for (std::size_t at = text.find("BEGIN:VEVENT"); at != std::string::npos; at = text.find("BEGIN:VEVENT", at + 1)) ++events;
  EXPECT_EQ(events, stored.size());
  for (const auto& [id, record] : stored) {
    EXPECT_NE(text.find("UID:qavin-plus-" + std::to_string(id) + "@"), std::string::npos) << id;
    // The calendar writes dates without hyphens: 2025-07-15 is cut into 2025, 07 and 15 and looked
    // for as 20250715.
    EXPECT_NE(text.find("DTSTART;VALUE=DATE:" + record.Date.substr(0, 4) + record.Date.substr(5, 2) + record.Date.substr(8)),
              std::string::npos);
  }
  EXPECT_TRUE(Boxes->Boxes().empty());
  // Cancelled in the save dialog: nothing is written.
  std::filesystem::remove(file);
  // The first file was removed above, so a file found afterwards could only come from this second,
  // cancelled save.
  SaveAnswer = false;
  list.Popup(stored.begin()->first);
  ASSERT_TRUE(Headless::ClickMenuItem(Item("NacCalendar")));
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
