// Columns found by field name and laid out by configuration strings: every
// key, the delimiter choice, upper-casing of a–z only, quoted items, later
// items overriding earlier ones, unreadable values and Index bounds.
#include <gtest/gtest.h>

#include "ListFrameFixture.h"
#include "platform/grid/DBGridEh.h"

namespace {

// What a column shows once configured; the defaults of a new column unless a row says otherwise.
struct TColumnLook {
  // These defaults double as the expectation "nothing changed": a row that passes TColumnLook{}
  // says its string must leave a new column as it was.
  int Width = 64;
  // A new column is titled with its field name until a Title item replaces it.
  std::string Title = "X_FIELD";
  TAlignment Alignment = taLeftJustify;
  bool WordWrap = false;
  bool Checkboxes = false;
  bool AutoFit = true;
  int Index = 4;  // after the fixture's four columns
};

struct TConfigCase {
  // Becomes part of the test's name, so it must be unique within the suite and hold only letters,
  // digits or underscores.
  const char* Label;
  const char* Config;
  TColumnLook Look;
};

// GoogleTest finds this by argument lookup and prints the label in failures instead of the raw
// bytes of the struct.
void PrintTo(const TConfigCase& c, std::ostream* os) { *os << c.Label; }

// Starts from the defaults and lets the row change just what its string should affect. The
// untouched fields are still compared, so a side effect on another property fails the row.
TColumnLook Look(std::function<void(TColumnLook&)> change) {
  TColumnLook l;
  change(l);
  return l;
}

class ColumnConfigCases : public ListFrameTest, public ::testing::WithParamInterface<TConfigCase> {};

TEST_P(ColumnConfigCases, StringLaysOutANewColumn) {
  const TConfigCase& c = GetParam();
  // The fixture has no such field, so the column is created and appended. Its place, 4, is
  // asserted because the Index rows depend on it: 4 is the last valid index, and 99 or -1 must
  // leave it there.
  TColumnEh* column = Frame->FindColumn("X_FIELD", true);
  ASSERT_EQ(column->Index(), 4);
  Frame->ApplyColumnConfig(column, c.Config);
  EXPECT_EQ(column->Width(), c.Look.Width);
  EXPECT_EQ(column->Title()->Caption(), c.Look.Title);
  EXPECT_EQ(column->Alignment(), c.Look.Alignment);
  EXPECT_EQ(column->Title()->Alignment(), taCenter);  // new columns' titles; ALIGN never touches it
  EXPECT_EQ(column->WordWrap(), c.Look.WordWrap);
  EXPECT_EQ(column->Checkboxes(), c.Look.Checkboxes);
  EXPECT_EQ(column->AutoFitColWidth(), c.Look.AutoFit);
  EXPECT_EQ(column->Index(), c.Look.Index);
}

INSTANTIATE_TEST_SUITE_P(
    Strings, ColumnConfigCases,
    ::testing::Values(
        TConfigCase{"WidthTitleAlign", "width=80;title=费用类别;align=left", Look([](TColumnLook& l) {
                      // The keys are accepted in small letters, and a Chinese title passes through
                      // the capitalising unchanged.
                      l.Width = 80;
                      l.Title = "费用类别";
                    })},
        TConfigCase{"LatinTitleInCapitals", "Title=Fee", Look([](TColumnLook& l) { l.Title = "FEE"; })},
        TConfigCase{"WidthThatIsNoNumber", "Width=abc;Title=X", Look([](TColumnLook& l) { l.Title = "X"; })},
        TConfigCase{"CommaWithoutSemicolon", "Width=30,Title=状态", Look([](TColumnLook& l) {
                      // Without a semicolon in the string the comma separates, giving the items
                      // Width=30 and Title=状态.
                      l.Width = 30;
                      l.Title = "状态";
                    })},
        TConfigCase{"CommaKeptWhenSemicolonDelimits", "Width=40;Title=a,b", Look([](TColumnLook& l) {
                      // One semicolon anywhere makes it the only delimiter, so the comma stays in
                      // the title: "a,b" becomes "A,B".
                      l.Width = 40;
                      l.Title = "A,B";
                    })},
        TConfigCase{"BlankEndsTheItem", "Title=Fee Type", Look([](TColumnLook& l) { l.Title = "FEE"; })},
        TConfigCase{"QuotedItemKeepsBlanks", "\"Title=Fee Type\";\"Width= 50 \"", Look([](TColumnLook& l) {
                      // Quotes keep an item whole, blanks included, and " 50 " still reads as 50.
                      // The same text unquoted ends at the blank, leaves Width without a value and
                      // so keeps 64.
                      l.Title = "FEE TYPE";
                      l.Width = 50;
                    })},
        TConfigCase{"BlanksAroundAValueSplitIt", "Width= 50", TColumnLook{}},
        TConfigCase{"AlignmentRightAndCenter", "alignment=Right", Look([](TColumnLook& l) { l.Alignment = taRightJustify; })},
        TConfigCase{"LeftIsTestedFirst", "align=RightLeft", Look([](TColumnLook& l) { l.Alignment = taLeftJustify; })},
        TConfigCase{"LaterItemWins", "align=right;width=10;align=center;width=20", Look([](TColumnLook& l) {
                      // Items are applied from left to right: the alignment goes right, then
                      // centre, and the width 10, then 20.
                      l.Alignment = taCenter;
                      l.Width = 20;
                    })},
        TConfigCase{"UnknownAlignmentKeepsIt", "align=middle", TColumnLook{}},
        TConfigCase{"Booleans", "WordWrap=true;Checkbox=1;AutoWidth=FALSE", Look([](TColumnLook& l) {
                      // Words count in either case, and 1 counts as true. A value such as "yes" or
                      // an empty one leaves the property alone instead of turning it off.
                      l.WordWrap = true;
                      l.Checkboxes = true;
                      l.AutoFit = false;
                    })},
        TConfigCase{"CheckboxsSpelling", "checkboxs=True", Look([](TColumnLook& l) { l.Checkboxes = true; })},
        TConfigCase{"BooleanThatIsNone", "WordWrap=yes;AutoWidth=", TColumnLook{}},
        TConfigCase{"ItemWithoutEquals", "WordWrap;Width=70", Look([](TColumnLook& l) { l.Width = 70; })},
        TConfigCase{"EmptyItemsAndUnknownKeys", ";;Color=red;;Width=33;", Look([](TColumnLook& l) { l.Width = 33; })},
        TConfigCase{"IndexFirst", "Index=0", Look([](TColumnLook& l) { l.Index = 0; })},
        TConfigCase{"IndexLastValid", "Index=4", TColumnLook{}},
        TConfigCase{"IndexPastTheEnd", "Index=99", TColumnLook{}},
        TConfigCase{"IndexNegative", "Index=-1", TColumnLook{}},
        TConfigCase{"IndexEmpty", "Index=", TColumnLook{}},
        TConfigCase{"IndexNoNumber", "Index=one", TColumnLook{}},
        TConfigCase{"EmptyString", "", TColumnLook{}}),
    [](const ::testing::TestParamInfo<TConfigCase>& info) { return std::string(info.param.Label); });

TEST_F(ListFrameTest, FindColumnFindsWithoutCaseAndCreatesOnlyWhenAsked) {
  TColumnEh* name = Frame->FindColumn("vc_name", false);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->FieldName(), "VC_NAME");
  // Asking for creation must return the existing column when the name differs only in case, or the
  // grid would show the field twice.
  EXPECT_EQ(Frame->FindColumn("VC_Name", true), name);
  EXPECT_EQ(Frame->FindColumn("L_NONE", false), nullptr);
  // The failed lookup above must not have added a column.
  EXPECT_EQ(Frame->DBGridEh1->Columns()->Count(), 4);
}

TEST_F(ListFrameTest, ConfiguringAnExistingColumnChangesOnlyTheKeysGiven) {
  TColumnEh* name = Frame->FindColumn("VC_NAME", false);  // width=80;title=名称;align=left
  Frame->ApplyColumnConfig(name, "Width=120;Index=0");
  EXPECT_EQ(name->Width(), 120);
  EXPECT_EQ(name->Title()->Caption(), "名称");
  EXPECT_EQ(name->Alignment(), taLeftJustify);
  EXPECT_EQ(name->Index(), 0);
  // Moving VC_NAME to the front pushes L_ID from 0 to 1; no column is replaced.
  EXPECT_EQ(Frame->DBGridEh1->Columns()->Items(1)->FieldName(), "L_ID");

  Frame->ApplyColumnConfig(nullptr, "Width=1");  // no column: nothing
  EXPECT_EQ(name->Width(), 120);
}

}  // namespace
