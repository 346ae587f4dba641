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
#include "platform/base/SysUtils.h"
#include "platform/data/ColumnDef.h"

namespace kv_data {

// Day number of a civil date as TDateTime counts days (0 = 1899-12-30).
std::int64_t DayNumber(int Year, int Month, int Day);
// Civil date of a day number.
void CivilDate(std::int64_t DayNumber, int& Year, int& Month, int& Day);
// A TDateTime from a day number and milliseconds into the day (negative day
// numbers keep a positive time of day, as the platform's dates do).
TDateTime MakeDateTime(std::int64_t DayNumber, std::int64_t MsOfDay);
// Day number and milliseconds into the day, rounded to the millisecond.
void SplitDateTime(TDateTime Value, std::int64_t& DayNumber, std::int64_t& MsOfDay);

// "yyyy-mm-ddThh:nn:ss" (".zzz" added when there are milliseconds); a date
// column (adDBDate) gets "yyyy-mm-dd" and a time column (adDBTime) "hh:nn:ss".
void AppendXmlDateTime(std::string& Out, TDateTime Value, TDataTypeEnum Type);
// Reads "yyyy-mm-dd", "yyyy-mm-ddThh:nn[:ss[.f…]]" (a blank for the T too) and
// "hh:nn[:ss[.f…]]"; false for anything else or an impossible date.
bool ParseXmlDateTime(std::string_view Text, TDateTime& Out);
// Dates in filter literals: the forms above, "yyyy/mm/dd" and the US form
// "m/d/yyyy" (two-digit years allowed), each with an optional time and AM/PM.
bool ParseLiteralDateTime(std::string_view Text, TDateTime& Out);

// Strings compare without regard to case as CompareText and SameText of
// SysUtils do: a–z upper-cased, other bytes (Chinese text included) as they are.
// "like": '*' and '%' stand for any run of characters (also none); "[c]"
// (one byte between brackets) is the byte c itself, so "[*]", "[%]" and "[[]"
// match those characters; every other character matches itself (folded when ci).
bool LikeMatch(std::string_view Text, std::string_view Pattern, bool Ci);
// Hash of a byte string, folded when ci (same hash for texts SameText calls equal).
std::uint64_t HashText(std::string_view S, bool Ci);
inline std::uint64_t HashMix(std::uint64_t H, std::uint64_t V) {
  V *= 0x9E3779B97F4A7C15ULL;
  V ^= V >> 29;
  H ^= V + 0x632BE59BD9B4E019ULL + (H << 6) + (H >> 2);
  return H;
}

// Whole decimal integers with an optional sign; false on anything else or overflow.
bool ParseInt64(std::string_view Text, std::int64_t& Out);
// Invariant floating-point text ("1.5", "-2e3", "inf" refused); false otherwise.
bool ParseDouble(std::string_view Text, double& Out);
// Shortest text that reads back as the same double.
void AppendDouble(std::string& Out, double V);
void AppendFloat(std::string& Out, float V);
void AppendInt64(std::string& Out, std::int64_t V);
// Currency (ten-thousandths) in plain notation, trailing zeros dropped: "12.5", "-0.0001".
void AppendCurrency(std::string& Out, std::int64_t TenThousandths);
// Plain-notation number text ("-12.50", "3") into ten-thousandths, rounded
// half to even beyond 4 places; false when not a number or out of range.
bool ParseCurrency(std::string_view Text, std::int64_t& Out);

}  // namespace kv_data
