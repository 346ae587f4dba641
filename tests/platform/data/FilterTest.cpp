// Filter criteria on a recordset: which rows each expression keeps, and that an
// invalid expression is refused with its reason while the previous filter stays.
#include <gtest/gtest.h>

#include "DataFixtures.h"
#include "platform/base/Exceptions.h"

using kv_test::FeeRecordset;
using kv_test::Ids;

namespace {

// One criteria text and the rows it must keep from the fee recordset. No sort is set, so Expected
// lists keys in the order the rows were added.
struct TFilterCase {
  const char* Name;
  const char* Criteria;
  std::vector<int> Expected;  // L_ID in natural order
};

class FilterKeeps : public testing::TestWithParam<TFilterCase> {};

TEST_P(FilterKeeps, TheMatchingRows) {
  auto rs = FeeRecordset();
  rs->SetFilter(GetParam().Criteria);
  EXPECT_EQ(Ids(*rs), GetParam().Expected);
  EXPECT_EQ(rs->RecordCount(), static_cast<int>(GetParam().Expected.size()));
  // A filter that keeps nothing leaves no current record, so the position is checked only when
  // rows are expected.
  if (!GetParam().Expected.empty()) {
    EXPECT_EQ(rs->AbsolutePosition(), 1);  // setting a filter goes first
  }
}

// A few cases turn on one row. Without parentheses "and" binds first, so row 8 is kept by L_FYLB =
// 1 alone; with them it must also pass L_TXTS > 6, and its 1 fails. Row 3 has a null L_TXTS and
// drops out even of L_TXTS < 100. Row 8 holds exactly -0.5 and so is not below it. Row 2 falls on
// 2024-01-31 itself, which "<" leaves out.
INSTANTIATE_TEST_SUITE_P(
    Criteria, FilterKeeps,
    testing::Values(
        TFilterCase{"Equal", "L_FYLB = 2", {1, 3, 6}},
        TFilterCase{"NoSpacesAndRange", "L_TXTS>=5 AND L_TXTS<10", {1, 5, 6, 7}},
        TFilterCase{"QuoteInsideLiteral", "VC_LLR = 'O''Malley'", {3}},
        TFilterCase{"HashDelimitedText", "VC_LLR = #O'Malley#", {3}},
        TFilterCase{"TextIgnoresCase", "vc_llr = 'ABC'", {1}},
        TFilterCase{"LikePrefixStar", "VC_LLR like 'ab*'", {1, 2}},
        TFilterCase{"LikeBothEndsPercent", "VC_LLR LIKE '%ab%'", {1, 2, 7}},
        TFilterCase{"LikeSuffix", "VC_LLR like '*ab'", {7}},
        TFilterCase{"LikeChinese", "VC_LLR like '%三'", {5}},
        TFilterCase{"OrOfLikes", "(VC_LLR like '%y%') or (VC_LLR like '%Mal%') or (VC_LLR like 'z*')", {3, 7, 8}},
        TFilterCase{"AndBindsCloserThanOr", "L_FYLB = 1 OR L_FYLB = 2 AND L_TXTS > 6", {2, 5, 6, 8}},
        TFilterCase{"ParenthesisedOrUnderAnd", "(L_FYLB = 1 OR L_FYLB = 2) AND L_TXTS > 6", {2, 5, 6}},
        TFilterCase{"BracketedName", "[L_FYLB] <> 2", {2, 4, 5, 7, 8}},
        TFilterCase{"NullMatchesOnlyNull", "L_TXTS = Null", {3}},
        TFilterCase{"NotNull", "VC_LLR <> Null", {1, 2, 3, 5, 6, 7, 8}},
        TFilterCase{"EmptyStringIsNotNull", "VC_LLR = ''", {6}},
        TFilterCase{"NullCellsFailComparisons", "L_TXTS < 100", {1, 2, 4, 5, 6, 7, 8}},
        TFilterCase{"IsoDate", "D_JSRQ >= #2024-03-01#", {1, 3, 6, 8}},
        TFilterCase{"UsDateInHashes", "D_JSRQ = #3/1/2024#", {6, 8}},
        TFilterCase{"QuotedDate", "D_JSRQ < '2024-01-31'", {7}},
        TFilterCase{"FractionAgainstIntegers", "L_TXTS < 5.5", {1, 4, 7, 8}},
        TFilterCase{"FractionNeverEqualsInteger", "L_TXTS = 5.5", {}},
        TFilterCase{"NegativeNumber", "N_JE < -0.5", {2}},
        TFilterCase{"DecimalExact", "N_JE = 12345678901234.567891", {3}},
        TFilterCase{"DecimalAnyScale", "N_JE = 1.5", {1, 6}},
        TFilterCase{"EmptyRemovesTheFilter", "  ", {1, 2, 3, 4, 5, 6, 7, 8}}),
    [](const testing::TestParamInfo<TFilterCase>& i) { return std::string(i.param.Name); });

// Criteria that must be refused, with a piece of the message that tells which rule refused them.
struct TBadFilter {
  const char* Name;
  const char* Criteria;
  const char* Reason;  // part of the message
};

class FilterRefuses : public testing::TestWithParam<TBadFilter> {};

// A valid filter is set first so that two outcomes can be told apart: keeping the old one leaves
// 2, 5 and 8, while dropping it would show all eight rows. The message has to hold both the reason
// and the whole criteria text, so a user sees what was refused and why.
TEST_P(FilterRefuses, WithItsReasonAndKeepsThePreviousFilter) {
  auto rs = FeeRecordset();
  rs->SetFilter("L_FYLB = 1");
  try {
    rs->SetFilter(GetParam().Criteria);
    FAIL() << "accepted " << GetParam().Criteria;
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().Reason), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(GetParam().Criteria), std::string::npos) << e.what();
  }
  EXPECT_EQ(rs->Filter(), "L_FYLB = 1");
  EXPECT_EQ(Ids(*rs), (std::vector<int>{2, 5, 8}));
}

// Null goes with "=" and "<>" but not with "<", and IS NULL is refused, so a null test is written
// "L_ID = Null". Brackets allow a space in a field name, and the message then gives the name
// without them.
INSTANTIATE_TEST_SUITE_P(
    Criteria, FilterRefuses,
    testing::Values(TBadFilter{"MissingValue", "L_ID =", "a value is expected after '='"},
                    TBadFilter{"UnknownField", "Nope = 1", "field 'Nope' not found"},
                    TBadFilter{"UnknownBracketedField", "[No Such] = 1", "field 'No Such' not found"},
                    TBadFilter{"TextForNumber", "L_ID = 'abc'", "'abc' is not a number"},
                    TBadFilter{"NotADate", "D_JSRQ = #31/31/2024#", "is not a date"},
                    TBadFilter{"UnclosedParenthesis", "(L_ID = 1", "')' missing"},
                    TBadFilter{"UnclosedString", "VC_LLR = 'abc", "not closed"},
                    TBadFilter{"IsNull", "L_ID IS NULL", "IS is not supported"},
                    TBadFilter{"NullWithLessThan", "L_ID < Null", "Null can only be compared"},
                    TBadFilter{"NoOperator", "L_ID 1", "comparison operator is expected"},
                    TBadFilter{"DanglingAnd", "L_ID = 1 AND", "a field name is expected"},
                    TBadFilter{"StrayCharacter", "L_ID = 1 ; L_ID = 2", "unexpected ';'"}),
    [](const testing::TestParamInfo<TBadFilter>& i) { return std::string(i.param.Name); });

TEST(Filter, RowsAddedLaterAreFilteredToo) {
  auto rs = FeeRecordset();
  rs->SetFilter("L_FYLB = 3");
  // The filter is in force before either row is added. Row 9 has category 3 and joins row 7 in the
  // view; row 10 has category 4 and stays out.
  rs->AddRow({9, 3, 1, Null(), "new", Null(), "R9"});
  rs->AddRow({10, 4, 1, Null(), "other", Null(), "R10"});
  EXPECT_EQ(Ids(*rs), (std::vector<int>{7, 9}));
}

// A bracketed byte in a "like" pattern is that byte itself, so text that
// holds the wildcards can be searched for as it is.
TEST(Filter, BracketsMakeWildcardsLiteralInLike) {
  auto rs = FeeRecordset();
  // The three texts hold a percent sign, a star and square brackets, so each special character has
  // one row that contains it literally.
  rs->AddRow({9, 3, 1, Null(), "50%", Null(), "R9"});
  rs->AddRow({10, 3, 1, Null(), "a*b", Null(), "R10"});
  rs->AddRow({11, 3, 1, Null(), "[x]", Null(), "R11"});
  // In '%[%]%' the outer signs still match any text and the middle one is a real percent sign, so
  // "50%" is found. In '[[]x]' the part '[[]' stands for an opening bracket, and the last ']'
  // closes nothing and counts as itself, which spells "[x]". Case is ignored here too: 'a*d' finds
  // "ABD".
  const struct {
    const char* Criteria;
    std::vector<int> Expected;
  } cases[] = {
      {"VC_LLR like '%[%]%'", {9}},
      {"VC_LLR like '%[*]%'", {10}},
      {"VC_LLR like 'a*d'", {2}},  // unescaped, the star still stands for anything
      {"VC_LLR like '[[]x]'", {11}},
      {"VC_LLR like '[a]b%'", {1, 2}},
      {"VC_LLR like '%[x]%'", {8, 11}},  // a bracketed letter is that letter
  };
  for (const auto& c : cases) {
    // Each filter replaces the one before it, so the cases do not narrow each other and need no
    // reset in between.
    rs->SetFilter(c.Criteria);
    EXPECT_EQ(Ids(*rs), c.Expected) << c.Criteria;
  }
}

}  // namespace
