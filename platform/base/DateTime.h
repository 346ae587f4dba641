// The platform's date-time: days since 1899-12-30 as a double; the fraction is
// the time of day. Formatting and parsing follow the platform's rules with the
// project's default short date format "yyyy-mm-dd".
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

using TDateTime = double;

struct TFormatSettings {
  std::string ShortDateFormat = "yyyy-mm-dd";
  std::string LongDateFormat = "yyyy-mm-dd";
  std::string ShortTimeFormat = "hh:nn";
  std::string LongTimeFormat = "hh:nn:ss";
  char DateSeparator = '-';
  char TimeSeparator = ':';
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  std::string ShortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::string LongMonthNames[12] = {"January", "February", "March",     "April",
                                    "May",     "June",     "July",      "August",
                                    "September", "October", "November", "December"};
  std::string ShortDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::string LongDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};
  // Two-digit years fall within this many years before the current year and
  // the years after it (0: the current century).
  int TwoDigitYearCenturyWindow = 50;
};
// The process-wide settings (the platform's global format variables).
TFormatSettings& FormatSettings();

bool IsLeapYear(int year);  // Gregorian rule, also for years before 1582
int DaysInAMonth(int year, int month);  // 0 for a month outside 1..12
// Years 1..9999; false (out untouched) for anything that is not a real date.
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
TDateTime EncodeDate(int year, int month, int day);  // EConvertError when invalid
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out);
TDateTime EncodeTime(int hour, int min, int sec, int msec);  // EConvertError when invalid
// Parts of d, rounded to the millisecond; a date outside years 1..9999 gives 0, 0, 0.
void DecodeDate(TDateTime d, int& year, int& month, int& day);
void DecodeTime(TDateTime d, int& hour, int& min, int& sec, int& msec);
int DayOfWeek(TDateTime d);  // 1 = Sunday … 7 = Saturday
TDateTime DateOf(TDateTime d);  // whole day (time dropped), also for dates before 1899
TDateTime TimeOf(TDateTime d);  // time of day only (0 <= t < 1)
// Adds months keeping the day (clamped to the month's last day) and the time.
TDateTime IncMonth(TDateTime d, int months);
TDateTime IncDay(TDateTime d, int days = 1);

TDateTime Now();   // local date and time
TDateTime Date();  // local date, time 0
TDateTime Time();  // local time of day

// Patterns (letters in any case): yyyy yy m mm mmm mmmm d dd ddd dddd ddddd
// (short date) dddddd (long date) h hh n nn s ss z zzz t tt am/pm a/p ampm,
// "/" (date separator), ":" (time separator), 'quoted' and "quoted" literals,
// c (short date, then the long time when it is not 0). m right after an hour
// is the minute; any am/pm makes hours 12-hour. Other characters are copied.
std::string FormatDateTime(std::string_view format, TDateTime d);
std::string DateToStr(TDateTime d);      // ShortDateFormat
std::string TimeToStr(TDateTime d);      // LongTimeFormat
std::string DateTimeToStr(TDateTime d);  // date, and the time when it is not 0
// Dates are read in the short date format's order (year, month, day for
// "yyyy-mm-dd") with '-', '/' or '.' between the numbers, blanks around them
// allowed; two numbers are month and day of the current year; a year of one
// or two digits is put into the century window. Compact forms without
// separators ("20240331") are not dates, as on the platform.
// Times: h:n[:s[.z]] with an optional AM/PM. A date-time is a date, then
// blanks or a 'T', then a time; a time alone gives day 0.
// The Str… forms raise EConvertError: "'x' is not a valid date" (… time,
// … date and time).
TDateTime StrToDate(std::string_view s);
TDateTime StrToTime(std::string_view s);
TDateTime StrToDateTime(std::string_view s);
bool TryStrToDate(std::string_view s, TDateTime& out);
bool TryStrToTime(std::string_view s, TDateTime& out);
bool TryStrToDateTime(std::string_view s, TDateTime& out);
