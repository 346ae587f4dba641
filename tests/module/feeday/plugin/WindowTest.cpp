// The main window as the host opens it and a user works it: the hidden tree
// and the list it opens once, the tool bar bound to the list, the filters
// and the host's message that reload it, the load's failure, the report
// actions, closing, and the host's rebuild of the tree.
#include "host/kvfa/BusinessFormIntf.h"
#include "host/kvfa/ComboBook.h"
#include "host/kvlib/kvDateTimePicker.h"
#include "platform/actions/Action.h"
#include "platform/controls/ToolBar.h"
#include "platform/controls/TreeView.h"
#include "platform/backend/desktop/RasterCanvas.h"
#include "platform/backend/desktop/Snapshot.h"
#include "platform/backend/headless/Headless.h"
#include "platform/controls/Panel.h"
#include "platform/data/ADODataSet.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/grid/DBGridEh.h"
#include "platform/rtl/Rtti.h"
#include "platform/win/MessageQueue.h"
#include "tests/module/feeday/plugin/PluginFixture.h"

namespace {

// The account set message as these tests send it to the window's handle. wParam 9999 with a fund
// number in lParam chooses that account set, so 9999 with 1002 reloads for FundID 1002, while 9998
// with the same number must load nothing.
constexpr UINT kChooseBook = WM_USER + 570;

// The request expected after opening with the examples. It is compared as a whole string, so the
// order of the attributes and their quoting count. Both dates equal the 2024-01-01 that the two
// date pickers start with.
const std::string kParams2024 = "<param FundID=\"1001\" BeginDate=\"2024-01-01\" EndDate=\"2024-01-01\"/>";

TEST_F(WorkspaceTest, ShowingHidesTheTreeAndOpensItsOneListThroughThePostedMessage) {
  // The window comes back hidden and without a list. Three stages follow, and the order matters:
  // Show fills the tree, the posted message selects the leaf, and the selection makes the list.
  Window = Plugin.ShowQavinPlus(u"", 0, nullptr);
  ASSERT_NE(Window, nullptr);
  EXPECT_FALSE(Window->Visible());
  EXPECT_TRUE(Lists().empty()) << "nothing is made before the window is shown";

  Window->Show();
  auto* tree = Find<TTreeView>("tvYwlb");
  EXPECT_FALSE(Find<TPanel>("Panel1")->Visible());
  ASSERT_EQ(tree->Items()->Count(), 1);
  TTreeNode* leaf = tree->Items()->GetFirstNode();
  EXPECT_EQ(leaf->Text(), "费用结算日");
  EXPECT_EQ(leaf->ImageIndex(), 2);
  EXPECT_EQ(leaf->SelectedIndex(), 3);
  EXPECT_EQ(tree->Selected(), nullptr);
  EXPECT_TRUE(Lists().empty()) << "the list waits for the posted message";

  // Delivers the message that Show posted. The checks before this line need the queue untouched,
  // because afterwards the leaf is selected and the list exists.
  Headless::Pump();
  EXPECT_EQ(tree->Selected(), leaf);
  const TListDriver list = List();
  ASSERT_NE(list.Frame, nullptr);
  EXPECT_EQ(list.Frame->Parent(), Window);
  EXPECT_EQ(list.Frame->Align(), alClient);
  EXPECT_TRUE(GetPropValue(list.Frame, "SortEnabled").AsBoolean());
  // Compares action pointers, not captions: each button must carry the very action object of the
  // list, so that a click and the enabled state both come from the list.
  for (const auto& [button, action] : std::vector<std::pair<const char*, const char*>>{
           {"BtnOpen", "acOpen"}, {"btnAdd", "acAdd"}, {"btnEdit", "acEdit"}, {"btnDel", "acDel"},
           {"btnRefresh", "acRefresh"}, {"btnClose", "acClose"}})
    EXPECT_EQ(Button(button)->Action(), list.Action(action)) << button;
  // The list publishes no acExcel or acPrint: the window's own report actions serve.
  auto* exporter = dynamic_cast<TRepExportExcel*>(Button("btnExcel")->Action());
  auto* printer = dynamic_cast<TRepPrintAction*>(Button("btnPrint")->Action());
  // Both casts are asserted before use, since a button bound to another kind of action would give
  // a null pointer here.
  ASSERT_TRUE(exporter != nullptr && printer != nullptr);
  EXPECT_EQ(exporter->Name(), "actExportExcel");
  EXPECT_EQ(exporter->Hint(), "导出|导出到Excel文件");
  // The report actions belong to the window but work on the list, so their source must be the
  // frame that was just opened.
  EXPECT_EQ(exporter->SourceControl(), list.Frame);
  EXPECT_EQ(exporter->Title(), "费用结算日");
  EXPECT_EQ(printer->Name(), "actReportPrint");
  EXPECT_EQ(printer->Hint(), "打印|打印预览");
  EXPECT_EQ(printer->SourceControl(), list.Frame);
  EXPECT_EQ(printer->Owner(), Window);

  // No account set yet: the list asked for nothing and only refreshing and closing are offered.
  EXPECT_TRUE(Requests("QAVIN_PLUS_LIST").empty());
  // With no dataset open there is no record to act on, and without an account set nothing can be
  // added, hence the four disabled buttons.
  EXPECT_FALSE(list.Data()->Active());
  for (const char* button : {"BtnOpen", "btnAdd", "btnEdit", "btnDel"}) EXPECT_FALSE(Enabled(button)) << button;
  EXPECT_TRUE(Enabled("btnRefresh"));
  EXPECT_TRUE(Enabled("btnClose"));
  auto* begin = Find<TkvfDateTimePicker>("dtBeginDate");
  EXPECT_EQ(begin->ValueText(), "2024-01-01");
  EXPECT_EQ(Find<TkvfDateTimePicker>("dtEndDate")->ValueText(), "2024-01-01");
  SnapshotForTest(Window, "MainWindow_Empty");
}

TEST_F(WorkspaceTest, ChoosingAnAccountSetShowsItsRecordsWithCaptions) {
  OpenWithExamples();
  // Compares the whole list of calls, so a second load during opening would fail here as well as a
  // wrong parameter.
  EXPECT_EQ(Requests("QAVIN_PLUS_LIST"), std::vector<std::string>{kParams2024});
  // The cells hold captions built from the record's codes, such as number and name joined by an
  // underscore. The last row shows that an account set's caption can also stand without a number.
  EXPECT_EQ(List().ShownRows(), (std::vector<std::vector<std::string>>{
                                    {"1001_示例基金", "管理费", "按月结算", "2024-01-05", "5"},
                                    {"1002_稳健收益债券基金", "托管费", "按季结算", "2024-03-31", "10"},
                                    {"1001_示例基金", "投资顾问费", "一次性结算", "2024-06-30", "3"},
                                    {"1001_示例基金", "其他费用", "自定义", "2024-09-30", "0"},
                                    {"公用账套", "管理费", "按月结算", "2024-12-31", "7"}}));
  EXPECT_TRUE(Enabled("btnAdd")) << "1001 may be changed";
  SnapshotForTest(Window, "MainWindow");
}

TEST_F(WorkspaceTest, TheFiltersAndTheHostsMessageReloadTheList) {
  OpenWithExamples();
  Server->ClearCalls();
  struct TStep {
    const char* What;
    std::function<void()> Do;
    const char* Request;  // null: nothing is loaded
  };
  // The steps build on each other and cannot be reordered. The end date goes to 2024-01-02 first,
  // then the begin date to 2023-12-31, and both stay in the later requests while only FundID
  // changes from 1001 to 1002 and back.
  const std::vector<TStep> steps{
      {"a later end date", [&] { StepDate("dtEndDate", 1); },
       "<param FundID=\"1001\" BeginDate=\"2024-01-01\" EndDate=\"2024-01-02\"/>"},
      {"an earlier begin date", [&] { StepDate("dtBeginDate", -1); },
       "<param FundID=\"1001\" BeginDate=\"2023-12-31\" EndDate=\"2024-01-02\"/>"},
      {"another message", [&] { SendMessage(Window->Handle(), kChooseBook, 9998, 1002); }, nullptr},
      {"the host chooses 1002", [&] { SendMessage(Window->Handle(), kChooseBook, 9999, 1002); },
       "<param FundID=\"1002\" BeginDate=\"2023-12-31\" EndDate=\"2024-01-02\"/>"},
      {"the user chooses 1001", [&] { ChooseBook("1001_示例基金"); },
       "<param FundID=\"1001\" BeginDate=\"2023-12-31\" EndDate=\"2024-01-02\"/>"},
      {"refresh", [&] { Click("btnRefresh"); },
       "<param FundID=\"1001\" BeginDate=\"2023-12-31\" EndDate=\"2024-01-02\"/>"},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.What);
    // Drops the calls of the step before, so that exactly one request, or none, is attributed to
    // this step.
    Server->ClearCalls();
    step.Do();
    if (step.Request == nullptr)
      EXPECT_TRUE(Requests("QAVIN_PLUS_LIST").empty());
    else
      EXPECT_EQ(Requests("QAVIN_PLUS_LIST"), std::vector<std::string>{step.Request});
  }
  EXPECT_EQ(Find<TkvComboBook>("cbztbh")->ValueText(), "1001");
}

TEST_F(WorkspaceTest, AReloadKeepsTheCursorAndTheSelection) {
  OpenWithExamples();
  const TListDriver list = List();
  list.Click(13);
  list.Click(11, {ssCtrl});
  // The IDs come back as 11, 13 although 13 was clicked first, so the order of the clicks doesn't
  // show here. The cursor follows the last click, to 11.
  ASSERT_EQ(list.CheckedIDs(), (std::vector<int>{11, 13}));
  ASSERT_EQ(list.CurrentID(), 11);
  // The server now answers without 13 and in another order.
  ReplyList({Examples()[4], Examples()[0], Examples()[1]});
  ASSERT_TRUE(Headless::PressKey(VK_F5));
  // One request from opening and one from F5; the calls were not cleared in between.
  EXPECT_EQ(Requests("QAVIN_PLUS_LIST").size(), 2u);
  EXPECT_EQ(list.CurrentID(), 11);
  EXPECT_EQ(list.CheckedIDs(), std::vector<int>{11}) << "a record no longer listed leaves the selection";
}

TEST_F(WorkspaceTest, AFailedLoadShowsTheServersMessageAndKeepsTheRows) {
  OpenWithExamples();
  // The successful reply has to go first, so that the refresh meets the error code -9 and its
  // message.
  Server->ClearReplies("QAVIN_PLUS_LIST");
  Server->Reply("QAVIN_PLUS_LIST", -9, "", "业务数据库正忙，请稍后重试");
  Click("btnRefresh");
  // The server's text is the body of the box, and the window adds its own caption after it.
  EXPECT_EQ(BoxLines(), std::vector<std::string>{"业务数据库正忙，请稍后重试|获取费用结算日数据错误|16"});
  EXPECT_EQ(List().ShownRows().size(), 5u);
}

TEST_F(WorkspaceTest, TheReportButtonsExportAndPrintTheListUnderItsCategory) {
  OpenWithExamples();
  Click("btnExcel");
  // The file name is the exporter's title, which is the leaf's text, plus the extension.
  EXPECT_EQ(SavedFiles(), std::vector<std::string>{"费用结算日.xlsx"});
  Click("btnPrint");
  EXPECT_EQ(Printouts, (std::vector<std::pair<std::string, bool>>{{"费用结算日", true}}));
  EXPECT_TRUE(Requests("GetZTMC_List_Trade").empty()) << "the window's own export names its file by the category";
  EXPECT_TRUE(Boxes->Boxes().empty());
}

TEST_F(WorkspaceTest, CloseHidesTheWindow) {
  OpenWithExamples();
  Click("btnClose");
  // The window object outlives the close: it is only hidden and can still be asked for its state.
  EXPECT_FALSE(Window->Visible());
}

TEST_F(WorkspaceTest, ShowingAgainOrTheHostsRebuildKeepsTheOneList) {
  OpenWithExamples();
  const TListDriver list = List();
  list.Click(13);
  auto* tree = Find<TTreeView>("tvYwlb");

  IKvBusinessForm* business = nullptr;
  ASSERT_TRUE(Supports(Window, IID_IKvBusinessForm, reinterpret_cast<void**>(&business)));
  Server->ClearCalls();
  business->RebuildBusinessTree();
  // The rebuild needs the queue pumped too before the new leaf is selected and its list reloaded.
  Headless::Pump();
  ASSERT_EQ(tree->Items()->Count(), 1);
  EXPECT_EQ(tree->Selected(), tree->Items()->GetFirstNode());
  // Compares the frame's address: the rebuilt leaf must find the existing list again instead of
  // making a second one, or the cursor and the selection would be lost.
  EXPECT_EQ(Lists(), std::vector<TCustomFrame*>{list.Frame});
  EXPECT_EQ(Requests("QAVIN_PLUS_LIST").size(), 1u) << "the leaf selected again reloads its list";
  EXPECT_EQ(list.CurrentID(), 13);
  EXPECT_TRUE(Enabled("btnEdit"));

  Window->Hide();
  Window->Show();
  Headless::Pump();
  EXPECT_EQ(Lists(), std::vector<TCustomFrame*>{list.Frame});
  // Showing again must leave the buttons on the same frame's actions, and the record ticked before
  // the rebuild is still ticked.
  EXPECT_EQ(Button("btnDel")->Action(), list.Action("acDel"));
  EXPECT_EQ(list.CheckedIDs(), std::vector<int>{13});
}

TEST_F(WorkspaceTest, APrintoutAfterAPictureOfTheWindowLeavesTheProcessToExitCleanly) {
  // The desktop's text engine and the printout share the process's font caches.
  OpenWithExamples();
  // The block runs in a child process. std::exit destroys the static objects there, so a crash
  // while the font caches are torn down ends the child with something other than code 0. Code 1
  // means that the printout itself was not made exactly once. The picture has to come before the
  // printout to bring both users of the caches into play.
  EXPECT_EXIT(
      {
        RenderControl(Window);
        Click("btnPrint");
        std::exit(Printouts.size() == 1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
