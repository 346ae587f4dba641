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
};
// The process-wide settings (the platform's global format variables).
TFormatSettings& FormatSettings();

bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
TDateTime EncodeDate(int year, int month, int day);  // EConvertError when invalid
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
void DecodeDate(TDateTime d, int& year, int& month, int& day);
void DecodeTime(TDateTime d, int& hour, int& min, int& sec, int& msec);
int DayOfWeek(TDateTime d);  // 1 = Sunday … 7 = Saturday
TDateTime DateOf(TDateTime d);  // whole day (time dropped), also for dates before 1899
TDateTime IncMonth(TDateTime d, int months);

TDateTime Now();   // local date and time
TDateTime Date();  // local date, time 0
TDateTime Time();  // local time of day

// Patterns: yyyy yy m mm mmm mmmm d dd ddd dddd h hh n nn s ss z zzz am/pm,
// "/" (date separator), ":" (time separator), 'quoted' and "quoted" literals, c.
std::string FormatDateTime(std::string_view format, TDateTime d);
std::string DateToStr(TDateTime d);      // ShortDateFormat
std::string TimeToStr(TDateTime d);      // LongTimeFormat
std::string DateTimeToStr(TDateTime d);  // date, and the time when it is not 0
// Accepts the short date format's order with '-', '/' or '.' separators, an
// optional time; EConvertError with the platform's message when not a date.
TDateTime StrToDate(std::string_view s);
TDateTime StrToDateTime(std::string_view s);
bool TryStrToDate(std::string_view s, TDateTime& out);
bool TryStrToDateTime(std::string_view s, TDateTime& out);
