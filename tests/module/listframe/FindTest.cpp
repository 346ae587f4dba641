// The find command as the user reaches it with Ctrl+F: which columns the
// dialog offers and as what kind, the records the entered conditions keep,
// F5 bringing the full list back, the wait window's texts, the dialog freed
// whatever ends the command, a failing delete, and when the command is enabled.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FindFixture.h"
#include "host/kvlib/VariantList.h"
#include "host/kvlib/kvComboBox.h"
#include "platform/actions/Action.h"
#include "platform/backend/headless/Headless.h"
#include "platform/controls/Buttons.h"
#include "platform/data/Recordset.h"
#include "platform/forms/Screen.h"
#include "platform/grid/DBGridEh.h"
#include "platform/rtl/StringList.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(FindTest, OffersTheVisibleDataColumnsWithTheirKinds) {
  std::vector<std::string> titles, names;
  std::vector<std::string> kinds;
  ASSERT_TRUE(Find([&](TSelectForm* d) {
    auto* zd = d->RowControl<TkvComboBoxValue>("zd", 1);
    for (int i = 0; i < zd->Items()->Count(); ++i) {
      titles.push_back(zd->Items()->Get(i));
      names.push_back(zd->GetItemValue(i));
      kinds.push_back(d->FieldKinds[static_cast<std::size_t>(i)]);
    }
    // Every field box offers the same fields, the first selected.
    for (int r = 1; r <= TSelectForm::MaxRows; ++r) {
      EXPECT_EQ(d->RowControl<TkvComboBoxValue>("zd", r)->Items()->Count(), zd->Items()->Count()) << r;
      EXPECT_EQ(d->RowControl<TkvComboBoxValue>("zd", r)->ItemIndex(), 0) << r;
    }
  }));
  // Not the hidden key, "_SerialNO" (no field) or "_Select" (check boxes).
  EXPECT_THAT(titles, ElementsAre("费用类别", "结算日期", "提前提醒天数", "状态", "录入人"));
  EXPECT_THAT(names, ElementsAre("L_FYLB", "D_JSRQ", "L_TXTS", "state", "VC_LLR"));
  EXPECT_THAT(kinds, ElementsAre("string", "date", "number", "string", "string"));
}

struct TFilterCase {
  const char* Label;
  std::vector<TConditionInput> Conditions;
  std::vector<int> Kept;
};

void PrintTo(const TFilterCase& c, std::ostream* os) { *os << c.Label; }

class FilterCases : public FindTest, public ::testing::WithParamInterface<TFilterCase> {};

// The records: 1 管理费 2024-01-15 3 未复核 u1; 2 托管费 2024-02-20 7 复核 u2;
// 3 投资顾问费 2024-03-10 10 复核 u1; 4 其他费用 2024-04-05 5 新增 u3;
// 5 管理费 2024-05-01 12 修改 u2; 6 code 7 (no caption), no date, no days, 作废, x1.
TEST_P(FilterCases, KeepsTheRecordsThatSatisfyEveryRow) {
  FindWith(GetParam().Conditions);
  EXPECT_EQ(IDs(), GetParam().Kept);
}

INSTANTIATE_TEST_SUITE_P(
    Find, FilterCases,
    ::testing::Values(
        TFilterCase{"NumberGreater", {{"提前提醒天数", "大于", "5"}}, {2, 3, 5}},
        TFilterCase{"NumberEquals", {{"提前提醒天数", "等于", "5"}}, {4}},
        TFilterCase{"NumberNotReadFailsGreater", {{"提前提醒天数", "大于", "0"}}, {1, 2, 3, 4, 5}},
        TFilterCase{"ThousandsCompareAsNumbers", {{"提前提醒天数", "小于", "1000"}}, {1, 2, 3, 4, 5}},
        TFilterCase{"DateLess", {{"结算日期", "小于", "2024-03-10"}}, {1, 2}},
        TFilterCase{"DateGreater", {{"结算日期", "大于", "2024-03-10"}}, {4, 5}},
        TFilterCase{"ClearedDateComparesEmpty", {{"结算日期", "等于", ""}}, {6}},
        TFilterCase{"CodedContains", {{"费用类别", "包含", "管理"}}, {1, 5}},
        TFilterCase{"StateEquals", {{"状态", "等于", "复核"}}, {2, 3}},
        TFilterCase{"StateContains", {{"状态", "包含", "复核"}}, {1, 2, 3}},
        TFilterCase{"TwoRowsJoinedWithAnd", {{"费用类别", "包含", "管理"}, {"提前提醒天数", "大于", "5"}}, {5}},
        TFilterCase{"BlankOperatorPlain", {{"录入人", "", "zz"}}, {1, 2, 3, 4, 5, 6}},
        TFilterCase{"BlankOperatorCoded", {{"费用类别", "", "zz"}}, {1, 2, 3, 4, 5}},
        TFilterCase{"BeginsWithEmptyRemovesAll", {{"录入人", "开头是", ""}}, {}},
        TFilterCase{"EndsWithEmptyKeepsAll", {{"录入人", "结尾是", ""}}, {1, 2, 3, 4, 5, 6}},
        TFilterCase{"TextBeginsWith", {{"录入人", "开头是", "u"}}, {1, 2, 3, 4, 5}},
        TFilterCase{"TextDoesNotContain", {{"录入人", "不包含", "1"}}, {2, 4, 5}},
        TFilterCase{"CodedNotEqual", {{"费用类别", "不等于", "管理费"}}, {2, 3, 4}},
        TFilterCase{"ThreeRows",
                    {{"录入人", "开头是", "u"}, {"结算日期", "小于", "2024-04-30"}, {"状态", "等于", "复核"}},
                    {2, 3}}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST_F(FindTest, KeepsWhatASimpleFilterKeepsOverLongRunsOfDeletes) {
  // Runs of kept and removed records of every length, at both ends too.
  Frame->Rows.clear();
  std::vector<int> expected;
  unsigned seed = 7;
  for (int id = 1; id <= 300; ++id) {
    seed = seed * 1103515245u + 12345u;
    const int days = id <= 2 || id >= 297 ? 0 : static_cast<int>((seed >> 16) % 10);
    Frame->Rows.push_back({id, 1, EncodeDate(2024, 1, 1), days, 0, "u"});
    if (days > 6) expected.push_back(id);
  }
  Frame->RefreshList();
  FindWith({{"提前提醒天数", "大于", "6"}});
  EXPECT_EQ(IDs(), expected);
  EXPECT_EQ(Frame->Data->RecNo(), 1);
}

TEST_F(FindTest, CodesAreComparedWhole) {
  // Code 11 holds "1"; a condition matching only code 1 must not keep it.
  TColumnEh* fylb = Frame->FindColumn("L_FYLB", false);
  fylb->KeyList()->SetCommaText("1,11");
  fylb->PickList()->SetCommaText("管理费,托管费");
  Frame->Rows = {{1, 1, EncodeDate(2024, 1, 1), 1, 0, "a"}, {2, 11, EncodeDate(2024, 1, 2), 2, 0, "b"}};
  Frame->RefreshList();
  FindWith({{"费用类别", "等于", "管理费"}});
  EXPECT_THAT(IDs(), ElementsAre(1));
}

TEST_F(FindTest, RefreshBringsTheFullListBack) {
  FindWith({{"提前提醒天数", "大于", "5"}});
  ASSERT_EQ(IDs().size(), 3u);
  for (const auto& call : Server->Calls()) EXPECT_EQ(call.Method, "KV_GetDatabaseDate") << "no list is asked for";
  Headless::PressKey(VK_F5);
  EXPECT_THAT(IDs(), ElementsAre(1, 2, 3, 4, 5, 6));
}

TEST_F(FindTest, FilteringShowsTheWaitWindowAndEndsOnTheFirstRecordLeft) {
  Frame->Data->Last();
  Frame->SelectedKeys->Clear();
  Frame->SelectedKeys->Add(Variant(1));
  FindWith({{"状态", "等于", "复核"}});
  EXPECT_THAT(Wait->Events(), ElementsAre("show:正在努力为您筛选数据，请稍候...", "show:筛选数据成功", "close"));
  EXPECT_EQ(Frame->Data->FieldByName("L_ID")->AsInteger(), 2);
  EXPECT_FALSE(Frame->Data->ControlsDisabled());
  // The selection is left to the next reload, which prunes it.
  ASSERT_EQ(Frame->SelectedKeys->Count(), 1);
  EXPECT_EQ(Frame->SelectedKeys->Get(0).AsInteger(), 1);
  EXPECT_EQ(Screen()->FormCount(), 1) << "the dialog is freed";
}

TEST_F(FindTest, CancelAndClosingChangeNothing) {
  for (bool close : {false, true}) {
    EXPECT_TRUE(Find([&](TSelectForm* d) {
      EnterCondition(d, 1, {"提前提醒天数", "大于", "5"});
      if (close)
        d->Close();
      else
        Headless::Click(d->BBtnCancel);
    }));
    EXPECT_THAT(IDs(), ElementsAre(1, 2, 3, 4, 5, 6)) << close;
    EXPECT_THAT(Wait->Events(), IsEmpty());
    EXPECT_EQ(Screen()->FormCount(), 1) << "the dialog is freed";
  }
}

TEST_F(FindTest, NoRecordLeftDisablesFindUntilTheReload) {
  FindWith({{"录入人", "开头是", ""}});
  EXPECT_THAT(IDs(), IsEmpty());
  EXPECT_THAT(Wait->Texts(), ElementsAre("正在努力为您筛选数据，请稍候...", "筛选数据成功"));
  Headless::Pump();
  EXPECT_FALSE(Frame->acFind->Enabled());
  EXPECT_FALSE(Find(nullptr)) << "Ctrl+F opens nothing";
  Headless::PressKey(VK_F5);
  Headless::Pump();
  EXPECT_TRUE(Frame->acFind->Enabled());
}

TEST_F(FindTest, AFailingDeleteStopsThePassAndCleansUp) {
  // Rows that cannot be deleted: a read-only view of them.
  Frame->Data->SetRecordset(Frame->Data->Recordset()->Clone(true));
  FindWith({{"提前提醒天数", "大于", "5"}});
  // The error went on to the application's handling, which shows it.
  const auto& boxes = HeadlessBackend()->MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].Text.find("read-only"), std::string::npos) << boxes[0].Text;
  EXPECT_THAT(IDs(), ElementsAre(1, 2, 3, 4, 5, 6));
  EXPECT_FALSE(Frame->Data->ControlsDisabled());
  EXPECT_THAT(Wait->Events(), ElementsAre("show:正在努力为您筛选数据，请稍候...", "close"));
  EXPECT_EQ(Screen()->FormCount(), 1) << "the dialog is freed";
}

TEST_F(FindTest, EnabledWithRecordsAndAHandler) {
  Headless::Pump();
  EXPECT_TRUE(Frame->FindEnabled());
  EXPECT_TRUE(Frame->acFind->Enabled());
  EXPECT_TRUE(Frame->acFind->Visible());

  SetPropValue(Frame, "FindEnabled", false);  // as a description would
  EXPECT_FALSE(Frame->FindEnabled());
  Headless::Pump();
  EXPECT_FALSE(Frame->acFind->Enabled());
  EXPECT_FALSE(Find(nullptr));

  Frame->SetFindEnabled(true);
  Headless::Pump();
  EXPECT_TRUE(Frame->acFind->Enabled());

  Frame->Rows.clear();
  Frame->RefreshList();
  Headless::Pump();
  EXPECT_FALSE(Frame->acFind->Enabled());
  // Executed anyway, it opens nothing on an empty list.
  Frame->acFindExecute(nullptr);
  EXPECT_EQ(Screen()->FormCount(), 1);
}

}  // namespace
