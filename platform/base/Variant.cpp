// The Variant: a 16-byte value (type code + 8-byte payload). Strings and
// decimals live in a shared, reference-counted, immutable heap block, so
// copying them is cheap; arrays live in a heap block of their own that is
// copied with the Variant, so a copied array is a separate value.
#include "platform/base/Variant.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"

// The payload fits in one 8-byte word whose members share storage, which is why copy and move can
// carry any kind of value by copying FInt alone. A wider payload member would break that as well
// as the size.
static_assert(sizeof(Variant) == 16, "Variant must stay two words");

// Common base of the heap blocks. Copying is deleted so that a block can't take over another
// block's count; TArrHeap, the one kind that is duplicated, starts its base afresh instead.
struct Variant::Heap {
  Heap() = default;
  Heap(const Heap&) = delete;
  // Release deletes through a Heap pointer, so the destructor has to be virtual for the string,
  // decimal or items of the derived block to be freed.
  virtual ~Heap() = default;
  // Starts at 1, which is the reference of the Variant that creates the block; the constructors
  // therefore store the pointer without incrementing.
  std::atomic<int> Refs{1};
};

namespace {

struct TStrHeap : Variant::Heap {
  explicit TStrHeap(std::string_view v) : Value(v) {}
  explicit TStrHeap(std::string&& v) : Value(std::move(v)) {}
  std::string Value;
};

struct TDecHeap : Variant::Heap {
  explicit TDecHeap(const TDecimal& v) : Value(v) {}
  TDecimal Value;
};

struct TArrHeap : Variant::Heap {
  TArrHeap() = default;
  // The new block gets a count of 1 from Heap(), whatever the source's count is. Copying Items
  // runs the Variant copy constructor per element, so strings and decimals inside stay shared
  // while nested arrays are duplicated in turn.
  TArrHeap(const TArrHeap& o) : Heap(), Low(o.Low), ElemType(o.ElemType), Items(o.Items) {}
  int Low = 0;
  TVarType ElemType = varVariant;
  std::vector<Variant> Items;
};

// Decides whether the payload is read as FHeap. The copy constructor and Release both rely on it,
// so a new heap-backed type must be added here, or its block would be neither counted nor freed.
bool UsesHeap(TVarType t) {
  return t == varString || t == varOleStr || t == varDecimal || (t & varArray) != 0;
}

bool IsIntegerType(TVarType t) {
  switch (t) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64: case varUInt64:
      return true;
    default:
      return false;
  }
}

// Dates count as floats here because their payload is a double; the public VarIsFloat answers
// false for them.
bool IsFloatType(TVarType t) { return t == varSingle || t == varDouble || t == varDate; }

// Exact kinds compare as decimals, so 0.1 (decimal) = 0.1 (decimal) exactly.
bool IsExactType(TVarType t) {
  // Boolean belongs here because it converts to the whole numbers -1 and 0.
  return IsIntegerType(t) || t == varCurrency || t == varDecimal || t == varBoolean;
}

// Rounds half to even; false when the result does not fit an int64.
bool RoundToInt64(double v, std::int64_t& out) {
  // NaN and the infinities fail here, before the range test, since NaN would slip through both
  // comparisons below.
  if (!std::isfinite(v)) return false;
  double r = std::nearbyint(v);  // the default rounding mode is half to even
  // The upper bound is exclusive because 2^63 is exact as a double, while the largest int64, 2^63
  // - 1, is not. Rounding comes first, so 2.5 gives 2 and 3.5 gives 4.
  if (r < -9223372036854775808.0 || r >= 9223372036854775808.0) return false;
  out = std::int64_t(r);
  return true;
}

// Tests a value that is already an int64, so for varUInt64 only the sign matters, and varInt64
// falls to the default because every value fits.
bool InRange(TVarType t, std::int64_t v) {
  switch (t) {
    case varSmallint: return v >= INT16_MIN && v <= INT16_MAX;
    case varInteger: return v >= INT32_MIN && v <= INT32_MAX;
    case varShortInt: return v >= INT8_MIN && v <= INT8_MAX;
    case varByte: return v >= 0 && v <= UINT8_MAX;
    case varWord: return v >= 0 && v <= UINT16_MAX;
    case varLongWord: return v >= 0 && v <= std::int64_t(UINT32_MAX);
    case varUInt64: return v >= 0;
    default: return true;
  }
}

}  // namespace

// Private access for the comparison helpers below.
struct TVariantAccess {
  // None of these accessors checks the type code. The caller must have tested it first, as the
  // casts to a particular heap block are unchecked.
  static TVarType Type(const Variant& v) { return v.FType; }
  static std::int64_t Int(const Variant& v) { return v.FInt; }
  static double Dbl(const Variant& v) { return v.FDouble; }
  static bool Bool(const Variant& v) { return v.FBool; }
  static const std::string& Str(const Variant& v) { return static_cast<TStrHeap*>(v.FHeap)->Value; }
  // The one way to alter a string block in place. Use it only after SoleOwner has answered true,
  // otherwise every Variant sharing the block would change too.
  static std::string& MutableStr(Variant& v) { return static_cast<TStrHeap*>(v.FHeap)->Value; }
  static bool SoleOwner(const Variant& v) { return v.FHeap->Refs.load(std::memory_order_acquire) == 1; }
  static const TDecimal& Dec(const Variant& v) { return static_cast<TDecHeap*>(v.FHeap)->Value; }
  static const TArrHeap& Arr(const Variant& v) { return *static_cast<TArrHeap*>(v.FHeap); }
  static TArrHeap& Arr(Variant& v) { return *static_cast<TArrHeap*>(v.FHeap); }
  // Takes over the block together with its initial reference. ElemType must be set before the
  // call, because the type code is built from it here and not updated later.
  static Variant MakeArray(TArrHeap* heap) {
    Variant r;
    r.FType = TVarType(varArray | heap->ElemType);
    r.FHeap = heap;
    return r;
  }
};

using A = TVariantAccess;

// ---- life cycle ---------------------------------------------------------------

Variant::Variant() noexcept : FType(varEmpty), FInt(0) {}

// Copying FInt copies the payload bits, including a heap pointer. For an array that pointer is
// then replaced by a duplicate block; for a string or decimal it is kept and counted. The relaxed
// increment is enough because the source already holds a reference that keeps the block alive.
Variant::Variant(const Variant& other) : FType(other.FType), FInt(other.FInt) {
  if (!UsesHeap(FType)) return;
  if (FType & varArray)
    FHeap = new TArrHeap(A::Arr(other));
  else
    FHeap->Refs.fetch_add(1, std::memory_order_relaxed);
}

// The source becomes Empty, so its destructor leaves the block alone and the count needs no
// change.
Variant::Variant(Variant&& other) noexcept : FType(other.FType), FInt(other.FInt) {
  other.FType = varEmpty;
  other.FInt = 0;
}

// The copy is complete before the old value is released. A failed allocation therefore leaves this
// Variant as it was, and assigning an array one of its own elements, as in v = v[0], works
// although the array is freed on the way.
Variant& Variant::operator=(const Variant& other) {
  if (this != &other) {
    Variant copy(other);
    *this = std::move(copy);
  }
  return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept {
  if (this != &other) {
    Release();
    FType = other.FType;
    FInt = other.FInt;
    other.FType = varEmpty;
    other.FInt = 0;
  }
  return *this;
}

Variant::~Variant() { Release(); }

// Whoever brings the count from 1 to 0 deletes the block; acquire-release ordering makes the other
// owners' earlier use of it visible before the deletion. Ending as Empty makes a second call
// harmless. Deleting an array block destroys its Items, which releases each element the same way.
void Variant::Release() noexcept {
  if (UsesHeap(FType) && FHeap->Refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete FHeap;
  FType = varEmpty;
  FInt = 0;
}

// FInt is cleared first because FBool fills only part of the payload, and copies take all of it.
Variant::Variant(bool v) : FType(varBoolean), FInt(0) { FBool = v; }
Variant::Variant(int v) : FType(varInteger), FInt(v) {}
Variant::Variant(std::int64_t v) : FType(varInt64), FInt(v) {}
Variant::Variant(long long v) : FType(varInt64), FInt(std::int64_t(v)) {}
Variant::Variant(unsigned v) : FType(varLongWord), FInt(v) {}
Variant::Variant(double v) : FType(varDouble) { FDouble = v; }
// A null pointer becomes an empty string, not Null or Empty.
Variant::Variant(const char* v) : Variant(std::string_view(v ? v : "")) {}
Variant::Variant(std::string_view v) : FType(varString) { FHeap = new TStrHeap(v); }
Variant::Variant(const std::string& v) : Variant(std::string_view(v)) {}
Variant::Variant(std::string&& V) : FType(varString) { FHeap = new TStrHeap(std::move(V)); }
Variant::Variant(const TDecimal& v) : FType(varDecimal) { FHeap = new TDecHeap(v); }
// Keeps the raw scaled integer, in units of 1/10000, so a currency value needs no heap block.
Variant::Variant(const TCurrency& v) : FType(varCurrency), FInt(v.Raw()) {}

// Stores the bits without a range check. t must not be a heap-backed type, because Release would
// then treat v as a pointer.
Variant Variant::OfInt(TVarType t, std::int64_t v) {
  Variant r;
  r.FType = t;
  r.FInt = v;
  return r;
}

Variant Variant::OfDouble(TVarType t, double v) {
  Variant r;
  r.FType = t;
  r.FDouble = v;
  return r;
}

Variant Variant::Null() { return OfInt(varNull, 0); }
Variant Variant::FromDate(TDateTime d) { return OfDouble(varDate, d); }
Variant Variant::FromSmallint(std::int16_t v) { return OfInt(varSmallint, v); }
// Both string types use the same TStrHeap block and differ only in the type code, so one accessor
// serves them both.
Variant Variant::FromOleStr(std::string_view v) {
  Variant r(v);
  r.FType = varOleStr;
  return r;
}
Variant Variant::FromByte(std::uint8_t v) { return OfInt(varByte, v); }
Variant Variant::FromWord(std::uint16_t v) { return OfInt(varWord, v); }
Variant Variant::FromLongWord(std::uint32_t v) { return OfInt(varLongWord, v); }
Variant Variant::FromSingle(float v) { return OfDouble(varSingle, v); }
Variant Variant::FromShortInt(std::int8_t v) { return OfInt(varShortInt, v); }
// Values from 2^63 up are stored as negative FInt: 18446744073709551615 is held as -1. Code
// reading a varUInt64 has to cast back to unsigned or test the sign first.
Variant Variant::FromUInt64(std::uint64_t v) { return OfInt(varUInt64, std::int64_t(v)); }

// ---- queries ------------------------------------------------------------------

TVarType Variant::VarType() const { return FType; }
bool Variant::IsEmpty() const { return FType == varEmpty; }
bool Variant::IsNull() const { return FType == varNull; }
bool Variant::IsArray() const { return (FType & varArray) != 0; }
// Dates and Booleans are not numeric here, whereas VarIsNumeric below does accept a Boolean.
bool Variant::IsNumeric() const {
  return IsIntegerType(FType) || FType == varSingle || FType == varDouble ||
         FType == varCurrency || FType == varDecimal;
}
bool Variant::IsString() const { return FType == varString || FType == varOleStr; }

// ---- conversions --------------------------------------------------------------

void Variant::CastError(TVarType target) const {
  throw EVariantTypeCastError("Could not convert variant of type (" + VarTypeAsText(FType) +
                              ") into type (" + VarTypeAsText(target) + ")");
}

void Variant::OverflowError(TVarType target) const {
  throw EVariantOverflowError("Overflow while converting variant of type (" +
                              VarTypeAsText(FType) + ") into type (" + VarTypeAsText(target) +
                              ")");
}

// Shared by AsInteger, AsInt64 and AsType. target only names the requested type in error messages;
// narrowing to a smaller type is left to the caller, which checks InRange. CastError and
// OverflowError both throw, so a case ending in one of them does not run into the next.
std::int64_t Variant::ToInt64For(TVarType target) const {
  std::int64_t r = 0;
  switch (FType) {
    case varEmpty: return 0;
    case varBoolean: return FBool ? -1 : 0;
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64:
      return FInt;
    case varUInt64:
      // A negative FInt here means a value of 2^63 or more, which an int64 cannot hold.
      if (FInt < 0) OverflowError(target);
      return FInt;
    case varSingle: case varDouble: case varDate:
      if (!RoundToInt64(FDouble, r)) OverflowError(target);
      return r;
    case varCurrency: {
      // Round half to even at the decimal point, exactly.
      std::int64_t q = FInt / 10000, rem = FInt % 10000;
      // Division truncates toward zero, so rem has the sign of the value. 2.5 is stored as 25000:
      // q is 2 and even, so it stays 2. 3.5 gives q 3, which is odd and goes to 4; -3.5 goes to -4
      // through the next line.
      if (rem > 5000 || (rem == 5000 && (q & 1))) ++q;
      if (rem < -5000 || (rem == -5000 && (q & 1))) --q;
      return q;
    }
    case varDecimal:
      try {
        return A::Dec(*this).ToInt64();
      } catch (const EVariantOverflowError&) {
        // Raised again so that the message names the types of this conversion.
        OverflowError(target);
      }
    case varString: case varOleStr: {
      const std::string& s = A::Str(*this);
      // Integer text is tried first, as a detour through double would lose digits of large values.
      // Other numbers are then rounded, so "2.5" gives 2, and "9223372036854775808" ends as an
      // overflow and not as a cast error.
      if (TryStrToInt64(s, r)) return r;
      double d;
      if (TryStrToFloat(s, d)) {
        if (!RoundToInt64(d, r)) OverflowError(target);
        return r;
      }
      CastError(target);
    }
    default:
      CastError(target);
  }
}

// Converts at full width and narrows afterwards, so 3000000000 raises an overflow error instead of
// wrapping.
int Variant::AsInteger() const {
  std::int64_t v = ToInt64For(varInteger);
  if (!InRange(varInteger, v)) OverflowError(varInteger);
  return int(v);
}

std::int64_t Variant::AsInt64() const { return ToInt64For(varInt64); }

// Large 64-bit integers and decimals may lose low digits here. Null, arrays and other kinds
// without a case raise the cast error.
double Variant::ToDoubleFor(TVarType target) const {
  switch (FType) {
    case varEmpty: return 0;
    case varBoolean: return FBool ? -1 : 0;
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64:
      return double(FInt);
    case varUInt64: return double(std::uint64_t(FInt));
    case varSingle: case varDouble: case varDate: return FDouble;
    case varCurrency: return TCurrency::FromRaw(FInt).ToDouble();
    case varDecimal: return A::Dec(*this).ToDouble();
    case varString: case varOleStr: {
      double d;
      if (TryStrToFloat(A::Str(*this), d)) return d;
      CastError(target);
    }
    default:
      CastError(target);
  }
}

double Variant::AsDouble() const { return ToDoubleFor(varDouble); }

TDecimal Variant::ToDecimalFor(TVarType target) const {
  switch (FType) {
    case varEmpty: return TDecimal();
    case varBoolean: return TDecimal::FromInt64(FBool ? -1 : 0);
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64:
      return TDecimal::FromInt64(FInt);
    // Goes through text because FromInt64 would take a value from 2^63 up as negative.
    case varUInt64: return TDecimal::FromString(std::to_string(std::uint64_t(FInt)));
    case varSingle: case varDouble: case varDate:
      try {
        return TDecimal::FromDouble(FDouble);
      } catch (const EVariantError&) {
        // Whatever reason FromDouble has for refusing the value, the caller sees an overflow
        // error.
        OverflowError(target);
      }
    case varCurrency: return TCurrency::FromRaw(FInt).ToDecimal();
    case varDecimal: return A::Dec(*this);
    case varString: case varOleStr: {
      TDecimal d;
      // The decimal parse comes first so that text such as "0.1" is not routed through a binary
      // double; only text it refuses is tried as a float.
      if (TDecimal::TryFromString(A::Str(*this), d)) return d;
      double f;
      if (TryStrToFloat(A::Str(*this), f)) {
        try {
          return TDecimal::FromDouble(f);
        } catch (const EVariantError&) {
          OverflowError(target);
        }
      }
      CastError(target);
    }
    default:
      CastError(target);
  }
}

TDecimal Variant::AsDecimal() const { return ToDecimalFor(varDecimal); }

// Floats go straight to TCurrency and other kinds by way of a decimal. The handlers run from
// specific to general: overflows are raised again with this Variant's types, cast errors pass
// unchanged, and any other EVariantError counts as an overflow.
TCurrency Variant::AsCurrency() const {
  try {
    if (FType == varCurrency) return TCurrency::FromRaw(FInt);
    if (IsFloatType(FType)) return TCurrency::FromDouble(FDouble);
    return TCurrency::FromDecimal(ToDecimalFor(varCurrency));
  } catch (const EVariantOverflowError&) {
    OverflowError(varCurrency);
  } catch (const EVariantTypeCastError&) {
    throw;
  } catch (const EVariantError&) {
    OverflowError(varCurrency);  // NaN
  }
}

bool Variant::AsBoolean() const {
  switch (FType) {
    case varEmpty: return false;
    case varBoolean: return FBool;
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64: case varUInt64: case varCurrency:
      // Testing the raw payload is enough for currency and unsigned values too, since neither the
      // scaling nor the sign bit can turn a nonzero value into zero.
      return FInt != 0;
    case varSingle: case varDouble: case varDate: return FDouble != 0;
    case varDecimal: return !A::Dec(*this).IsZero();
    case varString: case varOleStr: {
      bool b;
      if (TryStrToBool(A::Str(*this), b)) return b;
      CastError(varBoolean);
    }
    default:
      CastError(varBoolean);
  }
}

TDateTime Variant::AsDateTime() const {
  // Text is read by the date parser alone, with no attempt to take it as a number. The other
  // accepted kinds give their double value as the date.
  if (FType == varString || FType == varOleStr) {
    TDateTime d;
    if (TryStrToDateTime(A::Str(*this), d)) return d;
    CastError(varDate);
  }
  if (FType == varDecimal || FType == varCurrency || FType == varBoolean || FType == varEmpty ||
      IsIntegerType(FType) || IsFloatType(FType))
    return ToDoubleFor(varDate);
  CastError(varDate);
}

// Null has no text and raises the cast error; VarToStr is the variant of this call that accepts
// it.
std::string Variant::AsString() const {
  switch (FType) {
    case varEmpty: return "";
    case varBoolean: return FBool ? "True" : "False";
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64:
      return std::to_string(FInt);
    case varUInt64: return std::to_string(std::uint64_t(FInt));
    // Seven significant digits hide the noise of widening a float to double: a single 0.1 shows as
    // "0.1" and not as 0.100000001490116.
    case varSingle: return FloatToStrF(FDouble, ffGeneral, 7, 0);
    case varDouble: return FloatToStr(FDouble);
    case varDate: return DateTimeToStr(FDouble);
    case varCurrency: return TCurrency::FromRaw(FInt).ToString();
    case varDecimal: return A::Dec(*this).Normalized().ToString();
    case varString: case varOleStr: return A::Str(*this);
    default:
      CastError(varString);
  }
}

// Arrays convert only to arrays and scalars only to scalars, apart from varVariant, which returns
// any value as it is. Null converts to nothing but itself or varVariant, so a Null element makes
// the conversion of a whole array to another typed array fail.
Variant Variant::AsType(TVarType type) const {
  if (type & varArray) {
    if (!IsArray()) CastError(type);
    TVarType elem = type & varTypeMask;
    const TArrHeap& src = A::Arr(*this);
    if (elem == src.ElemType) return *this;
    auto* heap = new TArrHeap;
    heap->Low = src.Low;
    heap->ElemType = elem;
    // The result owns the block before it is filled, so an element that fails to convert unwinds
    // without leaking it.
    Variant result = A::MakeArray(heap);
    heap->Items.reserve(src.Items.size());
    for (const Variant& item : src.Items)
      heap->Items.push_back(elem == varVariant ? item : item.AsType(elem));
    return result;
  }
  // Has to come before the Null test below, so that asking a Null for varNull or varVariant
  // succeeds.
  if (type == varVariant || type == FType) return *this;
  if (IsArray()) CastError(type);
  if (FType == varNull) CastError(type);
  switch (type) {
    case varEmpty: return Variant();
    case varNull: return Null();
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64: case varUInt64: {
      std::int64_t v;
      if (type == varUInt64 && FType == varString) {
        // Beyond int64 only the text form can hold the value.
        TDecimal d = ToDecimalFor(type);
        if (d.IsNegative()) OverflowError(type);
        std::string t = d.Rescale(0).ToString();
        unsigned long long u = std::strtoull(t.c_str(), nullptr, 10);
        // strtoull caps at the maximum instead of failing, so the range is judged on the text. For
        // two 20-digit strings text order equals numeric order: "18446744073709551616" compares
        // greater than the limit and overflows.
        if (t.size() > 20 || (t.size() == 20 && t > "18446744073709551615")) OverflowError(type);
        return FromUInt64(u);
      }
      v = ToInt64For(type);
      // ToInt64For guarantees only an int64, so 300 requested as varByte is stopped here.
      if (!InRange(type, v)) OverflowError(type);
      return OfInt(type, v);
    }
    case varSingle: {
      double d = ToDoubleFor(type);
      // Infinities and NaN pass into the float unchanged, while a finite value such as 1e39 is an
      // overflow.
      if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) OverflowError(type);
      return FromSingle(float(d));
    }
    case varDouble: return Variant(ToDoubleFor(type));
    case varCurrency: return Variant(AsCurrency());
    case varDate: return FromDate(AsDateTime());
    case varBoolean: return Variant(AsBoolean());
    case varDecimal: return Variant(AsDecimal());
    case varString: return Variant(AsString());
    case varOleStr: return FromOleStr(AsString());
    default:
      CastError(type);
  }
}

// ---- arrays -------------------------------------------------------------------

namespace {
[[noreturn]] void NotArray() { throw EVariantError("Variant is not an array"); }
[[noreturn]] void OutOfBounds() { throw EVariantError("Variant or safe array index out of bounds"); }
}  // namespace

int Variant::LowBound() const {
  if (!IsArray()) NotArray();
  return A::Arr(*this).Low;
}

// An empty array gives one less than its low bound, for example -1 with Low 0, so a loop from
// LowBound to HighBound runs zero times.
int Variant::HighBound() const {
  if (!IsArray()) NotArray();
  const TArrHeap& a = A::Arr(*this);
  return a.Low + int(a.Items.size()) - 1;
}

const Variant& Variant::operator[](int index) const {
  if (!IsArray()) NotArray();
  const TArrHeap& a = A::Arr(*this);
  // Computed in 64 bits because index minus a negative low bound can exceed an int.
  long long i = (long long)index - a.Low;
  if (i < 0 || i >= (long long)a.Items.size()) OutOfBounds();
  return a.Items[std::size_t(i)];
}

// Reuses the checks of the const overload. The cast is valid because this object isn't const, and
// as array blocks are not shared between Variants, a write through the reference leaves copies
// untouched.
Variant& Variant::operator[](int index) {
  const Variant& self = *this;
  return const_cast<Variant&>(self[index]);
}

// Bounds are inclusive: 1 to 3 makes three elements, and high equal to low - 1 makes an empty
// array. Elements start as Empty for varVariant, otherwise as the zero of their type.
Variant VarArrayCreate(int low, int high, TVarType elementType) {
  if ((long long)high < (long long)low - 1) throw EVariantError("Invalid variant array bounds");
  Variant zero;
  switch (elementType) {
    case varVariant: break;
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64: case varUInt64: case varSingle: case varDouble:
    case varCurrency: case varDate: case varBoolean: case varDecimal: case varString:
    case varOleStr:
      // Strings start from "" because converting the integer 0 would fill the array with "0".
      zero = elementType == varString || elementType == varOleStr
                 ? Variant("").AsType(elementType)
                 : Variant(0).AsType(elementType);
      break;
    default:
      throw EVariantError("Invalid variant type");
  }
  auto* heap = new TArrHeap;
  heap->Low = low;
  heap->ElemType = elementType;
  // Wrapped before Items is allocated, so that a failed allocation frees the block.
  Variant result = A::MakeArray(heap);
  heap->Items.assign(std::size_t((long long)high - low + 1), zero);
  return result;
}

// An empty list asks for bounds 0 to -1, which VarArrayCreate accepts as an empty array.
Variant VarArrayOf(std::initializer_list<Variant> values) {
  Variant r = VarArrayCreate(0, int(values.size()) - 1, varVariant);
  int i = 0;
  for (const Variant& v : values) r[i++] = v;
  return r;
}

// Arrays have a single dimension, so any dim but 1 is out of bounds. A Variant that is no array
// skips this test and gets the "not an array" error from LowBound.
int VarArrayLowBound(const Variant& v, int dim) {
  if (v.IsArray() && dim != 1) OutOfBounds();
  return v.LowBound();
}

int VarArrayHighBound(const Variant& v, int dim) {
  if (v.IsArray() && dim != 1) OutOfBounds();
  return v.HighBound();
}

int VarArrayDimCount(const Variant& v) { return v.IsArray() ? 1 : 0; }

// ---- kind tests ---------------------------------------------------------------

bool VarIsClear(const Variant& v) { return v.IsEmpty(); }
bool VarIsOrdinal(const Variant& v) { return IsIntegerType(v.VarType()) || v.VarType() == varBoolean; }
// Includes the exact kinds currency and decimal, but not dates.
bool VarIsFloat(const Variant& v) {
  TVarType t = v.VarType();
  return t == varSingle || t == varDouble || t == varCurrency || t == varDecimal;
}
bool VarIsNumeric(const Variant& v) { return VarIsOrdinal(v) || VarIsFloat(v); }
bool VarIsStr(const Variant& v) { return v.IsString(); }
Variant VarAsType(const Variant& v, TVarType type) { return v.AsType(type); }

// Null and Empty both give "", Null through the test here and Empty through AsString.
std::string VarToStr(const Variant& v) { return v.IsNull() ? std::string() : v.AsString(); }

// Moves the text out instead of copying it when no other Variant shares the block, and leaves V
// Empty. With a shared block, or a value that isn't a string, it copies or converts and V keeps
// its value.
std::string VarToStr(Variant&& V) {
  if (V.IsString() && A::SoleOwner(V)) {
    std::string text = std::move(A::MutableStr(V));
    V = Variant();
    return text;
  }
  return VarToStr(static_cast<const Variant&>(V));
}

// For a string the view points into V's own block and Scratch is untouched; otherwise it points
// into Scratch. It is valid only while whichever of the two holds the text stays alive and
// unchanged.
std::string_view VarToStrView(const Variant& V, std::string& Scratch) {
  if (V.IsString()) return A::Str(V);
  Scratch = VarToStr(V);
  return Scratch;
}

// Unlike VarToStr, Empty is replaced by def as well as Null. An empty string is a value and is
// returned as it is.
std::string VarToStrDef(const Variant& v, const std::string& def) {
  return v.IsNull() || v.IsEmpty() ? def : v.AsString();
}

std::string VarTypeAsText(TVarType t) {
  // Peels off one flag per call and names the rest, so an array of varInteger reads "Array
  // Integer".
  if (t & varArray) return "Array " + VarTypeAsText(t & ~varArray);
  if (t & 0x4000) return "ByRef " + VarTypeAsText(t & ~0x4000);
  switch (t) {
    case varEmpty: return "Empty";
    case varNull: return "Null";
    case varSmallint: return "Smallint";
    case varInteger: return "Integer";
    case varSingle: return "Single";
    case varDouble: return "Double";
    case varCurrency: return "Currency";
    case varDate: return "Date";
    case varOleStr: return "OleStr";
    case 0x0009: return "Dispatch";
    case varError: return "Error";
    case varBoolean: return "Boolean";
    case varVariant: return "Variant";
    case 0x000D: return "Unknown";
    case varDecimal: return "Decimal";
    case varShortInt: return "ShortInt";
    case varByte: return "Byte";
    case varWord: return "Word";
    case varLongWord: return "LongWord";
    case varInt64: return "Int64";
    case varUInt64: return "UInt64";
    case varString: return "String";
    case 0x0101: return "Any";
    case 0x0102: return "UnicodeString";
    default: {
      char buf[8];
      // Codes without a name appear as at least four hex digits, for example $0030.
      std::snprintf(buf, sizeof buf, "$%04X", unsigned(t));
      return buf;
    }
  }
}

// ---- comparison ---------------------------------------------------------------

namespace {

TVariantRelationship FromOrder(int c) {
  return c < 0 ? TVariantRelationship::vrLessThan
               : c > 0 ? TVariantRelationship::vrGreaterThan : TVariantRelationship::vrEqual;
}

// NaN has no order and differs even from itself, so it must be caught before the comparisons,
// which would otherwise report equality.
TVariantRelationship CompareDoubles(double x, double y) {
  if (std::isnan(x) || std::isnan(y)) return TVariantRelationship::vrNotEqual;
  return FromOrder(x < y ? -1 : x > y ? 1 : 0);
}

// The value Empty stands for when compared with a value of type t.
Variant ZeroLike(TVarType t) {
  if (t == varString || t == varOleStr) return Variant("");
  if (t == varBoolean) return Variant(false);
  return Variant(0);
}

// Settles the special kinds first (Null, arrays, Empty), then strings, exact numbers and floats;
// later steps rely on the earlier kinds being gone. Mixed pairs are converted and related again. A
// string that can't be converted to the other side's kind makes it throw.
TVariantRelationship Relate(const Variant& a, const Variant& b) {
  TVarType ta = a.VarType(), tb = b.VarType();
  // Null equals only Null and has no order against anything else.
  if (ta == varNull || tb == varNull)
    return ta == tb ? TVariantRelationship::vrEqual : TVariantRelationship::vrNotEqual;
  if (a.IsArray() || b.IsArray()) {
    // Arrays match only with equal bounds and equal elements, and are never less or greater.
    // Element types are not compared, so arrays of Integer and Double holding the same numbers are
    // equal.
    if (!a.IsArray() || !b.IsArray() || a.LowBound() != b.LowBound() ||
        a.HighBound() != b.HighBound())
      return TVariantRelationship::vrNotEqual;
    for (int i = a.LowBound(); i <= a.HighBound(); ++i)
      if (Relate(a[i], b[i]) != TVariantRelationship::vrEqual)
        return TVariantRelationship::vrNotEqual;
    return TVariantRelationship::vrEqual;
  }
  if (ta == varEmpty && tb == varEmpty) return TVariantRelationship::vrEqual;
  // Empty becomes the zero of the other side's kind, so it equals 0, "" and False alike. The
  // both-Empty case above must come first.
  if (ta == varEmpty) return Relate(ZeroLike(tb), b);
  if (tb == varEmpty) return Relate(a, ZeroLike(ta));

  bool sa = a.IsString(), sb = b.IsString();
  // Two strings compare byte by byte and case-sensitively, even when both look like numbers: "10"
  // is less than "9".
  if (sa && sb) return FromOrder(A::Str(a).compare(A::Str(b)));
  if (ta == varBoolean && tb == varBoolean) return FromOrder(int(A::Bool(a)) - int(A::Bool(b)));
  if (sa || sb) {
    const Variant& str = sa ? a : b;
    const Variant& other = sa ? b : a;
    Variant converted;
    if (other.VarType() == varBoolean)
      converted = Variant(str.AsBoolean());
    else if (other.VarType() == varDate)
      converted = Variant::FromDate(str.AsDateTime());
    else if (IsExactType(other.VarType())) {
      TDecimal d;
      // Against an exact kind the text is read as a decimal if possible, so "0.10" equals the
      // currency 0.1. Otherwise AsDouble is tried, which raises the cast error for text such as
      // "abc".
      converted = TDecimal::TryFromString(A::Str(str), d) ? Variant(d) : Variant(str.AsDouble());
    } else if (other.IsNumeric()) {
      converted = Variant(str.AsDouble());
    } else {
      return TVariantRelationship::vrNotEqual;
    }
    // Keeps the operands in their original order so that less and greater aren't swapped. The
    // converted side is no longer a string, so the recursion goes no deeper here.
    return sa ? Relate(converted, other) : Relate(other, converted);
  }
  if (IsExactType(ta) && IsExactType(tb)) {
    // Plain integers compare directly on their payload. varUInt64 is left out because its large
    // values look negative there, and takes the decimal route. A Boolean also goes that way, so
    // True equals -1 and is less than 1.
    if (IsIntegerType(ta) && IsIntegerType(tb) && ta != varUInt64 && tb != varUInt64)
      return FromOrder(A::Int(a) < A::Int(b) ? -1 : A::Int(a) > A::Int(b) ? 1 : 0);
    auto c = a.AsDecimal() <=> b.AsDecimal();
    return FromOrder(c < 0 ? -1 : c > 0 ? 1 : 0);
  }
  bool numa = IsExactType(ta) || IsFloatType(ta), numb = IsExactType(tb) || IsFloatType(tb);
  // As soon as one side is a float, both are compared as doubles, including a decimal on the other
  // side.
  if (numa && numb) return CompareDoubles(a.AsDouble(), b.AsDouble());
  return TVariantRelationship::vrNotEqual;  // kinds without an order (errors and the like)
}

}  // namespace

// Lets conversion errors through, so comparing "abc" with 5 throws here, while VarSameValue
// answers false.
bool operator==(const Variant& a, const Variant& b) {
  return Relate(a, b) == TVariantRelationship::vrEqual;
}

TVariantRelationship VarCompareValue(const Variant& a, const Variant& b) { return Relate(a, b); }

// Treats values that cannot be converted to each other as different instead of raising the error.
bool VarSameValue(const Variant& a, const Variant& b) {
  try {
    return Relate(a, b) == TVariantRelationship::vrEqual;
  } catch (const Exception&) {
    return false;
  }
}
