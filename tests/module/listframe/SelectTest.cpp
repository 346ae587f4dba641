// Multi-select as the user meets it: the selection column with its check
// boxes, the mouse rules (toggle, Ctrl, Shift ranges from the anchor, other
// buttons, plain clicks with and without MultiSelectEx), select all or none
// from the column's title, records OnCanSelect refuses, walks over sorted
// and filtered recordsets and over other datasets (their cursor restored
// also when OnCanSelect raises), pruning after a reload, and switching the
// mode off again.
#include <gtest/gtest.h>

#include "ListFrameFixture.h"
#include "host/kvlib/VariantList.h"
#include "platform/backend/headless/Headless.h"
#include "platform/grid/DBGridEh.h"

namespace {

// The check state the "_Select" column shows for each record on screen (1 checked, 0 unchecked, -1 disabled).
class SelectTest : public ShownListFrameTest {
 protected:
  std::vector<int> DrawnChecks() {
    Paint();
    std::vector<int> states;
    TDataSet* d = Frame->dsData->DataSet();
    for (int rec = 1; rec <= d->RecordCount(); ++rec) {
      const TDrawCall* box = LastIn(dkFrameControl, Cell("_Select", rec));
      states.push_back(box == nullptr ? -2 : box->Inactive() ? -1 : box->Checked() ? 1 : 0);
    }
    return states;
  }
  // The checks the selection should show, in record order.
  std::vector<int> ChecksOf(const std::vector<int>& keys) {
    std::vector<int> states;
    TDataSet* d = Frame->dsData->DataSet();
    for (int rec = 1; rec <= d->RecordCount(); ++rec) {
      const int id = int(d->ValueAt(rec, d->FieldByName("L_ID")).AsInteger());
      states.push_back(std::find(keys.begin(), keys.end(), id) != keys.end() ? 1 : 0);
    }
    return states;
  }
};

TEST_F(SelectTest, TurningOnSelectsTheCurrentRecordAndShowsTheColumn) {
  Frame->Data->SetRecNo(3);
  Frame->SetMultiSelect(true);
  TColumnEh* column = Frame->FindColumn("_Select", false);
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(column->Index(), 0);
  EXPECT_EQ(column->Width(), 30);
  EXPECT_EQ(column->Title()->Caption(), "选择");
  EXPECT_EQ(column->GetColumnType(), ctCheckboxes);
  EXPECT_EQ(Frame->DBGridEh1->FrozenCols(), 1);
  EXPECT_EQ(MethodName(Frame, Frame->DBGridEh1->OnMouseDown().Method().Code), "GridMouseDown");
  EXPECT_EQ(MethodName(Frame, Frame->DBGridEh1->OnTitleClick().Method().Code), "GridTitleClick");
  EXPECT_EQ(Selected(), std::vector<int>{3});
  EXPECT_EQ(DrawnChecks(), (std::vector<int>{0, 0, 1, 0, 0}));
  EXPECT_EQ(Frame->CurrentID(), 3);  // painting left the cursor alone
}

TEST_F(SelectTest, TurningOffRemovesColumnFrozenColumnAndOnlyItsOwnHooks) {
  Frame->SetMultiSelect(true);
  int foreignClicks = 0;
  auto foreign = [&](TColumnEh*) { ++foreignClicks; };
  Frame->DBGridEh1->SetOnTitleClick(TDBGridEhClickEvent::Of(foreign));  // a descendant's own
  Frame->SetMultiSelect(false);
  EXPECT_EQ(Frame->SelectedKeys, nullptr);
  EXPECT_EQ(Frame->FindColumn("_Select", false), nullptr);
  EXPECT_EQ(Frame->DBGridEh1->FrozenCols(), 0);
  EXPECT_FALSE(Frame->DBGridEh1->OnMouseDown().Assigned());
  EXPECT_TRUE(Frame->DBGridEh1->OnTitleClick().Assigned());
  ClickCell("VC_NAME", 2, {ssCtrl});  // no selection to change, nothing breaks
  ClickTitle("VC_NAME");
  EXPECT_EQ(foreignClicks, 1);
  EXPECT_EQ(Frame->AnchorRecNo, -1);
}

struct TClick {
  const char* Field;
  int RecNo;
  TShiftState Shift;
  TMouseButton Button = mbLeft;
};

struct TMouseCase {
  const char* Label;
  std::vector<TClick> Clicks;
  std::vector<int> Expected;  // the selected keys in their order
  int Anchor;
  bool MultiSelectEx = false;
  int Refused = 0;  // the record OnCanSelect refuses (0: none)
};

void PrintTo(const TMouseCase& c, std::ostream* os) { *os << c.Label; }

class MouseCases : public SelectTest, public ::testing::WithParamInterface<TMouseCase> {};

// Eight records, multi-select on with record 1 (current) selected.
TEST_P(MouseCases, ClicksSelectByTheRules) {
  const TMouseCase& c = GetParam();
  Frame->Rows = Table(8);
  Frame->RefreshList();
  Frame->SetMultiSelectEx(c.MultiSelectEx);
  int refused = c.Refused;
  auto refuse = [&refused](const Variant& NodeID, bool& CanSelect) {
    if (NodeID.AsInteger() == refused) CanSelect = false;
  };
  Frame->SetOnCanSelect(TCanSelectEvent::Of(refuse));
  Frame->SetMultiSelect(true);
  ASSERT_EQ(Selected(), std::vector<int>{1});
  for (const TClick& click : c.Clicks) {
    ClickCell(click.Field, click.RecNo, click.Shift, click.Button);
    EXPECT_EQ(Frame->CurrentID(), click.RecNo);  // the press moved the cursor there, the walks left it
  }
  EXPECT_EQ(Selected(), c.Expected);
  EXPECT_EQ(Frame->AnchorRecNo, c.Anchor);
  std::vector<int> checks = ChecksOf(c.Expected);
  if (c.Refused != 0) checks[std::size_t(c.Refused - 1)] = -1;
  EXPECT_EQ(DrawnChecks(), checks);
}

const TShiftState ctrl{ssCtrl}, shift{ssShift};
INSTANTIATE_TEST_SUITE_P(
    Clicks, MouseCases,
    ::testing::Values(
        TMouseCase{"CtrlClickThenShiftClickFourRowsLower", {{"VC_NAME", 2, ctrl}, {"D_JSRQ", 6, shift}}, {2, 3, 4, 5, 6}, 2},
        TMouseCase{"ShiftClickWithoutAnchorOnlySetsIt", {{"VC_NAME", 3, shift}}, {1}, 3},
        TMouseCase{"RangeUpwardsFromAPlainClick", {{"VC_NAME", 6, {}}, {"VC_NAME", 3, shift}}, {3, 4, 5, 6}, 6},
        TMouseCase{"CtrlShiftIsARange", {{"VC_NAME", 2, ctrl}, {"VC_NAME", 4, TShiftState{ssCtrl, ssShift}}}, {2, 3, 4}, 2},
        TMouseCase{"CtrlClickTwiceDeselects", {{"VC_NAME", 4, ctrl}, {"VC_NAME", 4, ctrl}}, {1}, 4},
        TMouseCase{"RightClickOnAnotherColumnClearsTheAnchorOnly",
                   {{"VC_NAME", 2, ctrl}, {"VC_NAME", 5, {}, mbRight}}, {1, 2}, -1},
        TMouseCase{"RightClickOnTheSelectColumnToggles", {{"_Select", 5, {}, mbRight}}, {1, 5}, -1},
        TMouseCase{"SelectColumnTogglesAndKeepsTheAnchor", {{"VC_NAME", 2, ctrl}, {"_Select", 7, {}}, {"_Select", 1, {}}},
                   {2, 7}, 2},
        TMouseCase{"PlainClickSelectsTheRecordAlone", {{"VC_NAME", 2, ctrl}, {"L_FYLB", 4, {}}}, {4}, 4},
        TMouseCase{"PlainClickWithExAddsAndSecondRemoves", {{"VC_NAME", 4, {}}, {"VC_NAME", 6, {}}, {"VC_NAME", 4, {}}},
                   {1, 6}, 4, true},
        TMouseCase{"RefusedRecordIsNeverSelected",
                   {{"VC_NAME", 3, ctrl}, {"_Select", 3, {}}, {"VC_NAME", 3, {}}}, {1}, 3, false, 3},
        TMouseCase{"RangeSkipsTheRefusedRecord", {{"VC_NAME", 2, {}}, {"VC_NAME", 5, shift}}, {2, 4, 5}, 2, false, 3}),
    [](const ::testing::TestParamInfo<TMouseCase>& info) { return std::string(info.param.Label); });

TEST_F(SelectTest, TitleOfTheSelectColumnClearsOrSelectsAllAllowed) {
  Frame->Rows = Table(6);
  Frame->RefreshList();
  auto refuseThree = [](const Variant& NodeID, bool& CanSelect) { CanSelect = NodeID.AsInteger() != 3; };
  Frame->SetOnCanSelect(TCanSelectEvent::Of(refuseThree));
  Frame->SetMultiSelect(true);
  ClickCell("VC_NAME", 4, {});  // the anchor is set
  ClickTitle("_Select");
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(Frame->AnchorRecNo, -1);
  // Select all walks the rows as loaded, whatever the grid's sort; the cursor stays.
  Frame->Data->SetSort("L_ID DESC");
  Frame->Data->Locate("L_ID", 5, {});
  ClickTitle("_Select");
  EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 4, 5, 6}));
  EXPECT_EQ(Frame->CurrentID(), 5);
  EXPECT_EQ(DrawnChecks(), (std::vector<int>{1, 1, 1, -1, 1, 1}));  // shown in the grid's order: 6 5 4 3 2 1
  // A filtered list selects what it shows.
  ClickTitle("_Select");
  Frame->Data->SetFilter("L_FYLB = 1");
  Frame->Data->SetFiltered(true);
  ClickTitle("_Select");
  EXPECT_EQ(Selected(), (std::vector<int>{2, 4, 6}));
}

TEST_F(SelectTest, RangeFollowsTheGridOrderOfASortedFilteredList) {
  Frame->Rows = Table(8);
  Frame->RefreshList();
  Frame->SetMultiSelect(true);
  Frame->Data->SetFilter("L_ID <> 5");
  Frame->Data->SetFiltered(true);
  Frame->Data->SetSort("L_ID DESC");  // shows 8 7 6 4 3 2 1
  ClickCell("VC_NAME", 2, ctrl);      // record 7
  ClickCell("VC_NAME", 5, shift);     // record 3
  EXPECT_EQ(Selected(), (std::vector<int>{7, 6, 4, 3}));
  EXPECT_EQ(Frame->CurrentID(), 3);
}

class PlainDataSetTest : public SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    Frame->Plain = true;
    Frame->Rows = Table(6);
    Frame->RefreshList();
    ASSERT_EQ(Frame->dsData->DataSet(), Frame->PlainData);
    Frame->SetMultiSelect(true);
  }
};

TEST_F(PlainDataSetTest, RangeAndSelectAllWalkTheDatasetAndComeBack) {
  ClickCell("VC_NAME", 2, ctrl);
  ClickCell("VC_NAME", 5, shift);
  EXPECT_EQ(Selected(), (std::vector<int>{2, 3, 4, 5}));
  EXPECT_EQ(Frame->CurrentID(), 5);
  ClickTitle("_Select");
  ClickTitle("_Select");
  EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Frame->CurrentID(), 5);
  EXPECT_FALSE(Frame->PlainData->ControlsDisabled());
}

TEST_F(PlainDataSetTest, ARaisingOnCanSelectLeavesTheDatasetAsItWas) {
  ClickCell("VC_NAME", 2, ctrl);
  auto raiseAtFour = [](const Variant& NodeID, bool&) {
    if (NodeID.AsInteger() == 4) throw Exception("no rights to look at 4");
  };
  Frame->SetOnCanSelect(TCanSelectEvent::Of(raiseAtFour));
  HeadlessBackend()->ClearMessageBoxes();
  ClickCell("VC_NAME", 6, shift);
  ASSERT_EQ(HeadlessBackend()->MessageBoxes().size(), 1u);
  EXPECT_EQ(HeadlessBackend()->MessageBoxes()[0].Text, "no rights to look at 4.");
  EXPECT_EQ(Frame->CurrentID(), 6);
  EXPECT_FALSE(Frame->PlainData->ControlsDisabled());
  EXPECT_EQ(Selected(), (std::vector<int>{2, 3}));  // what the walk reached
}

TEST_F(SelectTest, ReloadKeepsTheSurvivingKeysInTheirOrder) {
  Frame->Rows = Table(6);
  Frame->RefreshList();
  Frame->SetMultiSelect(true);
  for (int id : {5, 2}) ClickCell("VC_NAME", id, ctrl);
  ClickCell("VC_NAME", 4, ctrl);  // 1 5 2 4
  std::vector<Variant> asked;
  auto refuseFive = [&](const Variant& NodeID, bool& CanSelect) {
    asked.push_back(NodeID);
    CanSelect = NodeID.AsInteger() != 5;
  };
  Frame->SetOnCanSelect(TCanSelectEvent::Of(refuseFive));
  std::erase_if(Frame->Rows, [](const TServerRow& r) { return r.ID == 2; });
  Frame->RefreshList();
  EXPECT_EQ(Selected(), (std::vector<int>{1, 4}));
  ASSERT_EQ(asked.size(), 3u);  // the keys still there, from the last to the first
  EXPECT_EQ(asked[0].AsInteger(), 4);
  EXPECT_EQ(asked[2].AsInteger(), 1);

  Frame->OnLoad = [](TDataSet*& ADataSet) { ADataSet = nullptr; };  // nothing to show any more
  Frame->RefreshList();
  EXPECT_TRUE(Selected().empty());
}

}  // namespace
