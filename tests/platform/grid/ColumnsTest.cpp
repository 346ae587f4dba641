// Grid columns: what a cell shows (field text, the pick-list caption of a
// code, nothing for a field the dataset lacks), the text used for copying,
// and moving columns by index.
#include <string>
#include <vector>

#include "GridFixture.h"
#include "platform/base/Exceptions.h"

using namespace kv_test;

namespace {

using Texts = std::vector<std::string>;

TEST_F(GridTest, CellsShowFieldTextOrTheCaptionOfTheirCode) {
  AddColumn("L_ID");
  TColumnEh* kind = AddColumn("L_FYLB", 80);
  FeeCodes(kind);
  AddColumn("D_JSRQ", 90);
  TColumnEh* days = AddColumn("L_TXTS");
  days->PickList()->SetCommaText("a,b");  // a pick list alone only offers choices
  TColumnEh* own = AddColumn("_SerialNO", 30);
  Paint();

  EXPECT_EQ(kind->GetColumnType(), ctKeyPickList);
  EXPECT_EQ(days->GetColumnType(), ctPickList);
  EXPECT_EQ(own->GetColumnType(), ctCommon);
  EXPECT_EQ(own->Field(), nullptr);

  const Texts captions[] = {{"托管费"}, {"管理费"}, {"其他费用"}, {"投资顾问费"}, {}, {"管理费"}};
  const Texts days_[] = {{"5"}, {"10"}, {"3"}, {"7"}, {"1"}, {"9"}};
  for (int rec = 1; rec <= 6; ++rec) {
    SCOPED_TRACE("record " + std::to_string(rec));
    Data->SetRecNo(rec);
    const std::string date = Data->FieldByName("D_JSRQ")->DisplayText();
    EXPECT_EQ(TextsIn(Grid->CellRect(1, rec)), Texts{std::to_string(rec)});
    EXPECT_EQ(TextsIn(Grid->CellRect(2, rec)), captions[rec - 1]);
    EXPECT_EQ(TextsIn(Grid->CellRect(3, rec)), date.empty() ? Texts{} : Texts{date});
    EXPECT_EQ(TextsIn(Grid->CellRect(4, rec)), days_[rec - 1]);
    EXPECT_TRUE(TextsIn(Grid->CellRect(5, rec)).empty());
    // The text as shown, for copying a cell of the current record.
    EXPECT_EQ(kind->DisplayText(), captions[rec - 1].empty() ? "" : captions[rec - 1][0]);
    EXPECT_EQ(own->DisplayText(), "");
  }
  // Titles fall back on the field name, also for a field the dataset lacks.
  EXPECT_EQ(TextsIn(Grid->CellRect(2, 0)), Texts{"L_FYLB"});
  EXPECT_EQ(TextsIn(Grid->CellRect(5, 0)), Texts{"_SerialNO"});
  kind->Title()->SetCaption("费用类别");
  Paint();
  EXPECT_EQ(TextsIn(Grid->CellRect(2, 0)), Texts{"费用类别"});
}

struct TMoveCase {
  const char* Name;
  const char* Column;
  int To;
  const char* Order;
};

class ColumnMoveTest : public GridTest, public ::testing::WithParamInterface<TMoveCase> {};

std::string Order(TDBGridColumnsEh* cols) {
  std::string s;
  for (int i = 0; i < cols->Count(); ++i) {
    if (!s.empty()) s += ' ';
    s += cols->Items(i)->FieldName();
    EXPECT_EQ(cols->Items(i)->Index(), i);
  }
  return s;
}

TEST_P(ColumnMoveTest, MovingAColumnRenumbersTheOthers) {
  const TMoveCase& c = GetParam();
  for (const char* name : {"A", "B", "C", "D"}) AddColumn(name);
  TDBGridColumnsEh* cols = Grid->Columns();
  TColumnEh* moved = nullptr;
  for (int i = 0; i < cols->Count(); ++i)
    if (cols->Items(i)->FieldName() == c.Column) moved = cols->Items(i);
  TColumnEh* current = cols->Items(1);  // "B" is the current column throughout
  Grid->SetSelectedIndex(1);

  moved->SetIndex(c.To);
  EXPECT_EQ(Order(cols), c.Order);
  EXPECT_EQ(moved->Index(), c.To);
  EXPECT_EQ(Grid->SelectedIndex(), current->Index());
}

INSTANTIATE_TEST_SUITE_P(Moves, ColumnMoveTest,
                         ::testing::Values(TMoveCase{"ToFront", "C", 0, "C A B D"},
                                           TMoveCase{"ToEnd", "A", 3, "B C D A"},
                                           TMoveCase{"Backwards", "D", 1, "A D B C"},
                                           TMoveCase{"TheCurrentOne", "B", 3, "A C D B"},
                                           TMoveCase{"InPlace", "B", 1, "A B C D"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GridTest, ColumnIndexOutsideTheColumnsIsRefusedAndFreeingRenumbers) {
  for (const char* name : {"A", "B", "C"}) AddColumn(name);
  TDBGridColumnsEh* cols = Grid->Columns();
  EXPECT_THROW(cols->Items(0)->SetIndex(3), EListError);
  EXPECT_THROW(cols->Items(0)->SetIndex(-1), EListError);
  EXPECT_EQ(Order(cols), "A B C");

  Grid->SetSelectedIndex(2);
  cols->Items(0)->Free();
  EXPECT_EQ(Order(cols), "B C");
  EXPECT_EQ(Grid->SelectedIndex(), 1);  // still "C"
  EXPECT_THROW(cols->Items(2), EListError);
}

TEST_F(GridTest, FittedColumnsShareTheWidthLeftWithinTheirLimits) {
  TColumnEh* a = AddColumn("L_ID", 100);
  TColumnEh* b = AddColumn("L_FYLB", 100);
  TColumnEh* c = AddColumn("L_TXTS", 50);
  a->SetMaxWidth(150);
  c->SetAutoFitColWidth(false);
  Grid->SetAutoFitColWidths(true);
  // 500 pixels less the indicator, three lines and the fixed 50 leave 435.
  EXPECT_EQ(Grid->CellRect(1, 0).Width(), 150);
  EXPECT_EQ(Grid->CellRect(2, 0).Width(), 285);
  EXPECT_EQ(Grid->CellRect(3, 0).Width(), 50);
  EXPECT_EQ(Grid->CellRect(3, 0).Right + 1, Grid->ClientWidth());
  EXPECT_EQ(b->Width(), 100);  // the columns keep their own widths
  Grid->SetAutoFitColWidths(false);
  EXPECT_EQ(Grid->CellRect(2, 0).Width(), 100);
}

}  // namespace
