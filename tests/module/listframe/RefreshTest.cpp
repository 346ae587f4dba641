// The reload: the first one binds the dataset and takes LookField from its
// first field; later ones return to the record by key, fall back to the
// record number, keep the sort, prune the selection, and restore the data
// controls and the screen cursor also when OnRefresh fails.
#include <gtest/gtest.h>

#include "ListFrameFixture.h"
#include "host/kvlib/VariantList.h"
#include "platform/backend/headless/Headless.h"
#include "platform/forms/Screen.h"

namespace {

TEST_F(ListFrameTest, FirstReloadBindsTheDatasetAndTakesTheFirstFieldAsKey) {
  ASSERT_EQ(Frame->LookField(), "");
  Frame->RefreshList();
  EXPECT_EQ(Frame->dsData->DataSet(), Frame->Data);
  EXPECT_EQ(Frame->LookField(), "L_ID");
  EXPECT_EQ(Frame->KeyFieldList->Count(), 1);
  EXPECT_EQ(Frame->RefreshCount, 1);
}

TEST_F(ListFrameTest, WithoutOnRefreshNothingHappens) {
  Frame->SetOnRefresh(nullptr);
  Frame->RefreshList();
  EXPECT_EQ(Frame->dsData->DataSet(), nullptr);
  EXPECT_EQ(Frame->RefreshCount, 0);
}

TEST_F(ListFrameTest, ReloadReturnsToTheRecordByKey) {
  Frame->RefreshList();
  Frame->Data->SetRecNo(3);
  // Two records come before it on the server meanwhile.
  Frame->Rows.insert(Frame->Rows.begin(), {{40, "x", EncodeDate(2024, 1, 1), 1}, {41, "y", EncodeDate(2024, 1, 2), 1}});
  Frame->RefreshList();
  EXPECT_EQ(Frame->CurrentID(), 3);
  EXPECT_EQ(Frame->Data->RecNo(), 5);

  Frame->RefreshNode(41);
  EXPECT_EQ(Frame->CurrentID(), 41);
  Frame->RefreshNode(Variant(std::string("41")));  // text keys locate too
  EXPECT_EQ(Frame->CurrentID(), 41);
}

struct TFallbackCase {
  const char* Label;
  int DeleteRecNo;    // the record the user deletes
  int RowsAfter;      // rows the server keeps afterwards (from the first)
  int ExpectedRecNo;  // where the cursor lands (-1: no record left)
};
void PrintTo(const TFallbackCase& c, std::ostream* os) { *os << c.Label; }

class FallbackCases : public ListFrameTest, public ::testing::WithParamInterface<TFallbackCase> {};

TEST_P(FallbackCases, DeletedRecordFallsBackToItsRecordNumber) {
  const TFallbackCase& c = GetParam();
  Frame->RefreshList();
  Frame->Data->SetRecNo(c.DeleteRecNo);
  auto deleteOnServer = [&](const Variant& NodeID) {
    std::erase_if(Frame->Rows, [&](const TServerRow& r) { return r.ID == NodeID.AsInteger(); });
    Frame->Rows.resize(std::min<std::size_t>(Frame->Rows.size(), c.RowsAfter));
    return true;
  };
  Frame->SetOnDelNode(TEditNodeEvent::Of(deleteOnServer));
  Frame->acDelExecute(nullptr);
  EXPECT_EQ(Frame->RefreshCount, 2);
  EXPECT_EQ(Frame->Data->RecNo(), c.ExpectedRecNo);
}

INSTANTIATE_TEST_SUITE_P(
    Deletions, FallbackCases,
    ::testing::Values(TFallbackCase{"MiddleRecordSameNumber", 3, 99, 3},
                      TFallbackCase{"LastRecordGoesToNewLast", 5, 99, 4},
                      TFallbackCase{"ListShrankBelowTheNumber", 4, 2, 2},
                      TFallbackCase{"ListEmptied", 1, 0, -1}),
    [](const ::testing::TestParamInfo<TFallbackCase>& info) { return std::string(info.param.Label); });

TEST_F(ListFrameTest, DataControlsAndCursorAreRestoredAlsoAfterAnError) {
  Frame->RefreshList();
  bool disabledMeanwhile = false;
  TCursor cursorMeanwhile = crDefault;
  Frame->OnLoad = [&](TDataSet*& ADataSet) {
    disabledMeanwhile = ADataSet->ControlsDisabled();
    cursorMeanwhile = Screen()->Cursor();
    ADataSet->Close();  // the handler gets as far as closing it
    throw EDatabaseError("server gone");
  };
  Screen()->SetCursor(crHandPoint);
  EXPECT_THROW(Frame->RefreshList(), EDatabaseError);
  EXPECT_TRUE(disabledMeanwhile);
  EXPECT_EQ(cursorMeanwhile, crHourGlass);
  EXPECT_FALSE(Frame->Data->ControlsDisabled());
  EXPECT_EQ(Screen()->Cursor(), crHandPoint);
  Screen()->SetCursor(crDefault);
}

TEST_F(ListFrameTest, SortIsKeptOnlyWhenSortingIsEnabled) {
  Frame->RefreshList();
  Frame->Data->SetSort("VC_NAME DESC");
  Frame->Data->First();
  ASSERT_EQ(Frame->CurrentID(), 5);
  Frame->RefreshList();  // a fresh recordset comes back unsorted
  EXPECT_EQ(Frame->Data->Sort(), "");

  Frame->SetSortEnabled(true);
  Frame->Data->SetSort("VC_NAME DESC");
  Frame->Data->SetRecNo(2);  // n4
  Frame->RefreshList();
  EXPECT_EQ(Frame->Data->Sort(), "VC_NAME DESC");
  EXPECT_EQ(Frame->CurrentID(), 4);
  EXPECT_EQ(Frame->Data->RecNo(), 2);
}

TEST_F(ListFrameTest, ReloadPrunesTheSelection) {
  Frame->RefreshList();
  Frame->SetMultiSelect(true);
  Frame->SelectedKeys->Clear();  // the current record starts selected
  for (int id : {2, 3, 4}) Frame->SelectedKeys->Add(id);
  auto refuseFour = [](const Variant& NodeID, bool& CanSelect) { CanSelect = NodeID.AsInteger() != 4; };
  Frame->SetOnCanSelect(TCanSelectEvent::Of(refuseFour));
  Frame->Rows.erase(Frame->Rows.begin() + 2);  // record 3 goes
  Frame->RefreshList();
  ASSERT_EQ(Frame->SelectedKeys->Count(), 1);
  EXPECT_EQ(Frame->SelectedKeys->Get(0).AsInteger(), 2);
}

}  // namespace
