// The list shown alone inside a control of the host (SHOW_QAVIN_PLUS_LIST)
// with the host's own parameter source: it loads, adds and exports with what
// the source answers, asked anew each time; without parameters it does
// nothing; deletion follows a rights handler the host sets; the export's
// file name carries the account set's number, its name and the period.
#include <ostream>

#include "host/kvfa/ComboBook.h"
#include "module/listframe/Base_ListFrame.h"
#include "platform/actions/Action.h"
#include "platform/controls/ToolBar.h"
#include "platform/backend/desktop/Snapshot.h"
#include "platform/backend/headless/Headless.h"
#include "platform/controls/Panel.h"
#include "platform/data/ADODataSet.h"
#include "platform/grid/DBGridEh.h"
#include "platform/rtl/Rtti.h"
#include "tests/module/feeday/plugin/PluginFixture.h"

namespace {

// Two account sets on purpose: the load must pass the list on unchanged, while the add dialog has
// to settle on one of them.
constexpr const char* kParams = "<param FundID=\"1001,1002\" BeginDate=\"2024-01-01\" EndDate=\"2024-12-31\"/>";

// The host's rights handler: every selected record may go.
struct THostRights {
  int Asked = 0;
  // Answers by replacing ASelects with an array whose element 0 is the number of records and whose
  // other elements are their IDs: 2, then 13 and 11, in the order the deletions are sent.
  void Allow(TObject*, Variant& ASelects, const std::string& act) {
    ++Asked;
    EXPECT_EQ(act, "delete");
    ASelects = VarArrayCreate(0, 2, varVariant);
    ASelects[0] = 2;
    ASelects[1] = 13;
    ASelects[2] = 11;
  }
};

class ListAloneTest : public WorkspaceTest {
 protected:
  // The parameters and the list's reply are set up before any test places a list, so the first F5
  // already finds both. A test may still change Source.Params up to its own load.
  void SetUp() override {
    WorkspaceTest::SetUp();
    if (HasFatalFailure()) return;
    Source.Params = kParams;
    MakeHost();
    ReplyList(Examples());
  }

  // A member, so that it outlives the lists the tests place with a pointer to it.
  THostSource Source;
};

TEST_F(ListAloneTest, TheHostsSourceIsAskedAtEveryLoadAndAdd) {
  const TListDriver list = PlaceList(&Source);
  EXPECT_EQ(list.Frame->Parent(), HostPanel);
  EXPECT_TRUE(Requests("QAVIN_PLUS_LIST").empty()) << "the list loads when it is told to";
  ASSERT_TRUE(Headless::PressKey(VK_F5));
  EXPECT_EQ(Requests("QAVIN_PLUS_LIST"), std::vector<std::string>{kParams});
  EXPECT_EQ(list.ShownRows().size(), 5u);

  std::string chosen;
  // Notes the account set the add dialog starts with, then cancels, so nothing is added.
  TModalHookScope hook([&](TCustomForm* Dialog) {
    chosen = dynamic_cast<TkvComboBook*>(DialogPart(Dialog, "cbbZtbh"))->ValueText();
    ASSERT_TRUE(Headless::Click(dynamic_cast<TControl*>(DialogPart(Dialog, "BBtnCancel"))));
  });
  ASSERT_TRUE(Headless::PressKey(VK_INSERT));
  EXPECT_EQ(chosen, "1001") << "the first account set of the source's list";
  // Two entries: one from F5 and one from Insert. Both are empty, so the first answer is not
  // handed back in as the starting text of the second question.
  EXPECT_EQ(Source.Asked, std::vector<std::string>(2, "")) << "asked with an empty text each time";
  EXPECT_EQ(Requests("QAVIN_PLUS_LIST").size(), 1u) << "a cancelled add reloads nothing";
  SnapshotForTest(Host, "ListAlone");
}

TEST_F(ListAloneTest, WithoutParametersNothingIsLoadedAddedOrExported) {
  // The same steps run with a source that refuses and with none at all; both must end the same
  // way.
  for (THostSource* source : {&Source, static_cast<THostSource*>(nullptr)}) {
    SCOPED_TRACE(source != nullptr ? "a source answering False" : "no source");
    Source.Answer = false;
    const TListDriver list = PlaceList(source);
    // No dialog may open in either round, so the hook itself is the failure.
    TModalHookScope hook([](TCustomForm* Dialog) { ADD_FAILURE() << Dialog->ClassName() << " opened"; });
    ASSERT_TRUE(Headless::PressKey(VK_F5));
    ASSERT_TRUE(Headless::PressKey(VK_INSERT));
    ExportButton->Click();
    // The data set was not even opened, which is more than being open without rows.
    EXPECT_FALSE(list.Data()->Active());
    // Each round's list is freed before the next one is placed, so the keys of the second round
    // cannot land in the first list.
    FreeObject(list.Frame);
  }
  // One question each for load, add and export in the first round; the second round has no source
  // to ask.
  EXPECT_EQ(Source.Asked.size(), 3u);
  EXPECT_TRUE(Server->Requests("QAVIN_PLUS_LIST").empty());
  EXPECT_TRUE(Server->Requests("GetZTMC_List_Trade").empty());
  EXPECT_TRUE(SavedFiles().empty());
}

TEST_F(ListAloneTest, DeletingFollowsTheHostsRightsHandler) {
  const TListDriver list = PlaceList(&Source);
  ASSERT_TRUE(Headless::PressKey(VK_F5));
  // Record 12 is selected, yet 13 and 11 are deleted below: what goes is decided by the handler's
  // answer, not by the selection.
  list.Click(12);
  // Without a rights handler nothing may go and nothing is asked.
  ASSERT_TRUE(Headless::PressKey(VK_DELETE));
  EXPECT_TRUE(Boxes->Boxes().empty());

  THostRights rights;
  // The handler is set by the property's name through RTTI, so the test needs no knowledge of the
  // frame's class. It is bound to rights, which must stay alive as long as the list may call it.
  SetMethodProp(list.Frame, "MultiSelectAction", TMultiSelectAction::Bind<&THostRights::Allow>(&rights).Method());
  Server->Reply("QAVIN_PLUS_Del", 0);
  ASSERT_TRUE(Headless::PressKey(VK_DELETE));
  EXPECT_EQ(rights.Asked, 1);
  EXPECT_EQ(BoxLines(), std::vector<std::string>{"当前选择的记录有2条可删除，请确认是否批量删除？|批量删除|289"});
  EXPECT_EQ(Requests("QAVIN_PLUS_Del"), (std::vector<std::string>{"<Params ItemID=\"13\"/>", "<Params ItemID=\"11\"/>"}));
}

// --- the export's file name ------------------------------------------------------------------

struct TExportRow {
  const char* Name;
  const char* FundID;
  // Queues the server's answer when the test runs rather than when the table is built, since the
  // transport belongs to the fixture and does not exist yet then.
  std::function<void(TRecordingTransport&)> Reply;  // of "GetZTMC_List_Trade"
  const char* File;
  // Expected messages, each as text, caption and flags joined by bars.
  std::vector<std::string> Boxes;
};
void PrintTo(const TExportRow& Row, std::ostream* Out) { *Out << Row.Name; }

// Answers the name request with rows of number and name; without rows it is still a successful
// answer, only an empty one.
void Names(TRecordingTransport& Server, const std::vector<std::vector<Variant>>& Rows) {
  Server.ReplyRecordset("GetZTMC_List_Trade", {{"L_ZTBH", adInteger}, {"vc_name", adVarWChar, 100}}, Rows);
}

class ExportNameTest : public ListAloneTest, public ::testing::WithParamInterface<TExportRow> {};

// The list is loaded first and then exported; the name is asked for once, with the account sets
// exactly as the source gave them, so "1001,1002" goes out as one request.
TEST_P(ExportNameTest, TheFileCarriesTheAccountSetAndThePeriod) {
  const TExportRow& row = GetParam();
  Source.Params = std::string("<param FundID=\"") + row.FundID + "\" BeginDate=\"2024-01-01\" EndDate=\"2024-12-31\"/>";
  row.Reply(*Server);
  ASSERT_NE(PlaceList(&Source).Frame, nullptr);
  ASSERT_TRUE(Headless::PressKey(VK_F5));
  ASSERT_TRUE(Headless::Click(ExportButton));
  EXPECT_EQ(Requests("GetZTMC_List_Trade"), std::vector<std::string>{std::string("<param ZTBH=\"") + row.FundID + "\"/>"});
  EXPECT_EQ(BoxLines(), row.Boxes);
  EXPECT_EQ(SavedFiles(), std::vector<std::string>{row.File});
}

// The number appears in the file name only together with a name: without a row, with a null name
// or after a refusal, both are dropped and the period follows the title directly. A refusal also
// shows its message, but the file is saved all the same.
INSTANTIATE_TEST_SUITE_P(
    Names, ExportNameTest,
    ::testing::Values(
        TExportRow{"NamedAccountSet", "1001", [](TRecordingTransport& s) { Names(s, {{1001, "示例基金"}}); },
                   "费用结算日_1001_示例基金_[2024-01-01_2024-12-31].xlsx", {}},
        TExportRow{"SeveralAccountSetsTakeTheFirstName", "1001,1002",
                   [](TRecordingTransport& s) { Names(s, {{1001, "示例基金"}, {1002, "稳健收益债券基金"}}); },
                   "费用结算日_1001,1002_示例基金_[2024-01-01_2024-12-31].xlsx", {}},
        TExportRow{"AccountSetWithoutName", "1003", [](TRecordingTransport& s) { Names(s, {}); },
                   "费用结算日[2024-01-01_2024-12-31].xlsx", {}},
        TExportRow{"NullName", "1003", [](TRecordingTransport& s) { Names(s, {{1003, Variant::Null()}}); },
                   "费用结算日[2024-01-01_2024-12-31].xlsx", {}},
        TExportRow{"NameRefused", "1003",
                   [](TRecordingTransport& s) { s.Reply("GetZTMC_List_Trade", -2, "", "没有账套1003的查看权限"); },
                   "费用结算日[2024-01-01_2024-12-31].xlsx", {"没有账套1003的查看权限|获取指定账套的账套名称|16"}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(ListAloneTest, TheExportedWorkbookHoldsTheRowsAsShown) {
  if (!CanReadWorkbooks()) GTEST_SKIP() << "python3 with openpyxl is not installed (Debian: python3-openpyxl)";
  Source.Params = "<param FundID=\"1001\" BeginDate=\"2024-01-01\" EndDate=\"2024-12-31\"/>";
  // Serves the file name alone; the names inside the rows come with the list's own reply.
  Names(*Server, {{1001, "示例基金"}});
  ASSERT_NE(PlaceList(&Source).Frame, nullptr);
  ASSERT_TRUE(Headless::PressKey(VK_F5));
  ASSERT_TRUE(Headless::Click(ExportButton));
  // The rows are those of the prepared reply, so 1002 and 公用账套 appear although the parameters name
  // only 1001: the export writes what the list holds and does not filter it again.
  EXPECT_EQ(WorkbookRows(Folder + "/费用结算日_1001_示例基金_[2024-01-01_2024-12-31].xlsx"),
            "费用结算日|||||\n"
            "选择|账套|费用类别|结算方式|结算日期|提前提醒天数\n"
            "|1001_示例基金|管理费|按月结算|2024-01-05|5\n"
            "|1002_稳健收益债券基金|托管费|按季结算|2024-03-31|10\n"
            "|1001_示例基金|投资顾问费|一次性结算|2024-06-30|3\n"
            "|1001_示例基金|其他费用|自定义|2024-09-30|0\n"
            "|公用账套|管理费|按月结算|2024-12-31|7\n");
}

}  // namespace
