// Text, number and file-name helpers. Float text goes through the decimal
// digits of the value rounded to 15 significant digits (what a double can be
// trusted to), then rounded again in decimal to the places a format asks for,
// so 2.675 formats as "2.68" the way a user reads it. No helper depends on the
// C locale: '.' is always the decimal point.
#include "platform/base/SysUtils.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/base/DateTime.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Variant.h"

namespace {

// Every byte up to the space counts as blank, so tabs, line ends and other control characters do
// too. The cast matters where char is signed: without it bytes from 0x80 up would be negative and
// count as blank.
bool IsBlank(char c) { return (unsigned char)c <= ' '; }

// A finite non-negative value as 0.Digits × 10^Exp; Digits has no trailing
// zeros and is empty for zero.
struct TDigits {
  // 12.5 is held as "125" with Exp 2, and 0.00125 as "125" with Exp -2. The sign is not kept here,
  // so callers take it from the double.
  std::string Digits;
  int Exp = 0;
};

// Scientific notation with precision - 1 places yields exactly precision significant digits, which
// are then gathered without the point. For 12.5 at 15 digits the text 1.25000000000000e+01 becomes
// "125" with Exp 2. The value must be finite, because the code relies on finding an 'e' in the
// text; callers divert NaN and infinities first.
TDigits ToDigits(double v, int precision) {
  TDigits d;
  v = std::fabs(v);
  if (v == 0) return d;
  if (precision < 1) precision = 1;
  if (precision > 17) precision = 17;
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precision - 1);
  std::string_view s(buf, std::size_t(res.ptr - buf));
  std::size_t e = s.find('e');
  for (std::size_t i = 0; i < e; ++i)
    if (s[i] != '.') d.Digits += s[i];
  int exp = 0;
  // from_chars takes a minus sign but not a plus, so a '+' has to be stepped over.
  std::from_chars(s.data() + e + 1 + (s[e + 1] == '+'), s.data() + s.size(), exp);
  // The printed form has one digit before the point and TDigits has none, hence one more power of
  // ten.
  d.Exp = exp + 1;
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
  return d;
}

// Rounds half up (in decimal) to places digits after the point.
void RoundToPlaces(TDigits& d, int places) {
  // Number of leading digits that survive. 2.675 is "2675" with Exp 1, so two places keep 3
  // digits; the next one, '5', rounds "267" up to "268".
  int keep = d.Exp + places;
  if (keep >= int(d.Digits.size())) return;
  // Even the first digit lies beyond the place after the last kept one, so the value rounds to
  // zero: 0.001 at one place gives keep = -1. With keep = 0 the first digit still decides, and
  // 0.05 at one place becomes 0.1.
  if (keep < 0) {
    d.Digits.clear();
    return;
  }
  bool up = d.Digits[std::size_t(keep)] >= '5';
  d.Digits.resize(std::size_t(keep));
  if (up) {
    // Carries through trailing nines until a digit can take the increment.
    int i = keep - 1;
    for (; i >= 0 && d.Digits[std::size_t(i)] == '9'; --i) d.Digits[std::size_t(i)] = '0';
    if (i >= 0) {
      ++d.Digits[std::size_t(i)];
    } else {
      // The carry ran off the front, or no digit was kept, so a new leading 1 raises the exponent.
      // 9.99 at one place goes from "99" to "00" to "100" with Exp 2, which is 10 once the
      // trailing zeros are dropped.
      d.Digits.insert(d.Digits.begin(), '1');
      ++d.Exp;
    }
  }
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
}

// Whole part digits ("0" when none) and the fraction digits, as present.
std::string WholeDigits(const TDigits& d) {
  if (d.Digits.empty() || d.Exp <= 0) return "0";
  // Digits holds no trailing zeros, so a large value may have fewer digits than its whole part
  // needs and is filled up: "15" with Exp 4 reads "1500".
  std::string s = d.Digits.substr(0, std::size_t(std::min<int>(d.Exp, int(d.Digits.size()))));
  s.append(std::size_t(std::max<int>(0, d.Exp - int(d.Digits.size()))), '0');
  return s;
}

std::string FractionDigits(const TDigits& d) {
  if (d.Digits.empty()) return "";
  if (d.Exp >= int(d.Digits.size())) return "";
  if (d.Exp >= 0) return d.Digits.substr(std::size_t(d.Exp));
  // A negative Exp counts the zeros between the point and the first digit: "125" with Exp -2 gives
  // "00125".
  return std::string(std::size_t(-d.Exp), '0') + d.Digits;
}

std::string Group(const std::string& whole, char sep) {
  std::string out;
  std::size_t n = whole.size();
  for (std::size_t i = 0; i < n; ++i) {
    out += whole[i];
    // Digits still to come after this one. A separator follows when that is a non-zero multiple of
    // three, so 1234567 is split after the 1 and after the 4, and nothing trails the last digit.
    std::size_t left = n - 1 - i;
    if (left > 0 && left % 3 == 0) out += sep;
  }
  return out;
}

std::string SpecialText(double v) {
  // NaN has to be tested first: it compares false with everything and would otherwise come out as
  // "INF".
  if (std::isnan(v)) return "NAN";
  return v < 0 ? "-INF" : "INF";
}

// "1.5E-7" style: digits as kept, exponent with at least minExpDigits digits.
std::string ExponentForm(const TDigits& d, bool negative, bool plusSign, int minExpDigits,
                         int fixedMantissaDigits) {
  std::string s = negative ? "-" : "";
  std::string digits = d.Digits.empty() ? "0" : d.Digits;
  // Pads the mantissa with zeros to a fixed length; 0 leaves the digits as they are. It cuts
  // nothing off, because the caller that asks for a fixed length made the digits with the same
  // precision.
  if (fixedMantissaDigits > 0) digits.resize(std::size_t(fixedMantissaDigits), '0');
  s += digits[0];
  if (digits.size() > 1) {
    s += FormatSettings().DecimalSeparator;
    s.append(digits, 1, std::string::npos);
  }
  // Exp belongs to the 0.ddd form, while the mantissa printed here has one digit before the point:
  // 0.00000015 has Exp -6 and prints as 1.5E-7.
  int exp = d.Digits.empty() ? 0 : d.Exp - 1;
  s += 'E';
  if (exp < 0)
    s += '-';
  else if (plusSign)
    s += '+';
  std::string e = std::to_string(exp < 0 ? -exp : exp);
  // The padding goes in ahead of the exponent's own digits, so 7 with a minimum of 3 becomes
  // "007".
  for (int i = int(e.size()); i < minExpDigits; ++i) s += '0';
  return s + e;
}

std::string GeneralForm(double v, int precision, int minExpDigits) {
  if (!std::isfinite(v)) return SpecialText(v);
  TDigits d = ToDigits(v, precision);
  if (d.Digits.empty()) return "0";
  bool negative = v < 0;
  // Plain notation is kept while the whole part fits the precision and at most four zeros follow
  // the point. At precision 15, 1e14 prints in full and 1e15 as "1E15"; 0.00001 (Exp -4) stays
  // plain and 0.000001 becomes "1E-6".
  if (d.Exp > precision || d.Exp < -4) return ExponentForm(d, negative, false, minExpDigits, 0);
  std::string s = negative ? "-" : "";
  s += WholeDigits(d);
  std::string frac = FractionDigits(d);
  if (!frac.empty()) s += FormatSettings().DecimalSeparator + frac;
  return s;
}

[[noreturn]] void FormatError(std::string_view fmt) {
  throw EConvertError("Format '" + std::string(fmt) + "' invalid or incompatible with argument");
}

bool IsIntegerVariant(const Variant& v) {
  switch (v.VarType()) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64: case varUInt64:
      return true;
    default:
      return false;
  }
}

// Answers true for integer variants as well. Code that wants to accept real numbers only has to
// exclude those itself, as Format does.
bool IsFloatVariant(const Variant& v) {
  switch (v.VarType()) {
    case varSingle: case varDouble: case varCurrency: case varDecimal: case varDate:
      return true;
    default:
      return IsIntegerVariant(v);
  }
}

}  // namespace

// ---- trimming and case --------------------------------------------------------

std::string Trim(std::string_view s) { return std::string(TrimView(s)); }

std::string TrimLeft(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && IsBlank(s[b])) ++b;
  return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && IsBlank(s[e - 1])) --e;
  return std::string(s.substr(0, e));
}

// The result points into the caller's text and is valid only as long as that text is. The second
// loop stops at b, so text made of blanks alone gives an empty view rather than a negative length.
std::string_view TrimView(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Folding works char by char and never changes the length; StringReplace depends on this to use
// positions found in the folded copy on the original text.
std::string UpperCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = UpCase(c);
  return r;
}

std::string LowerCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = LoCase(c);
  return r;
}

// Only the sign of the result has a meaning: it may be a difference of character codes or just -1
// or 1. Bytes are compared as unsigned so that those from 0x80 up sort after ASCII, and when one
// text is the beginning of the other the shorter comes first.
int CompareText(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    int x = (unsigned char)UpCase(a[i]), y = (unsigned char)UpCase(b[i]);
    if (x != y) return x - y;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareText(a, b) == 0;
}

// An empty subText matches any text.
bool StartsText(std::string_view subText, std::string_view text) {
  return text.size() >= subText.size() && SameText(text.substr(0, subText.size()), subText);
}

int CompareStr(std::string_view a, std::string_view b) {
  int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// ---- search and replace -------------------------------------------------------

std::string StringReplace(std::string_view s, std::string_view oldPattern,
                          std::string_view newPattern, TReplaceFlags flags) {
  // An empty pattern would be found at every position without moving from forward, so replacing
  // all would never end.
  if (oldPattern.empty()) return std::string(s);
  // The search runs on copies that are folded when case is ignored, while the output is cut from s
  // itself, so the text between matches keeps its case.
  std::string hay = (flags & rfIgnoreCase) ? UpperCase(s) : std::string(s);
  std::string needle = (flags & rfIgnoreCase) ? UpperCase(oldPattern) : std::string(oldPattern);
  std::string out;
  std::size_t from = 0;
  for (;;) {
    std::size_t at = hay.find(needle, from);
    if (at == std::string::npos) break;
    out.append(s.substr(from, at - from));
    out.append(newPattern);
    // The search resumes behind the match in the source text. Inserted text is never searched
    // again, so replacing "a" with "aa" ends.
    from = at + needle.size();
    if (!(flags & rfReplaceAll)) break;
  }
  out.append(s.substr(from));
  return out;
}

// Positions count from 1, and 0 means not found. The result is counted from the start of s, not
// from offset: searching "b" in "abcb" from 3 gives 4.
std::size_t Pos(std::string_view sub, std::string_view s, std::size_t offset) {
  if (sub.empty() || offset < 1 || offset > s.size()) return 0;
  std::size_t at = s.find(sub, offset - 1);
  return at == std::string_view::npos ? 0 : at + 1;
}

std::string Copy(std::string_view s, std::ptrdiff_t index, std::ptrdiff_t count) {
  // An index below 1 is moved to 1 without shortening count, so index 0 with count 2 on "abc"
  // gives "ab". A count past the end is cut by substr.
  if (index < 1) index = 1;
  if (count <= 0 || std::size_t(index) > s.size()) return "";
  return std::string(s.substr(std::size_t(index - 1), std::size_t(count)));
}

// ---- integers -----------------------------------------------------------------

std::string IntToStr(std::int64_t v) { return std::to_string(v); }

// Accepts leading blanks, one sign, then decimal digits or hex after "$" or "0x". Trailing blanks
// are refused, since the digits must reach the end of the text. out is written only on success.
bool TryStrToInt64(std::string_view s, std::int64_t& out) {
  std::size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= s.size()) return false;
  std::uint64_t mag = 0;
  // The magnitude is read unsigned, so a second sign is refused and the full 64-bit hex range
  // fits; a longer number reports an error and ends as false.
  auto res = std::from_chars(s.data() + i, s.data() + s.size(), mag, base);
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return false;
  const std::uint64_t limit = std::uint64_t(std::numeric_limits<std::int64_t>::max());
  if (base == 16 && !negative) {
    out = std::int64_t(mag);  // hex spells the bit pattern, so $FFFFFFFFFFFFFFFF is -1
    return true;
  }
  // The negative side reaches one further, so -9223372036854775808 is accepted while the same
  // digits without the sign are not. Signed hex such as "-$FF" (-255) passes through this check
  // too.
  if (mag > limit + (negative ? 1 : 0)) return false;
  // Negating in unsigned arithmetic avoids signed overflow for the lowest int64, whose magnitude
  // has no positive int64 counterpart.
  out = negative ? std::int64_t(0 - mag) : std::int64_t(mag);
  return true;
}

bool TryStrToInt(std::string_view s, int& out) {
  std::int64_t v;
  if (!TryStrToInt64(s, v)) return false;
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
    // Hex spells the 32-bit pattern: $FFFFFFFF is -1.
    std::string_view t = s.substr(s.find_first_not_of(" \t\r\n"));
    // Or-ing with 32 turns 'X' into 'x'. Text that begins with a sign is not taken as a bit
    // pattern here, so signed hex must fit the int range by value.
    bool hex = !t.empty() && (t[0] == '$' || (t.size() > 1 && t[0] == '0' && (t[1] | 32) == 'x'));
    // Only patterns of 32 bits are reinterpreted: "$80000000" gives -2147483648, while
    // "$100000000" is refused, as is decimal 4294967295.
    if (!hex || v < 0 || v > 0xFFFFFFFFLL) return false;
    v = std::int32_t(std::uint32_t(v));
  }
  out = int(v);
  return true;
}

int StrToInt(std::string_view s) {
  int v;
  if (!TryStrToInt(s, v)) throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
  return v;
}

std::int64_t StrToInt64(std::string_view s) {
  std::int64_t v;
  if (!TryStrToInt64(s, v))
    throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
  return v;
}

// The default replaces every failure, numbers that are too large included.
int StrToIntDef(std::string_view s, int def) {
  int v;
  return TryStrToInt(s, v) ? v : def;
}

std::int64_t StrToInt64Def(std::string_view s, std::int64_t def) {
  std::int64_t v;
  return TryStrToInt64(s, v) ? v : def;
}

static std::string HexOf(std::uint64_t v, int digits) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v, 16);
  std::string s(buf, res.ptr);
  for (char& c : s) c = UpCase(c);
  // digits is a minimum: short results get leading zeros, longer ones are never cut.
  if (int(s.size()) < digits) s.insert(0, std::size_t(digits) - s.size(), '0');
  return s;
}

// Going through uint32 first keeps a negative int at 8 hex digits; widened directly to 64 bits, -1
// would show sixteen F's.
std::string IntToHex(int v, int digits) { return HexOf(std::uint32_t(v), digits); }

std::string IntToHex(std::int64_t v, int digits) { return HexOf(std::uint64_t(v), digits); }

// ---- floats -------------------------------------------------------------------

std::string FloatToStr(double v) { return GeneralForm(v, 15, 0); }

std::string FloatToStrF(double v, TFloatFormat format, int precision, int digits) {
  if (!std::isfinite(v)) return SpecialText(v);
  if (precision < 1) precision = 1;
  if (precision > 17) precision = 17;
  bool negative = v < 0;
  switch (format) {
    case ffGeneral:
      // For the general and exponent formats digits is the least number of exponent digits (0 to
      // 4); for the remaining formats it is the number of places after the point (0 to 18).
      return GeneralForm(v, precision, std::clamp(digits, 0, 4));
    case ffExponent: {
      TDigits d = ToDigits(v, precision);
      return ExponentForm(d, negative, true, std::clamp(digits, 0, 4), precision);
    }
    default: {
      TDigits d = ToDigits(v, precision);
      // A whole part longer than the precision would need made-up zeros, so the exponent form is
      // used instead.
      if (d.Exp > precision) return ExponentForm(d, negative, true, 0, 0);
      digits = std::clamp(digits, 0, 18);
      RoundToPlaces(d, digits);
      std::string whole = WholeDigits(d);
      if (format != ffFixed) whole = Group(whole, FormatSettings().ThousandSeparator);
      std::string frac = FractionDigits(d);
      frac.resize(std::size_t(digits), '0');
      // Decided after rounding, so -0.001 at two places reads "0.00" and not "-0.00".
      std::string s = negative && !d.Digits.empty() ? "-" : "";
      s += whole;
      if (digits > 0) s += FormatSettings().DecimalSeparator + frac;
      return s;
    }
  }
}

bool TryStrToFloat(std::string_view s, double& out) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  // A copy is needed because the decimal separator is overwritten with '.' below, the only point
  // from_chars knows.
  std::string t(s.substr(b, e - b));
  // Check the shape first: from_chars would also take "inf", "nan" and hex.
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  // The sign is handled here and left out of the conversion, as from_chars refuses a leading '+'.
  std::size_t bodyStart = i;
  // Counts digits on both sides of the separator, so ".5" and "5." are accepted and a lone
  // separator is not.
  int mantissaDigits = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++mantissaDigits;
  const char dp = FormatSettings().DecimalSeparator;
  if (i < t.size() && t[i] == dp) {
    t[i] = '.';
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++mantissaDigits;
  }
  if (mantissaDigits == 0) return false;
  bool negativeExp = false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negativeExp = t[i++] == '-';
    std::size_t expStart = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    // An exponent mark needs at least one digit after it: "1e" and "1e+" are refused.
    if (i == expStart) return false;
  }
  if (i != t.size()) return false;
  double v = 0;
  auto res = std::from_chars(t.data() + bodyStart, t.data() + t.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    // from_chars reports the same error for too large and too small, and the exponent's sign tells
    // them apart: "1e400" is refused, "1e-400" becomes 0.
    if (!negativeExp) return false;
    v = 0;  // too small for a double
  } else if (res.ec != std::errc() || res.ptr != t.data() + t.size()) {
    return false;
  }
  out = negative ? -v : v;
  return true;
}

double StrToFloat(std::string_view s) {
  double v;
  if (!TryStrToFloat(s, v))
    throw EConvertError("'" + std::string(s) + "' is not a valid floating point value");
  return v;
}

double StrToFloatDef(std::string_view s, double def) {
  double v;
  return TryStrToFloat(s, v) ? v : def;
}

namespace {

// One section of a FormatFloat pattern, read once.
struct TFloatSection {
  // A view into the caller's format text, walked again by ApplySection once the counts below are
  // known.
  std::string_view Text;
  int WholePlaceholders = 0;
  int FracZeros = 0;  // places always shown
  int FracPlaces = 0;  // places at most
  bool Grouping = false;
  bool HasPoint = false;
};

// Semicolons inside single or double quotes are literal text. The result holds at least one
// section, possibly empty, so FormatFloat may use sections[0] unchecked.
std::vector<std::string_view> SplitSections(std::string_view f) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  char quote = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    char c = f[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      out.push_back(f.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(f.substr(start));
  return out;
}

TFloatSection ReadSection(std::string_view text) {
  TFloatSection s;
  s.Text = text;
  char quote = 0;
  for (char c : text) {
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    switch (c) {
      case '"': case '\'': quote = c; break;
      case ',': s.Grouping = true; break;
      case '.': s.HasPoint = true; break;
      case '0': case '#':
        if (!s.HasPoint) {
          ++s.WholePlaceholders;
        } else {
          ++s.FracPlaces;
          // The last '0' after the point decides, and any '#' before it counts as shown: ".0#" has
          // one fixed place out of two, ".#0" has two.
          if (c == '0') s.FracZeros = s.FracPlaces;
        }
        break;
      default: break;
    }
  }
  return s;
}

// Writes the rounded digits through the section's placeholders.
std::string ApplySection(const TFloatSection& sec, const TDigits& d, bool minus) {
  const TFormatSettings& fs = FormatSettings();
  std::string whole = WholeDigits(d);
  // So 0.5 reads ".5" through "#.##" and "0.50" through "0.00".
  if (whole == "0") whole.clear();  // a lone zero shows only through a '0' placeholder
  std::string frac = FractionDigits(d);
  if (int(frac.size()) > sec.FracPlaces) frac.resize(std::size_t(sec.FracPlaces));
  // Shows the fraction digits that exist, filled up with zeros to the places the section always
  // shows.
  std::size_t fracShown = std::max<std::size_t>(frac.size(), std::size_t(sec.FracZeros));
  frac.resize(fracShown, '0');

  std::string out = minus ? "-" : "";
  char quote = 0;
  bool pointSeen = false, zeroSeen = false, digitsStarted = false;
  int placeholder = 0;  // whole placeholders met so far
  std::size_t fracIndex = 0;
  const int nWhole = int(whole.size());
  // fromRight is the digit's distance from the units place, so separators follow positions 3, 6
  // and so on, wherever the commas stand in the pattern.
  auto emitWholeDigit = [&](int fromRight, char ch) {
    out += ch;
    digitsStarted = true;
    if (sec.Grouping && fromRight > 0 && fromRight % 3 == 0) out += fs.ThousandSeparator;
  };
  for (char c : sec.Text) {
    if (quote) {
      if (c == quote)
        quote = 0;
      else
        out += c;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
      continue;
    }
    if (c == ',') continue;
    if (c == '.') {
      if (pointSeen) continue;
      pointSeen = true;
      // Without a slot before the point the whole digits have no place of their own and are
      // written here: 12.5 through ".00" gives "12.50".
      if (sec.WholePlaceholders == 0 && nWhole > 0)  // "#.##" style with no whole placeholders
        for (int k = 0; k < nWhole; ++k) emitWholeDigit(nWhole - 1 - k, whole[std::size_t(k)]);
      // The separator appears only when a fraction digit follows, so 5 through "0.##" is "5".
      if (fracShown > 0) out += fs.DecimalSeparator;
      continue;
    }
    if (c == '0' || c == '#') {
      if (!pointSeen) {
        int fromRight = sec.WholePlaceholders - 1 - placeholder;  // digit position this slot shows
        // The first slot also takes the digits that have no slot. 1234.5 through "0.0" has one
        // slot for four digits: "123" is written first, then the slot shows the 4.
        if (placeholder == 0 && nWhole > sec.WholePlaceholders)  // more digits than slots
          for (int k = 0; k < nWhole - sec.WholePlaceholders; ++k)
            emitWholeDigit(nWhole - 1 - k, whole[std::size_t(k)]);
        if (c == '0') zeroSeen = true;
        // Index of the digit for this slot; negative when the number is shorter than the pattern.
        // Such a slot stays empty until a '0' slot has been met, so 7 gives "007" through "000"
        // but "7" through "##0".
        int idx = nWhole - 1 - fromRight;
        if (idx >= 0)
          emitWholeDigit(fromRight, whole[std::size_t(idx)]);
        else if (zeroSeen || digitsStarted)
          emitWholeDigit(fromRight, '0');
        ++placeholder;
      } else if (fracIndex < fracShown) {
        out += frac[fracIndex++];
      }
      continue;
    }
    out += c;
  }
  return out;
}

}  // namespace

std::string FormatFloat(std::string_view format, double v) {
  if (format.empty()) return FloatToStr(v);
  if (!std::isfinite(v)) return SpecialText(v);
  std::vector<std::string_view> sections = SplitSections(format);
  auto sectionAt = [&](std::size_t i) -> std::string_view {
    return i < sections.size() ? sections[i] : std::string_view();
  };
  bool negative = v < 0;
  std::string_view chosen = sections[0];
  bool minus = false;
  // A section for negative values brings its own sign, so -5 through "0;(0)" gives "(5)". The
  // minus is added only when the first section has to serve.
  if (negative) {
    if (!sectionAt(1).empty())
      chosen = sectionAt(1);
    else
      minus = true;
  }
  TFloatSection sec = ReadSection(chosen);
  TDigits d = ToDigits(v, 15);
  RoundToPlaces(d, sec.FracPlaces);
  // Tested after rounding, so -0.004 through "0.00" takes the zero path and loses its minus. A
  // missing or empty third section falls back to the first. No second rounding is needed for the
  // new section, as no digits are left.
  if (d.Digits.empty()) {  // zero, or rounds to zero
    sec = ReadSection(!sectionAt(2).empty() ? sectionAt(2) : sections[0]);
    minus = false;
  }
  return ApplySection(sec, d, minus);
}

// ---- Format -------------------------------------------------------------------

std::string Format(std::string_view fmt, std::initializer_list<Variant> args) {
  return Format(fmt, std::vector<Variant>(args));
}

// A specifier reads %[index:][-][width][.precision]type, and "%%" gives one percent sign.
// Arguments are taken in order by next; a missing argument, a wrong type or an unfinished
// specifier raises EConvertError. Surplus arguments are ignored.
std::string Format(std::string_view fmt, const std::vector<Variant>& args) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < fmt.size(); ++i) {
    char c = fmt[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (++i >= fmt.size()) FormatError(fmt);
    if (fmt[i] == '%') {
      out += '%';
      continue;
    }
    auto readNumber = [&](int& n) {
      bool any = false;
      n = 0;
      while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
        n = n * 10 + (fmt[i++] - '0');
        any = true;
        // Keeps n far from int overflow and limits how much padding a format can ask for.
        if (n > 100000) FormatError(fmt);
      }
      return any;
    };
    int n = 0, width = 0, precision = -1;
    bool left = false;
    // Leading digits may be an index or a width, and only a following ':' tells which. Without it
    // the scan goes back and reads them again as the width.
    std::size_t save = i;
    if (readNumber(n) && i < fmt.size() && fmt[i] == ':') {
      // The index counts from 0 and moves the running position: after "%2:s" the next plain
      // specifier takes argument 3.
      next = std::size_t(n);
      ++i;
    } else {
      i = save;
    }
    if (i < fmt.size() && fmt[i] == '-') left = true, ++i;
    readNumber(width);
    if (i < fmt.size() && fmt[i] == '.') {
      ++i;
      if (!readNumber(precision)) FormatError(fmt);
    }
    if (i >= fmt.size()) FormatError(fmt);
    char type = LoCase(fmt[i]);
    if (next >= args.size()) FormatError(fmt);
    const Variant& a = args[next++];
    std::string piece;
    switch (type) {
      case 'd':
      case 'u': {
        if (!IsIntegerVariant(a)) FormatError(fmt);
        std::int64_t v = a.AsInt64();
        // A negative value is shown as its low 32 bits, so -1 prints as 4294967295.
        if (type == 'u' && v < 0) v = std::int64_t(std::uint32_t(v));
        // Builds the magnitude without negating v itself, which would overflow for the lowest
        // int64: v + 1 is negated first and the missing 1 is added in unsigned arithmetic.
        std::string digits = std::to_string(v < 0 ? -(v + 1) + std::uint64_t(1) : std::uint64_t(v));
        // Precision is the least number of digits and does not count the sign: -42 with precision
        // 5 gives "-00042".
        if (precision > int(digits.size())) digits.insert(0, std::size_t(precision) - digits.size(), '0');
        piece = (v < 0 ? "-" : "") + digits;
        break;
      }
      case 'x':
        if (!IsIntegerVariant(a)) FormatError(fmt);
        // The 64-bit types take the 64-bit overload; the others go through int, so a negative one
        // shows 8 digits instead of 16.
        piece = a.VarType() == varInt64 || a.VarType() == varUInt64
                    ? IntToHex(a.AsInt64(), precision < 0 ? 0 : precision)
                    : IntToHex(a.AsInteger(), precision < 0 ? 0 : precision);
        break;
      case 's':
        if (!a.IsString()) FormatError(fmt);
        piece = a.AsString();
        // For strings the precision is a maximum length, counted in bytes.
        if (precision >= 0 && std::size_t(precision) < piece.size()) piece.resize(std::size_t(precision));
        break;
      case 'f':
      case 'n':
      case 'e':
      case 'g': {
        // Integer variants are refused here although IsFloatVariant accepts them, so a caller must
        // pass 5.0 rather than 5.
        if (!IsFloatVariant(a) || IsIntegerVariant(a)) FormatError(fmt);
        double v = a.AsDouble();
        if (type == 'f') piece = FloatToStrF(v, ffFixed, 17, precision < 0 ? 2 : precision);
        if (type == 'n') piece = FloatToStrF(v, ffNumber, 17, precision < 0 ? 2 : precision);
        // Here precision means significant digits, not places: 1.5 with precision 3 gives
        // "1.50E+000" when '.' is the separator.
        if (type == 'e') piece = FloatToStrF(v, ffExponent, precision < 0 ? 15 : precision, 3);
        if (type == 'g') piece = FloatToStrF(v, ffGeneral, precision < 0 ? 15 : precision, 3);
        break;
      }
      default:
        FormatError(fmt);
    }
    // Width only pads; a longer piece is kept whole.
    if (int(piece.size()) < width) {
      std::string pad(std::size_t(width) - piece.size(), ' ');
      piece = left ? piece + pad : pad + piece;
    }
    out += piece;
  }
  return out;
}

// ---- Booleans and quoting -------------------------------------------------------

std::string BoolToStr(bool b, bool useBoolStrs) {
  if (useBoolStrs) return b ? "True" : "False";
  return b ? "-1" : "0";
}

bool TryStrToBool(std::string_view s, bool& out) {
  if (SameText(s, "True")) {
    out = true;
    return true;
  }
  if (SameText(s, "False")) {
    out = false;
    return true;
  }
  // Any number is accepted and whatever differs from zero is true, so both "-1" from BoolToStr and
  // "0.5" read as true.
  double v;
  if (!TryStrToFloat(s, v)) return false;
  out = v != 0;
  return true;
}

bool StrToBool(std::string_view s) {
  bool b;
  if (!TryStrToBool(s, b)) throw EConvertError("'" + std::string(s) + "' is not a valid boolean value");
  return b;
}

std::string QuotedStr(std::string_view s) { return AnsiQuotedStr(s, '\''); }

// Quotes inside the text are doubled so that AnsiDequotedStr can tell them from the closing one.
std::string AnsiQuotedStr(std::string_view s, char quote) {
  std::string out(1, quote);
  for (char c : s) {
    out += c;
    if (c == quote) out += quote;
  }
  out += quote;
  return out;
}

std::string AnsiDequotedStr(std::string_view s, char quote) {
  // Text that does not start with the quote is returned unchanged, not treated as an error.
  if (s.empty() || s[0] != quote) return std::string(s);
  std::string out;
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (s[i] == quote) {
      if (i + 1 < s.size() && s[i + 1] == quote) {
        out += quote;
        ++i;
        continue;
      }
      // A single quote character closes the text and whatever follows is dropped. If none is
      // found, everything up to the end is taken.
      break;
    }
    out += s[i];
  }
  return out;
}

// ---- file names ---------------------------------------------------------------

std::string ExtractFileName(std::string_view path) {
  std::size_t at = path.rfind('/');
  return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

std::string ExtractFilePath(std::string_view path) {
  std::size_t at = path.rfind('/');
  // Keeps the trailing slash, so this result followed by ExtractFileName gives the original path
  // again.
  return at == std::string_view::npos ? "" : std::string(path.substr(0, at + 1));
}

std::string ExtractFileDir(std::string_view path) {
  std::size_t at = path.rfind('/');
  if (at == std::string_view::npos) return "";
  return std::string(path.substr(0, at == 0 ? 1 : at));  // the root stays "/"
}

std::string ExtractFileExt(std::string_view path) {
  std::size_t slash = path.rfind('/');
  std::size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a directory name: "/a.b/c" has no extension. The result
  // includes the dot, and a name such as ".profile" counts as extension entirely.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return "";
  return std::string(path.substr(dot));
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
  std::string old = ExtractFileExt(path);
  // ext is appended as given, so it must bring its own dot; an empty ext removes the old
  // extension, and a path without one just gains ext.
  return std::string(path.substr(0, path.size() - old.size())) + std::string(ext);
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
  std::string s(path);
  // An empty path becomes "/", which is the root and not the current directory.
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

bool FileExists(const std::string& path) {
  struct stat st;
  // stat follows symbolic links, so a link to a regular file counts. Directories and devices do
  // not, and any stat failure, such as a directory that may not be searched, also reads as false.
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
