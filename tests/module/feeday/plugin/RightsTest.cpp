// Which commands the window offers for which records: the view, edit and
// delete buttons as the user selects records of account sets with different
// rights, the add button by the chosen account set, the rights handler's
// answers in their array shape, and records without an account set taking
// the form's rights.
#include <ostream>

#include "platform/backend/headless/Headless.h"
#include "platform/rtl/Rtti.h"
#include "platform/win/MessageQueue.h"
#include "tests/module/feeday/plugin/PluginFixture.h"

namespace {

struct TSelectRow {
  const char* Name;
  std::vector<std::pair<int, TShiftState>> Clicks;
  bool Open, Edit, Delete;
};
void PrintTo(const TSelectRow& Row, std::ostream* Out) { *Out << Row.Name; }

class SelectionRightsTest : public WorkspaceTest, public ::testing::WithParamInterface<TSelectRow> {};

// 1001 grants change and delete, 1002 change only, the common account set nothing.
TEST_P(SelectionRightsTest, TheButtonsFollowTheSelectedRecords) {
  const TSelectRow& row = GetParam();
  OpenWithExamples();
  for (const auto& [id, shift] : row.Clicks) List().Click(id, shift);
  EXPECT_EQ(Enabled("BtnOpen"), row.Open);
  EXPECT_EQ(Enabled("btnEdit"), row.Edit);
  EXPECT_EQ(Enabled("btnDel"), row.Delete);
}

INSTANTIATE_TEST_SUITE_P(
    Selections, SelectionRightsTest,
    ::testing::Values(TSelectRow{"OneChangeableAndDeletable", {{13, {}}}, true, true, true},
                      TSelectRow{"OneChangeableOnly", {{12, {}}}, true, true, false},
                      TSelectRow{"OneOfTheCommonAccountSet", {{15, {}}}, true, false, false},
                      TSelectRow{"TwoChangeableAndDeletable", {{11, {}}, {13, {ssCtrl}}}, false, false, true},
                      TSelectRow{"OneOfTwoDeletable", {{12, {}}, {11, {ssCtrl}}}, false, false, true},
                      TSelectRow{"NoneOfTwoDeletable", {{12, {}}, {15, {ssCtrl}}}, false, false, false},
                      TSelectRow{"NothingSelected", {{13, {}}, {13, {ssCtrl}}}, false, false, false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(WorkspaceTest, AddingFollowsTheChosenAccountSet) {
  OpenWithExamples();
  EXPECT_TRUE(Enabled("btnAdd"));
  for (const auto& [book, enabled] : std::vector<std::pair<int, bool>>{{1003, false}, {1002, true}}) {
    SendMessage(Window->Handle(), WM_USER + 570, 9999, book);
    EXPECT_EQ(Enabled("btnAdd"), enabled) << book;
  }
}

// The handler's answer as text: "Null", or the elements "[n, key, …]" with "_" for an empty one.
std::string Shape(const Variant& V) {
  if (V.IsNull()) return "Null";
  if (!V.IsArray()) return "not an array";
  std::string out = "[";
  for (int i = V.LowBound(); i <= V.HighBound(); ++i)
    out += (i > V.LowBound() ? ", " : "") + (V[i].IsEmpty() ? std::string("_") : VarToStr(V[i]));
  return out + "]";
}

TEST_F(WorkspaceTest, TheRightsHandlerAnswersTheCountAndTheGrantedKeys) {
  OpenWithExamples();
  const TListDriver list = List();
  list.Click(12);
  list.Click(11, {ssCtrl});
  const std::vector<std::pair<const char*, const char*>> answers{
      {"delete", "[1, 11, _]"},  // one element per selected record
      {"DELETE", "[1, 11, _]"},
      {"edit", "[2, 12, 11]"},
      {"undo", "Null"},  // verification is off
      {"verify", "Null"},
      {"print", "Null"}};
  for (const auto& [act, shape] : answers) EXPECT_EQ(Shape(list.Rights(act)), shape) << act;

  // A caller that is not the list of the selected leaf gets nothing.
  EXPECT_EQ(Shape(list.Rights("edit", Window)), "Null");

  // Without multi-select the current record is asked for.
  SetPropValue(list.Frame, "MultiSelect", false);
  ASSERT_EQ(list.CurrentID(), 11);
  EXPECT_EQ(Shape(list.Rights("delete")), "[1, 11]");
  list.Click(12);
  EXPECT_EQ(Shape(list.Rights("delete")), "Null");
  EXPECT_EQ(Shape(list.Rights("edit")), "[1, 12]");
}

TEST_F(WorkspaceTest, RecordsWithoutAccountSetTakeEveryRightFromTheForm) {
  ReplyList(Examples(), false);
  ASSERT_NE(OpenWindow(), nullptr);
  ChooseBook("1001_示例基金");
  const TListDriver list = List();
  list.Click(15);
  for (const auto& [bits, edit, del] : std::vector<std::tuple<int, bool, bool>>{{2, false, true}, {1, true, false}}) {
    Server->ClearReplies("KV_GetFormGrant");
    Server->ReplyRecordset("KV_GetFormGrant", {{"L_RIGHTS", adInteger}}, {{bits}});
    EXPECT_EQ(Enabled("btnEdit"), edit) << bits;
    EXPECT_EQ(Enabled("btnDel"), del) << bits;
  }
  EXPECT_EQ(Requests("KV_GetFormGrant").back(), "<param FormName=\"TFrmQAVIN_PLUS\"/>");
  EXPECT_EQ(Server->CallCount("KV_GetBookGrant"), 0);
}

}  // namespace
