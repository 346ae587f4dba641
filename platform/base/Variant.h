// The platform's Variant: a value of one of the platform's variant types,
// identified by the platform's type codes (0 empty, 1 null, … 14 decimal,
// 0x2000 array). Conversions follow the platform's rules and raise
// EVariantTypeCastError when a value cannot be converted.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/base/DateTime.h"
#include "platform/base/Decimal.h"

using TVarType = std::uint16_t;

constexpr TVarType varEmpty = 0x0000;
constexpr TVarType varNull = 0x0001;
constexpr TVarType varSmallint = 0x0002;
constexpr TVarType varInteger = 0x0003;
constexpr TVarType varSingle = 0x0004;
constexpr TVarType varDouble = 0x0005;
constexpr TVarType varCurrency = 0x0006;
constexpr TVarType varDate = 0x0007;
constexpr TVarType varOleStr = 0x0008;
constexpr TVarType varError = 0x000A;
constexpr TVarType varBoolean = 0x000B;
constexpr TVarType varVariant = 0x000C;
constexpr TVarType varDecimal = 0x000E;
constexpr TVarType varShortInt = 0x0010;
constexpr TVarType varByte = 0x0011;
constexpr TVarType varWord = 0x0012;
constexpr TVarType varLongWord = 0x0013;
constexpr TVarType varInt64 = 0x0014;
constexpr TVarType varUInt64 = 0x0015;
constexpr TVarType varString = 0x0100;  // narrow (UTF-8) string
constexpr TVarType varTypeMask = 0x0FFF;
constexpr TVarType varArray = 0x2000;

enum class TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };

class Variant {
 public:
  Variant() noexcept;  // Empty (Unassigned)
  Variant(const Variant& other);
  Variant(Variant&& other) noexcept;
  Variant& operator=(const Variant& other);
  Variant& operator=(Variant&& other) noexcept;
  ~Variant();

  Variant(bool v);
  Variant(int v);                 // varInteger
  Variant(std::int64_t v);        // varInt64
  Variant(long long v);           // varInt64 (a distinct type from int64_t here)
  Variant(unsigned v);            // varLongWord
  Variant(double v);              // varDouble
  Variant(const char* v);         // varString
  Variant(std::string_view v);    // varString
  Variant(const std::string& v);  // varString
  Variant(std::string&& V);       // varString, taking the text over without a copy
  Variant(const TDecimal& v);     // varDecimal
  Variant(const TCurrency& v);    // varCurrency

  static Variant Null();
  static Variant FromDate(TDateTime d);                    // varDate
  static Variant FromSmallint(std::int16_t v);             // varSmallint
  static Variant FromOleStr(std::string_view v);           // varOleStr (holds UTF-8 too)
  static Variant FromByte(std::uint8_t v);                 // varByte
  static Variant FromWord(std::uint16_t v);                // varWord
  static Variant FromLongWord(std::uint32_t v);            // varLongWord
  static Variant FromSingle(float v);                      // varSingle
  static Variant FromShortInt(std::int8_t v);              // varShortInt
  static Variant FromUInt64(std::uint64_t v);              // varUInt64
  static Variant FromCurrency(TCurrency v) { return Variant(v); }

  TVarType VarType() const;  // with varArray set for arrays
  bool IsEmpty() const;
  bool IsNull() const;
  bool IsArray() const;
  bool IsNumeric() const;  // integer kinds, floats, currency, decimal
  bool IsString() const;   // varString or varOleStr

  // Conversions as the platform converts variants. Empty converts to 0, ""
  // or False; Null raises (use VarToStr for Null-tolerant text); failures raise
  // EVariantTypeCastError "Could not convert variant of type (String) into
  // type (Double)", values out of the target's range EVariantOverflowError.
  // Text: Boolean "True"/"False", floats as FloatToStr, decimals and currency
  // without trailing zeros, dates as DateTimeToStr. Integers from floats,
  // currency and decimals round half to even. Numbers from text use
  // TryStrToFloat (integers try integer text first); Booleans from text take
  // "True"/"False" or a number; True is -1 as a number.
  std::string AsString() const;
  int AsInteger() const;
  std::int64_t AsInt64() const;
  double AsDouble() const;
  bool AsBoolean() const;
  TDateTime AsDateTime() const;
  TDecimal AsDecimal() const;
  TCurrency AsCurrency() const;
  Variant AsType(TVarType type) const;  // VarAsType

  // Elements of a one-dimensional Variant array; EVariantError outside the
  // bounds or when this is not an array.
  int LowBound() const;
  int HighBound() const;
  const Variant& operator[](int index) const;
  Variant& operator[](int index);

  // The platform's "=" on variants: Null equals only Null, numbers compare by
  // value across kinds (1 = 1.0 = Decimal 1.00), a string and a number compare
  // as numbers (EVariantTypeCastError when the string is not one), arrays
  // compare element by element. Empty equals the other side's zero (0, "",
  // False); strings compare exactly, byte by byte; a date and a string compare
  // as dates; True is -1 against a number.
  friend bool operator==(const Variant& a, const Variant& b);

 public:
  struct Heap;  // opaque: strings, decimals and arrays live here

 private:
  static Variant OfInt(TVarType t, std::int64_t v);
  static Variant OfDouble(TVarType t, double v);
  void Release() noexcept;
  std::int64_t ToInt64For(TVarType target) const;
  double ToDoubleFor(TVarType target) const;
  TDecimal ToDecimalFor(TVarType target) const;
  [[noreturn]] void CastError(TVarType target) const;
  [[noreturn]] void OverflowError(TVarType target) const;
  friend struct TVariantAccess;

  TVarType FType;
  union {
    bool FBool;
    std::int64_t FInt;
    double FDouble;
    Heap* FHeap;
  };
};

inline Variant Null() { return Variant::Null(); }
inline Variant Unassigned() { return Variant(); }

// A one-dimensional array with bounds low … high whose elements are Empty
// (for varVariant) or the element type's zero.
Variant VarArrayCreate(int low, int high, TVarType elementType = varVariant);
Variant VarArrayOf(std::initializer_list<Variant> values);  // bounds 0 … n−1
int VarArrayLowBound(const Variant& v, int dim = 1);
int VarArrayHighBound(const Variant& v, int dim = 1);
int VarArrayDimCount(const Variant& v);

inline TVarType VarType(const Variant& v) { return v.VarType(); }
inline bool VarIsNull(const Variant& v) { return v.IsNull(); }
inline bool VarIsEmpty(const Variant& v) { return v.IsEmpty(); }
inline bool VarIsArray(const Variant& v) { return v.IsArray(); }
bool VarIsClear(const Variant& v);  // Empty
// As the platform: ordinal (integer kinds and Boolean) or float.
bool VarIsNumeric(const Variant& v);
bool VarIsStr(const Variant& v);  // varString or varOleStr
bool VarIsOrdinal(const Variant& v);
bool VarIsFloat(const Variant& v);  // Single, Double, Currency, Decimal
Variant VarAsType(const Variant& v, TVarType type);
std::string VarToStr(const Variant& v);                          // Null and Empty give ""
// The same, moving the text out (no copy) when V is a string variant that
// nothing else shares; V is then Empty.
std::string VarToStr(Variant&& V);
// The text of V as VarToStr gives it: a string variant's own text, read
// where it lies (valid while V holds it); any other kind converted into
// Scratch, which the answer then views.
std::string_view VarToStrView(const Variant& V, std::string& Scratch);
std::string VarToStrDef(const Variant& v, const std::string& def);  // Null and Empty give def
// Order of two values by the rules of "="; vrNotEqual when only equality is
// defined (Null against a value, arrays, NaN). False sorts before True.
TVariantRelationship VarCompareValue(const Variant& a, const Variant& b);
bool VarSameValue(const Variant& a, const Variant& b);  // "=" that never raises: false instead
std::string VarTypeAsText(TVarType t);  // "Integer", "String", "Decimal" …, for messages
