// Trading calendar lookups and the closure-list reader.
#include "server/TradingCalendar.h"

#include "platform/rtl/Resources.h"
#include "server/Request.h"
#include "server/ServerDates.h"

ECalendarRange::ECalendarRange(int year)
    : Exception("交易日历未包含" + std::to_string(year) + "年，无法确定交易日"), FYear(year) {}

void TTradingCalendar::AddYear(int year) { FYears.insert(year); }

// One closure marks its whole year as covered, so weekdays of that year that are not listed count
// as trading days.
void TTradingCalendar::AddClosure(int day) {
  FYears.insert(YmdOf(day).Year);
  FClosures.insert(day);
}

void TTradingCalendar::Require(int day) const {
  const int year = YmdOf(day).Year;
  if (!Covers(year)) throw ECalendarRange(year);
}

bool TTradingCalendar::IsTradingDay(int day) const {
  Require(day);
  return !IsWeekend(day) && FClosures.count(day) == 0;
}

// A trading day is returned unchanged. The walk may cross into the next year: from a Saturday 31
// December it reaches 1 January, and raises ECalendarRange if that year is not covered.
int TTradingCalendar::NextTradingDay(int day) const {
  while (!IsTradingDay(day)) ++day;
  return day;
}

int TTradingCalendar::PrevTradingDay(int day) const {
  while (!IsTradingDay(day)) --day;
  return day;
}

int TTradingCalendar::NthTradingDayOfMonth(int year, int month, int n) const {
  const int first = DayOf(year, month, 1);
  const int last = LastDayOfMonth(year, month);
  Require(first);
  for (int day = first; day <= last; ++day) {
    // Only trading days count n down. With n = 2 and the 1st a Saturday in a month without
    // closures, the weekend is skipped, Monday leaves 1 and Tuesday, the 4th, is returned. A month
    // with fewer than n gives 0.
    if (IsTradingDay(day) && --n == 0) return day;
  }
  return 0;
}

int TTradingCalendar::LastTradingDayOfMonth(int year, int month) const {
  const int first = DayOf(year, month, 1);
  Require(first);
  for (int day = LastDayOfMonth(year, month); day >= first; --day) {
    if (IsTradingDay(day)) return day;
  }
  return 0;
}

// All or nothing: rows gather in a local list, and closures is replaced only after the last line
// was accepted.
bool ParseClosuresCsv(std::string_view text, std::vector<TClosure>& closures, std::string& message) {
  std::vector<TClosure> read;
  int lineNo = 0;
  bool header = true;
  while (!text.empty()) {
    const std::size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (lineNo == 1 && line.size() >= 3 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t comma = line.find(',');
    const std::string_view dateText = line.substr(0, comma);
    // Only the first line that is neither blank nor a # comment may be the header; if it does not
    // start with the date column, it is read as data.
    if (header) {
      header = false;
      if (dateText == "date") continue;
    }
    TClosure c;
    // The length test alone would let 2024/01/02 through, since it also has ten characters; hence
    // the separate test for a slash.
    if (!ParseRequestDate(dateText, c.Day) || dateText.find('/') != std::string_view::npos ||
        dateText.size() != 10) {
      message = "第" + std::to_string(lineNo) + "行不是yyyy-mm-dd格式的有效日期：" + MessageValue(dateText);
      return false;
    }
    // The reason is everything after the first comma, further commas included.
    if (comma != std::string_view::npos) c.Reason = std::string(line.substr(comma + 1));
    read.push_back(std::move(c));
  }
  if (read.empty()) {
    message = "休市日文件中没有任何日期";
    return false;
  }
  closures = std::move(read);
  return true;
}

// Without the resource the view is empty, which ParseClosuresCsv refuses as a list without dates.
std::string_view ShippedClosuresCsv() {
  const TResource* r = FindResource("kvserver", "exchange-closures");
  return r ? r->Text() : std::string_view();
}
