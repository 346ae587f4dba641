// Exact decimal arithmetic for TDecimal and TCurrency. Intermediate values are
// held in a 256-bit unsigned integer so that aligning scales (up to 10^28) and
// multiplying two 96-bit mantissas never overflow before the result is rounded
// back into 96 bits and 28 places.
#include "platform/base/Decimal.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/base/Exceptions.h"

namespace {

using u128 = unsigned __int128;

// Little-endian 64-bit limbs.
struct Big {
  // W[0] is the lowest limb. Starting at zero matters to the parsers, which build a number digit
  // by digit in a fresh Big.
  std::uint64_t W[4] = {0, 0, 0, 0};
};

Big BigOf(u128 v) {
  Big b;
  b.W[0] = std::uint64_t(v);
  b.W[1] = std::uint64_t(v >> 64);
  return b;
}

// The lower 32 bits of W[1] are the top of the 96-bit range.
bool Fits96(const Big& a) { return a.W[3] == 0 && a.W[2] == 0 && (a.W[1] >> 32) == 0; }

// Drops the upper two limbs without a check, so the value must be known to fit 128 bits.
u128 Low128(const Big& a) { return (u128(a.W[1]) << 64) | a.W[0]; }

// a *= m; answers false when the product leaves 256 bits.
bool MulSmall(Big& a, std::uint64_t m) {
  // A limb product plus the carry stays below 2^128, so t cannot overflow. On a false answer a
  // holds the product modulo 2^256.
  u128 carry = 0;
  for (auto& w : a.W) {
    u128 t = u128(w) * m + carry;
    w = std::uint64_t(t);
    carry = t >> 64;
  }
  return carry == 0;
}

bool MulPow10(Big& a, int n) {
  for (; n > 0; --n)
    if (!MulSmall(a, 10)) return false;
  return true;
}

// a /= d; answers the remainder.
std::uint32_t DivSmall(Big& a, std::uint32_t d) {
  // Works from the top limb down. rem stays below d, so each partial quotient fits its 64-bit
  // limb.
  u128 rem = 0;
  for (int i = 3; i >= 0; --i) {
    u128 cur = (rem << 64) | a.W[i];
    a.W[i] = std::uint64_t(cur / d);
    rem = cur % d;
  }
  return std::uint32_t(rem);
}

bool Add(Big& a, const Big& b) {
  u128 carry = 0;
  for (int i = 0; i < 4; ++i) {
    u128 t = u128(a.W[i]) + b.W[i] + carry;
    a.W[i] = std::uint64_t(t);
    carry = t >> 64;
  }
  return carry == 0;
}

// a -= b, with a >= b.
void Sub(Big& a, const Big& b) {
  std::uint64_t borrow = 0;
  for (int i = 0; i < 4; ++i) {
    std::uint64_t bi = b.W[i] + borrow;
    // Taken before a.W[i] changes. The first test catches bi wrapping to 0 when b.W[i] is all ones
    // and a borrow comes in; the borrow must then be passed on.
    std::uint64_t nb = (bi < borrow) || (a.W[i] < bi) ? 1 : 0;
    a.W[i] -= bi;
    borrow = nb;
  }
}

int Cmp(const Big& a, const Big& b) {
  for (int i = 3; i >= 0; --i)
    if (a.W[i] != b.W[i]) return a.W[i] < b.W[i] ? -1 : 1;
  return 0;
}

Big Mul128(u128 a, u128 b) {
  std::uint64_t x[2] = {std::uint64_t(a), std::uint64_t(a >> 64)};
  std::uint64_t y[2] = {std::uint64_t(b), std::uint64_t(b >> 64)};
  Big r;
  for (int i = 0; i < 2; ++i) {
    u128 carry = 0;
    for (int j = 0; j < 2; ++j) {
      u128 t = u128(x[i]) * y[j] + r.W[i + j] + carry;
      r.W[i + j] = std::uint64_t(t);
      carry = t >> 64;
    }
    // Plain assignment is enough, as no earlier step has written to this limb.
    r.W[i + 2] = std::uint64_t(carry);
  }
  return r;
}

// Drops n decimal digits from m, rounding half to even.
void DropDigits(Big& m, int n) {
  // Records whether a nonzero digit was dropped below the last one, which tells an exact half from
  // more than half. Dropping one digit turns 25 into 2 and 35 into 4; dropping two turns 251 into
  // 3.
  bool sticky = false;
  std::uint32_t last = 0;
  for (int i = 0; i < n; ++i) {
    if (last != 0) sticky = true;
    last = DivSmall(m, 10);
  }
  if (last > 5 || (last == 5 && (sticky || (m.W[0] & 1)))) Add(m, BigOf(1));
}

// Rounds a magnitude of any scale into 96 bits and at most 28 places, in one
// rounding step. Answers false when the whole part alone does not fit.
bool Pack(const Big& m, int scale, u128& mant, int& outScale) {
  // Each try starts again from m, because rounding twice can differ: 349 less two digits is 3, but
  // by way of 35 it would become 4. Rounding up may also push a value past 96 bits, and then one
  // more digit is dropped.
  for (int drop = scale > TDecimal::MaxScale ? scale - TDecimal::MaxScale : 0;; ++drop) {
    Big t = m;
    DropDigits(t, drop);
    if (Fits96(t)) {
      mant = Low128(t);
      outScale = scale - drop;
      return true;
    }
    if (scale - drop == 0) return false;
  }
}

[[noreturn]] void Overflow() { throw EVariantOverflowError("Variant overflow"); }


}  // namespace

// Stores the parts unchecked, so the caller must supply a 96-bit mantissa and a scale of
// 0..MaxScale. Zero loses its sign here, which the comparison relies on.
TDecimal TDecimal::FromParts(unsigned __int128 mantissa, int scale, bool negative) {
  TDecimal d;
  d.FMantissa = mantissa;
  d.FScale = std::uint8_t(scale);
  d.FNegative = negative && mantissa != 0;
  return d;
}

// Packs or raises EVariantOverflowError; a macro because only members and
// friends may call FromParts.
#define KV_PACK(m, scale, negative)                        \
  [&] {                                                    \
    u128 mant_;                                            \
    int sc_;                                               \
    if (!Pack(m, scale, mant_, sc_)) Overflow();           \
    return TDecimal::FromParts(mant_, sc_, negative);      \
  }()

TDecimal TDecimal::FromInt64(std::int64_t v) {
  // Negating in unsigned arithmetic also works for the smallest value, whose magnitude 2^63 has no
  // signed form.
  std::uint64_t magnitude = v < 0 ? 0 - std::uint64_t(v) : std::uint64_t(v);
  return FromParts(magnitude, 0, v < 0);
}

bool TDecimal::TryFromString(std::string_view text, TDecimal& out) {
  std::size_t i = 0, n = text.size();
  while (i < n && (unsigned char)text[i] <= ' ') ++i;
  while (n > i && (unsigned char)text[n - 1] <= ' ') --n;
  bool negative = false;
  if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  Big m;
  int digits = 0, scale = 0;
  bool point = false, significant = false;
  int significantDigits = 0;
  for (; i < n; ++i) {
    char c = text[i];
    // A second point is not taken here and fails the digit test below.
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return false;
    ++digits;
    if (point) ++scale;
    if (c != '0') significant = true;
    // 76 digits stay below 2^256, about 1.16 * 10^77, which is why the results of MulSmall and Add
    // need no check. Leading zeros are not counted.
    if (significant && ++significantDigits > 76) return false;  // beyond any decimal's reach
    MulSmall(m, 10);
    Add(m, BigOf(u128(c - '0')));
  }
  // Refuses text without digits, such as "-" or "."; "5." and ".5" are accepted.
  if (digits == 0) return false;
  u128 mant;
  int sc;
  if (!Pack(m, scale, mant, sc)) return false;
  out = FromParts(mant, sc, negative);
  return true;
}

TDecimal TDecimal::FromString(std::string_view text) {
  TDecimal d;
  if (!TryFromString(text, d))
    throw EConvertError("'" + std::string(text) + "' is not a valid decimal value");
  return d;
}

TDecimal TDecimal::FromDouble(double v) {
  if (std::isnan(v)) throw EVariantError("Invalid argument");
  if (std::isinf(v)) Overflow();
  if (v == 0) return TDecimal();
  // The shortest digits that read back as v, in scientific form d.ddddde±x.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string_view s(buf, std::size_t(res.ptr - buf));
  bool negative = s[0] == '-';
  if (negative) s.remove_prefix(1);
  std::size_t e = s.find('e');
  int exp = 0;
  // from_chars does not accept a plus sign, so it is stepped over.
  std::from_chars(s.data() + e + 1 + (s[e + 1] == '+'), s.data() + s.size(), exp);
  Big m;
  int ndigits = 0;
  for (std::size_t i = 0; i < e; ++i) {
    if (s[i] == '.') continue;
    MulSmall(m, 10);
    Add(m, BigOf(u128(s[i] - '0')));
    ++ndigits;
  }
  // 1234.5 is written as 1.2345e+03: m is 12345, exp is 3, ndigits is 5, so exp10 is -1 and the
  // scale becomes 1.
  int exp10 = exp - (ndigits - 1);  // value = m * 10^exp10
  // 10^29 is already above 2^96, about 7.9 * 10^28; stopping here also bounds the scaling below.
  if (exp + 1 > 29) Overflow();
  if (-exp10 - ndigits > MaxScale + 1) return TDecimal();  // rounds to zero
  int scale = 0;
  if (exp10 >= 0)
    MulPow10(m, exp10);
  else
    scale = -exp10;
  TDecimal r = KV_PACK(m, scale, negative);
  // A value that rounded to nothing is returned as the default zero instead of a zero with 28
  // places.
  return r.FMantissa == 0 ? TDecimal() : r;
}

// Digits are collected lowest first and padded with zeros until one stands before the point:
// mantissa 5 with scale 3 gives "0.005". The scale shows in the text, so 150 with scale 2 gives
// "1.50".
std::string TDecimal::ToString() const {
  char digits[48];
  int n = 0;
  u128 m = FMantissa;
  do {
    digits[n++] = char('0' + int(m % 10));
    m /= 10;
  } while (m != 0);
  while (n <= FScale) digits[n++] = '0';
  std::string s;
  s.reserve(std::size_t(n) + 2);
  if (IsNegative()) s += '-';
  for (int i = n - 1; i >= 0; --i) {
    s += digits[i];
    if (i == FScale && FScale > 0) s += '.';
  }
  return s;
}

double TDecimal::ToDouble() const {
  // Going through the text gives the correctly rounded double.
  std::string s = ToString();
  double v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

std::int64_t TDecimal::ToInt64() const {
  Big m = BigOf(FMantissa);
  // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  DropDigits(m, FScale);
  u128 v = Low128(m);
  const u128 limit = u128(1) << 63;
  if (IsNegative()) {
    if (v > limit) Overflow();
    // A magnitude of 2^63 is valid for a negative value, but it cannot be cast and then negated,
    // so the minimum is returned directly.
    return v == limit ? std::numeric_limits<std::int64_t>::min() : -std::int64_t(v);
  }
  if (v >= limit) Overflow();
  return std::int64_t(v);
}

TDecimal TDecimal::Rescale(int scale) const {
  if (scale < 0 || scale > MaxScale) throw EVariantError("Invalid argument");
  Big m = BigOf(FMantissa);
  if (scale >= FScale) {
    // More places need a larger mantissa, so a big value can overflow here although its amount is
    // unchanged.
    MulPow10(m, scale - FScale);
    if (!Fits96(m)) Overflow();
  } else {
    DropDigits(m, FScale - scale);
    if (!Fits96(m)) Overflow();
  }
  TDecimal r;
  r.FMantissa = Low128(m);
  r.FScale = std::uint8_t(scale);
  // A negative value may round to zero, as -0.004 does at scale 2, and must then lose its sign.
  r.FNegative = FNegative && r.FMantissa != 0;
  return r;
}

TDecimal TDecimal::Normalized() const {
  TDecimal r = *this;
  // Strips zeros after the point alone: 1.500 becomes 1.5, while 100 with scale 0 stays as it is.
  while (r.FScale > 0 && r.FMantissa % 10 == 0) {
    r.FMantissa /= 10;
    --r.FScale;
  }
  if (r.FMantissa == 0) r.FScale = 0;
  return r;
}

TDecimal TDecimal::operator-() const {
  TDecimal r = *this;
  r.FNegative = !FNegative && FMantissa != 0;
  return r;
}

TDecimal operator+(const TDecimal& a, const TDecimal& b) {
  // Both mantissas are brought to the larger scale, which the result keeps if it fits: 1.5 +
  // (-0.25) is 150 - 25 at scale 2, giving 1.25.
  int scale = a.FScale > b.FScale ? a.FScale : b.FScale;
  Big x = BigOf(a.FMantissa), y = BigOf(b.FMantissa);
  MulPow10(x, scale - a.FScale);
  MulPow10(y, scale - b.FScale);
  bool negative;
  if (a.IsNegative() == b.IsNegative()) {
    Add(x, y);
    // With unlike signs the smaller magnitude is subtracted from the larger, as Sub requires, and
    // the larger one gives the sign.
    negative = a.IsNegative();
  } else if (Cmp(x, y) >= 0) {
    Sub(x, y);
    negative = a.IsNegative();
  } else {
    Sub(y, x);
    x = y;
    negative = b.IsNegative();
  }
  return KV_PACK(x, scale, negative);
}

TDecimal operator-(const TDecimal& a, const TDecimal& b) { return a + (-b); }

TDecimal operator*(const TDecimal& a, const TDecimal& b) {
  Big m = Mul128(a.FMantissa, b.FMantissa);
  // The scales add up, to 56 places at most, before Pack rounds: 1.25 * 0.4 is 500 at scale 3, or
  // 0.500.
  return KV_PACK(m, a.FScale + b.FScale, a.IsNegative() != b.IsNegative());
}

std::strong_ordering operator<=>(const TDecimal& a, const TDecimal& b) {
  bool na = a.IsNegative(), nb = b.IsNegative();
  // Differing signs settle the order at once, which holds because zero carries no sign.
  if (na != nb) return na ? std::strong_ordering::less : std::strong_ordering::greater;
  int scale = a.FScale > b.FScale ? a.FScale : b.FScale;
  Big x = BigOf(a.FMantissa), y = BigOf(b.FMantissa);
  MulPow10(x, scale - a.FScale);
  MulPow10(y, scale - b.FScale);
  int c = Cmp(x, y);
  // For two negative values the larger magnitude is the smaller number.
  if (na) c = -c;
  return c < 0 ? std::strong_ordering::less
               : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
}

// Compares amounts, so 1.0 and 1.00 are equal although their scales differ.
bool operator==(const TDecimal& a, const TDecimal& b) { return (a <=> b) == 0; }

// ---- TCurrency ---------------------------------------------------------------

TCurrency TCurrency::FromRaw(std::int64_t tenThousandths) {
  TCurrency c;
  c.FValue = tenThousandths;
  return c;
}

TCurrency TCurrency::FromInt64(std::int64_t v) {
  // Largest whole amount that can be multiplied by 10000 without leaving 64 bits.
  constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 10000;
  if (v > limit || v < -limit) Overflow();
  return FromRaw(v * 10000);
}

TCurrency TCurrency::FromDecimal(const TDecimal& d) {
  // Rounds to four places, halves to even: 1.00005 becomes 1.0000 and 1.00015 becomes 1.0002.
  TDecimal r = d.Rescale(4);
  const u128 limit = u128(1) << 63;
  if (r.IsNegative() ? r.FMantissa > limit : r.FMantissa >= limit) Overflow();
  // The magnitude 2^63 passes the check above for negative values alone and maps straight to the
  // minimum, so the last line must not negate it again.
  std::int64_t raw = r.FMantissa == limit ? std::numeric_limits<std::int64_t>::min()
                                          : std::int64_t(r.FMantissa);
  return FromRaw(r.IsNegative() && r.FMantissa != limit ? -raw : raw);
}

// Going through the shortest decimal text of v makes 0.1 exactly 1000 ten-thousandths.
TCurrency TCurrency::FromDouble(double v) { return FromDecimal(TDecimal::FromDouble(v)); }

TDecimal TCurrency::ToDecimal() const {
  TDecimal d = TDecimal::FromInt64(FValue);
  // Setting the scale reinterprets the whole number as ten-thousandths: 12345 becomes 1.2345.
  d.FScale = 4;
  return d;
}

// Normalizing drops the unused places, so a raw value of 12500 gives "1.25" and 10000 gives "1".
std::string TCurrency::ToString() const { return ToDecimal().Normalized().ToString(); }
