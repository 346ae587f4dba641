// Whole-day dates of the business server. A day is the platform's date
// number (days since 1899-12-30, as TDateTime without its time), so a day goes
// into a reply as it is. The database stores days as "yyyy-mm-dd" text, which
// sorts and compares like the days themselves.
#pragma once
#include <string>
#include <string_view>

struct TYmd {
  int Year = 0;
  int Month = 0;
  int Day = 0;
};

// The day of a calendar date; the caller passes a real date (see IsValidYmd).
int DayOf(int year, int month, int day);
TYmd YmdOf(int day);
bool IsValidYmd(int year, int month, int day);  // years 1..9999
int DaysInMonthOf(int year, int month);         // 0 outside 1..12
int LastDayOfMonth(int year, int month);        // the day number of the month's last day
// 1 = Monday … 7 = Sunday.
int IsoWeekday(int day);
bool IsWeekend(int day);

// A date of a request: "yyyy-mm-dd", "yyyymmdd" or "yyyy/mm/dd" (blanks around
// it ignored) that names a real day; false, out untouched, for anything else.
bool ParseRequestDate(std::string_view text, int& day);
std::string IsoDate(int day);      // "2025-03-31"
// A stored time stamp "yyyy-mm-ddThh:nn:ss": its day and the seconds into
// it; false, outs untouched, for anything else.
bool ParseStamp(std::string_view text, int& day, int& seconds);
std::string CompactDate(int day);  // "20250331"
