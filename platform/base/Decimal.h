// Exact decimal numbers: the platform's OLE decimal (a 96-bit unsigned
// mantissa, a sign and a scale of 0..28 decimal places) and its currency type
// (a 64-bit integer counting ten-thousandths). Arithmetic and comparison never
// go through floating point, so no digit is lost.
#pragma once
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

class TDecimal {
 public:
  static constexpr int MaxScale = 28;

  TDecimal() = default;  // 0 with scale 0
  static TDecimal FromInt64(std::int64_t v);
  // Text such as "-12.3400" (scale 4 kept; blanks around it allowed; places
  // beyond 28 rounded half to even); "1e3", "1,000" and values whose whole
  // part needs more than 96 bits are refused: EConvertError / false.
  static TDecimal FromString(std::string_view text);
  static bool TryFromString(std::string_view text, TDecimal& out);
  // The shortest decimal that reads back as the same double (at most 28
  // places); EVariantOverflowError beyond the range, EVariantError for NaN.
  static TDecimal FromDouble(double v);

  // Plain notation with '.' as decimal point and exactly Scale() places: "-12.3400".
  std::string ToString() const;
  double ToDouble() const;
  // Rounded half to even, as the platform's variant conversion does;
  // EVariantOverflowError outside the int64 range.
  std::int64_t ToInt64() const;

  int Scale() const { return FScale; }
  bool IsNegative() const { return FNegative && !IsZero(); }
  bool IsZero() const { return FMantissa == 0; }
  // Same value with another scale (0..28, else EVariantError); rounds half to
  // even when places are dropped, EVariantOverflowError when it does not fit.
  TDecimal Rescale(int scale) const;
  // Same value with the trailing zero places dropped: 1.50 gives 1.5.
  TDecimal Normalized() const;

  // Results keep the larger scale (the sum of scales for a product); digits
  // beyond 28 places or 96 bits are rounded half to even, and a result whose
  // whole part does not fit raises EVariantOverflowError.
  friend TDecimal operator+(const TDecimal& a, const TDecimal& b);
  friend TDecimal operator-(const TDecimal& a, const TDecimal& b);
  friend TDecimal operator*(const TDecimal& a, const TDecimal& b);
  TDecimal operator-() const;
  // Numeric comparison: 1.50 == 1.5.
  friend std::strong_ordering operator<=>(const TDecimal& a, const TDecimal& b);
  friend bool operator==(const TDecimal& a, const TDecimal& b);

 private:
  friend class TCurrency;
  // A value from parts already within range (mantissa below 2^96, scale 0..28).
  static TDecimal FromParts(unsigned __int128 mantissa, int scale, bool negative);
  unsigned __int128 FMantissa = 0;  // below 2^96
  std::uint8_t FScale = 0;
  bool FNegative = false;
};

// The platform's Currency: 4 fixed decimal places.
class TCurrency {
 public:
  TCurrency() = default;
  static TCurrency FromRaw(std::int64_t tenThousandths);
  // Rounded half to even to 4 places of the value as FloatToStr shows it, so
  // 1.00005 gives 1.0000 or 1.0001 as its shortest text says; out of range
  // (or not finite) raises EVariantOverflowError.
  static TCurrency FromDouble(double v);
  static TCurrency FromDecimal(const TDecimal& d);  // rounded to 4 places; EVariantOverflowError
  static TCurrency FromInt64(std::int64_t v);        // EVariantOverflowError beyond the range
  std::int64_t Raw() const { return FValue; }
  double ToDouble() const { return double(FValue) / 10000.0; }
  TDecimal ToDecimal() const;
  std::string ToString() const;  // "12.5", trailing zeros dropped as the platform does
  friend auto operator<=>(const TCurrency&, const TCurrency&) = default;

 private:
  std::int64_t FValue = 0;
};
