// Text helpers of the platform's system unit: trimming, ASCII case, search and
// replace, 1-based positions, integer and float conversion and formatting,
// Format with %s/%d style placeholders, file names. Strings are UTF-8 bytes;
// positions and lengths count bytes, as the platform's narrow strings do.
// Numbers are always read and written with '.' as decimal point.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class Variant;

// ---- trimming and case --------------------------------------------------------

// Blanks and control characters (bytes up to ' ') removed from both ends / one end.
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
// Trim without a copy: the part of s between its blanks (empty when s is all blanks).
std::string_view TrimView(std::string_view s);
// Only a–z / A–Z change; every other byte (also of multi-byte characters) stays.
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
// One byte upper-cased the same way (a–z only).
inline char UpCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
inline char LoCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
// ASCII case-insensitive comparison, letters compared as upper case: <0, 0, >0.
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);
// Whether text begins with subText, compared as SameText does; true for an empty subText.
bool StartsText(std::string_view subText, std::string_view text);
// Byte-wise comparison: <0, 0, >0.
int CompareStr(std::string_view a, std::string_view b);

// ---- search and replace -------------------------------------------------------

enum TReplaceFlag : unsigned { rfReplaceAll = 1, rfIgnoreCase = 2 };
using TReplaceFlags = unsigned;  // rfReplaceAll | rfIgnoreCase

// Replaces the first (or every, with rfReplaceAll) occurrence of oldPattern,
// left to right without rescanning replaced text; an empty pattern changes nothing.
std::string StringReplace(std::string_view s, std::string_view oldPattern,
                          std::string_view newPattern, TReplaceFlags flags = 0);
// 1-based position of sub in s at or after offset, 0 when absent or sub is empty.
std::size_t Pos(std::string_view sub, std::string_view s, std::size_t offset = 1);
// count bytes from the 1-based index; an index below 1 counts as 1, a range past
// the end is cut, a negative count gives "".
std::string Copy(std::string_view s, std::ptrdiff_t index, std::ptrdiff_t count);

// ---- integers -----------------------------------------------------------------

std::string IntToStr(std::int64_t v);
// Leading blanks, a sign, decimal digits or hex after '$' or "0x"; nothing after.
bool TryStrToInt(std::string_view s, int& out);
bool TryStrToInt64(std::string_view s, std::int64_t& out);
int StrToInt(std::string_view s);  // EConvertError "'x' is not a valid integer value"
std::int64_t StrToInt64(std::string_view s);
int StrToIntDef(std::string_view s, int def);
std::int64_t StrToInt64Def(std::string_view s, std::int64_t def);
// Upper-case hex with at least digits digits; a negative int shows its 32-bit pattern.
std::string IntToHex(int v, int digits);
std::string IntToHex(std::int64_t v, int digits);

// ---- floats -------------------------------------------------------------------

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// General format with 15 significant digits: no trailing zeros, fixed notation
// unless the value has more than 15 whole digits or is below 0.00001 ("1E20",
// "1.5E-7"); "NAN", "INF", "-INF" for the special values.
std::string FloatToStr(double v);
// ffGeneral (digits = least exponent digits), ffExponent ("1.2346E+003" with
// digits exponent digits), ffFixed / ffNumber / ffCurrency (digits places;
// ffNumber and ffCurrency group thousands, no currency sign). Values with more
// whole digits than precision fall back to the exponent form.
std::string FloatToStrF(double v, TFloatFormat format, int precision, int digits);
// Blanks around the number allowed, a sign, digits with an optional '.' and an
// optional exponent ("1.5e3"); thousands separators, "INF" and "NAN" are not
// numbers. Out of range answers false; below the smallest double gives 0.
bool TryStrToFloat(std::string_view s, double& out);
double StrToFloat(std::string_view s);  // EConvertError "'x' is not a valid floating point value"
double StrToFloatDef(std::string_view s, double def);
// Patterns of '0' (digit), '#' (optional digit), '.' (decimal point), ','
// (group thousands), quoted literals and other characters copied in place;
// up to three sections "positive;negative;zero". A negative value uses the
// negative section without a minus sign, or the first section with one; a
// value that rounds to zero uses the zero section or the first section.
// An empty format is FloatToStr.
std::string FormatFloat(std::string_view format, double v);

// ---- Format -------------------------------------------------------------------

// Placeholders %[index:][-][width][.precision]type with type d (integer), u,
// x (hex), s (text), f, n, e, g (floats; precision 2 for f and n), and %% for
// a percent sign. Each placeholder takes the next argument; an argument of the
// wrong kind, too few arguments or a bad placeholder raise EConvertError
// "Format 'fmt' invalid or incompatible with argument".
std::string Format(std::string_view fmt, std::initializer_list<Variant> args);
std::string Format(std::string_view fmt, const std::vector<Variant>& args);

// ---- Booleans and quoting -------------------------------------------------------

// "True"/"False" with useBoolStrs, else "-1"/"0" as the platform does.
std::string BoolToStr(bool b, bool useBoolStrs = false);
// "True"/"False" in any case or a number (not 0 is True).
bool TryStrToBool(std::string_view s, bool& out);
bool StrToBool(std::string_view s);  // EConvertError "'x' is not a valid boolean value"
// s in single quotes with inner quotes doubled: O'Neil -> 'O''Neil'.
std::string QuotedStr(std::string_view s);
std::string AnsiQuotedStr(std::string_view s, char quote);
// The text inside leading quote characters with doubled quotes undone, up to the
// closing quote; s unchanged when it does not start with the quote.
std::string AnsiDequotedStr(std::string_view s, char quote);

// ---- file names ---------------------------------------------------------------

// '/' separates folders. ExtractFilePath keeps the trailing '/', ExtractFileDir drops it.
std::string ExtractFileName(std::string_view path);
std::string ExtractFilePath(std::string_view path);
std::string ExtractFileDir(std::string_view path);
// Extension with its dot (".ini"), "" when the name has none.
std::string ExtractFileExt(std::string_view path);
// Replaces (or adds) the extension of the file name; ext includes the dot.
std::string ChangeFileExt(std::string_view path, std::string_view ext);
std::string IncludeTrailingPathDelimiter(std::string_view path);
// Whether a regular file (not a folder) exists at path.
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
