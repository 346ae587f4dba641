// Text helpers of the data layer: dates as the XML format and filter literals
// write them, the case folding of the recordsets' string comparisons, the
// wildcard match of "like", and number parsing without locale. Kept apart from
// the platform's general formatting so that a load of a million rows does not
// pay for format strings.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/DateTime.h"
#include "platform/data/ColumnDef.h"

namespace kvdata {

// Day number of a civil date as TDateTime counts days (0 = 1899-12-30).
std::int64_t DayNumber(int year, int month, int day);
// Civil date of a day number.
void CivilDate(std::int64_t dayNumber, int& year, int& month, int& day);
// A TDateTime from a day number and milliseconds into the day (negative day
// numbers keep a positive time of day, as the platform's dates do).
TDateTime MakeDateTime(std::int64_t dayNumber, std::int64_t msOfDay);
// Day number and milliseconds into the day, rounded to the millisecond.
void SplitDateTime(TDateTime value, std::int64_t& dayNumber, std::int64_t& msOfDay);

// "yyyy-mm-ddThh:nn:ss" (".zzz" added when there are milliseconds); a date
// column (adDBDate) gets "yyyy-mm-dd" and a time column (adDBTime) "hh:nn:ss".
void AppendXmlDateTime(std::string& out, TDateTime value, TDataTypeEnum type);
// Reads "yyyy-mm-dd", "yyyy-mm-ddThh:nn[:ss[.f…]]" (a blank for the T too) and
// "hh:nn[:ss[.f…]]"; false for anything else or an impossible date.
bool ParseXmlDateTime(std::string_view text, TDateTime& out);
// Dates in filter literals: the forms above, "yyyy/mm/dd" and the US form
// "m/d/yyyy" (two-digit years allowed), each with an optional time and AM/PM.
bool ParseLiteralDateTime(std::string_view text, TDateTime& out);

// Upper-cases a–z only; the recordsets compare strings that way when they
// compare without regard to case (other bytes, Chinese text included, compare as they are).
inline unsigned char FoldAscii(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }
// Three-way comparison of byte strings, folded when ci.
int CompareText(std::string_view a, std::string_view b, bool ci);
bool SameText(std::string_view a, std::string_view b, bool ci);
// "like": '*' and '%' stand for any run of characters (also none); every
// other character matches itself (folded when ci).
bool LikeMatch(std::string_view text, std::string_view pattern, bool ci);
// Hash of a byte string, folded when ci (same hash for texts SameText calls equal).
std::uint64_t HashText(std::string_view s, bool ci);
inline std::uint64_t HashMix(std::uint64_t h, std::uint64_t v) {
  v *= 0x9E3779B97F4A7C15ULL;
  v ^= v >> 29;
  h ^= v + 0x632BE59BD9B4E019ULL + (h << 6) + (h >> 2);
  return h;
}

// Whole decimal integers with an optional sign; false on anything else or overflow.
bool ParseInt64(std::string_view text, std::int64_t& out);
// Invariant floating-point text ("1.5", "-2e3", "inf" refused); false otherwise.
bool ParseDouble(std::string_view text, double& out);
// Shortest text that reads back as the same double.
void AppendDouble(std::string& out, double v);
void AppendFloat(std::string& out, float v);
void AppendInt64(std::string& out, std::int64_t v);
// Currency (ten-thousandths) in plain notation, trailing zeros dropped: "12.5", "-0.0001".
void AppendCurrency(std::string& out, std::int64_t tenThousandths);
// Plain-notation number text ("-12.50", "3") into ten-thousandths, rounded
// half to even beyond 4 places; false when not a number or out of range.
bool ParseCurrency(std::string_view text, std::int64_t& out);

std::string_view TrimBlanks(std::string_view s);

}  // namespace kvdata
