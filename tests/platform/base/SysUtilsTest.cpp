// Text helpers: float text and patterns, number parsing, trimming and ASCII
// case, replace/position/copy, Format placeholders and their errors, file names.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>

#include <unistd.h>

#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/base/Variant.h"

namespace {

// Pins the exact strings and values that the text helpers give, so a change in rounding, blank
// handling or message wording shows up as a failed comparison. Larger groups of cases sit in row
// tables, walked by a loop inside one test or handed to a parameterised test, and the rest are
// single expectations. Parsers are checked through both their Try form, which reports failure by
// its result, and their raising form, whose EConvertError text is compared as well. The tests
// share no state, and the one that touches the disk creates and removes its own directory.
struct TFloatRow {
  double Value;
  const char* Text;
};

TEST(FloatText, FloatToStrUsesGeneralFormWith15Digits) {
  const double inf = std::numeric_limits<double>::infinity();
  // Fifteen significant digits hide binary noise: 0.1 + 0.2 is stored as 0.30000000000000004 and
  // prints as 0.3. They also set the switch to exponent form: 123456789012345 has 15 digits and
  // stays plain, while 1e15 needs 16 and becomes 1E15. At the small end 0.00001 is still plain and
  // 0.000001 is not.
  for (const TFloatRow& r : std::initializer_list<TFloatRow>{
           {0, "0"}, {1, "1"}, {-1.5, "-1.5"}, {0.1, "0.1"}, {0.1 + 0.2, "0.3"},
           {1.0 / 3, "0.333333333333333"}, {2.0 / 3, "0.666666666666667"},
           {123456789012345.0, "123456789012345"}, {1e15, "1E15"},
           {1234567890123456.0, "1.23456789012346E15"}, {0.00001, "0.00001"},
           {0.000001, "1E-6"}, {1.5e-7, "1.5E-7"}, {-1e20, "-1E20"}, {100, "100"},
           {12345.678, "12345.678"}, {0.1 + 0.7, "0.8"}, {inf, "INF"}, {-inf, "-INF"},
           {std::nan(""), "NAN"}}) {
    SCOPED_TRACE(r.Text);
    EXPECT_EQ(FloatToStr(r.Value), r.Text);
  }
  EXPECT_EQ(FloatToStrF(1234.5678, ffFixed, 15, 2), "1234.57");
  EXPECT_EQ(FloatToStrF(1234.5678, ffNumber, 15, 1), "1,234.6");
  // A negative value that rounds to zero loses its sign, so no "-0.00" reaches the reader.
  EXPECT_EQ(FloatToStrF(-0.001, ffFixed, 15, 2), "0.00");
  // For ffExponent the first number counts significant digits (1.2346 has five) and the second
  // gives the digits of the exponent.
  EXPECT_EQ(FloatToStrF(1234.5678, ffExponent, 5, 3), "1.2346E+003");
  // 0.1f widened to double is about 0.100000001490116, so the call must ask for 7 digits; 15 would
  // show the error of the float.
  EXPECT_EQ(FloatToStrF(0.1f, ffGeneral, 7, 0), "0.1");
}

struct TPatternRow {
  const char* Format;
  double Value;
  const char* Text;
};

// GoogleTest finds this overload by the argument's type and uses it to name the row in its output
// instead of dumping the struct's bytes.
void PrintTo(const TPatternRow& r, std::ostream* os) { *os << r.Format << " " << r.Value; }

class FormatFloatPatterns : public ::testing::TestWithParam<TPatternRow> {};

TEST_P(FormatFloatPatterns, Formats) {
  EXPECT_EQ(FormatFloat(GetParam().Format, GetParam().Value), GetParam().Text);
}

// Sections are parted by semicolons: positive, negative, zero. The value is rounded before the
// section is settled, so -0.00004 at four decimals prints "0" without the minus of the second
// section. Halves go away from zero in decimal terms: 2.675 is stored slightly below that value
// and still gives 2.68. An empty negative section falls back to the first one with a minus sign,
// and an empty pattern gives the general form.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatFloatPatterns,
    ::testing::Values(
        TPatternRow{",0.####;-,0.####", 1234.5, "1,234.5"},
        TPatternRow{",0.####;-,0.####", -1234.5, "-1,234.5"},
        TPatternRow{",0.####;-,0.####", 0, "0"},
        TPatternRow{",0.####;-,0.####", -0.00004, "0"},
        TPatternRow{",0.####;-,0.####", 1234567.12345, "1,234,567.1235"},
        TPatternRow{",0.####;-,0.####", 0.5, "0.5"},
        TPatternRow{",0.00;-,0.00", 1234.5, "1,234.50"},
        TPatternRow{",0.00;-,0.00", -0.005, "-0.01"},
        TPatternRow{",0.00;-,0.00", -0.004, "0.00"},
        TPatternRow{",0.00;-,0.00", 999.995, "1,000.00"},
        TPatternRow{",0.00;-,0.00", 123456789012.34, "123,456,789,012.34"},
        TPatternRow{"0.00", 2.675, "2.68"},
        TPatternRow{"0.00", -3.14159, "-3.14"},
        TPatternRow{"0.00", 0.5, "0.50"},
        TPatternRow{"0", 2.5, "3"},
        TPatternRow{"0", 1.4, "1"},
        TPatternRow{"0", -0.4, "0"},
        TPatternRow{"0", -1.5, "-2"},
        TPatternRow{"0", 1e20, "100000000000000000000"},
        TPatternRow{"#,##0.00", 1234.5, "1,234.50"},
        TPatternRow{"000", 7, "007"},
        TPatternRow{"0.00 元", 3.14159, "3.14 元"},
        TPatternRow{"'#'0", 5, "#5"},
        TPatternRow{"0.00;(0.00);'zero'", -1.5, "(1.50)"},
        TPatternRow{"0.00;(0.00);'zero'", 0, "zero"},
        TPatternRow{"0.00;;'zero'", -1.5, "-1.50"},
        TPatternRow{"", 0.1, "0.1"}));

// Value counts only in rows with Ok set; the others carry 0 as a filler.
struct TParseFloatRow {
  const char* Text;
  bool Ok;
  double Value;
};

TEST(FloatText, TryStrToFloatTakesThePlatformsNumbers) {
  // The two range ends differ: 1e-400 underflows to 0 and succeeds, while 1e400 overflows and is
  // refused.
  for (const TParseFloatRow& r : std::initializer_list<TParseFloatRow>{
           {" 1.5 ", true, 1.5}, {"1e3", true, 1000}, {"-.5", true, -0.5}, {"5.", true, 5},
           {"+2", true, 2}, {"1.5E-2", true, 0.015}, {"1e-400", true, 0}, {"1,000", false, 0},
           {"", false, 0}, {" ", false, 0}, {"abc", false, 0}, {"1e", false, 0}, {"inf", false, 0},
           {"nan", false, 0}, {"0x10", false, 0}, {"1e400", false, 0}, {"1.5.2", false, 0},
           {".", false, 0}, {"1 2", false, 0}, {"--1", false, 0}}) {
    SCOPED_TRACE(r.Text);
    // The marker -99 proves that a failed parse leaves the caller's variable untouched.
    double v = -99;
    ASSERT_EQ(TryStrToFloat(r.Text, v), r.Ok);
    EXPECT_EQ(v, r.Ok ? r.Value : -99);
  }
  EXPECT_EQ(StrToFloatDef("x", 2.5), 2.5);
  try {
    StrToFloat("1,5");
    // FAIL records the failure and returns without throwing an EConvertError, so the handler below
    // cannot mistake a missing exception for the expected one.
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'1,5' is not a valid floating point value");
  }
}

TEST(IntegerText, StrToIntAcceptsDecimalAndHex) {
  struct Row { const char* Text; bool Ok; int Value; };
  // Unlike the float parser, this one takes a leading blank but not a trailing one. Hex text fills
  // the 32-bit pattern, so $FFFFFFFF is -1, whereas decimal 2147483648 is one past the maximum and
  // fails.
  for (const Row& r : std::initializer_list<Row>{
           {"42", true, 42}, {" 42", true, 42}, {"+7", true, 7}, {"-2147483648", true, INT32_MIN},
           {"$FF", true, 255}, {"0x1f", true, 31}, {"$FFFFFFFF", true, -1}, {"42 ", false, 0},
           {"2147483648", false, 0}, {"", false, 0}, {"1.0", false, 0}, {"abc", false, 0},
           {"-", false, 0}, {"$", false, 0}}) {
    SCOPED_TRACE(r.Text);
    int v = -99;
    ASSERT_EQ(TryStrToInt(r.Text, v), r.Ok);
    EXPECT_EQ(v, r.Ok ? r.Value : -99);
    EXPECT_EQ(StrToIntDef(r.Text, -5), r.Ok ? r.Value : -5);
  }
  std::int64_t big;
  EXPECT_TRUE(TryStrToInt64("9223372036854775807", big));
  EXPECT_EQ(big, INT64_MAX);
  // The minimum has a magnitude one larger than INT64_MAX, so a parser that builds the positive
  // number first and then negates it would overflow here.
  EXPECT_TRUE(TryStrToInt64("-9223372036854775808", big));
  EXPECT_EQ(big, INT64_MIN);
  EXPECT_FALSE(TryStrToInt64("9223372036854775808", big));
  try {
    StrToInt("x1");
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'x1' is not a valid integer value");
  }
  EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  // The second argument is a minimum width: it pads 255 to 00FF but never cuts the eight digits of
  // a negative int.
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
  // The cast selects the 64-bit width, which turns the same -1 into sixteen digits.
  EXPECT_EQ(IntToHex(std::int64_t(-1), 0), "FFFFFFFFFFFFFFFF");
}

TEST(Text, TrimAndAsciiCase) {
  // Control characters such as \x01 are trimmed along with the usual blanks, while the inner space
  // stays.
  EXPECT_EQ(Trim(" \t\r\n a b \x01"), "a b");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a \n"), "  a");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("　中　"), "　中　");  // an ideographic space is not a blank byte
  // The text needs a named string that outlives the view; a view of a temporary would dangle.
  // Space, tab and space come before the key, hence the offset of 3 checked below.
  const std::string padded = " \t key \n";
  const std::string_view inner = TrimView(padded);
  EXPECT_EQ(inner, "key");
  EXPECT_EQ(inner.data(), padded.data() + 3);  // a view into the text, not a copy
  EXPECT_TRUE(TrimView(" \r\n").empty());
  EXPECT_EQ(UpperCase("abc中Äz_"), "ABC中ÄZ_");  // only a-z change
  EXPECT_EQ(LowerCase("ABC中ÄZ"), "abc中Äz");
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  EXPECT_EQ(CompareText("Hello", "hELLO"), 0);
  // The underscore is 0x5F, between 'A' (0x41) and 'a' (0x61), so folding to lower case instead
  // would reverse this result.
  EXPECT_LT(CompareText("a", "_"), 0);  // letters compare as upper case
  EXPECT_LT(CompareText("ab", "abc"), 0);
  EXPECT_TRUE(SameText("Fund", "FUND"));
  EXPECT_FALSE(SameText("Fund", "Funds"));
  EXPECT_TRUE(StartsText("ctrl+", "Ctrl+F"));
  EXPECT_TRUE(StartsText("", "x"));
  EXPECT_FALSE(StartsText("Ctrl+F", "ctrl+"));  // longer than the text
  EXPECT_FALSE(StartsText("中", "Ｚ中"));
  EXPECT_GT(CompareStr("a", "B"), 0);
  EXPECT_EQ(CompareStr("x", "x"), 0);
}

TEST(Text, ReplacePosAndCopy) {
  struct Row { const char* S; const char* Old; const char* New; TReplaceFlags Flags; const char* Out; };
  // The scan runs left to right without overlap, so "aaa" with "aa" replaced gives "ba". Inserted
  // text is not searched again, or replacing "a" by "aa" would never end. An empty search text
  // returns the input unchanged.
  for (const Row& r : std::initializer_list<Row>{
           {"aXbxcx", "x", "-", 0, "aXb-cx"},
           {"aXbxcx", "x", "-", rfReplaceAll, "aXb-c-"},
           {"aXbxcx", "x", "-", rfIgnoreCase, "a-bxcx"},
           {"aXbxcx", "x", "-", rfReplaceAll | rfIgnoreCase, "a-b-c-"},
           {"abc", "", "-", rfReplaceAll, "abc"},
           {"aaa", "aa", "b", rfReplaceAll, "ba"},
           {"aa", "a", "aa", rfReplaceAll, "aaaa"},
           {"中文中", "中", "z", rfReplaceAll, "z文z"}}) {
    SCOPED_TRACE(testing::Message() << r.S << " " << r.Old << " " << r.Flags);
    EXPECT_EQ(StringReplace(r.S, r.Old, r.New, r.Flags), r.Out);
  }
  // Positions count from 1, which leaves 0 free to mean not found; an empty search text also gives
  // 0.
  EXPECT_EQ(Pos("b", "abc"), 2u);
  EXPECT_EQ(Pos("", "abc"), 0u);
  EXPECT_EQ(Pos("x", "abc"), 0u);
  EXPECT_EQ(Pos("a", "aba", 2), 3u);
  EXPECT_EQ(Pos("a", "aba", 4), 0u);
  EXPECT_EQ(Copy("abcdef", 2, 3), "bcd");
  // A start of 0 is treated as 1 and the count is kept, so two characters come back rather than
  // one.
  EXPECT_EQ(Copy("abcdef", 0, 2), "ab");
  EXPECT_EQ(Copy("abcdef", 5, 100), "ef");
  EXPECT_EQ(Copy("abcdef", 7, 1), "");
  EXPECT_EQ(Copy("abcdef", 2, -1), "");
}

TEST(Text, FormatPlaceholders) {
  EXPECT_EQ(Format("%s-%d", {"a", 5}), "a-5");
  EXPECT_EQ(Format("GlobalMemoryVariantOf%d", {123456}), "GlobalMemoryVariantOf123456");
  EXPECT_EQ(Format("%5d|%-5s|", {42, "ab"}), "   42|ab   |");
  EXPECT_EQ(Format("%.3d %d", {7, -7}), "007 -7");
  EXPECT_EQ(Format("%x %.4x", {255, 10}), "FF 000A");
  // %f without a precision shows two decimals, and %n adds the thousands separators.
  EXPECT_EQ(Format("%.2f|%f|%n", {3.14159, 2.0, 1234567.891}), "3.14|2.00|1,234,567.89");
  EXPECT_EQ(Format("100%% %s", {"done"}), "100% done");
  // An explicit index also moves the running position: after %0:s the plain %s takes argument 1,
  // which is "b".
  EXPECT_EQ(Format("%1:s %0:s %s", {"a", "b"}), "b a b");
  EXPECT_EQ(Format("%d", {std::int64_t(1) << 40}), "1099511627776");
  EXPECT_EQ(Format("no args", {}), "no args");
  // Arguments are not converted to suit a placeholder: %f refuses an integer and %s a number. The
  // other rows cover too few arguments, an unknown letter, a lone percent sign at the end and a
  // precision without digits.
  for (auto [fmt, args] : {std::pair<const char*, std::vector<Variant>>{"%d", {Variant("x")}},
                           {"%s", {Variant(5)}},
                           {"%d %d", {Variant(1)}},
                           {"%f", {Variant(1)}},
                           {"%q", {Variant(1)}},
                           {"abc%", {}},
                           {"%.s", {Variant("x")}}}) {
    SCOPED_TRACE(fmt);
    try {
      Format(fmt, args);
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "Format '" + std::string(fmt) + "' invalid or incompatible with argument");
    }
  }
}

TEST(Text, BooleansAndQuotes) {
  EXPECT_EQ(BoolToStr(true), "-1");
  EXPECT_EQ(BoolToStr(false), "0");
  EXPECT_EQ(BoolToStr(true, true), "True");
  bool b = false;
  // The expected values alternate from the initial false, so a call that reported success without
  // writing b would fail.
  EXPECT_TRUE(TryStrToBool("TRUE", b) && b);
  EXPECT_TRUE(TryStrToBool("0", b) && !b);
  EXPECT_TRUE(TryStrToBool("-1", b) && b);
  EXPECT_FALSE(TryStrToBool("yes", b));
  EXPECT_THROW(StrToBool("yes"), EConvertError);
  EXPECT_EQ(QuotedStr("O'Neil"), "'O''Neil'");
  EXPECT_EQ(QuotedStr(""), "''");
  EXPECT_EQ(AnsiQuotedStr("a\"b", '"'), "\"a\"\"b\"");
  // Reading stops at the closing quote and drops what follows; text that does not start with the
  // quote comes back unchanged.
  EXPECT_EQ(AnsiDequotedStr("'O''Neil' x", '\''), "O'Neil");
  EXPECT_EQ(AnsiDequotedStr("plain", '\''), "plain");
}

TEST(FileNames, PartsOfAPath) {
  EXPECT_EQ(ExtractFileName("/a/b/c.txt"), "c.txt");
  EXPECT_EQ(ExtractFileName("c.txt"), "c.txt");
  EXPECT_EQ(ExtractFilePath("/a/b/c.txt"), "/a/b/");
  EXPECT_EQ(ExtractFilePath("c.txt"), "");
  EXPECT_EQ(ExtractFileDir("/a/b/c.txt"), "/a/b");
  // The root keeps its slash, since cutting it would leave an empty directory.
  EXPECT_EQ(ExtractFileDir("/c.txt"), "/");
  // A dot in a directory name starts no extension; ChangeFileExt below must respect the same limit
  // with kv.d.
  EXPECT_EQ(ExtractFileExt("/a/b.d/c"), "");
  EXPECT_EQ(ExtractFileExt("/a/b/c.tar.gz"), ".gz");
  EXPECT_EQ(ChangeFileExt("/opt/kv/kvhost", ".ini"), "/opt/kv/kvhost.ini");
  EXPECT_EQ(ChangeFileExt("/opt/kv.d/host.bin", ".ini"), "/opt/kv.d/host.ini");
  EXPECT_EQ(ChangeFileExt("a.txt", ""), "a");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp"), "/tmp/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp/"), "/tmp/");
}

TEST(FileNames, FileExistsSeesRegularFilesOnly) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's directory.
  fs::path dir = fs::temp_directory_path() / ("kvbase-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path file = dir / "x.ini";
  std::FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_TRUE(FileExists(file.string()));
  EXPECT_FALSE(FileExists(dir.string()));
  EXPECT_TRUE(DirectoryExists(dir.string()));
  EXPECT_FALSE(FileExists((dir / "missing").string()));
  EXPECT_FALSE(FileExists(""));
  fs::remove_all(dir);
  EXPECT_FALSE(FileExists(file.string()));
}

}  // namespace
