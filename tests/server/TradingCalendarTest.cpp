// The trading calendar through the server's valid-day methods, checked for
// every day of 2024 against a separate computation: weekday from
// std::chrono plus the closures as the exchanges published them. Also the
// shipped file's yearly counts, refusal of years not covered, and import.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "server/TradingCalendar.h"
#include "tests/server/ServerFixture.h"

namespace {

using namespace std::chrono;

// Closed ranges of 2024 as published (weekend make-up working days stay closed).
const char* const kClosed2024[][2] = {
    {"2024-01-01", "2024-01-01"}, {"2024-02-09", "2024-02-17"}, {"2024-04-04", "2024-04-06"},
    {"2024-05-01", "2024-05-05"}, {"2024-06-10", "2024-06-10"}, {"2024-09-15", "2024-09-17"},
    {"2024-10-01", "2024-10-07"},
};

// Expects yyyy-mm-dd with all three parts present, as in the literals of this file; what sscanf
// returns is not looked at.
sys_days Parse(const char* iso) {
  int y = 0;
  unsigned m = 0, d = 0;
  std::sscanf(iso, "%d-%u-%u", &y, &m, &d);
  return sys_days(year(y) / month(m) / day(d));
}

// Weekends are ruled out first, then the ranges, both ends included. It knows the closures of 2024
// only and would take a weekday holiday of another year for a trading day, so callers must stop at
// the year's edge.
bool OracleTrades(sys_days d) {
  const weekday w(d);
  if (w == Saturday || w == Sunday) return false;
  for (const auto& r : kClosed2024) {
    if (d >= Parse(r[0]) && d <= Parse(r[1])) return false;
  }
  return true;
}

// Serves twice: as one of the request forms and as the form in which the server answers l_date.
std::string Compact(sys_days d) {
  const year_month_day ymd(d);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02u%02u", int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
  return buf;
}

// The request date in one of the three accepted forms, chosen by the day.
std::string RequestDate(sys_days d, int form) {
  const std::string c = Compact(d);
  const std::string y = c.substr(0, 4), m = c.substr(4, 2), dd = c.substr(6, 2);
  // The caller raises form by one per day, so neighbouring days use different spellings and each
  // spelling is tried on about a third of the year.
  switch (form % 3) {
    case 0: return y + "-" + m + "-" + dd;
    case 1: return c;
    default: return y + "/" + m + "/" + dd;
  }
}

using CalendarTest = ServerTest;

TEST_F(CalendarTest, EveryDayOf2024AgreesWithTheOracle) {
  const sys_days first = Parse("2024-01-01");
  const sys_days last = Parse("2024-12-31");
  int form = 0;
  for (sys_days d = first; d <= last; d += days(1), ++form) {
    SCOPED_TRACE(Compact(d));
    for (int step : {1, -1}) {
      // The search starts at the day itself, so a trading day is its own answer in both
      // directions. From Friday 2024-02-09, inside a closure, the next one is Monday the 19th,
      // because the 18th is a Sunday. Leaving 2024 ends the search, as the oracle knows no other
      // year. Forward that does not happen, since 2024-12-31 trades.
      sys_days want = d;
      while (year_month_day(want).year() == year(2024) && !OracleTrades(want)) want += days(step);
      const char* method = step > 0 ? "QAVIN_PLUS_GetNextValidDay" : "QAVIN_PLUS_GetPrevValidDay";
      const TCallResult r = Call(FAlice, method, "<Param sDate=\"" + RequestDate(d, form) + "\" />");
      if (year_month_day(want).year() == year(2023)) {
        // Only 2024-01-01 looks back into 2023, which the calendar does not cover.
        EXPECT_EQ(r.Result, ccCalendar) << method;
        EXPECT_NE(r.Message.find("2023"), std::string::npos) << r.Message;
        continue;
      }
      ASSERT_EQ(r.Result, 0) << method << ": " << r.Message;
      EXPECT_EQ(ColumnTexts(r, "l_date"), std::vector<std::string>{Compact(want)}) << method;
    }
  }
}

// The counts catch a closure missing from the shipped list or added to it, as long as it falls on
// a weekday; a weekend date would not change them.
TEST(ShippedCalendar, CoversTheThreeYearsWithTheirTradingDayCounts) {
  std::vector<TClosure> closures;
  std::string message;
  ASSERT_TRUE(ParseClosuresCsv(ShippedClosuresCsv(), closures, message)) << message;
  TTradingCalendar c;
  for (const TClosure& x : closures) c.AddClosure(x.Day);
  EXPECT_EQ(std::vector<int>(c.Years().begin(), c.Years().end()), (std::vector<int>{2024, 2025, 2026}));
  const std::pair<int, int> expected[] = {{2024, 242}, {2025, 243}, {2026, 242}};
  for (const auto& [y, count] : expected) {
    int trading = 0;
    for (sys_days d = sys_days(year(y) / 1 / 1); d <= sys_days(year(y) / 12 / 31); d += days(1)) {
      // sys_days counts from 1970-01-01, which is serial 25569 in the calendar's numbering.
      // 2024-01-01 is 19723 days later and so becomes 45292.
      const int serial = int(d.time_since_epoch().count()) + 25569;
      trading += c.IsTradingDay(serial) ? 1 : 0;
    }
    EXPECT_EQ(trading, count) << y;
  }
}

TEST_F(CalendarTest, YearsNotCoveredAreRefusedUntilImported) {
  // Both directions are refused, because the year of the requested date itself is missing and not
  // merely a year the search would run into.
  for (const char* method : {"QAVIN_PLUS_GetNextValidDay", "QAVIN_PLUS_GetPrevValidDay"}) {
    const TCallResult r = Call(FAlice, method, "<Param sDate=\"2027-03-15\" />");
    EXPECT_EQ(r.Result, ccCalendar) << method;
    EXPECT_EQ(r.Message, "交易日历未包含2027年，无法确定交易日");
  }
  // A trading-day add in 2027 stores nothing.
  EXPECT_EQ(Call(FAlice, "QAVIN_PLUS_ADD", PeriodicAdd(1001, 1, 2, "2027-01-01", "2027-12-31", 15, 1)).Result,
            ccCalendar);
  // Counted as alice, who sees all three account sets, so a record stored under any of them would
  // show.
  EXPECT_EQ(RecordCount(), 0);

  // The return value is the number of closures read. Two dates are enough to make 2027 a covered
  // year, and the shipped years stay beside it, as the list of years below shows.
  EXPECT_EQ(FServer.ImportCalendar("date,reason\n2027-01-01,元旦\n2027-03-15,测试休市\n", "test.csv"), 2);
  const TCallResult r = Call(FAlice, "QAVIN_PLUS_GetNextValidDay", "<Param sDate=\"2027-03-13\" />");
  ASSERT_EQ(r.Result, 0) << r.Message;
  EXPECT_EQ(ColumnTexts(r, "l_date"), std::vector<std::string>{"20270316"});  // Sat, Sun, closed Mon
  EXPECT_EQ(FServer.CalendarYears(), (std::vector<int>{2024, 2025, 2026, 2027}));

  // Importing a year again replaces its closures.
  FServer.ImportCalendar("date,reason\n2027-01-01,元旦\n", "again.csv");
  // The second import no longer names 15 March, so that Monday trades again and is its own answer.
  EXPECT_EQ(ColumnTexts(Call(FAlice, "QAVIN_PLUS_GetNextValidDay", "<Param sDate=\"2027-03-15\" />"), "l_date"),
            std::vector<std::string>{"20270315"});
}

TEST(ClosureList, BadLinesAreNamed) {
  const std::pair<const char*, const char*> cases[] = {
      {"date,reason\n2025-01-01,元旦\n2025-13-01,x\n", "第3行"},
      {"date,reason\n20250101,x\n", "第2行"},
      {"date,reason\n2025/01/01,x\n", "第2行"},
      {"date,reason\n", "没有任何日期"},
  };
  for (const auto& [text, needle] : cases) {
    SCOPED_TRACE(text);
    // The entry already in the list must survive a failed parse. In the first case a good line
    // comes before the bad one, and it must not be added either.
    std::vector<TClosure> closures{{1, "kept"}};
    std::string message;
    EXPECT_FALSE(ParseClosuresCsv(text, closures, message));
    EXPECT_NE(message.find(needle), std::string::npos) << message;
    EXPECT_EQ(closures.size(), 1u);
  }
}

// The second line is valid and would close Monday 2024-05-06; the third is not a date. The day
// must still trade afterwards, which shows that the good line was not applied on its own.
TEST_F(CalendarTest, ABadImportChangesNothing) {
  EXPECT_THROW(FServer.ImportCalendar("date,reason\n2024-05-06,x\nnot a date\n", "bad.csv"), EDatabaseError);
  const TCallResult r = Call(FAlice, "QAVIN_PLUS_GetNextValidDay", "<Param sDate=\"2024-05-06\" />");
  EXPECT_EQ(ColumnTexts(r, "l_date"), std::vector<std::string>{"20240506"});
}

}  // namespace
