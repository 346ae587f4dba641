// Sorting by title clicks: the direction rules (first click ascending, the
// same title again reverses, another title keeps the direction), the
// markers, the cursor kept on its record, the reload keeping the sort,
// titles without a field, switching sorting off, and serial numbers that
// stop title sorting until sorting is switched off and on again.
#include <gtest/gtest.h>

#include "ListFrameFixture.h"
#include "platform/grid/DBGridEh.h"

namespace {

class SortTest : public ShownListFrameTest {
 protected:
  void SetUp() override {
    ShownListFrameTest::SetUp();
    Frame->SetSortEnabled(true);
    Frame->Data->Locate("L_ID", 3, {});
  }
  // Each column's marker, in column order ('-' none, 'A' ascending, 'D' descending).
  std::string Markers() const {
    std::string m;
    for (int i = 0; i < Frame->DBGridEh1->Columns()->Count(); ++i) {
      const TSortMarkerEh s = Frame->DBGridEh1->Columns()->Items(i)->Title()->SortMarker();
      m += s == smUpEh ? 'A' : s == smDownEh ? 'D' : '-';
    }
    return m;
  }
  // The keys in the order the grid shows them.
  std::vector<int> Order() const {
    std::vector<int> ids;
    TDataSet* d = Frame->Data;
    for (int rec = 1; rec <= d->RecordCount(); ++rec) ids.push_back(d->ValueAt(rec, d->FieldByName("L_ID")).AsInteger());
    return ids;
  }
};

TEST_F(SortTest, TitleClicksSortByTheDirectionRulesAndStayOnTheRecord) {
  EXPECT_TRUE(Frame->DBGridEh1->Columns()->Items(0)->Title()->TitleButton());
  struct TStep {
    const char* Title;
    const char* Sort;
    const char* Markers;  // L_ID VC_NAME D_JSRQ L_FYLB
    std::vector<int> Order;
  } steps[] = {
      {"L_FYLB", "L_FYLB ASC", "---A", {2, 4, 1, 3, 5}},
      {"D_JSRQ", "D_JSRQ ASC", "--A-", {1, 2, 3, 4, 5}},
      {"D_JSRQ", "D_JSRQ DESC", "--D-", {5, 4, 3, 2, 1}},
      {"L_FYLB", "L_FYLB DESC", "---D", {1, 3, 5, 2, 4}},  // another title keeps the direction
      {"L_FYLB", "L_FYLB ASC", "---A", {2, 4, 1, 3, 5}},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(std::string(s.Title) + " -> " + s.Sort);
    ClickTitle(s.Title);
    EXPECT_EQ(Frame->Data->Sort(), s.Sort);
    EXPECT_EQ(Markers(), s.Markers);
    EXPECT_EQ(Order(), s.Order);
    EXPECT_EQ(Frame->CurrentID(), 3);
  }
  // The reload keeps the sort and the markers, and the cursor on its record.
  Frame->Rows.push_back({6, "n6", EncodeDate(2024, 2, 1), 1});
  Frame->RefreshList();
  EXPECT_EQ(Frame->Data->Sort(), "L_FYLB ASC");
  EXPECT_EQ(Markers(), "---A");
  EXPECT_EQ(Order(), (std::vector<int>{2, 4, 6, 1, 3, 5}));
  EXPECT_EQ(Frame->CurrentID(), 3);
}

TEST_F(SortTest, TitlesWithoutAFieldAndSortingOffSortNothing) {
  Frame->ApplyColumnConfig(Frame->FindColumn("VC_GONE", true), "title=旧字段");  // a field the dataset lacks
  Frame->SetMultiSelect(true);
  ClickTitle("VC_GONE");
  ClickTitle("_Select");
  EXPECT_EQ(Frame->Data->Sort(), "");
  EXPECT_EQ(Markers(), "------");

  Frame->SetSortEnabled(false);
  EXPECT_FALSE(Frame->DBGridEh1->OnTitleBtnClick().Assigned());
  ClickTitle("L_ID");
  EXPECT_EQ(Frame->Data->Sort(), "");
}

TEST_F(SortTest, SerialNumbersStopTitleSortingUntilSortingIsSwitchedAgain) {
  ClickTitle("D_JSRQ");
  ClickTitle("D_JSRQ");  // descending
  Frame->SetbShowSerialNO(true);
  EXPECT_TRUE(Frame->SortEnabled());
  EXPECT_FALSE(Frame->DBGridEh1->Columns()->Items(1)->Title()->TitleButton());
  ClickTitle("L_FYLB");
  EXPECT_EQ(Frame->Data->Sort(), "D_JSRQ DESC");
  Frame->RefreshList();  // the reload still keeps the sort
  EXPECT_EQ(Frame->Data->Sort(), "D_JSRQ DESC");
  Paint();
  EXPECT_EQ(LastIn(dkText, Cell("_SerialNO", 1))->Text, "1");
  EXPECT_EQ(LastIn(dkText, Cell("L_ID", 1))->Text, "5");

  Frame->SetSortEnabled(true);  // already on: nothing changes
  ClickTitle("L_FYLB");
  EXPECT_EQ(Frame->Data->Sort(), "D_JSRQ DESC");
  Frame->SetSortEnabled(false);
  Frame->SetSortEnabled(true);
  ClickTitle("L_FYLB");
  EXPECT_EQ(Frame->Data->Sort(), "L_FYLB DESC");
  EXPECT_EQ(Frame->CurrentID(), 3);
}

}  // namespace
