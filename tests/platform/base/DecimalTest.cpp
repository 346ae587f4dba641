// Exact decimals and currency: sums without binary drift, scale kept through
// text, numeric comparison across scales, half-to-even rounding and overflow.
#include <gtest/gtest.h>

#include "platform/base/Decimal.h"
#include "platform/base/Exceptions.h"

namespace {

// Raises EConvertError on bad text, so a mistyped literal ends the test instead of passing as
// zero.
TDecimal D(const char* s) { return TDecimal::FromString(s); }

TEST(Decimal, TenTimesOneTenthIsExactlyOne) {
  TDecimal sum;
  for (int i = 0; i < 10; ++i) sum = sum + D("0.1");
  EXPECT_EQ(sum, D("1"));
  // A new TDecimal is zero, and a sum keeps the larger scale of its operands. The value therefore
  // equals 1 but is written with one place.
  EXPECT_EQ(sum.ToString(), "1.0");
  double binary = 0;
  for (int i = 0; i < 10; ++i) binary += 0.1;
  EXPECT_NE(binary, 1.0);  // the drift the decimal avoids
}

// The long values mark the limits: 79228162514264337593543950335 is 2^96 - 1, the largest
// coefficient, and 28 is the largest number of places.
TEST(Decimal, TextRoundTripKeepsScale) {
  for (const char* text : {"0.000001", "-123456.789012", "999999999999.999999", "0.000000",
                           "-0.000100", "79228162514264337593543950335",
                           "7.9228162514264337593543950335", "0.0000000000000000000000000001"}) {
    SCOPED_TRACE(text);
    TDecimal d = D(text);
    EXPECT_EQ(d.ToString(), text);
    EXPECT_EQ(TDecimal::FromString(d.ToString()), d);
  }
  // Scale counts the places as written, trailing zeros included.
  EXPECT_EQ(D("-12.3400").Scale(), 4);
  EXPECT_EQ(D(" +5. ").ToString(), "5");
  EXPECT_EQ(D(".25").ToString(), "0.25");
}

// The last text is 2^96, one more than fits. TryFromString answers false to it, just as it does to
// text that is no number.
TEST(Decimal, RefusesWhatIsNotPlainDecimalText) {
  for (const char* text : {"", " ", "1e3", "1,000", "--1", "1.2.3", ".", "abc", "0x10",
                           "79228162514264337593543950336"}) {
    SCOPED_TRACE(text);
    TDecimal d;
    EXPECT_FALSE(TDecimal::TryFromString(text, d));
  }
  EXPECT_THROW(D("12a"), EConvertError);
}

TEST(Decimal, ComparesNumericallyAcrossScales) {
  EXPECT_EQ(D("1.50"), D("1.5"));
  EXPECT_EQ(D("-0.00"), D("0"));
  EXPECT_LT(D("-2"), D("-1.99"));
  EXPECT_LT(D("1.4999999999"), D("1.5"));
  // Giving the first value the second one's decimal place would take more than 96 bits, so a
  // comparison cannot simply rescale within the type.
  EXPECT_GT(D("79228162514264337593543950335"), D("7922816251426433759354395033.5"));
  EXPECT_LT(D("-79228162514264337593543950335"), D("0.0000000000000000000000000001"));
}

TEST(Decimal, ArithmeticKeepsEveryDigit) {
  EXPECT_EQ((D("123456789012345678.901") + D("0.099")).ToString(), "123456789012345679.000");
  EXPECT_EQ((D("1.25") - D("3.5")).ToString(), "-2.25");
  // The scales of the factors add up: 1 place and 2 places give 3.
  EXPECT_EQ((D("-1.5") * D("2.25")).ToString(), "-3.375");
  EXPECT_EQ((D("0.1") * D("0.1")).Scale(), 2);
  // 28 places at most: the product's 56 places round half to even.
  TDecimal tiny = D("0.00000000000000000000000000015");  // rounds to ...002 when read
  EXPECT_EQ(tiny.ToString(), "0.0000000000000000000000000002");
  // The product is far smaller than half of the 28th place, so it becomes zero but keeps all 28
  // places.
  EXPECT_EQ((D("0.0000000000000005") * D("0.0000000000000000000000001")).ToString(),
            "0.0000000000000000000000000000");
  // A sum that needs the 97th bit gives up a place instead of failing.
  EXPECT_EQ((D("7922816251426433759354395033.5") + D("7922816251426433759354395033.5")).ToString(),
            "15845632502852867518708790067");
}

TEST(Decimal, OverflowIsReported) {
  TDecimal max = D("79228162514264337593543950335");
  EXPECT_THROW(max + D("1"), EVariantOverflowError);
  EXPECT_THROW(max * D("2"), EVariantOverflowError);
  EXPECT_THROW(-max - D("1"), EVariantOverflowError);
  // One more place would need the coefficient 10^29, while the limit is about 7.9 * 10^28.
  EXPECT_THROW(D("10000000000000000000000000000").Rescale(1), EVariantOverflowError);
  // This is 2^63, one more than the largest int64. The negative range reaches one further, so the
  // same digits with a minus sign fit.
  EXPECT_THROW(D("9223372036854775808").ToInt64(), EVariantOverflowError);
  EXPECT_EQ(D("-9223372036854775808").ToInt64(), INT64_MIN);
  EXPECT_THROW(TDecimal::FromDouble(1e29), EVariantOverflowError);
  EXPECT_THROW(D("1").Rescale(29), EVariantError);
}

TEST(Decimal, RoundsHalfToEven) {
  struct Row { const char* In; int Scale; const char* Out; };
  // A tie goes to the even neighbour: 1.005 becomes 1.00 and 1.015 becomes 1.02. Anything past the
  // half goes up, as 1.0051 does. A negative value that rounds to zero loses its sign.
  for (const Row& r : std::initializer_list<Row>{{"2.5", 0, "2"}, {"3.5", 0, "4"},
           {"-2.5", 0, "-2"}, {"2.51", 0, "3"}, {"1.005", 2, "1.00"}, {"1.015", 2, "1.02"},
           {"1.0051", 2, "1.01"}, {"0.4", 0, "0"}, {"-0.4", 0, "0"}, {"9.995", 2, "10.00"},
           {"1.2", 4, "1.2000"}}) {
    SCOPED_TRACE(r.In);
    EXPECT_EQ(D(r.In).Rescale(r.Scale).ToString(), r.Out);
  }
  EXPECT_EQ(D("2.5").ToInt64(), 2);
  EXPECT_EQ(D("-3.5").ToInt64(), -4);
  EXPECT_EQ(D("1.50").Normalized().ToString(), "1.5");
  // Only zeros after the point are dropped; those of 100 carry value.
  EXPECT_EQ(D("100").Normalized().ToString(), "100");
}

TEST(Decimal, FromDoubleTakesTheShortestText) {
  struct Row { double In; const char* Out; };
  // The result has the fewest digits that read back as the same double, so 0.1 stays 0.1 while 0.1
  // + 0.2 needs 17 digits. 1e-30 lies below the 28th place and becomes 0.
  for (const Row& r : std::initializer_list<Row>{{0.1, "0.1"}, {-2.675, "-2.675"},
           {1e20, "100000000000000000000"}, {123.0, "123"}, {1.5e-10, "0.00000000015"},
           {0.0, "0"}, {1e-30, "0"}, {0.1 + 0.2, "0.30000000000000004"}}) {
    SCOPED_TRACE(r.Out);
    EXPECT_EQ(TDecimal::FromDouble(r.In).ToString(), r.Out);
  }
  EXPECT_DOUBLE_EQ(D("-2.675").ToDouble(), -2.675);
  EXPECT_EQ(D("0.30000000000000004").ToDouble(), 0.1 + 0.2);
}

TEST(Currency, FourPlacesRoundedHalfToEven) {
  // Raw counts ten-thousandths. 1.23456 is 12345.6 of them and rounds to 12346, while the ties 0.5
  // and 1.5 go to 0 and 2.
  EXPECT_EQ(TCurrency::FromDouble(1.23456).Raw(), 12346);
  EXPECT_EQ(TCurrency::FromDouble(0.00005).Raw(), 0);
  EXPECT_EQ(TCurrency::FromDouble(0.00015).Raw(), 2);
  EXPECT_EQ(TCurrency::FromDecimal(D("-12.34565")).Raw(), -123456);
  EXPECT_EQ(TCurrency::FromRaw(125000).ToString(), "12.5");
  EXPECT_EQ(TCurrency::FromRaw(-1).ToString(), "-0.0001");
  EXPECT_EQ(TCurrency::FromRaw(30000).ToString(), "3");
  EXPECT_EQ(TCurrency::FromRaw(125000).ToDecimal(), D("12.5"));
  EXPECT_THROW(TCurrency::FromDouble(1e16), EVariantOverflowError);
  // 10^15 units are 10^19 ten-thousandths, which is more than an int64 holds.
  EXPECT_THROW(TCurrency::FromInt64(1000000000000000), EVariantOverflowError);
  EXPECT_LT(TCurrency::FromRaw(-5), TCurrency::FromRaw(3));
}

}  // namespace
