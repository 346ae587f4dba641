// Variant conversions (a table of source × target with the expected value or
// failure), comparisons across kinds, arrays with bounds and copy semantics.
#include <gtest/gtest.h>

#include <optional>

#include "platform/base/Exceptions.h"
#include "platform/base/Variant.h"

namespace {

// Checks how Variant values convert, compare and copy. Two parameterised tests take their rows
// from tables: one converts a value with AsType and expects a result or a certain exception, the
// other relates two values and expects an ordering or a cast error. Separate tests cover what a
// table cannot show well: error texts, numeric type codes, array bounds and the independence of
// copies. Decimal values are built from text, so they hold exactly the digits written, without
// passing through a double. The table tests lean on VarSameValue, which compares across kinds, so
// type and value are checked separately.
TDecimal D(const char* s) { return TDecimal::FromString(s); }

// fCast stands for a value with no meaning in the target type, fOverflow for a number that has one
// but does not fit: "abc" to Double is the first, 70000 to Smallint the second.
enum TFail { fNone, fCast, fOverflow };

// Name becomes part of the GoogleTest test name, so it has to be unique in the table and free of
// spaces and punctuation. Fail comes last with a default, which lets successful rows leave it out.
struct TConvRow {
  const char* Name;
  Variant From;
  TVarType To;
  Variant Expected;  // ignored when a failure is expected
  TFail Fail = fNone;
};

// Without this overload a failing row would be printed as the raw bytes of the struct.
void PrintTo(const TConvRow& r, std::ostream* os) { *os << r.Name; }

class VariantConversion : public ::testing::TestWithParam<TConvRow> {};

// Each row runs as a test of its own, so one wrong conversion does not hide the results of the
// rest.
TEST_P(VariantConversion, AsTypeGivesTheValueOrFails) {
  const TConvRow& r = GetParam();
  switch (r.Fail) {
    case fCast:
      EXPECT_THROW(r.From.AsType(r.To), EVariantTypeCastError);
      break;
    case fOverflow:
      EXPECT_THROW(r.From.AsType(r.To), EVariantOverflowError);
      break;
    case fNone: {
      Variant got = r.From.AsType(r.To);
      // Asking for varVariant means keep the value as it is, so the result has the source's type;
      // that is how Null passes through unharmed.
      EXPECT_EQ(got.VarType(), r.To == varVariant ? r.From.VarType() : r.To);
      // This comparison looks across kinds, so an Integer 0 would match a Double 0.0; the type
      // check above catches a result of the wrong kind.
      EXPECT_TRUE(VarSameValue(got, r.Expected))
          << VarToStr(got) << " expected " << VarToStr(r.Expected);
      // For text the exact spelling counts, and VarToStr has to agree with AsType. The two part
      // ways on Null, which VarToStr turns into an empty string, but that row expects a cast error
      // and does not get here.
      if (r.To == varString) {
        EXPECT_EQ(got.AsString(), r.Expected.AsString());
        EXPECT_EQ(VarToStr(r.From), r.Expected.AsString());
      }
    }
  }
}

// A date is a count of days, 45382 for this one, with the time of day as the fraction; adding
// EncodeTime therefore gives the same day at 10:30.
const TDateTime kMar31 = EncodeDate(2024, 3, 31);

// Conversion to an integer rounds halves to the even neighbour: 2.5 gives 2, 3.5 gives 4 and
// currency 12.5 gives 12. This differs from FormatFloat, which rounds halves away from zero.
// Currency is held as an integer scaled by 10000, so 2.5 is raw 25000 and 1.23456 becomes raw
// 12346. A double reaches Decimal by its short decimal form, 2.675, not by its longer binary
// expansion. Empty converts to a zero value of the target, while Null refuses the concrete types
// tried here.
INSTANTIATE_TEST_SUITE_P(
    Table, VariantConversion,
    ::testing::Values(
        TConvRow{"EmptyToInteger", Variant(), varInteger, Variant(0)},
        TConvRow{"EmptyToString", Variant(), varString, Variant("")},
        TConvRow{"EmptyToBoolean", Variant(), varBoolean, Variant(false)},
        TConvRow{"EmptyToDouble", Variant(), varDouble, Variant(0.0)},
        TConvRow{"NullToString", Null(), varString, {}, fCast},
        TConvRow{"NullToInteger", Null(), varInteger, {}, fCast},
        TConvRow{"NullToEmpty", Null(), varEmpty, {}, fCast},
        TConvRow{"NullToVariant", Null(), varVariant, Null()},
        TConvRow{"TrueToInteger", Variant(true), varInteger, Variant(-1)},
        TConvRow{"TrueToString", Variant(true), varString, Variant("True")},
        TConvRow{"FalseToString", Variant(false), varString, Variant("False")},
        TConvRow{"TrueToDouble", Variant(true), varDouble, Variant(-1.0)},
        TConvRow{"IntegerToString", Variant(-42), varString, Variant("-42")},
        TConvRow{"IntegerToBoolean", Variant(7), varBoolean, Variant(true)},
        TConvRow{"IntegerToSmallint", Variant(42), varSmallint, Variant::FromSmallint(42)},
        TConvRow{"IntegerTooBigForSmallint", Variant(70000), varSmallint, {}, fOverflow},
        TConvRow{"NegativeToByte", Variant(-1), varByte, {}, fOverflow},
        TConvRow{"Int64TooBigForInteger", Variant(std::int64_t(1) << 40), varInteger, {}, fOverflow},
        TConvRow{"Int64ToString", Variant(std::int64_t(1) << 40), varString, Variant("1099511627776")},
        TConvRow{"DoubleHalfToEvenDown", Variant(2.5), varInteger, Variant(2)},
        TConvRow{"DoubleHalfToEvenUp", Variant(3.5), varInteger, Variant(4)},
        TConvRow{"NegativeDoubleHalf", Variant(-2.5), varInteger, Variant(-2)},
        TConvRow{"DoubleTooBigForInteger", Variant(1e20), varInteger, {}, fOverflow},
        TConvRow{"DoubleToString", Variant(0.1), varString, Variant("0.1")},
        TConvRow{"BigDoubleToString", Variant(1e20), varString, Variant("1E20")},
        TConvRow{"DoubleToCurrency", Variant(2.5), varCurrency, Variant(TCurrency::FromRaw(25000))},
        TConvRow{"DoubleToDecimal", Variant(2.675), varDecimal, Variant(D("2.675"))},
        TConvRow{"StringToInteger", Variant("12"), varInteger, Variant(12)},
        TConvRow{"FloatStringToInteger", Variant("2.5"), varInteger, Variant(2)},
        TConvRow{"StringToDouble", Variant(" 12.5 "), varDouble, Variant(12.5)},
        TConvRow{"ThousandsAreNotANumber", Variant("1,000"), varDouble, {}, fCast},
        TConvRow{"TextIsNotADouble", Variant("abc"), varDouble, {}, fCast},
        TConvRow{"EmptyStringIsNotAnInteger", Variant(""), varInteger, {}, fCast},
        TConvRow{"StringTrueToBoolean", Variant("true"), varBoolean, Variant(true)},
        TConvRow{"StringZeroToBoolean", Variant("0"), varBoolean, Variant(false)},
        TConvRow{"StringYesIsNotBoolean", Variant("yes"), varBoolean, {}, fCast},
        TConvRow{"StringToDate", Variant("2024-03-31"), varDate, Variant::FromDate(kMar31)},
        TConvRow{"BadStringToDate", Variant("2024-02-30"), varDate, {}, fCast},
        TConvRow{"LongStringToDecimal", Variant("12345678901234567890.123456789"), varDecimal,
                 Variant(D("12345678901234567890.123456789"))},
        TConvRow{"DateToString", Variant::FromDate(kMar31), varString, Variant("2024-03-31")},
        TConvRow{"DateTimeToString", Variant::FromDate(kMar31 + EncodeTime(10, 30, 0, 0)), varString,
                 Variant("2024-03-31 10:30:00")},
        TConvRow{"DateToDouble", Variant::FromDate(kMar31), varDouble, Variant(45382.0)},
        TConvRow{"CurrencyToString", Variant(TCurrency::FromRaw(125000)), varString, Variant("12.5")},
        TConvRow{"CurrencyHalfToEven", Variant(TCurrency::FromRaw(125000)), varInteger, Variant(12)},
        TConvRow{"DecimalToString", Variant(D("1.50")), varString, Variant("1.5")},
        TConvRow{"DecimalToDouble", Variant(D("1.50")), varDouble, Variant(1.5)},
        TConvRow{"DecimalHalfToEven", Variant(D("2.50")), varInteger, Variant(2)},
        TConvRow{"DecimalToCurrency", Variant(D("1.23456")), varCurrency,
                 Variant(TCurrency::FromRaw(12346))},
        TConvRow{"DecimalTooBigForInt64", Variant(D("99999999999999999999")), varInt64, {}, fOverflow},
        TConvRow{"UInt64ToString", Variant::FromUInt64(UINT64_MAX), varString,
                 Variant("18446744073709551615")},
        TConvRow{"UInt64TooBigForInt64", Variant::FromUInt64(UINT64_MAX), varInt64, {}, fOverflow},
        TConvRow{"SingleToString", Variant::FromSingle(0.1f), varString, Variant("0.1")},
        TConvRow{"ArrayToString", VarArrayOf({1, 2}), varString, {}, fCast}),
    [](const ::testing::TestParamInfo<TConvRow>& info) { return std::string(info.param.Name); });

TEST(Variant, ConversionErrorsNameBothTypes) {
  try {
    Variant("abc").AsDouble();
    FAIL() << "no error";
  } catch (const EVariantTypeCastError& e) {
    EXPECT_STREQ(e.what(), "Could not convert variant of type (String) into type (Double)");
  }
  try {
    // The element type defaults to Variant, and the error text names it after the word Array.
    VarArrayCreate(0, 1).AsString();
    FAIL() << "no error";
  } catch (const EVariantTypeCastError& e) {
    EXPECT_STREQ(e.what(), "Could not convert variant of type (Array Variant) into type (String)");
  }
  // Null raises when a number is asked of it, yet VarToStr quietly gives empty text, so the choice
  // of call decides whether a missing value is noticed.
  EXPECT_THROW(Null().AsInteger(), EVariantTypeCastError);
  EXPECT_EQ(VarToStr(Null()), "");
  EXPECT_EQ(VarToStrDef(Null(), "-"), "-");
  // Empty takes the default just as Null does, but a real 0 is a value and prints as "0".
  EXPECT_EQ(VarToStrDef(Variant(), "-"), "-");
  EXPECT_EQ(VarToStrDef(Variant(0), "-"), "0");
}

TEST(Variant, TypeCodesAreThePlatformsOwn) {
  // The codes are compared with literal numbers because a check against the enum names would still
  // pass if the enum were renumbered.
  EXPECT_EQ(VarType(Variant()), 0);
  EXPECT_EQ(VarType(Null()), 1);
  EXPECT_EQ(VarType(Variant(1)), 3);
  EXPECT_EQ(VarType(Variant(1.0)), 5);
  EXPECT_EQ(VarType(Variant(TCurrency())), 6);
  EXPECT_EQ(VarType(Variant::FromDate(0)), 7);
  EXPECT_EQ(VarType(Variant(true)), 11);
  EXPECT_EQ(VarType(Variant(D("1"))), 14);
  EXPECT_EQ(VarType(Variant(std::int64_t(1))), 20);
  EXPECT_EQ(VarType(Variant("x")), 0x100);
  // An array's code joins the array flag with the code of its element type, here 0x2000 and 0x0C.
  EXPECT_EQ(VarType(VarArrayCreate(0, 1)), 0x200C);
  EXPECT_TRUE(VarIsNumeric(Variant(D("1"))));
  EXPECT_TRUE(VarIsNumeric(Variant(true)));  // Boolean is ordinal on the platform
  // The member function and the free VarIsNumeric disagree on Booleans, so one cannot stand in for
  // the other.
  EXPECT_FALSE(Variant(true).IsNumeric());
  EXPECT_FALSE(VarIsNumeric(Variant::FromDate(1)));
  EXPECT_FALSE(VarIsNumeric(Variant("1")));
  EXPECT_TRUE(VarIsStr(Variant::FromOleStr("x")));
  EXPECT_EQ(VarTypeAsText(varDecimal), "Decimal");
  EXPECT_EQ(VarTypeAsText(varArray | varInteger), "Array Integer");
}

// The relation is read from A to B. vrNotEqual marks pairs that differ without having an order,
// such as Null against 0 or two different arrays.
struct TCmpRow {
  const char* Name;
  Variant A, B;
  std::optional<TVariantRelationship> Expected;  // nullopt: the comparison raises
};

void PrintTo(const TCmpRow& r, std::ostream* os) { *os << r.Name; }

class VariantComparison : public ::testing::TestWithParam<TCmpRow> {};

TEST_P(VariantComparison, RelatesAcrossKinds) {
  const TCmpRow& r = GetParam();
  // On values that cannot be compared, VarCompareValue and the == operator raise, whereas
  // VarSameValue answers false; callers that must not throw depend on that difference.
  if (!r.Expected) {
    EXPECT_THROW(VarCompareValue(r.A, r.B), EVariantTypeCastError);
    EXPECT_THROW((void)(r.A == r.B), EVariantTypeCastError);
    EXPECT_FALSE(VarSameValue(r.A, r.B));
    return;
  }
  EXPECT_EQ(VarCompareValue(r.A, r.B), *r.Expected);
  bool equal = *r.Expected == TVariantRelationship::vrEqual;
  EXPECT_EQ(r.A == r.B, equal);
  EXPECT_EQ(r.B == r.A, equal);
  EXPECT_EQ(VarSameValue(r.A, r.B), equal);
  // The table has no vrGreaterThan row; that answer is covered by swapping the operands of the
  // less-than rows.
  if (*r.Expected == TVariantRelationship::vrLessThan) {
    EXPECT_EQ(VarCompareValue(r.B, r.A), TVariantRelationship::vrGreaterThan);
  }
}

using R = TVariantRelationship;
// 9007199254740992 is 2 to the 53rd, and the next integer has no double of its own, so comparing
// that pair through double would call them equal. A string next to a number is read as a number,
// making 9 less than "10", but two strings compare by bytes, making "10" less than "9". Empty
// behaves as 0 or as empty text depending on its partner, while Null equals only Null among these
// rows.
INSTANTIATE_TEST_SUITE_P(
    Table, VariantComparison,
    ::testing::Values(
        TCmpRow{"IntegerAndDouble", Variant(1), Variant(1.0), R::vrEqual},
        TCmpRow{"IntegerAndDecimal", Variant(1), Variant(D("1.00")), R::vrEqual},
        TCmpRow{"DecimalScales", Variant(D("1.50")), Variant(D("1.5")), R::vrEqual},
        TCmpRow{"CurrencyAndDouble", Variant(TCurrency::FromRaw(15000)), Variant(1.5), R::vrEqual},
        TCmpRow{"DecimalAndDouble", Variant(D("0.1")), Variant(0.1), R::vrEqual},
        TCmpRow{"ExactBeyondDouble", Variant(D("9007199254740992")),
                Variant(std::int64_t(9007199254740993)), R::vrLessThan},
        TCmpRow{"Int64AndInteger", Variant(std::int64_t(-5)), Variant(3), R::vrLessThan},
        TCmpRow{"NumericStringAndNumber", Variant(9), Variant("10"), R::vrLessThan},
        TCmpRow{"DecimalStringAndDecimal", Variant("1.10"), Variant(D("1.1")), R::vrEqual},
        TCmpRow{"TextAndNumberRaises", Variant("abc"), Variant(1), std::nullopt},
        TCmpRow{"StringsAreCaseSensitive", Variant("ABC"), Variant("abc"), R::vrLessThan},
        TCmpRow{"StringsByBytes", Variant("10"), Variant("9"), R::vrLessThan},
        TCmpRow{"NullAndNull", Null(), Null(), R::vrEqual},
        TCmpRow{"NullAndZero", Null(), Variant(0), R::vrNotEqual},
        TCmpRow{"NullAndEmpty", Null(), Variant(), R::vrNotEqual},
        TCmpRow{"EmptyAndZero", Variant(), Variant(0), R::vrEqual},
        TCmpRow{"EmptyAndEmptyString", Variant(), Variant(""), R::vrEqual},
        TCmpRow{"EmptyAndText", Variant(), Variant("x"), R::vrLessThan},
        TCmpRow{"TrueAndMinusOne", Variant(true), Variant(-1), R::vrEqual},
        TCmpRow{"FalseAndTrue", Variant(false), Variant(true), R::vrLessThan},
        TCmpRow{"DateAndText", Variant::FromDate(kMar31), Variant("2024-03-31"), R::vrEqual},
        TCmpRow{"DateAndNumber", Variant::FromDate(kMar31), Variant(45382), R::vrEqual},
        TCmpRow{"SameArrays", VarArrayOf({1, "a"}), VarArrayOf({1.0, "a"}), R::vrEqual},
        TCmpRow{"DifferentArrays", VarArrayOf({1, "a"}), VarArrayOf({1, "b"}), R::vrNotEqual},
        TCmpRow{"ArraysOfOtherBounds", VarArrayOf({1}), VarArrayOf({1, 1}), R::vrNotEqual},
        TCmpRow{"ArrayAndScalar", VarArrayOf({1}), Variant(1), R::vrNotEqual}),
    [](const ::testing::TestParamInfo<TCmpRow>& info) { return std::string(info.param.Name); });

TEST(VariantArray, BoundsAndElements) {
  Variant a = VarArrayCreate(0, 2);
  EXPECT_EQ(VarArrayLowBound(a), 0);
  EXPECT_EQ(VarArrayHighBound(a), 2);
  EXPECT_EQ(VarArrayDimCount(a), 1);
  // Fresh elements of a Variant array are Empty, while those of a typed array, as checked below,
  // start as zero of their type.
  EXPECT_TRUE(a[2].IsEmpty());
  a[0] = 3;
  a[1] = "x";
  EXPECT_EQ(a[0].AsInteger(), 3);
  EXPECT_EQ(a[1].AsString(), "x");
  EXPECT_THROW(a[3], EVariantError);
  EXPECT_THROW(a[-1], EVariantError);
  // The second argument is the dimension, counted from 1, and this array has just one.
  EXPECT_THROW(VarArrayHighBound(a, 2), EVariantError);

  // Indexes follow the declared bounds, not an offset from zero: 1 to 3 are valid here and 0
  // raises.
  Variant one = VarArrayCreate(1, 3, varInteger);
  EXPECT_EQ(one.VarType(), varArray | varInteger);
  EXPECT_EQ(one[1].VarType(), varInteger);
  EXPECT_EQ(one[3].AsInteger(), 0);
  EXPECT_THROW(one[0], EVariantError);

  // A high bound one below the low bound makes an array without elements; anything lower is
  // refused, as -2 shows.
  Variant none = VarArrayCreate(0, -1);
  EXPECT_EQ(VarArrayHighBound(none), -1);
  EXPECT_THROW(none[0], EVariantError);
  EXPECT_THROW(VarArrayCreate(0, -2), EVariantError);
  EXPECT_THROW(Variant(1)[0], EVariantError);
  EXPECT_THROW(VarArrayHighBound(Variant(1)), EVariantError);
  // The dimension count answers 0 for a plain value instead of raising, so it can be asked before
  // the bounds, which do raise.
  EXPECT_EQ(VarArrayDimCount(Variant(1)), 0);
}

TEST(VariantArray, CopiesAreSeparateValues) {
  // The nested array matters: a copy that duplicated just the outer level would let the write
  // through b[1][0] show up in a.
  Variant a = VarArrayOf({1, VarArrayOf({"inner"})});
  Variant b = a;
  b[0] = 2;
  b[1][0] = "changed";
  EXPECT_EQ(a[0].AsInteger(), 1);
  EXPECT_EQ(a[1][0].AsString(), "inner");
  Variant c;
  // Assignment to an existing variable takes a different path from the copy construction above, so
  // its independence is checked on its own.
  c = b;
  c[0] = 9;
  EXPECT_EQ(b[0].AsInteger(), 2);
  Variant moved = std::move(c);
  EXPECT_EQ(moved[0].AsInteger(), 9);
  EXPECT_TRUE(c.IsEmpty());  // NOLINT: a moved-from Variant is Empty
  Variant& alias = a;
  // An assignment that released the old contents before copying would destroy its own source here,
  // nested array included.
  a = alias;  // self-assignment keeps the value
  EXPECT_EQ(a[1][0].AsString(), "inner");
}

TEST(Variant, StringCopiesShareButStayValues) {
  Variant a("text");
  Variant b = a;
  // Assigning must give b a new value rather than write into storage that a may also refer to;
  // otherwise a would read "other".
  b = "other";
  EXPECT_EQ(a.AsString(), "text");
  Variant d(D("1.25"));
  Variant e = d;
  EXPECT_EQ(e.AsDecimal().ToString(), "1.25");
  // Here d also changes its type, so its Decimal is let go while e still has to hold 1.25.
  d = Variant(1);
  EXPECT_EQ(e.AsDecimal().ToString(), "1.25");
}

}  // namespace
