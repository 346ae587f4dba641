// Day arithmetic on the proleptic Gregorian calendar with integers only, so
// that deriving a few hundred settlement dates or listing 100,000 records
// never goes through floating-point dates.
#include "server/ServerDates.h"

#include "platform/base/SysUtils.h"

namespace {

// Days from 1899-12-30 to 1970-01-01.
constexpr int kUnixOffset = 25569;

// Converts between calendar dates and day numbers, and between day numbers and their text forms.
// DaysFromCivil and YmdOf are inverses: both let the year begin on 1 March, so a leap day comes
// last, and count in eras of 400 years with 146097 days. DayOf checks nothing, so the parsers pass
// digits through IsValidYmd before calling it.
int DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  // Years below zero are shifted first because integer division rounds towards zero; year -1
  // belongs to era -1, with yoe 399.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  // March counts as month 0 and February as 11. For 1 April this gives (153 * 1 + 2) / 5 = 31, the
  // days of March.
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

bool ReadDigits(std::string_view s, std::size_t pos, std::size_t count, int& out) {
  if (pos + count > s.size()) return false;
  int v = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = v;
  return true;
}

// Fills from the right, so short values get leading zeros and digits beyond count are dropped.
void PutDigits(char* out, int value, int count) {
  for (int i = count - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

}  // namespace

int DayOf(int year, int month, int day) { return DaysFromCivil(year, month, day) + kUnixOffset; }

TYmd YmdOf(int day) {
  int z = day - kUnixOffset + 719468;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const int doe = z - era * 146097;
  // The terms take out the leap days before dividing by 365. On the era's last day, 146096 - 100 +
  // 4 - 1 = 145999 gives year 399; without the last term it would be 400.
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153;
  TYmd r;
  r.Day = doy - (153 * mp + 2) / 5 + 1;
  r.Month = mp + (mp < 10 ? 3 : -9);
  r.Year = yoe + era * 400 + (r.Month <= 2);
  return r;
}

int DaysInMonthOf(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The 0 makes IsValidYmd refuse every day of such a month, and the check keeps the array index
  // in range.
  if (month < 1 || month > 12) return 0;
  if (month == 2) {
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 29 : 28;
  }
  return kDays[month - 1];
}

bool IsValidYmd(int year, int month, int day) {
  return year >= 1 && year <= 9999 && day >= 1 && day <= DaysInMonthOf(year, month);
}

int LastDayOfMonth(int year, int month) { return DayOf(year, month, DaysInMonthOf(year, month)); }

int IsoWeekday(int day) {
  // 1970-01-01 was a Thursday (4).
  const int fromUnix = day - kUnixOffset;
  // The second modulo handles days before 1970: -1 becomes 6, and the next line answers 3, a
  // Wednesday.
  const int r = ((fromUnix % 7) + 7) % 7;  // 0 = Thursday
  return (r + 3) % 7 + 1;
}

bool IsWeekend(int day) { return IsoWeekday(day) >= 6; }

bool ParseRequestDate(std::string_view text, int& day) {
  const std::string_view s = TrimView(text);
  int y = 0, m = 0, d = 0;
  if (s.size() == 8) {
    if (!ReadDigits(s, 0, 4, y) || !ReadDigits(s, 4, 2, m) || !ReadDigits(s, 6, 2, d)) return false;
  } else if (s.size() == 10) {
    const char sep = s[4];
    // Both separators must be the same, so "2025-03/31" is refused.
    if ((sep != '-' && sep != '/') || s[7] != sep) return false;
    if (!ReadDigits(s, 0, 4, y) || !ReadDigits(s, 5, 2, m) || !ReadDigits(s, 8, 2, d)) return false;
  } else {
    return false;
  }
  if (!IsValidYmd(y, m, d)) return false;
  day = DayOf(y, m, d);
  return true;
}

std::string IsoDate(int day) {
  const TYmd ymd = YmdOf(day);
  // The string starts as ten dashes; the digits leave those at positions 4 and 7 standing.
  std::string s(10, '-');
  PutDigits(s.data(), ymd.Year, 4);
  PutDigits(s.data() + 5, ymd.Month, 2);
  PutDigits(s.data() + 8, ymd.Day, 2);
  return s;
}

std::string CompactDate(int day) {
  const TYmd ymd = YmdOf(day);
  std::string s(8, '0');
  PutDigits(s.data(), ymd.Year, 4);
  PutDigits(s.data() + 4, ymd.Month, 2);
  PutDigits(s.data() + 6, ymd.Day, 2);
  return s;
}

bool ParseStamp(std::string_view text, int& day, int& seconds) {
  int d = 0, h = 0, m = 0, s = 0;
  if (text.size() != 19 || text[10] != 'T' || text[13] != ':' || text[16] != ':') return false;
  // ParseRequestDate would also take slashes, so the dash is checked here.
  if (text[4] != '-' || !ParseRequestDate(text.substr(0, 10), d)) return false;
  if (!ReadDigits(text, 11, 2, h) || !ReadDigits(text, 14, 2, m) || !ReadDigits(text, 17, 2, s)) return false;
  if (h > 23 || m > 59 || s > 59) return false;
  day = d;
  seconds = h * 3600 + m * 60 + s;
  return true;
}
