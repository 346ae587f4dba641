// Settlement-date derivation against dates worked out by hand from the
// shipped exchange closures (2024–2026): months of the two periodic methods,
// the four date modes, month ends, days a month lacks, leap years and moves
// across month and year ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/ServerDates.h"
#include "server/SettlementRules.h"
#include "server/TradingCalendar.h"

namespace {

// A date that does not parse is recorded as a failure but does not end the test, which goes on
// with whatever day was left. The table below keeps its dates as text, so this runs inside the
// test and the failure is reported under the case that holds the bad date.
int D(const char* iso) {
  int day = 0;
  EXPECT_TRUE(ParseRequestDate(iso, day)) << iso;
  return day;
}

// Only the day of each closure goes into the calendar; the reason text plays no part in deriving
// dates.
TTradingCalendar ShippedCalendar() {
  std::vector<TClosure> closures;
  std::string message;
  EXPECT_TRUE(ParseClosuresCsv(ShippedClosuresCsv(), closures, message)) << message;
  TTradingCalendar c;
  for (const TClosure& x : closures) c.AddClosure(x.Day);
  return c;
}

// Day is read according to Mode: a day of the month for the natural, next and previous modes, but
// the ordinal of a trading day within the month for dmTradingDay. Start and End both belong to the
// period.
struct TDeriveCase {
  const char* Name;
  int Method;
  int Day;
  int Mode;
  const char* Start;
  const char* End;
  std::vector<std::string> Expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failure output;
// without it the struct would appear as raw bytes.
void PrintTo(const TDeriveCase& c, std::ostream* os) { *os << c.Name; }

class Derivation : public ::testing::TestWithParam<TDeriveCase> {};

TEST_P(Derivation, GivesTheExpectedDates) {
  const TDeriveCase& c = GetParam();
  const TTradingCalendar calendar = ShippedCalendar();
  std::vector<std::string> got;
  // The braces fill the rule by position. Method, Day and Mode are plain ints, so swapping two of
  // them still compiles and only shows up as wrong dates.
  for (int day : DeriveSettlementDates({c.Method, c.Day, c.Mode, D(c.Start), D(c.End)}, calendar)) {
    got.push_back(IsoDate(day));
  }
  // Comparing whole vectors checks the order and the number of dates as well as their values.
  EXPECT_EQ(got, c.Expected);
}

// The moving modes test the natural date against the period and keep the moved one: 2025-01-31
// falls in a closure and gives 2025-02-05, outside January. dmTradingDay tests the resulting day:
// the first trading day of October 2025 is the 9th, so a period from the 10th gives nothing. Day
// 31 means the last day in any month, while 29 and 30 skip a month that lacks them. In
// dmTradingDay an ordinal beyond the month's count gives nothing: February 2025 has 18 trading
// days, so 20 yields no date.
const TDeriveCase kCases[] = {
    {"MonthlyNaturalDay", smMonthly, 15, dmNatural, "2025-01-01", "2025-04-30",
     {"2025-01-15", "2025-02-15", "2025-03-15", "2025-04-15"}},
    {"QuarterlyTakesLastMonthOfEachQuarter", smQuarterly, 20, dmNatural, "2025-01-01", "2025-12-31",
     {"2025-03-20", "2025-06-20", "2025-09-20", "2025-12-20"}},
    {"QuarterlyAcrossYearEnd", smQuarterly, 31, dmNatural, "2025-04-01", "2026-03-31",
     {"2025-06-30", "2025-09-30", "2025-12-31", "2026-03-31"}},
    {"Day31IsMonthEndInLeapYear", smMonthly, 31, dmNatural, "2024-01-01", "2024-04-30",
     {"2024-01-31", "2024-02-29", "2024-03-31", "2024-04-30"}},
    {"Day30SkipsFebruary", smMonthly, 30, dmNatural, "2025-01-01", "2025-03-31", {"2025-01-30", "2025-03-30"}},
    {"Day29InLeapFebruary", smMonthly, 29, dmNatural, "2024-02-01", "2024-03-31", {"2024-02-29", "2024-03-29"}},
    {"Day29SkipsCommonFebruary", smMonthly, 29, dmNatural, "2025-02-01", "2025-03-31", {"2025-03-29"}},
    {"NaturalDatesOutsidePeriodDropped", smMonthly, 10, dmNatural, "2025-01-15", "2025-03-10",
     {"2025-02-10", "2025-03-10"}},
    {"NextTradingWeekend", smMonthly, 10, dmNextTrading, "2025-05-01", "2025-05-31", {"2025-05-12"}},
    {"NextTradingAcrossMonthEnd", smMonthly, 31, dmNextTrading, "2025-01-01", "2025-02-28",
     {"2025-02-05", "2025-02-28"}},
    {"MovedDateLeavesPeriodAndIsKept", smMonthly, 31, dmNextTrading, "2025-01-01", "2025-01-31", {"2025-02-05"}},
    {"PrevTradingAcrossMonthEnd", smMonthly, 1, dmPrevTrading, "2025-10-01", "2025-11-30",
     {"2025-09-30", "2025-10-31"}},
    {"PrevTradingAcrossYearEnd", smMonthly, 1, dmPrevTrading, "2026-01-01", "2026-01-31", {"2025-12-31"}},
    {"QuarterlyNextTradingAcrossQuarterEnd", smQuarterly, 31, dmNextTrading, "2024-01-01", "2024-12-31",
     {"2024-04-01", "2024-07-01", "2024-09-30", "2024-12-31"}},
    {"FirstTradingDayAfterHoliday", smMonthly, 1, dmTradingDay, "2025-10-01", "2025-10-31", {"2025-10-09"}},
    {"ThirdTradingDayOfFebruary", smMonthly, 3, dmTradingDay, "2025-02-01", "2025-02-28", {"2025-02-07"}},
    {"Day31IsLastTradingDay", smMonthly, 31, dmTradingDay, "2025-01-01", "2025-02-28",
     {"2025-01-27", "2025-02-28"}},
    {"QuarterlyLastTradingDay", smQuarterly, 31, dmTradingDay, "2026-01-01", "2026-12-31",
     {"2026-03-31", "2026-06-30", "2026-09-30", "2026-12-31"}},
    {"MonthWithFewerTradingDays", smMonthly, 20, dmTradingDay, "2025-02-01", "2025-02-28", {}},
    {"TradingDayBeforePeriodDropped", smMonthly, 1, dmTradingDay, "2025-10-10", "2025-10-31", {}},
    {"OneDayPeriod", smMonthly, 31, dmNatural, "2025-06-30", "2025-06-30", {"2025-06-30"}},
    {"InvertedPeriodGivesNothing", smMonthly, 15, dmNatural, "2025-03-01", "2025-01-01", {}},
};

// The case name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rules, Derivation, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TDeriveCase>& i) { return i.param.Name; });

// The period starts in covered December 2026 and ends in uncovered January 2027. The call throws
// as a whole instead of returning the December date alone.
TEST(DerivationCalendar, TradingModesRefuseYearsTheCalendarLacks) {
  const TTradingCalendar calendar = ShippedCalendar();
  for (int mode : {dmTradingDay, dmNextTrading, dmPrevTrading}) {
    SCOPED_TRACE(mode);
    EXPECT_THROW(DeriveSettlementDates({smMonthly, 15, mode, D("2026-12-01"), D("2027-01-31")}, calendar),
                 ECalendarRange);
  }
  // The natural day needs no calendar.
  EXPECT_EQ(DeriveSettlementDates({smMonthly, 15, dmNatural, D("2027-01-01"), D("2027-01-31")}, calendar).size(),
            1u);
}

TEST(DerivationCalendar, MoveIntoUncoveredYearIsRefused) {
  TTradingCalendar calendar;
  // One closure is enough to make its whole year count as covered, and here it also closes the
  // very day the rule lands on.
  calendar.AddClosure(D("2030-12-31"));  // covers 2030 only
  EXPECT_THROW(DeriveSettlementDates({smMonthly, 31, dmNextTrading, D("2030-12-01"), D("2030-12-31")}, calendar),
               ECalendarRange);
  // Moving back stays inside 2030 and finds Monday the 30th, so only the direction decides between
  // a date and a refusal. at(0) throws on an empty result, where an index would be undefined.
  EXPECT_EQ(IsoDate(DeriveSettlementDates({smMonthly, 31, dmPrevTrading, D("2030-12-01"), D("2030-12-31")},
                                          calendar)
                        .at(0)),
            "2030-12-30");
}

}  // namespace
