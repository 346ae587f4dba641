// Text helpers of the data layer (see DataText.h).
#include "platform/data/DataText.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace kv_data {

namespace {

// Converts dates, times, numbers and wildcard patterns between text and the data layer's values,
// without format strings or locale. Dates pass through a whole day number plus milliseconds into
// the day: the readers check the calendar fields, turn them into that pair and join it into a
// TDateTime, while the XML writer splits the value and goes back to year, month and day. The
// literal reader tries the XML reader first and handles its own forms only when that refuses.
// Nothing here keeps state between calls; the Append functions add to the end of the caller's
// string, and the Parse functions report refusal through their result.
constexpr std::int64_t kMsPerDay = 86400000;
constexpr std::int64_t kUnixEpochDay = 25569;  // 1970-01-01 as a day number

// Days since 1970-01-01 (proleptic Gregorian).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // The year is taken to start in March, so January and February count to the year before and a
  // leap day falls at the very end, where it shifts no other month.
  y -= m <= 2;
  // C++ division truncates toward zero, so negative years are lowered by 399 first to get a floor:
  // year -1 gives era -1 and yoe 399, which keeps yoe within 0..399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // (153 * month + 2) / 5 yields the days before a month counted from March: 0 for March, 31 for
  // April, 337 for February. February 29 therefore becomes day 365.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days, and 719468 moves the zero point to 1970-01-01. That date
  // gives era 4 and doe 135080, so 584388 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bool validDate(int y, int m, int d) {
  // The month has to be checked before it indexes the table below. Year 0 and years beyond four
  // digits are refused here, although the day arithmetic itself could handle them.
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int dim = days[m - 1];
  if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) dim = 29;
  return d <= dim;
}

void append2(std::string& out, int v) {
  // Only the last two decimal digits of v are written, so callers pass 0..99.
  out.push_back(char('0' + v / 10 % 10));
  out.push_back(char('0' + v % 10));
}

void append4(std::string& out, int v) {
  if (v < 0) {
    out.push_back('-');
    v = -v;
  }
  // Years beyond four digits are written in full instead of losing their leading digit; smaller
  // ones are padded to four, so 33 becomes "0033".
  if (v > 9999) {
    AppendInt64(out, v);
    return;
  }
  out.push_back(char('0' + v / 1000));
  out.push_back(char('0' + v / 100 % 10));
  out.push_back(char('0' + v / 10 % 10));
  out.push_back(char('0' + v % 10));
}

// Reads exactly `n` digits at text[pos].
bool digits(std::string_view text, std::size_t pos, std::size_t n, int& out) {
  // Checking the length up front keeps the loop inside the text. out is written only after all n
  // characters proved to be digits.
  if (pos + n > text.size()) return false;
  int v = 0;
  for (std::size_t i = 0; i < n; ++i) {
    char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

// Reads 1..max digits at text[pos], advancing pos.
bool someDigits(std::string_view text, std::size_t& pos, std::size_t max, int& out) {
  std::size_t start = pos;
  int v = 0;
  // The max limit also keeps v from overflowing, as callers ask for at most four digits. A longer
  // run is not an error here: the remaining digits stay at pos for the caller to judge.
  while (pos < text.size() && pos - start < max && text[pos] >= '0' && text[pos] <= '9') {
    v = v * 10 + (text[pos] - '0');
    ++pos;
  }
  out = v;
  return pos > start;
}

// "hh:nn[:ss[.fff…]]" starting at pos, to the end of text, with an optional
// AM/PM when allowAmPm.
bool parseTime(std::string_view text, std::size_t pos, bool allowAmPm, std::int64_t& ms) {
  int h = 0, n = 0, s = 0;
  if (!someDigits(text, pos, 2, h)) return false;
  if (pos >= text.size() || text[pos] != ':') return false;
  ++pos;
  if (!someDigits(text, pos, 2, n)) return false;
  std::int64_t frac = 0;
  if (pos < text.size() && text[pos] == ':') {
    ++pos;
    if (!someDigits(text, pos, 2, s)) return false;
    if (pos < text.size() && text[pos] == '.') {
      ++pos;
      std::size_t start = pos;
      // The first decimal is worth 100 ms, the next 10, then 1. After the third, scale is 0, so
      // further digits are accepted but cut off, not rounded: ".5" gives 500 and ".1239" gives
      // 123.
      std::int64_t scale = 100;
      while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        frac += (text[pos] - '0') * scale;
        scale /= 10;
        ++pos;
      }
      if (pos == start) return false;
    }
  }
  // What follows the digits must be blank or an AM/PM mark, so a zone suffix such as "Z" makes the
  // time invalid.
  std::string_view rest = TrimView(text.substr(pos));
  if (!rest.empty()) {
    if (!allowAmPm || rest.size() != 2) return false;
    bool pm = UpCase(rest[0]) == 'P';
    if ((!pm && UpCase(rest[0]) != 'A') || UpCase(rest[1]) != 'M') return false;
    // With a mark the hour must be on the 12-hour clock. Twelve becomes 0 before the PM shift, so
    // "12:30 AM" is 0:30 and "12:30 PM" is 12:30, while "13:00 PM" is refused.
    if (h < 1 || h > 12) return false;
    if (h == 12) h = 0;
    if (pm) h += 12;
  }
  if (h > 23 || n > 59 || s > 59) return false;
  ms = ((h * 60 + n) * 60 + s) * 1000LL + frac;
  return true;
}

}  // namespace

std::int64_t DayNumber(int Year, int Month, int Day) {
  // The arguments are not checked here; the parsers call validDate first.
  return daysFromCivil(Year, static_cast<unsigned>(Month), static_cast<unsigned>(Day)) + kUnixEpochDay;
}

void CivilDate(std::int64_t DayNumber, int& Year, int& Month, int& Day) {
  // The inverse of daysFromCivil, counting from March 1 of year 0. Day 0 gives z = 693899, era 4
  // and doe 109511, then yoe 299 and doy 304, which is 1899-12-30.
  std::int64_t z = DayNumber - kUnixEpochDay + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The corrections take out the leap days gathered so far, so that dividing by 365 gives the
  // right year of the era even on the last day of a leap year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  Day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  Month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February were counted to the preceding March-based year, so they get their year
  // back here.
  Year = static_cast<int>(y + (Month <= 2));
}

TDateTime MakeDateTime(std::int64_t DayNumber, std::int64_t MsOfDay) {
  double t = static_cast<double>(MsOfDay) / kMsPerDay;
  // For negative days the time is subtracted, because the fraction of a TDateTime counts forward
  // in time whatever the sign: day -1 at 06:00 is -1.25, not -0.75.
  return DayNumber >= 0 ? static_cast<double>(DayNumber) + t : static_cast<double>(DayNumber) - t;
}

void SplitDateTime(TDateTime Value, std::int64_t& DayNumber, std::int64_t& MsOfDay) {
  // The cap also keeps the cast to an integer below within range. The last day of year 9999 is
  // 2958465, so real dates pass; anything refused becomes day 0 at midnight.
  if (!std::isfinite(Value) || std::fabs(Value) > 3e6) {  // beyond year 9999: keep it defined
    DayNumber = 0;
    MsOfDay = 0;
    return;
  }
  double whole = std::trunc(Value);
  DayNumber = static_cast<std::int64_t>(whole);
  // The absolute value undoes the sign rule of MakeDateTime: -1.25 splits into day -1 and 0.25 of
  // a day, 21600000 ms. Rounding absorbs the tiny error a binary fraction carries.
  MsOfDay = std::llround(std::fabs(Value - whole) * kMsPerDay);
  // Without this carry a time just short of midnight would be written as 24:00:00.
  if (MsOfDay >= kMsPerDay) {  // rounded up to midnight: the next day
    MsOfDay -= kMsPerDay;
    DayNumber += 1;
  }
}

void AppendXmlDateTime(std::string& Out, TDateTime Value, TDataTypeEnum Type) {
  std::int64_t dayNumber, ms;
  SplitDateTime(Value, dayNumber, ms);
  int y, m, d;
  CivilDate(dayNumber, y, m, d);
  // A time column skips the date part and a date column returns before the time part; any other
  // type gets both, joined by 'T'.
  if (Type != adDBTime) {
    append4(Out, y);
    Out.push_back('-');
    append2(Out, m);
    Out.push_back('-');
    append2(Out, d);
    if (Type == adDBDate) return;
    Out.push_back('T');
  }
  int secs = static_cast<int>(ms / 1000);
  append2(Out, secs / 3600);
  Out.push_back(':');
  append2(Out, secs / 60 % 60);
  Out.push_back(':');
  append2(Out, secs % 60);
  // Milliseconds always take three digits, so 50 ms is written ".050", which the reader's place
  // values turn back into 50.
  if (int frac = static_cast<int>(ms % 1000); frac != 0) {
    Out.push_back('.');
    Out.push_back(char('0' + frac / 100));
    Out.push_back(char('0' + frac / 10 % 10));
    Out.push_back(char('0' + frac % 10));
  }
}

bool ParseXmlDateTime(std::string_view Text, TDateTime& Out) {
  int y, m, d;
  // The length test comes first so that indexes 4 and 7 exist. A text that fails this shape may
  // still be a bare time and falls through, but once the shape fits, a bad date or time is final.
  if (Text.size() >= 10 && Text[4] == '-' && Text[7] == '-' && digits(Text, 0, 4, y) &&
      digits(Text, 5, 2, m) && digits(Text, 8, 2, d)) {
    if (!validDate(y, m, d)) return false;
    std::int64_t ms = 0;
    if (Text.size() > 10) {
      if (Text[10] != 'T' && Text[10] != ' ') return false;
      if (!parseTime(Text, 11, false, ms)) return false;
    }
    Out = MakeDateTime(DayNumber(y, m, d), ms);
    return true;
  }
  std::int64_t ms = 0;
  if (Text.size() >= 4 && Text.find(':') != std::string_view::npos && parseTime(Text, 0, false, ms)) {
    // A bare time is stored on day 0, so its value is just the fraction of a day.
    Out = MakeDateTime(0, ms);
    return true;
  }
  return false;
}

bool ParseLiteralDateTime(std::string_view Text, TDateTime& Out) {
  Text = TrimView(Text);
  // This reader allows no AM/PM, so "2024-01-15 3:00 PM" fails here and is read by the separator
  // code below, which does.
  if (ParseXmlDateTime(Text, Out)) return true;
  // a, b, c separated by '/', '-' or '.': yyyy/mm/dd or m/d/yyyy.
  std::size_t pos = 0;
  int a, b, c;
  if (!someDigits(Text, pos, 4, a)) return false;
  std::size_t aLen = pos;
  if (pos >= Text.size()) return false;
  char sep = Text[pos];
  if (sep != '/' && sep != '-' && sep != '.') return false;
  ++pos;
  if (!someDigits(Text, pos, 2, b)) return false;
  // Both separators must be the same character, so "1/2-2024" is refused.
  if (pos >= Text.size() || Text[pos] != sep) return false;
  ++pos;
  std::size_t cStart = pos;
  if (!someDigits(Text, pos, 4, c)) return false;
  std::size_t cLen = pos - cStart;
  int y, m, d;
  // The length of the first number alone decides the order: four digits mean year first, anything
  // else month first. "1.2.2024" is therefore January 2, also with dots.
  if (aLen == 4) {
    y = a, m = b, d = c;
  } else {
    m = a, d = b, y = c;
    // Two-digit years turn at 50: 49 becomes 2049 and 50 becomes 1950. The digit count decides,
    // not the value, so "0049" stays year 49 and passes.
    if (cLen <= 2) y += y < 50 ? 2000 : 1900;
  }
  if (!validDate(y, m, d)) return false;
  std::int64_t ms = 0;
  if (pos < Text.size()) {
    if (Text[pos] != ' ' && Text[pos] != 'T') return false;
    std::string_view rest = TrimView(Text.substr(pos + 1));
    if (!rest.empty() && !parseTime(rest, 0, true, ms)) return false;
  }
  Out = MakeDateTime(DayNumber(y, m, d), ms);
  return true;
}

bool LikeMatch(std::string_view S, std::string_view P, bool Ci) {
  auto wild = [P](std::size_t i) { return P[i] == '*' || P[i] == '%'; };
  // "[c]" is the character c itself, so that a pattern can hold '*', '%' and '['.
  auto escaped = [P](std::size_t i) { return P[i] == '[' && i + 2 < P.size() && P[i + 2] == ']'; };
  auto same = [Ci](char x, char y) {
    return Ci ? UpCase(x) == UpCase(y) : x == y;
  };
  std::size_t si = 0, pi = 0, star = std::string_view::npos, mark = 0;
  // A greedy scan that remembers only the latest wildcard. On a mismatch it lets that wildcard
  // swallow one more character and retries from just behind it. With "abcb" and "*b", the first b
  // matches too early, so the scan falls back until the last b ends the text. Earlier wildcards
  // never need revisiting, as a later start for them could gain nothing.
  while (si < S.size()) {
    if (pi < P.size() && wild(pi)) {
      star = pi++;
      mark = si;
      continue;
    }
    if (pi < P.size()) {
      const bool esc = escaped(pi);
      if (same(esc ? P[pi + 1] : P[pi], S[si])) {
        pi += esc ? 3 : 1;
        ++si;
        continue;
      }
    }
    if (star == std::string_view::npos) return false;
    pi = star + 1;
    si = ++mark;
  }
  while (pi < P.size() && wild(pi)) ++pi;
  // Trailing wildcards may match nothing; any other pattern character left over means the text was
  // too short.
  return pi == P.size();
}

std::uint64_t HashText(std::string_view S, bool Ci) {
  std::uint64_t h = 1469598103934665603ULL;  // FNV-1a
  for (char ch : S) {
    unsigned char c = static_cast<unsigned char>(ch);
    // Folding must stay in step with the comparison, or texts that compare equal would hash
    // differently and lookups by hash would miss them.
    if (Ci) c = static_cast<unsigned char>(UpCase(ch));
    h = (h ^ c) * 1099511628211ULL;
  }
  return h;
}

bool ParseInt64(std::string_view Text, std::int64_t& Out) {
  if (Text.empty()) return false;
  const char* b = Text.data();
  const char* e = b + Text.size();
  // std::from_chars accepts a minus sign but not a plus, so the plus is stepped over first.
  if (*b == '+') ++b;
  auto [p, ec] = std::from_chars(b, e, Out);
  // Text after the number is refused by p == e, but Out is already written by then: "12x" returns
  // false with 12 in Out. Use Out only when the result is true.
  return ec == std::errc() && p == e;
}

bool ParseDouble(std::string_view Text, double& Out) {
  if (Text.empty()) return false;
  const char* b = Text.data();
  const char* e = b + Text.size();
  if (*b == '+') ++b;
  auto [p, ec] = std::from_chars(b, e, Out, std::chars_format::general);
  // std::from_chars also reads "inf" and "nan", which the isfinite test turns away.
  return ec == std::errc() && p == e && std::isfinite(Out);
}

void AppendDouble(std::string& Out, double V) {
  char buf[32];
  // Without a format or precision, std::to_chars writes the shortest text that reads back exactly;
  // 32 characters are enough for any double.
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, V);
  Out.append(buf, p);
}

void AppendFloat(std::string& Out, float V) {
  char buf[32];
  // The float overload matters: widened to double first, 0.1f would come out with many extra
  // digits.
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, V);
  Out.append(buf, p);
}

void AppendInt64(std::string& Out, std::int64_t V) {
  char buf[24];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, V);
  Out.append(buf, p);
}

void AppendCurrency(std::string& Out, std::int64_t V) {
  // Negating as unsigned is defined even for the lowest int64, whose positive value does not fit
  // in a signed one.
  std::uint64_t a = V < 0 ? 0 - static_cast<std::uint64_t>(V) : static_cast<std::uint64_t>(V);
  if (V < 0) Out.push_back('-');
  char buf[24];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, a / 10000);
  Out.append(buf, p);
  unsigned frac = static_cast<unsigned>(a % 10000);
  // Returning on zero also guarantees a nonzero digit for the trimming loop below, which has no
  // other bound. 125000 leaves frac 5000, hence "12.5".
  if (frac == 0) return;
  char f[4] = {char('0' + frac / 1000), char('0' + frac / 100 % 10), char('0' + frac / 10 % 10),
               char('0' + frac % 10)};
  int len = 4;
  while (f[len - 1] == '0') --len;
  Out.push_back('.');
  Out.append(f, static_cast<std::size_t>(len));
}

bool ParseCurrency(std::string_view Text, std::int64_t& Out) {
  Text = TrimView(Text);
  if (Text.empty()) return false;
  bool neg = false;
  std::size_t pos = 0;
  if (Text[0] == '-' || Text[0] == '+') {
    neg = Text[0] == '-';
    ++pos;
  }
  unsigned __int128 whole = 0;
  std::size_t start = pos;
  while (pos < Text.size() && Text[pos] >= '0' && Text[pos] <= '9') {
    whole = whole * 10 + static_cast<unsigned>(Text[pos] - '0');
    // Stopping at 2^64 keeps the 128-bit total from wrapping on long digit runs; the exact range
    // is checked at the end.
    if (whole > (static_cast<unsigned __int128>(1) << 64)) return false;
    ++pos;
  }
  bool anyDigit = pos > start;
  unsigned frac = 0;
  int fracDigits = 0;
  int roundDigit = -1;  // the fifth place decides rounding, later places break ties
  bool sticky = false;
  if (pos < Text.size() && Text[pos] == '.') {
    ++pos;
    while (pos < Text.size() && Text[pos] >= '0' && Text[pos] <= '9') {
      int dgt = Text[pos] - '0';
      if (fracDigits < 4) {
        frac = frac * 10 + static_cast<unsigned>(dgt);
        ++fracDigits;
      } else if (roundDigit < 0) {
        roundDigit = dgt;
      } else if (dgt != 0) {
        sticky = true;
      }
      anyDigit = true;
      ++pos;
    }
  }
  // One digit on either side of the point is enough, so ".5" and "5." are numbers but "." is not.
  // Exponents and grouping characters leave pos short of the end and are refused.
  if (!anyDigit || pos != Text.size()) return false;
  // Missing places are filled up to ten-thousandths, so "1.5" gives frac 5000.
  while (fracDigits < 4) {
    frac *= 10;
    ++fracDigits;
  }
  unsigned __int128 raw = whole * 10000 + frac;
  // "1.00005" is an exact tie on the even 10000 and stays, "1.00015" goes from 10001 up to 10002,
  // and "1.000051" is past the tie and becomes 10001.
  if (roundDigit > 5 || (roundDigit == 5 && (sticky || (raw & 1)))) ++raw;  // half to even
  // The negative side reaches one further than the positive. The test follows rounding, since
  // rounding up can itself cross the limit.
  const unsigned __int128 limit = neg ? (static_cast<unsigned __int128>(1) << 63)
                                      : (static_cast<unsigned __int128>(1) << 63) - 1;
  if (raw > limit) return false;
  Out = neg ? static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(raw)) : static_cast<std::int64_t>(raw);
  return true;
}


}  // namespace kv_data
