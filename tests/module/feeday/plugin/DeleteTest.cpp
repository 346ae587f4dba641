// Deleting from the main window as a user does it: select records, press the
// delete button (or the Delete key), answer the question. Each row checks
// the questions and messages shown, the exact delete requests in their
// order, and whether the list reloaded. 1001 grants deletion, 1002 does not.
#include <ostream>

#include "platform/backend/headless/Headless.h"
#include "tests/module/feeday/plugin/PluginFixture.h"

namespace {

constexpr const char* kSingle = "请确认是否删除当前所选的记录？|确认删除|289";

struct TDeleteRow {
  const char* Name;
  std::vector<std::pair<int, TShiftState>> Clicks;
  bool ByKey;                                      // the Delete key instead of the button
  int Answer;                                      // to the question: 1 OK, 2 Cancel
  std::vector<std::pair<int, const char*>> Replies;  // of the delete requests, in order
  std::vector<std::string> Boxes;
  std::vector<int> Deleted;  // the ItemIDs sent, in order
  bool Reloaded;
};
void PrintTo(const TDeleteRow& Row, std::ostream* Out) { *Out << Row.Name; }

class DeleteTest : public WorkspaceTest, public ::testing::WithParamInterface<TDeleteRow> {};

TEST_P(DeleteTest, AsksThenSendsOneRequestPerRecord) {
  const TDeleteRow& row = GetParam();
  OpenWithExamples();
  const TListDriver list = List();
  for (const auto& [id, shift] : row.Clicks) list.Click(id, shift);
  for (const auto& [result, message] : row.Replies) Server->Reply("QAVIN_PLUS_Del", result, "", message);
  Boxes->PushAnswer(row.Answer);
  Server->ClearCalls();

  if (row.ByKey)
    ASSERT_TRUE(Headless::PressKey(VK_DELETE));
  else
    Click("btnDel");

  EXPECT_EQ(BoxLines(), row.Boxes);
  std::vector<std::string> deletes;
  for (int id : row.Deleted) deletes.push_back("<Params ItemID=\"" + std::to_string(id) + "\"/>");
  EXPECT_EQ(Requests("QAVIN_PLUS_Del"), deletes);
  EXPECT_EQ(Requests("QAVIN_PLUS_LIST").size(), row.Reloaded ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Deletions, DeleteTest,
    ::testing::Values(
        TDeleteRow{"ThreeSelectedTwoDeletable",
                   {{13, {}}, {12, {ssCtrl}}, {11, {ssCtrl}}},
                   false,
                   1,
                   {{13, ""}, {11, ""}},
                   {"当前选择的记录有2条可删除，请确认是否批量删除？|批量删除|289"},
                   {13, 11},
                   true},
        TDeleteRow{"OneDeletableAsksTheSingleQuestion", {{12, {}}, {11, {ssCtrl}}}, false, 1, {{11, ""}}, {kSingle},
                   {11}, true},
        TDeleteRow{"CancelDeletesNothing", {{13, {}}}, false, 2, {}, {kSingle}, {}, false},
        TDeleteRow{"NoneDeletableAsksNothing", {{12, {}}}, true, 1, {}, {}, {}, false},
        TDeleteRow{"AFailureStopsTheRest",
                   {{11, {}}, {13, {ssCtrl}}, {14, {ssCtrl}}},
                   false,
                   1,
                   {{11, ""}, {-2, "没有账套1001的删除权限，不能删除费用结算日"}},
                   {"当前选择的记录有3条可删除，请确认是否批量删除？|批量删除|289",
                    "没有账套1001的删除权限，不能删除费用结算日|删除数据|48"},
                   {11, 13},
                   true},
        TDeleteRow{"AFailureWithoutMessageShowsNothing", {{13, {}}}, false, 1, {{-9, ""}}, {kSingle}, {13}, false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
