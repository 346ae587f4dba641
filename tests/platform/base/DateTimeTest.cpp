// TDateTime: day numbers against a day-by-day calendar oracle, values before
// 1899 and rounding to the millisecond, leap years, FormatDateTime patterns,
// what StrToDate / StrToDateTime accept, IncMonth.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/base/DateTime.h"
#include "platform/base/Exceptions.h"

namespace {

// Walks every date from 0001-01-01 to 9999-12-31 beside the day number and weekday it should have,
// and compares encoding and decoding with them. The checks are ASSERTs, so the walk stops at the
// first wrong day instead of reporting all that follow.
TEST(DateTime, EncodeAndDecodeAgreeWithADayByDayCalendar) {
  // The oracle walks the calendar one day at a time with its own month lengths.
  auto oracleLeap = [](int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
  const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Weekdays run from 1 for Sunday to 7 for Saturday, and the step at the end of the loop turns 7
  // into 1 again.
  int y = 1, m = 1, d = 1, weekday = 2;  // 0001-01-01 was a Monday (DayOfWeek 2)
  // Day number of 0001-01-01 when 1899-12-30 counts as 0. The walk takes 3652058 steps from here,
  // which is how it must arrive at 2958465.
  long long serial = -693593;
  for (;;) {
    // Every day near the present, every 13th elsewhere (keeps the walk quick).
    if ((y >= 1890 && y <= 2110) || serial % 13 == 0) {
      TDateTime got;
      ASSERT_TRUE(TryEncodeDate(y, m, d, got)) << y << "-" << m << "-" << d;
      ASSERT_EQ(got, double(serial)) << y << "-" << m << "-" << d;
      int yy, mm, dd;
      // The time is added away from zero, because the fraction of a negative value is still a time
      // of day. For day -1 this gives -1.75, which is day -1 at 18:00; adding 0.75 would give
      // -0.25, which belongs to day 0.
      DecodeDate(serial >= 0 ? double(serial) + 0.75 : double(serial) - 0.75, yy, mm, dd);
      ASSERT_TRUE(yy == y && mm == m && dd == d) << serial;
      ASSERT_EQ(DayOfWeek(double(serial)), weekday) << serial;
    }
    // Leaves before the counters advance, so serial still names the last day in the check after
    // the loop.
    if (y == 9999 && m == 12 && d == 31) break;
    int len = lengths[m - 1] + (m == 2 && oracleLeap(y) ? 1 : 0);
    // The length belongs to the month being left, so it has to be worked out before m or y moves
    // on.
    if (++d > len) {
      d = 1;
      if (++m > 12) m = 1, ++y;
    }
    ++serial;
    weekday = weekday % 7 + 1;
  }
  EXPECT_EQ(serial, 2958465);
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
  EXPECT_EQ(EncodeDate(2000, 1, 1), 36526.0);
  EXPECT_EQ(EncodeDate(9999, 12, 31), 2958465.0);
}

TEST(DateTime, LeapYearsAndInvalidDates) {
  struct Row { int Year; bool Leap; };
  // 1900 and 2100 divide by 100 but not by 400 and are common years, while 1600 and 2000 divide by
  // 400 and are leap years.
  for (Row r : {Row{1900, false}, Row{2000, true}, Row{2023, false}, Row{2024, true},
                Row{2100, false}, Row{1600, true}, Row{4, true}}) {
    SCOPED_TRACE(r.Year);
    EXPECT_EQ(IsLeapYear(r.Year), r.Leap);
    EXPECT_EQ(DaysInAMonth(r.Year, 2), r.Leap ? 29 : 28);
    TDateTime d;
    EXPECT_EQ(TryEncodeDate(r.Year, 2, 29, d), r.Leap);
  }
  TDateTime d = -1;
  // A 31st of April, months 13 and 0, years 0 and 10000 and a day 0 each break one limit. Only the
  // first entry names std::tuple, and the type deduced from it serves the others.
  for (auto [y, m, dd] : {std::tuple{2024, 4, 31}, {2024, 13, 1}, {2024, 0, 1}, {0, 1, 1},
                          {10000, 1, 1}, {2024, 1, 0}}) {
    EXPECT_FALSE(TryEncodeDate(y, m, dd, d));
  }
  // None of the refused dates may write to the output, so d still has its starting value after six
  // failures.
  EXPECT_EQ(d, -1);
  // EncodeDate and EncodeTime have no result to report failure with and raise EConvertError
  // instead.
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
}

TEST(DateTime, ValuesBeforeTheEpochAndMillisecondRounding) {
  // -1.25 is 1899-12-29 06:00: the whole part counts back, the fraction is still the time.
  int y, m, d, h, n, s, ms;
  DecodeDate(-1.25, y, m, d);
  DecodeTime(-1.25, h, n, s, ms);
  EXPECT_EQ(std::tuple(y, m, d, h, n), std::tuple(1899, 12, 29, 6, 0));
  // The date part is cut toward zero. Rounding down would give -2, which is 1899-12-28.
  EXPECT_EQ(DateOf(-1.25), -1.0);
  EXPECT_DOUBLE_EQ(TimeOf(-1.25), 0.25);
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", -1.25), "1899-12-29 06:00");
  EXPECT_EQ(DateOf(36526.125), 36526.0);
  // A hair before midnight rounds to the next day, consistently in all parts.
  TDateTime almost = 1.0 - 1e-12;
  // 1e-12 of a day is less than a tenth of a microsecond, so the nearest millisecond is midnight
  // of day 1. If only one of date and time were rounded, the text would be a whole day off.
  EXPECT_EQ(DateOf(almost), 1.0);
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", almost), "1899-12-31 00:00:00.000");
  // At day 45356 a double can only step by about 0.6 microseconds, so the sum is not exactly 999
  // ms. Decoding has to round, as cutting off could give 998.
  TDateTime t = EncodeDate(2024, 3, 5) + EncodeTime(23, 59, 59, 999);
  DecodeTime(t, h, n, s, ms);
  EXPECT_EQ(std::tuple(h, n, s, ms), std::tuple(23, 59, 59, 999));
  // A value past the last day, 2958465, decodes to zeros and raises no error, so callers can
  // recognise it by the year 0.
  DecodeDate(1e9, y, m, d);  // far outside the calendar
  EXPECT_EQ(std::tuple(y, m, d), std::tuple(0, 0, 0));
}

struct TFmtRow {
  const char* Format;
  const char* Expected;
};

class FormatDateTimePatterns : public ::testing::TestWithParam<TFmtRow> {};

TEST_P(FormatDateTimePatterns, Formats) {
  // Month, day, minute and second have one digit, so padded and unpadded fields differ. Hour 14
  // tells the 12-hour clock from the 24-hour one, and 45 ms shows whether zzz pads to 045.
  const TDateTime t = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45);
  EXPECT_EQ(FormatDateTime(GetParam().Format, t), GetParam().Expected) << GetParam().Format;
}

// The letter m means minutes after an hour field and months elsewhere, so "h:m" gives 14:7 while
// "yy/m/d" gives 24-3-5. An am/pm mark anywhere in the pattern switches the hours before it to the
// 12-hour clock. Text in single or double quotes is copied without its quotes, and characters that
// are no pattern letters are copied as they are.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatDateTimePatterns,
    ::testing::Values(TFmtRow{"yyyy-mm-dd", "2024-03-05"}, TFmtRow{"yyyymmdd", "20240305"},
                      TFmtRow{"YYYY-MM-DD", "2024-03-05"}, TFmtRow{"yy/m/d", "24-3-5"},
                      TFmtRow{"hh:nn:ss", "14:07:09"}, TFmtRow{"h:m", "14:7"},
                      TFmtRow{"hh:mm", "14:07"}, TFmtRow{"yyyy年m月d日", "2024年3月5日"},
                      TFmtRow{"c", "2024-03-05 14:07:09"}, TFmtRow{"ddddd", "2024-03-05"},
                      TFmtRow{"ddd dddd mmm mmmm", "Tue Tuesday Mar March"},
                      TFmtRow{"hh:nn am/pm", "02:07 pm"}, TFmtRow{"h AMPM", "2 PM"},
                      TFmtRow{"h a/p", "2 p"}, TFmtRow{"s.zzz z", "9.045 45"},
                      TFmtRow{"t|tt", "14:07|14:07:09"}, TFmtRow{"'yyyy' yyyy", "yyyy 2024"},
                      TFmtRow{"\"d\"d", "d5"}, TFmtRow{"yyyy-mm-dd'T'hh:nn:ss", "2024-03-05T14:07:09"}));

TEST(DateTime, TextForDatesShowsTheTimeOnlyWhenThereIsOne) {
  TDateTime d = EncodeDate(2024, 3, 31);
  EXPECT_EQ(DateToStr(d), "2024-03-31");
  EXPECT_EQ(DateTimeToStr(d), "2024-03-31");
  // One second past midnight is enough to bring the time back into the text.
  EXPECT_EQ(DateTimeToStr(d + EncodeTime(0, 0, 1, 0)), "2024-03-31 00:00:01");
  EXPECT_EQ(TimeToStr(d + 0.5), "12:00:00");
  // Hour 0 is written as 12 on the 12-hour clock.
  EXPECT_EQ(FormatDateTime("hh:nn am/pm", d), "12:00 am");
  EXPECT_EQ(FormatDateTime("", d + 0.5), "2024-03-31 12:00:00");
}

struct TParseRow {
  const char* Text;
  bool AsDate;      // StrToDate accepts it
  bool AsDateTime;  // StrToDateTime accepts it
  // Rows that are refused leave these at zero. Y = 0 in an accepted row marks a time without a
  // date, which cannot clash with a real date because the calendar starts at year 1.
  int Y = 0, M = 0, D = 0, H = 0, N = 0, S = 0;
};

class DateParsing : public ::testing::TestWithParam<TParseRow> {};

TEST_P(DateParsing, AcceptsOrRefuses) {
  const TParseRow& r = GetParam();
  // -7 is a value that no row produces, so it shows whether a refused text has touched the output.
  TDateTime d = -7;
  EXPECT_EQ(TryStrToDate(r.Text, d), r.AsDate);
  TDateTime dt = -7;
  ASSERT_EQ(TryStrToDateTime(r.Text, dt), r.AsDateTime);
  if (!r.AsDate) {
    EXPECT_EQ(d, -7);
  }
  if (!r.AsDateTime) return;
  int y, m, dd, h, n, s, ms;
  DecodeDate(dt, y, m, dd);
  DecodeTime(dt, h, n, s, ms);
  if (r.Y == 0) {  // a time alone: day 0
    EXPECT_EQ(DateOf(dt), 0.0);
  } else {
    EXPECT_EQ(std::tuple(y, m, dd), std::tuple(r.Y, r.M, r.D));
  }
  EXPECT_EQ(std::tuple(h, n, s), std::tuple(r.H, r.N, r.S));
  // Where both functions accept a text, they must agree on the day.
  if (r.AsDate) {
    EXPECT_EQ(d, DateOf(dt));
  }
}

// A date takes '-', '/' or '.', but the same one in both places, so "2024-03/31" is refused. A
// date with a time is for StrToDateTime alone. The time needs at least hours and minutes, which is
// why "2024-03-31 10" fails, and 12:00 am is read as hour 0.
INSTANTIATE_TEST_SUITE_P(
    Table, DateParsing,
    ::testing::Values(TParseRow{"2024-03-31", true, true, 2024, 3, 31, 0, 0, 0},
                      TParseRow{"2024/3/31", true, true, 2024, 3, 31, 0, 0, 0},
                      TParseRow{"2024.03.31", true, true, 2024, 3, 31, 0, 0, 0},
                      TParseRow{" 2024-03-31 ", true, true, 2024, 3, 31, 0, 0, 0},
                      TParseRow{"24-03-31", true, true, 2024, 3, 31, 0, 0, 0},
                      TParseRow{"2024-02-29", true, true, 2024, 2, 29, 0, 0, 0},
                      TParseRow{"2023-02-29", false, false},
                      TParseRow{"20240331", false, false},
                      TParseRow{"2024-03/31", false, false},
                      TParseRow{"2024-3-31x", false, false},
                      TParseRow{"1.5", false, false},
                      TParseRow{"", false, false},
                      TParseRow{"2024-03-31 10:05", false, true, 2024, 3, 31, 10, 5, 0},
                      TParseRow{"2024-03-31 10:05:07", false, true, 2024, 3, 31, 10, 5, 7},
                      TParseRow{"2024-03-31T10:05:07", false, true, 2024, 3, 31, 10, 5, 7},
                      TParseRow{"2024-03-31 2:05 PM", false, true, 2024, 3, 31, 14, 5, 0},
                      TParseRow{"2024-03-31 12:00 am", false, true, 2024, 3, 31, 0, 0, 0},
                      TParseRow{"2024-03-31 25:00", false, false},
                      TParseRow{"2024-03-31 10", false, false},
                      TParseRow{"10:30", false, true, 0, 0, 0, 10, 30, 0}));

TEST(DateTime, ParsingRules) {
  int y, m, d;
  DecodeDate(Date(), y, m, d);
  TDateTime md;
  ASSERT_TRUE(TryStrToDate("3-31", md));  // month and day of the current year
  // The year comes from the clock, so this holds in whatever year the test runs.
  EXPECT_EQ(md, EncodeDate(y, 3, 31));
  TDateTime old;
  ASSERT_TRUE(TryStrToDate("99-1-1", old));  // two-digit years fall into the window
  DecodeDate(old, y, m, d);
  EXPECT_EQ(y, 1999);
  try {
    StrToDate("31/03/x");
    // FAIL records the failure and returns from the test, so the handler below cannot hide a
    // missing exception.
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'31/03/x' is not a valid date");
  }
  EXPECT_THROW(StrToDateTime("x"), EConvertError);
  EXPECT_DOUBLE_EQ(StrToTime("06:00"), 0.25);
  EXPECT_THROW(StrToTime("6"), EConvertError);
  // The digits after the seconds are read as milliseconds, here 250.
  EXPECT_EQ(StrToDateTime("2024-03-31 10:30:00.250"),
            EncodeDate(2024, 3, 31) + EncodeTime(10, 30, 0, 250));
}

TEST(DateTime, IncMonthClampsTheDayAndKeepsTheTime) {
  struct Row { int Y, M, D, Months, EY, EM, ED; };
  // A day that the target month lacks becomes its last day, so January 31 plus one month is
  // February 29 in 2024 and 28 in 2023. Going back 13 months from 2024-01-15 passes 2023-01 and
  // ends in 2022-12.
  for (Row r : {Row{2024, 1, 31, 1, 2024, 2, 29}, Row{2023, 1, 31, 1, 2023, 2, 28},
                Row{2024, 3, 31, -1, 2024, 2, 29}, Row{2024, 12, 15, 1, 2025, 1, 15},
                Row{2024, 1, 15, -13, 2022, 12, 15}, Row{2024, 5, 31, 0, 2024, 5, 31},
                Row{2020, 2, 29, 12, 2021, 2, 28}}) {
    SCOPED_TRACE(testing::Message() << r.Y << "-" << r.M << "-" << r.D << " " << r.Months);
    TDateTime t = EncodeTime(8, 30, 0, 0);
    TDateTime got = IncMonth(EncodeDate(r.Y, r.M, r.D) + t, r.Months);
    // Adding the time to two different day numbers may round differently in the last bits, so the
    // comparison allows for that.
    EXPECT_DOUBLE_EQ(got, EncodeDate(r.EY, r.EM, r.ED) + t);
  }
  EXPECT_EQ(IncDay(EncodeDate(2024, 2, 28), 2), EncodeDate(2024, 3, 1));
}

TEST(DateTime, NowIsTodayAndATimeOfDay) {
  TDateTime now = Now();
  int y, m, d;
  DecodeDate(now, y, m, d);
  EXPECT_GE(y, 2024);
  EXPECT_GE(now - DateOf(now), 0.0);
  EXPECT_LT(now - DateOf(now), 1.0);
  EXPECT_LE(std::fabs(Date() - DateOf(now)), 1.0);  // midnight may pass in between
  EXPECT_GE(Time(), 0.0);
  EXPECT_LT(Time(), 1.0);
}

}  // namespace
