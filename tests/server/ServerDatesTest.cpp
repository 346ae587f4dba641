// Day numbers of the server against std::chrono and the platform's
// TDateTime, and the three accepted request forms of a date.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/base/DateTime.h"
#include "server/ServerDates.h"

namespace {

using namespace std::chrono;

// Converts calendar dates to day numbers and back, and compares each step with an independent
// calendar over eight centuries. Request texts are then parsed to day numbers and written out
// again as ISO dates, so parser and formatter are checked together.
TEST(ServerDates, DayNumbersAgreeWithChronoAndTheDateTime) {
  // Day 0 of TDateTime is 1899-12-30, so earlier dates in the loop have negative day numbers.
  const sys_days epoch = sys_days(year(1899) / 12 / 30);
  for (sys_days d = sys_days(year(1600) / 1 / 1); d <= sys_days(year(2400) / 12 / 31); d += days(7)) {
    const year_month_day ymd(d);
    const int y = int(ymd.year());
    const int m = int(unsigned(ymd.month()));
    const int dd = int(unsigned(ymd.day()));
    const int serial = int((d - epoch).count());
    ASSERT_EQ(DayOf(y, m, dd), serial) << y << "-" << m << "-" << dd;
    const TYmd back = YmdOf(serial);
    ASSERT_TRUE(back.Year == y && back.Month == m && back.Day == dd) << serial;
    ASSERT_EQ(IsoWeekday(serial), int(weekday(d).iso_encoding()));
  }
  EXPECT_EQ(DayOf(2025, 3, 31), int(EncodeDate(2025, 3, 31)));
  EXPECT_EQ(LastDayOfMonth(2024, 2), DayOf(2024, 2, 29));
  // 2100 is divisible by 100 but not by 400, so it has no 29 February; 2024 above is an ordinary
  // leap year.
  EXPECT_EQ(LastDayOfMonth(2100, 2), DayOf(2100, 2, 28));
}

TEST(ServerDates, RequestDateForms) {
  const std::pair<const char*, const char*> accepted[] = {
      {"2025-03-31", "2025-03-31"}, {"20250331", "2025-03-31"}, {"2025/03/31", "2025-03-31"},
      {" 2024-02-29 ", "2024-02-29"}, {"00010101", "0001-01-01"}, {"9999-12-31", "9999-12-31"},
  };
  for (const auto& [text, iso] : accepted) {
    int day = 0;
    EXPECT_TRUE(ParseRequestDate(text, day)) << text;
    EXPECT_EQ(IsoDate(day), iso) << text;
  }
  for (const char* text : {"", "2025-3-31", "2025-03/31", "2025.03.31", "31/03/2025", "2025-02-29", "2025-13-01",
                           "20250230", "2025033", "2025-03-31T00:00:00", "0000-01-01", "２０２５-03-31", "abcd-ef-gh"}) {
    // A value no refused text should produce: it must still be 7 afterwards, because a failed
    // parse leaves the output untouched.
    int day = 7;
    EXPECT_FALSE(ParseRequestDate(text, day)) << text;
    EXPECT_EQ(day, 7) << text;
  }
  EXPECT_EQ(CompactDate(DayOf(2025, 1, 9)), "20250109");
}

}  // namespace
