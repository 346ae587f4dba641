// Whether a checked day of the month falls in a period: the test that
// decides whether the editor reports that no checked day lies in it.
#include <gtest/gtest.h>

#include <ostream>

#include "module/feeday/KvQAVIN_PLUS_Edit.h"

namespace {

// Feeds each row's day entry and period to TFrmQAVIN_PLUS_Edit::DayOccursInPeriod and compares the
// answer with the row's literal. The rows are written as dates and plain booleans, so no second
// copy of the rule is needed here. A row's name also becomes its test's name, so it must be unique
// and made of letters, digits or underscores.
struct TOccursRow {
  const char* Name;
  const char* Day;
  TDateTime Start, End;
  bool Occurs;
};
// gtest finds this by argument-dependent lookup and prints the row's name instead of the struct's
// raw bytes.
void PrintTo(const TOccursRow& Row, std::ostream* Out) { *Out << Row.Name; }

class DayOccursTest : public ::testing::TestWithParam<TOccursRow> {};

TEST_P(DayOccursTest, WorkedOutByHand) {
  const TOccursRow& row = GetParam();
  EXPECT_EQ(TFrmQAVIN_PLUS_Edit::DayOccursInPeriod(row.Day, row.Start, row.End), row.Occurs);
}

TDateTime D(int Y, int M, int Day) { return EncodeDate(Y, M, Day); }

// Entry 31 follows the month's length: it is met on 2021-02-28 but not by a period ending on the
// 27th. Entry 30 is not shortened that way, so all of February 2024 misses it.
INSTANTIATE_TEST_SUITE_P(
    Periods, DayOccursTest,
    ::testing::Values(
        TOccursRow{"DayTenInFebruaryOfALongerPeriod", "10", D(2021, 1, 20), D(2021, 3, 5), true},
        TOccursRow{"MonthEndMissedByADay", "31", D(2021, 2, 1), D(2021, 2, 27), false},
        TOccursRow{"MonthEndIsFebruaryTheTwentyEighth", "31", D(2021, 2, 1), D(2021, 2, 28), true},
        TOccursRow{"MonthEndOfALeapFebruary", "31", D(2024, 2, 29), D(2024, 2, 29), true},
        TOccursRow{"ThirtiethNeverInFebruary", "30", D(2024, 2, 1), D(2024, 2, 29), false},
        TOccursRow{"TwentyNinthOnlyInALeapYear", "29", D(2023, 2, 1), D(2023, 2, 28), false},
        TOccursRow{"TwentyNinthOfMarchAfterAShortFebruary", "29", D(2023, 2, 1), D(2023, 3, 29), true},
        TOccursRow{"OneDayPeriodOnThatDay", "5", D(2021, 1, 5), D(2021, 1, 5), true},
        TOccursRow{"BeforeTheDayInItsOnlyMonth", "5", D(2021, 1, 1), D(2021, 1, 4), false},
        TOccursRow{"AcrossTheTurnOfTheYear", "3", D(2021, 12, 20), D(2022, 1, 3), true},
        TOccursRow{"WholeDaysOnly", "10", D(2021, 1, 10) + 0.75, D(2021, 1, 10), true},
        TOccursRow{"StartAfterEnd", "5", D(2021, 2, 6), D(2021, 1, 6), false},
        TOccursRow{"NotADayEntry", "32", D(2021, 1, 1), D(2021, 12, 31), false},
        TOccursRow{"EmptyEntry", "", D(2021, 1, 1), D(2021, 12, 31), false}),
    [](const ::testing::TestParamInfo<TOccursRow>& i) { return std::string(i.param.Name); });

}  // namespace
