// How one condition compares a record's text, row by row of the operator
// table (blanks, dates written with "-", empty values, numbers that cannot
// be read, unknown codes), and which codes of a coded column's captions match.
#include <gtest/gtest.h>

#include "module/listframe/Base_ListFrame.h"
#include "platform/grid/Columns.h"
#include "platform/rtl/StringList.h"

namespace {

// Runs two static functions of TBaseListFrame through tables of cases. MatchCondition takes a
// condition's value, a record's text and an operator code given as a string, and says whether the
// record passes. MatchPickListKeys puts the same kind of question to the captions of a column's
// pick list and joins the codes of those that pass. The cases share no state. A label doubles as
// the test's name, so it must be unique in its suite and made of letters, digits or underscores.
struct TMatchCase {
  const char* Label;
  const char* Value;
  // The record's side of the comparison. The condition's own value stands before it, so 5, 12 and
  // code 6 ask whether 12 is greater than 5.
  const char* Text;
  // A string, because codes that are empty or not numbers are cases too; those let the record pass
  // whatever the two texts are.
  const char* Op;
  // When set, dashes do not count: 2024-03-10 equals 20240310. Without it the same two texts
  // differ.
  bool IsDate;
  bool Holds;
};

// GoogleTest finds this by argument lookup and prints the label in a failure instead of the
// struct's bytes.
void PrintTo(const TMatchCase& c, std::ostream* os) { *os << c.Label; }

class MatchCases : public ::testing::TestWithParam<TMatchCase> {};

TEST_P(MatchCases, HoldsAsTheOperatorSays) {
  const TMatchCase& c = GetParam();
  EXPECT_EQ(TBaseListFrame::MatchCondition(c.Value, c.Text, c.Op, c.IsDate), c.Holds);
}

// An empty value fails begins with (2) and contains (4), yet satisfies ends with (3) and does not
// contain (5). Order operators compare by size: for 5 against 12, code 7 must fail although "12"
// sorts before "5" as text. A side that cannot be read as a number, such as "1,234", makes the
// order comparison fail, while a code outside the table lets the record through.
INSTANTIATE_TEST_SUITE_P(
    Operators, MatchCases,
    ::testing::Values(
        TMatchCase{"EqualsExact", "abc", "abc", "0", false, true},
        TMatchCase{"EqualsIsCaseSensitive", "abc", "ABC", "0", false, false},
        TMatchCase{"EqualsTrimsBoth", " abc ", "\tabc  ", "0", false, true},
        TMatchCase{"EqualsEmptyAndEmpty", "", "", "0", false, true},
        TMatchCase{"NotEquals", "a", "b", "1", false, true},
        TMatchCase{"NotEqualsSame", "a", "a", "1", false, false},
        TMatchCase{"BeginsWith", "管理", "管理费", "2", false, true},
        TMatchCase{"BeginsWithNot", "费", "管理费", "2", false, false},
        TMatchCase{"BeginsWithEmptyNever", "", "管理费", "2", false, false},
        TMatchCase{"BeginsWithLongerValue", "管理费用", "管理费", "2", false, false},
        TMatchCase{"EndsWith", "费", "管理费", "3", false, true},
        TMatchCase{"EndsWithNot", "管理", "管理费", "3", false, false},
        TMatchCase{"EndsWithEmptyAlways", "", "管理费", "3", false, true},
        TMatchCase{"EndsWithLongerValue", "x管理费", "管理费", "3", false, false},
        TMatchCase{"Contains", "理", "管理费", "4", false, true},
        TMatchCase{"ContainsNot", "托", "管理费", "4", false, false},
        TMatchCase{"ContainsEmptyNever", "", "管理费", "4", false, false},
        TMatchCase{"DoesNotContain", "托", "管理费", "5", false, true},
        TMatchCase{"DoesNotContainButDoes", "理", "管理费", "5", false, false},
        TMatchCase{"DoesNotContainEmptyAlways", "", "管理费", "5", false, true},
        TMatchCase{"GreaterNumbers", "5", "12", "6", false, true},
        TMatchCase{"GreaterNotTextOrder", "5", "12", "7", false, false},
        TMatchCase{"GreaterEqualFails", "5", "5", "6", false, false},
        TMatchCase{"GreaterDecimals", "1.5", "1.25", "6", false, false},
        TMatchCase{"GreaterNegative", "-3", "-2", "6", false, true},
        TMatchCase{"LessNumbers", "10", "9.5", "7", false, true},
        TMatchCase{"GreaterTextUnreadable", "5", "", "6", false, false},
        TMatchCase{"LessValueUnreadable", "abc", "3", "7", false, false},
        TMatchCase{"GreaterThousandsUnreadable", "5", "1,234", "6", false, false},
        TMatchCase{"DateLess", "2024-03-10", "2024-02-29", "7", true, true},
        TMatchCase{"DateGreaterAcrossYears", "2023-12-31", "2024-01-01", "6", true, true},
        TMatchCase{"DateEqualsWithoutDashes", "2024-03-10", "20240310", "0", true, true},
        TMatchCase{"DashesKeptWithoutIsDate", "2024-03-10", "20240310", "0", false, false},
        TMatchCase{"DateEmptyValueUnreadable", "", "2024-03-10", "7", true, false},
        TMatchCase{"DateEmptyEqualsEmpty", "", "", "0", true, true},
        TMatchCase{"BlankEntryAlways", "x", "y", "99", false, true},
        TMatchCase{"UnknownCodeAlways", "x", "y", "8", false, true},
        TMatchCase{"NegativeCodeAlways", "x", "y", "-1", false, true},
        TMatchCase{"NoCodeAlways", "x", "y", "", false, true},
        TMatchCase{"CodeNotANumberAlways", "x", "y", "大于", false, true}),
    [](const auto& info) { return std::string(info.param.Label); });

struct TPickListCase {
  const char* Label;
  const char* Value;
  const char* Op;
  // One code with a closing semicolon per match, so a single match reads "1;" and no match is the
  // empty string.
  const char* Codes;
};

void PrintTo(const TPickListCase& c, std::ostream* os) { *os << c.Label; }

class PickListCases : public ::testing::TestWithParam<TPickListCase> {};

// Codes and captions pair by position: 复核 is second in the pick list, so it yields the second key,
// 1.
TEST_P(PickListCases, CodesOfTheMatchingCaptionsInListOrder) {
  TColumnEh column(nullptr);
  column.KeyList()->SetCommaText("0,1,2,3,4,5");
  column.PickList()->SetCommaText("未复核,复核,新增,修改,删除,作废");
  EXPECT_EQ(TBaseListFrame::MatchPickListKeys(&column, GetParam().Value, GetParam().Op), GetParam().Codes);
}

// Contains 复核 also finds it inside 未复核, giving 0 and 1, and the opposite operator gives the other
// four. An empty value takes all six with code 99 but none with begins with.
INSTANTIATE_TEST_SUITE_P(States, PickListCases,
                         ::testing::Values(TPickListCase{"Equals", "复核", "0", "1;"},
                                           TPickListCase{"Contains", "复核", "4", "0;1;"},
                                           TPickListCase{"DoesNotContain", "复核", "5", "2;3;4;5;"},
                                           TPickListCase{"NothingMatches", "审核", "0", ""},
                                           TPickListCase{"BlankEntryTakesAll", "", "99", "0;1;2;3;4;5;"},
                                           TPickListCase{"BeginsWithEmpty", "", "2", ""}),
                         [](const auto& info) { return std::string(info.param.Label); });

// Both captions end with 费, but only the first has a key at its position, so 托管费 adds nothing. A
// null column is accepted and gives the empty string.
TEST(PickListKeys, CaptionsWithoutACodeOrAColumnGiveNothing) {
  TColumnEh column(nullptr);
  column.KeyList()->SetCommaText("1");
  column.PickList()->SetCommaText("管理费,托管费");
  EXPECT_EQ(TBaseListFrame::MatchPickListKeys(&column, "费", "3"), "1;");
  EXPECT_EQ(TBaseListFrame::MatchPickListKeys(nullptr, "费", "3"), "");
}

}  // namespace
