// The exchange trading calendar: every Saturday and Sunday is closed, and so
// is every weekday listed as an exchange closure. The calendar knows which
// years it covers; asking about a day of any other year raises
// ECalendarRange instead of guessing from weekdays alone.
#pragma once
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Exceptions.h"

// A trading-day question about a year the calendar does not cover.
class ECalendarRange : public Exception {
 public:
  explicit ECalendarRange(int year);
  const char* ClassName() const override { return "ECalendarRange"; }
  int Year() const { return FYear; }

 private:
  int FYear;
};

struct TClosure {
  int Day = 0;
  std::string Reason;
};

class TTradingCalendar {
 public:
  // Declares a year covered (its closures are those added for it).
  void AddYear(int year);
  // Adds a weekday closure; its year becomes covered.
  void AddClosure(int day);
  bool Covers(int year) const { return FYears.count(year) != 0; }
  const std::set<int>& Years() const { return FYears; }  // the covered years, ascending

  // Whether the exchanges trade on the day; ECalendarRange outside the years.
  bool IsTradingDay(int day) const;
  // The day itself when it trades, else the first trading day after (before)
  // it, possibly in another month or year; ECalendarRange when the search
  // needs a year that is not covered.
  int NextTradingDay(int day) const;
  int PrevTradingDay(int day) const;
  // The n-th (1-based) trading day of the month, or 0 when the month has
  // fewer; ECalendarRange for a year not covered.
  int NthTradingDayOfMonth(int year, int month, int n) const;
  // The last trading day of the month (0 if it has none); ECalendarRange likewise.
  int LastTradingDayOfMonth(int year, int month) const;

 private:
  void Require(int day) const;
  std::set<int> FYears;
  std::set<int> FClosures;
};

// Reads the closure list: a header line "date,reason", then one closure a
// line, "yyyy-mm-dd,reason" (reason optional; blank lines and lines starting
// with '#' skipped). Answers false with a message naming the line when a
// line does not hold a real date; closures and years are then untouched.
bool ParseClosuresCsv(std::string_view text, std::vector<TClosure>& closures, std::string& message);
// The closure list shipped with the server (covering 2024–2026).
std::string_view ShippedClosuresCsv();
