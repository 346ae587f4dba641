// Cell tests of filters, Find and Locate (see CellTest.h).
#include "platform/data/CellTest.h"

#include <cmath>
#include <limits>

#include "platform/base/Exceptions.h"
#include "platform/data/DataText.h"

namespace kv_data {

namespace {

// The constant d as "in [I, I+1)": floor, whether it has a fraction, or overflow.
void setIntFromDecimal(TCellTest& t, const TDecimal& d) {
  // Works on the decimal's text: the sign, the whole digits, and whether the part after the point
  // has a digit other than 0. The constant -2.5 gives I = -3 with Frac set, so Compare puts a cell
  // of -3 below it and a cell of -2 above it.
  std::string s = d.ToString();
  bool neg = !s.empty() && s[0] == '-';
  std::size_t begin = neg ? 1 : 0;
  std::size_t dot = s.find('.');
  std::size_t end = dot == std::string::npos ? s.size() : dot;
  // Zeros after the point are no fraction: 5.00 leaves Frac false and can still equal a cell of 5.
  bool frac = dot != std::string::npos && s.find_first_not_of('0', dot + 1) != std::string::npos;
  // Wider than the 64-bit result, so that a whole part just beyond that range is still intact for
  // the checks below.
  __int128 v = 0;
  for (std::size_t i = begin; i < end; ++i) v = v * 10 + (s[i] - '0');
  if (neg) v = -v;
  if (neg && frac) v -= 1;  // floor of a negative number with a fraction
  t.Overflow = 0;
  if (v > std::numeric_limits<std::int64_t>::max()) {
    t.Overflow = 1;
  } else if (v < std::numeric_limits<std::int64_t>::min()) {
    t.Overflow = -1;
  } else {
    t.I = static_cast<std::int64_t>(v);
    t.Frac = frac;
  }
}

void setIntFromDouble(TCellTest& t, double x) {
  double f = std::floor(x);
  t.Overflow = 0;
  // The literal is 2^63, one above the largest 64-bit integer, which a double cannot hold exactly;
  // hence >= here. The lower bound -2^63 is itself a valid value, hence < there.
  if (f >= 9.2233720368547758e18) {
    t.Overflow = 1;
  } else if (f < -9.2233720368547758e18) {
    t.Overflow = -1;
  } else {
    t.I = static_cast<std::int64_t>(f);
    t.Frac = f != x;
  }
}

// Numeric constant for every numeric kind, from an exact decimal.
void setNumber(TCellTest& t, const TDecimal& d) {
  switch (t.Kind) {
    case TCellKind::Int32:
    case TCellKind::Int64:
      setIntFromDecimal(t, d);
      break;
    case TCellKind::Currency:
      // Currency cells are compared as whole ten-thousandths. The constant 12.5 becomes 125000;
      // 0.00005 becomes 0.5, so I = 0 with Frac set and no cell equals it.
      setIntFromDecimal(t, d * TDecimal::FromInt64(10000));
      break;
    case TCellKind::Boolean:
      t.I = d.IsZero() ? 0 : 1;
      break;
    case TCellKind::Decimal:
      t.Dec = d;
      break;
    default:
      t.D = d.ToDouble();
      break;
  }
}

void setNumber(TCellTest& t, double x) {
  switch (t.Kind) {
    case TCellKind::Int32:
    case TCellKind::Int64:
      setIntFromDouble(t, x);
      break;
    case TCellKind::Boolean:
      t.I = x != 0 ? 1 : 0;
      break;
    case TCellKind::Currency:
    case TCellKind::Decimal:
      // Goes through the decimal overload, so that the scaling of currency stays in one place.
      setNumber(t, TDecimal::FromDouble(x));
      break;
    default:
      t.D = x;
      break;
  }
}

bool isNumberKind(TCellKind k) {
  return k == TCellKind::Int32 || k == TCellKind::Int64 || k == TCellKind::Currency ||
         k == TCellKind::Double || k == TCellKind::Decimal;
}

// Number text ('.' as decimal point, an optional '$' in front, exponents allowed).
bool setNumberText(TCellTest& t, std::string_view text) {
  text = TrimView(text);
  std::string s(text);
  // The sign may stand on either side of the '$': "$-5" and "-$5" both become "-5".
  if (!s.empty() && s[0] == '$') s.erase(0, 1);
  if (s.size() > 1 && (s[0] == '-' || s[0] == '+') && s[1] == '$') s.erase(1, 1);
  TDecimal d;
  // Decimal is tried first because it keeps digits such as those of 0.1 exact; a double is the
  // fallback for text that the decimal parser rejects.
  if (TDecimal::TryFromString(s, d)) {
    setNumber(t, d);
    return true;
  }
  double x;
  if (ParseDouble(s, x)) {
    setNumber(t, x);
    return true;
  }
  return false;
}

bool setDateText(TCellTest& t, std::string_view text) {
  TDateTime d;
  // The literal form is tried first and wins when a text can be read both ways.
  if (ParseLiteralDateTime(text, d) || TryStrToDateTime(TrimView(text), d)) {
    t.D = d;
    return true;
  }
  return false;
}

bool setBooleanText(TCellTest& t, std::string_view text) {
  text = TrimView(text);
  if (SameText(text, "true")) {
    t.I = 1;
    return true;
  }
  if (SameText(text, "false")) {
    t.I = 0;
    return true;
  }
  double x;
  // Number text counts as a Boolean too: "0" is false, and any other number, such as "-1", is
  // true.
  if (ParseDouble(text, x)) {
    t.I = x != 0 ? 1 : 0;
    return true;
  }
  return false;
}

int sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

// The constant of a comparison from its literal, converted to the column's
// kind; false with the reason when the literal is not of that kind. The
// variant conversions may raise (a literal beyond a decimal's range).
bool setLiteral(TCellTest& t, const TLiteral& lit, const std::string& name, std::string& reason) {
  bool ok = true;
  switch (t.Kind) {
    case TCellKind::Int32:
    case TCellKind::Int64:
    case TCellKind::Currency:
    case TCellKind::Double:
    case TCellKind::Decimal:
      // The literal's own kind is not looked at, so a quoted '5' works on a numeric column just as
      // 5 does.
      ok = setNumberText(t, lit.Text);
      if (!ok) reason = "'" + lit.Text + "' is not a number (field " + name + ")";
      break;
    case TCellKind::Date:
      // A number literal is stored in D unchanged, the same double form in which date cells are
      // compared.
      ok = lit.Kind == TLiteral::lkNumber ? setNumberText(t, lit.Text) : setDateText(t, lit.Text);
      if (!ok) reason = "'" + lit.Text + "' is not a date (field " + name + ")";
      break;
    case TCellKind::Boolean:
      ok = setBooleanText(t, lit.Text);
      if (!ok) reason = "'" + lit.Text + "' is not a Boolean value (field " + name + ")";
      break;
    case TCellKind::String:
    case TCellKind::Bytes:
      t.S = lit.Text;
      break;
    case TCellKind::Variant:
      // A number literal becomes a double variant, so that it meets numeric cells as a number;
      // other literals stay text.
      t.V = lit.Kind == TLiteral::lkNumber ? Variant(lit.Text).AsType(varDouble) : Variant(lit.Text);
      break;
  }
  return ok;
}

}  // namespace

int TCellTest::Compare(const TRecordStore& Store, std::uint32_t Row) const {
  auto cmpInt = [this](std::int64_t x) {
    if (Overflow > 0) return -1;
    if (Overflow < 0) return 1;
    if (x < I) return -1;
    if (x > I) return 1;
    return Frac ? -1 : 0;
  };
  switch (Kind) {
    case TCellKind::Int32:
      return cmpInt(Store.Int32(Col, Row));
    case TCellKind::Boolean: {
      // Any stored value other than 0 counts as 1, so a true stored as -1 equals a true constant.
      std::int64_t c = Store.Int32(Col, Row) != 0 ? 1 : 0;
      return c < I ? -1 : (c > I ? 1 : 0);
    }
    case TCellKind::Int64:
    case TCellKind::Currency:
      return cmpInt(Store.Int64(Col, Row));
    case TCellKind::Double:
    case TCellKind::Date: {
      double c = Store.Double(Col, Row);
      return c < D ? -1 : (c > D ? 1 : 0);
    }
    case TCellKind::Decimal: {
      auto r = Store.Decimal(Col, Row) <=> Dec;
      return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    case TCellKind::String:
      // Reduced to -1, 0 or 1, because the result 2 is reserved for values that do not compare.
      return sign(Ci ? CompareText(Store.Text(Col, Row), S) : CompareStr(Store.Text(Col, Row), S));
    case TCellKind::Bytes:
      // Bytes ignore Ci and compare exactly.
      return sign(CompareStr(Store.Text(Col, Row), S));
    case TCellKind::Variant:
      try {
        switch (VarCompareValue(Store.VariantCell(Col, Row), V)) {
          case TVariantRelationship::vrEqual: return 0;
          case TVariantRelationship::vrLessThan: return -1;
          case TVariantRelationship::vrGreaterThan: return 1;
          // 2 means that there is no order between the two; Matches lets only <> hold then.
          default: return 2;
        }
      } catch (const std::exception&) {
        return 2;  // values that do not compare
      }
  }
  return 2;
}

bool TCellTest::Matches(const TRecordStore& Store, std::uint32_t Row) const {
  bool isNull = Store.IsNull(Col, Row);
  if (Null) return Op == TCompareOp::Eq ? isNull : (Op == TCompareOp::Ne ? !isNull : false);
  // From here on a null cell fails every operator, <> included: "F <> 5" does not select rows
  // where F is null.
  if (isNull) return false;
  // Must come before Never and Compare: a like test from MakeLiteralTest has only its pattern in
  // S, and no constant of the column's kind.
  if (Op == TCompareOp::Like) {
    // Bytes match as they are stored, as they compare.
    if (Kind == TCellKind::String || Kind == TCellKind::Bytes) return LikeMatch(Store.Text(Col, Row), S, Ci);
    try {
      return LikeMatch(Store.ValueText(Col, Row), S, Ci);
    } catch (const EVariantError&) {
      return false;  // a value without a text form (a variant array) matches no pattern
    }
  }
  // MakeKeyTest sets Prefix only for String columns. Just the first S.size() bytes of the cell are
  // compared, so the key "ab" finds "abc" but not "a".
  if (Op == TCompareOp::Prefix) {
    std::string_view text = Store.Text(Col, Row);
    return text.size() >= S.size() && (Ci ? SameText(text.substr(0, S.size()), S) : text.substr(0, S.size()) == S);
  }
  // Has to precede Compare, because the constant was not converted and its fields say nothing
  // about the key.
  if (Never) return Op == TCompareOp::Ne;
  // Equality of strings is settled here without working out an order; the other comparisons of
  // strings go on to Compare.
  if (Kind == TCellKind::String && (Op == TCompareOp::Eq || Op == TCompareOp::Ne))
    return (Ci ? SameText(Store.Text(Col, Row), S) : Store.Text(Col, Row) == S) == (Op == TCompareOp::Eq);
  int c = Compare(Store, Row);
  // Caught ahead of the switch, where 2 would pass for "greater" and satisfy > and >=.
  if (c == 2) return Op == TCompareOp::Ne;
  switch (Op) {
    case TCompareOp::Eq: return c == 0;
    case TCompareOp::Ne: return c != 0;
    case TCompareOp::Lt: return c < 0;
    case TCompareOp::Gt: return c > 0;
    case TCompareOp::Le: return c <= 0;
    case TCompareOp::Ge: return c >= 0;
    case TCompareOp::Like:
    case TCompareOp::Prefix: break;
  }
  return false;
}

// T is reset first, so a caller may reuse one. Ci keeps its default, which makes filters ignore
// case in strings. After a false result T may be partly filled and is not a usable test.
bool MakeLiteralTest(const TRecordStore& Store, int Col, TCompareOp Op, const TLiteral& Lit,
                     TCellTest& T, std::string& Reason) {
  T = TCellTest();
  T.Col = Col;
  T.Kind = Store.Kind(Col);
  T.Op = Op;
  const std::string& name = Store.Column(Col).Name;
  if (Lit.Kind == TLiteral::lkNull) {
    if (Op != TCompareOp::Eq && Op != TCompareOp::Ne) {
      Reason = "Null can only be compared with = or <>";
      return false;
    }
    T.Null = true;
    return true;
  }
  if (Op == TCompareOp::Like) {
    T.S = Lit.Text;  // the pattern matches the cell's text, whatever the column's kind
    return true;
  }
  bool ok = true;
  try {
    ok = setLiteral(T, Lit, name, Reason);
  } catch (const EVariantOverflowError&) {
    Reason = "'" + Lit.Text + "' is out of range (field " + name + ")";
    return false;
  } catch (const EVariantError&) {
    Reason = "'" + Lit.Text + "' is not a number (field " + name + ")";
    return false;
  }
  return ok;
}

// Reports no failure to the caller: a key that cannot be converted gives a test with Never set.
// The column's kind decides the conversion, so on a String column the number 12 is looked for as
// the text "12".
TCellTest MakeKeyTest(const TRecordStore& Store, int Col, const Variant& Key, bool Ci, bool Partial) {
  TCellTest t;
  t.Col = Col;
  t.Kind = Store.Kind(Col);
  t.Ci = Ci;
  t.Op = TCompareOp::Eq;
  // A null or empty key finds null cells; Partial and Ci play no part then.
  if (Key.IsNull() || Key.IsEmpty()) {
    t.Null = true;
    return t;
  }
  try {
    if (t.Kind == TCellKind::String) {
      t.S = VarToStr(Key);
      // Partial matters for String columns only; keys for other kinds are compared as whole
      // values.
      if (Partial) t.Op = TCompareOp::Prefix;
      return t;
    }
    if (Key.IsString()) {
      std::string text = Key.AsString();
      bool ok = true;
      if (isNumberKind(t.Kind))
        ok = setNumberText(t, text);
      else if (t.Kind == TCellKind::Date)
        ok = setDateText(t, text);
      else if (t.Kind == TCellKind::Boolean)
        ok = setBooleanText(t, text);
      else if (t.Kind == TCellKind::Bytes)
        t.S = text;
      else
        t.V = Key;
      t.Never = !ok;
      return t;
    }
    switch (t.Kind) {
      case TCellKind::Int32:
      case TCellKind::Int64:
      case TCellKind::Currency:
      case TCellKind::Decimal: {
        TVarType vt = Key.VarType();
        const bool whole = vt == varSmallint || vt == varInteger || vt == varShortInt || vt == varByte ||
                           vt == varWord || vt == varLongWord || vt == varInt64;
        // Currency and Decimal are kept out of this shortcut: a currency key of 5 has to become
        // 50000 in setNumber, and a decimal key belongs in Dec.
        if (whole && (t.Kind == TCellKind::Int32 || t.Kind == TCellKind::Int64))
          t.I = Key.AsInt64();  // the common key: a whole number for an integer column, exact as it is
        else if (vt == varDouble || vt == varSingle || vt == varDate)
          setNumber(t, Key.AsDouble());
        else
          setNumber(t, Key.AsDecimal());
        break;
      }
      case TCellKind::Boolean:
        t.I = Key.AsBoolean() ? 1 : 0;
        break;
      case TCellKind::Double:
      case TCellKind::Date:
        t.D = Key.AsDouble();
        break;
      case TCellKind::Bytes:
        t.S = Key.AsString();
        break;
      case TCellKind::Variant:
        t.V = Key;
        break;
      // String columns have already returned above; the case only completes the switch.
      case TCellKind::String:
        break;
    }
  } catch (const std::exception&) {
    t.Never = true;  // a key that cannot become the column's kind equals no cell
  }
  return t;
}

}  // namespace kv_data
