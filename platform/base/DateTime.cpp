// Calendar arithmetic, formatting and parsing of TDateTime values. Day numbers
// use the proleptic Gregorian calendar; the time of day is kept to the
// millisecond, rounded the way the platform rounds when it splits a value.
#include "platform/base/DateTime.h"

#include <cmath>
#include <ctime>

#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"

namespace {

// Values are taken apart and rebuilt in whole milliseconds: Split turns a double into a day number
// and a time of day, the civil-date helpers turn day numbers into year, month and day and back,
// and Compose joins the pieces again. Formatting fills a TParts from that split and walks the
// pattern over it; parsing runs a TScanner over the text and leaves the range checks to
// TryEncodeDate and TryEncodeTime. Both directions read the shared FormatSettings, so changing a
// separator or the short date format affects what is written and what is accepted.
constexpr std::int64_t MSecsPerDay = 86400000;
constexpr std::int64_t UnixToDateDelta = 25569;  // 1970-01-01 as a TDateTime
// The two bounds match the years 1..9999 that TryEncodeDate accepts: 0001-01-01 is day -719162
// counted from 1970, and adding 25569 gives MinDay.
constexpr std::int64_t MaxDay = 2958465;         // 9999-12-31
constexpr std::int64_t MinDay = -693593;         // 0001-01-01

// Days since 1970-01-01 of a Gregorian date (valid for any year).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // The year is counted from 1 March, so January and February belong to the year before and a leap
  // day falls at the very end, where it shifts no other month.
  y -= m <= 2;
  // Subtracting 399 first makes the division round down for negative years, which keeps yoe within
  // 0..399.
  std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  std::int64_t yoe = y - era * 400;
  // (153 * mp + 2) / 5 gives the days before month mp counted from March: 0, 31, 61 and so on. For
  // 1 January mp is 10 and doy is 306.
  std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // A 400-year era has 146097 days, and 719468 is the distance from 0000-03-01 to 1970-01-01. For
  // 1970-01-01: era 4, yoe 369, doe 135080, and 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil, going through the same eras and March-based years; z counts from
// 1970-01-01, so callers subtract UnixToDateDelta first.
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  std::int64_t doe = z - era * 146097;
  // The leap days passed so far are taken out before dividing by 365. The last term matters on the
  // final day of an era: doe 146096 would otherwise give year 400 instead of 399.
  std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  std::int64_t mp = (5 * doy + 2) / 153;
  d = int(doy - (153 * mp + 2) / 5 + 1);
  m = int(mp < 10 ? mp + 3 : mp - 9);
  // Relies on m being set just above: January and February go back to the next calendar year.
  y = int(yoe + era * 400 + (m <= 2));
}

// A value split into its day number and milliseconds of the day. Negative
// values count days back while the fraction is still the time of day.
struct TSplit {
  // With InRange false, Day is 0 when the value was refused before rounding and otherwise the day
  // beyond the bounds, so test the flag before taking Day as a date.
  std::int64_t Day = 0;
  std::int64_t MSec = 0;
  bool InRange = true;
};

TSplit Split(TDateTime d) {
  TSplit s;
  // Written as a negated comparison so that NaN is refused too; the limit also keeps the product
  // below well inside 64 bits.
  if (!(std::fabs(d) <= double(MaxDay) + 1)) {
    s.InRange = false;
    return s;
  }
  // Rounding the whole value at once lets the time carry into the day: 1.9999999999 becomes
  // 172800000 ms, which is day 2 at 0:00 and not day 1 at 24:00.
  std::int64_t total = std::llround(std::fabs(d) * double(MSecsPerDay));
  s.Day = total / MSecsPerDay;
  s.MSec = total % MSecsPerDay;
  // The sign goes to the day alone. -1.25 is day -1 at 6:00, not 18:00 of the day before it.
  if (d < 0) s.Day = -s.Day;
  s.InRange = s.Day >= MinDay && s.Day <= MaxDay;
  return s;
}

// Inverse of Split: for a negative day the time is subtracted, so day -1 at 6:00 gives -1.25.
// Adding it would give -0.75, which reads as day 0 at 18:00.
TDateTime Compose(std::int64_t day, std::int64_t msec) {
  double t = double(msec) / double(MSecsPerDay);
  return day >= 0 ? double(day) + t : double(day) - t;
}

// Whether what (not empty) stands at pos of s, letters compared without case.
bool StartsWithNoCase(std::string_view s, std::size_t pos, std::string_view what) {
  // Refusing an empty string keeps a blank AM or PM setting from counting as a marker found at any
  // position.
  return !what.empty() && pos <= s.size() && StartsText(what, s.substr(pos));
}

void AppendNumber(std::string& out, long long v, int minDigits) {
  // The sign is written apart from the padding, so minDigits counts digits alone.
  std::string digits = std::to_string(v < 0 ? -v : v);
  if (v < 0) out += '-';
  for (int i = int(digits.size()); i < minDigits; ++i) out += '0';
  out += digits;
}

// The zero defaults are what gets formatted when a value is out of range, so Month may be 0 here.
struct TParts {
  int Year = 0, Month = 0, Day = 0, DayOfWeek = 0;  // DayOfWeek 0 = Sunday
  int Hour = 0, Min = 0, Sec = 0, MSec = 0;
  bool HasTime = false;
};

// Whether the rest of the format (outside quotes) asks for a 12-hour clock.
bool HasAmPm(std::string_view f, std::size_t from) {
  // Holds the quote character that is open, so that the other kind of quote inside it is plain
  // text and an "am/pm" in a literal does not switch the clock.
  char quote = 0;
  for (std::size_t i = from; i < f.size(); ++i) {
    char c = f[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (LoCase(c) == 'a' &&
               (StartsWithNoCase(f, i, "am/pm") || StartsWithNoCase(f, i, "a/p") ||
                StartsWithNoCase(f, i, "ampm"))) {
      return true;
    }
  }
  return false;
}

void FormatInto(std::string& out, std::string_view f, const TParts& p, int depth) {
  const TFormatSettings& fs = FormatSettings();
  if (depth > 2) return;  // a format naming itself through c, t or ddddd
  // Set by h and kept through separators, literals and am/pm, so in "hh:mm" the mm is the minute;
  // the other specifiers clear it, and mm then means the month.
  bool afterHour = false;
  for (std::size_t i = 0; i < f.size();) {
    char c = f[i];
    char lc = LoCase(c);
    // Length of the run of the same letter in either case, which selects the form: "mm" is a
    // number, "mmm" a short name.
    std::size_t run = 1;
    while (i + run < f.size() && LoCase(f[i + run]) == lc) ++run;
    switch (lc) {
      case '"':
      case '\'': {
        std::size_t end = f.find(c, i + 1);
        // An unclosed quote takes the rest of the format as its literal.
        if (end == std::string_view::npos) end = f.size();
        out.append(f.substr(i + 1, end - i - 1));
        i = end + 1;
        continue;
      }
      case 'y':
        if (run <= 2)
          AppendNumber(out, p.Year % 100, 2);
        else
          AppendNumber(out, p.Year, 4);
        afterHour = false;
        break;
      case 'm':
        if (afterHour && run <= 2) {
          AppendNumber(out, p.Min, int(run));
        } else if (run <= 2) {
          // Month numbers are written even for month 0, while names need the test below because
          // they index an array with Month - 1.
          AppendNumber(out, p.Month, int(run));
        } else if (p.Month >= 1) {
          out += run == 3 ? fs.ShortMonthNames[p.Month - 1] : fs.LongMonthNames[p.Month - 1];
        }
        afterHour = false;
        break;
      case 'd':
        if (run <= 2)
          AppendNumber(out, p.Day, int(run));
        else if (run == 3)
          out += fs.ShortDayNames[p.DayOfWeek];
        else if (run == 4)
          out += fs.LongDayNames[p.DayOfWeek];
        else
          FormatInto(out, run == 5 ? fs.ShortDateFormat : fs.LongDateFormat, p, depth + 1);
        afterHour = false;
        break;
      case 'h': {
        int h = p.Hour;
        // The marker follows the hour in the pattern, so it has to be looked for ahead. Hours 0
        // and 12 both become 12, and 13 becomes 1.
        if (HasAmPm(f, i + run)) {
          h %= 12;
          if (h == 0) h = 12;
        }
        AppendNumber(out, h, run >= 2 ? 2 : 1);
        afterHour = true;
        i += run;
        continue;
      }
      case 'n':
        AppendNumber(out, p.Min, run >= 2 ? 2 : 1);
        afterHour = false;
        break;
      case 's':
        AppendNumber(out, p.Sec, run >= 2 ? 2 : 1);
        afterHour = false;
        break;
      case 'z':
        AppendNumber(out, p.MSec, run >= 3 ? 3 : 1);
        afterHour = false;
        break;
      case 't':
        FormatInto(out, run == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, p, depth + 1);
        afterHour = false;
        break;
      case 'c':
        FormatInto(out, fs.ShortDateFormat, p, depth + 1);
        if (p.HasTime) {
          out += ' ';
          FormatInto(out, fs.LongTimeFormat, p, depth + 1);
        }
        afterHour = false;
        i += 1;
        continue;
      case 'a':
        if (StartsWithNoCase(f, i, "am/pm")) {
          // The marker is copied from the pattern itself, so its letter case is kept: "AM/pm"
          // gives "AM" before noon and "pm" after.
          out.append(f.substr(p.Hour < 12 ? i : i + 3, 2));
          i += 5;
        } else if (StartsWithNoCase(f, i, "a/p")) {
          out += f[p.Hour < 12 ? i : i + 2];
          i += 3;
        } else if (StartsWithNoCase(f, i, "ampm")) {
          out += p.Hour < 12 ? fs.TimeAMString : fs.TimePMString;
          i += 4;
        } else {
          out += c;
          i += 1;
        }
        continue;
      case '/':
        out += fs.DateSeparator;
        i += 1;
        continue;
      case ':':
        out += fs.TimeSeparator;
        i += 1;
        continue;
      default:
        out += c;
        i += 1;
        continue;
    }
    i += run;
  }
}

// ---- parsing ------------------------------------------------------------------

struct TScanner {
  std::string_view S;
  std::size_t Pos = 0;

  void SkipBlanks() {
    while (Pos < S.size() && (unsigned char)S[Pos] <= ' ') ++Pos;
  }
  bool AtEnd() const { return Pos >= S.size(); }
  // Up to maxDigits digits; answers false when there is none.
  bool Number(int& value, int& length, int maxDigits) {
    // Pos moves past the digits read even when the answer is false, so a caller that wants to try
    // something else must restore it or start a new scanner.
    std::size_t start = Pos;
    value = 0;
    while (Pos < S.size() && S[Pos] >= '0' && S[Pos] <= '9' && int(Pos - start) < maxDigits)
      value = value * 10 + (S[Pos++] - '0');
    length = int(Pos - start);
    if (Pos < S.size() && S[Pos] >= '0' && S[Pos] <= '9') return false;  // too long
    return length > 0;
  }
  bool Char(char c) {
    if (Pos < S.size() && S[Pos] == c) {
      ++Pos;
      return true;
    }
    return false;
  }
};

enum TDateOrder { doYMD, doMDY, doDMY };

TDateOrder DateOrder() {
  // The first y, m or d found decides the order; a format with none of them is read as year first.
  for (char c : FormatSettings().ShortDateFormat) {
    char lc = LoCase(c);
    if (lc == 'y') return doYMD;
    if (lc == 'm') return doMDY;
    if (lc == 'd') return doDMY;
  }
  return doYMD;
}

int CurrentYear() {
  int y, m, d;
  DecodeDate(Date(), y, m, d);
  return y;
}

bool IsDateSeparator(char c) {
  return c == '-' || c == '/' || c == '.' || c == FormatSettings().DateSeparator;
}

bool ScanDate(TScanner& sc, TDateTime& out) {
  const TFormatSettings& fs = FormatSettings();
  sc.SkipBlanks();
  int n1, n2, n3 = 0, l1, l2, l3 = 0;
  if (!sc.Number(n1, l1, 4)) return false;
  if (sc.AtEnd() || !IsDateSeparator(sc.S[sc.Pos])) return false;
  char sep = sc.S[sc.Pos++];
  if (!sc.Number(n2, l2, 4)) return false;
  // The second separator has to be the same as the first. If it differs, the text is taken as two
  // numbers and the rest is left for the caller to refuse.
  bool three = sc.Char(sep);
  if (three && !sc.Number(n3, l3, 4)) return false;
  // Two numbers only with the configured separator: "1.5" is not 5 January.
  if (!three && sep != fs.DateSeparator) return false;
  int y, m, d, yl;
  TDateOrder order = DateOrder();
  if (three) {
    switch (order) {
      case doYMD: y = n1, yl = l1, m = n2, d = n3; break;
      case doMDY: m = n1, d = n2, y = n3, yl = l3; break;
      default: d = n1, m = n2, y = n3, yl = l3; break;
    }
  } else {
    y = CurrentYear();
    yl = 4;
    if (order == doDMY)
      d = n1, m = n2;
    else
      m = n1, d = n2;
  }
  // Decided by the digits typed, so "0024" stays year 24. With 2024 as the current year and a
  // window of 50, base is 1974: 80 becomes 1980, while 24 becomes 1924, lies before base and moves
  // to 2024.
  if (yl <= 2) {
    int base = CurrentYear() - fs.TwoDigitYearCenturyWindow;
    y += base / 100 * 100;
    if (fs.TwoDigitYearCenturyWindow > 0 && y < base) y += 100;
  }
  return TryEncodeDate(y, m, d, out);
}

// An AM or PM marker at the scanner: 0 none, 1 AM, 2 PM.
int ScanAmPm(TScanner& sc) {
  const TFormatSettings& fs = FormatSettings();
  for (int k = 0; k < 2; ++k) {
    std::string_view local = k == 0 ? fs.TimeAMString : fs.TimePMString;
    std::string_view plain = k == 0 ? "AM" : "PM";
    // The configured marker is tried before the plain one, so "AM" and "PM" are still read when
    // the settings hold other texts.
    for (std::string_view w : {local, plain}) {
      if (StartsWithNoCase(sc.S, sc.Pos, w)) {
        sc.Pos += w.size();
        return k + 1;
      }
    }
  }
  return 0;
}

bool ScanTime(TScanner& sc, TDateTime& out) {
  const char tsep = FormatSettings().TimeSeparator;
  sc.SkipBlanks();
  // The marker may stand before or after the time; the second look further down is made when none
  // was found here.
  int ampm = ScanAmPm(sc);
  if (ampm) sc.SkipBlanks();
  int h, mi = 0, s = 0, ms = 0, len;
  if (!sc.Number(h, len, 2)) return false;
  bool hasMinutes = false;
  // A colon is accepted even when another time separator is configured.
  if (sc.Char(tsep) || (tsep != ':' && sc.Char(':'))) {
    if (!sc.Number(mi, len, 2)) return false;
    hasMinutes = true;
    if (sc.Char(tsep) || (tsep != ':' && sc.Char(':'))) {
      if (!sc.Number(s, len, 2)) return false;
      if (sc.Char('.')) {
        if (!sc.Number(ms, len, 3)) return false;
        // Scales a short fraction to milliseconds: ".5" is read as 5 with length 1 and becomes
        // 500.
        for (; len < 3; ++len) ms *= 10;
      }
    }
  }
  std::size_t beforeMarker = sc.Pos;
  sc.SkipBlanks();
  if (!ampm) ampm = ScanAmPm(sc);
  // Without a marker the blanks are given back, so the scanner stops right after the time.
  if (!ampm) sc.Pos = beforeMarker;
  if (!hasMinutes && !ampm) return false;  // a bare number is not a time
  if (ampm) {
    if (h < 1 || h > 12) return false;
    // 12 AM becomes hour 0 and 12 PM hour 12, since h % 12 is 0 for both before the PM offset.
    h = h % 12 + (ampm == 2 ? 12 : 0);
  }
  return TryEncodeTime(h, mi, s, ms, out);
}

std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

}  // namespace

TFormatSettings& FormatSettings() {
  static TFormatSettings settings;
  return settings;
}

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInAMonth(int year, int month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInAMonth(year, month))
    return false;
  out = double(DaysFromCivil(year, month, day) + UnixToDateDelta);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime d;
  if (!TryEncodeDate(year, month, day, d)) throw EConvertError("Invalid argument to date encode");
  return d;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out) {
  if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 ||
      msec > 999)
    return false;
  // The largest sum is 86399999, so it fits an int and the result stays below 1.
  out = double((hour * 3600 + min * 60 + sec) * 1000 + msec) / double(MSecsPerDay);
  return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  TDateTime t;
  if (!TryEncodeTime(hour, min, sec, msec, t)) throw EConvertError("Invalid argument to time encode");
  return t;
}

void DecodeDate(TDateTime d, int& year, int& month, int& day) {
  TSplit s = Split(d);
  if (!s.InRange) {
    year = month = day = 0;
    return;
  }
  CivilFromDays(s.Day - UnixToDateDelta, year, month, day);
}

void DecodeTime(TDateTime d, int& hour, int& min, int& sec, int& msec) {
  TSplit s = Split(d);
  std::int64_t ms = s.InRange ? s.MSec : 0;
  hour = int(ms / 3600000);
  min = int(ms / 60000 % 60);
  sec = int(ms / 1000 % 60);
  msec = int(ms % 1000);
}

int DayOfWeek(TDateTime d) {
  TSplit s = Split(d);
  // Adding 7 and then 6 keeps the operand positive for days before 1899-12-30. Day 0 gives 13 % 7
  // + 1 = 7, Saturday, and day -1 gives 6, Friday.
  return int(((s.Day % 7) + 7 + 6) % 7) + 1;  // 1899-12-30 was a Saturday
}

TDateTime DateOf(TDateTime d) { return double(Split(d).Day); }

TDateTime TimeOf(TDateTime d) { return double(Split(d).MSec) / double(MSecsPerDay); }

TDateTime IncMonth(TDateTime d, int months) {
  TSplit s = Split(d);
  int y, m, day;
  CivilFromDays(s.Day - UnixToDateDelta, y, m, day);
  // Counts months from year 0 with January as 0. January 2024 less one month is 24287, which
  // splits into year 2023 and index 11, December.
  long long total = (long long)y * 12 + (m - 1) + months;
  int ny = int(total / 12), nm = int(total % 12) + 1;
  if (nm < 1) nm += 12, --ny;
  int last = DaysInAMonth(ny, nm);
  // 31 January plus one month becomes 28 or 29 February; a further month starts from that day and
  // does not return to 31.
  if (day > last) day = last;
  // EncodeDate raises EConvertError when the new year leaves 1..9999.
  return Compose(std::int64_t(EncodeDate(ny, nm, day)), s.MSec);
}

TDateTime IncDay(TDateTime d, int days) {
  TSplit s = Split(d);
  // Adding days to the double itself would change the time across day 0: -1.25 is 6:00, and two
  // days later must be 1.25, not 0.75.
  return Compose(s.Day + days, s.MSec);
}

TDateTime Now() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local;
  localtime_r(&ts.tv_sec, &local);
  std::int64_t day = DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
                     UnixToDateDelta;
  // The nanoseconds are cut, not rounded, so they cannot carry into the next second.
  std::int64_t ms = ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000LL +
                    ts.tv_nsec / 1000000;
  return Compose(day, ms);
}

TDateTime Date() { return DateOf(Now()); }

TDateTime Time() { return TimeOf(Now()); }

std::string FormatDateTime(std::string_view format, TDateTime d) {
  TParts p;
  TSplit s = Split(d);
  if (s.InRange) {
    CivilFromDays(s.Day - UnixToDateDelta, p.Year, p.Month, p.Day);
    // DayOfWeek counts from 1, while the name arrays are indexed from 0 with Sunday first.
    p.DayOfWeek = DayOfWeek(d) - 1;
    p.Hour = int(s.MSec / 3600000);
    p.Min = int(s.MSec / 60000 % 60);
    p.Sec = int(s.MSec / 1000 % 60);
    p.MSec = int(s.MSec % 1000);
    p.HasTime = s.MSec != 0;
  }
  std::string out;
  FormatInto(out, format.empty() ? std::string_view("c") : format, p, 0);
  return out;
}

std::string DateToStr(TDateTime d) { return FormatDateTime(FormatSettings().ShortDateFormat, d); }

std::string TimeToStr(TDateTime d) { return FormatDateTime(FormatSettings().LongTimeFormat, d); }

std::string DateTimeToStr(TDateTime d) { return FormatDateTime("c", d); }

bool TryStrToDate(std::string_view s, TDateTime& out) {
  TScanner sc{s};
  TDateTime d;
  if (!ScanDate(sc, d)) return false;
  sc.SkipBlanks();
  if (!sc.AtEnd()) return false;
  // Written after the whole text has been accepted, so out keeps its value on failure.
  out = d;
  return true;
}

bool TryStrToTime(std::string_view s, TDateTime& out) {
  TScanner sc{s};
  TDateTime t;
  if (!ScanTime(sc, t)) return false;
  sc.SkipBlanks();
  if (!sc.AtEnd()) return false;
  out = t;
  return true;
}

bool TryStrToDateTime(std::string_view s, TDateTime& out) {
  TScanner sc{s};
  TDateTime d = 0, t = 0;
  // The failed date scan may have moved sc, so the time is read again from the start of s.
  if (!ScanDate(sc, d)) return TryStrToTime(s, out);
  std::size_t afterDate = sc.Pos;
  sc.SkipBlanks();
  if (!sc.AtEnd()) {
    bool separated = sc.Pos > afterDate;
    // Blanks or a capital T must separate the two parts; after blanks a T is not skipped, and the
    // time scan then fails on it.
    if (!separated && !sc.Char('T')) return false;
    if (!ScanTime(sc, t)) return false;
    sc.SkipBlanks();
    if (!sc.AtEnd()) return false;
  }
  // Compose is needed instead of a sum because a date before 1899-12-30 has its time subtracted.
  out = Compose(std::int64_t(d), std::llround(t * double(MSecsPerDay)));
  return true;
}

TDateTime StrToDate(std::string_view s) {
  TDateTime d;
  if (!TryStrToDate(s, d)) throw EConvertError(Quoted(s) + " is not a valid date");
  return d;
}

TDateTime StrToTime(std::string_view s) {
  TDateTime d;
  if (!TryStrToTime(s, d)) throw EConvertError(Quoted(s) + " is not a valid time");
  return d;
}

TDateTime StrToDateTime(std::string_view s) {
  TDateTime d;
  if (!TryStrToDateTime(s, d)) throw EConvertError(Quoted(s) + " is not a valid date and time");
  return d;
}
