// A test of one column's cell against a constant ("L_FYLB >= 2", "VC_LLR like
// 'ab*'"), the unit that filter expressions, Find and Locate are made of. The
// constant is converted to the column's kind once, when the test is made, so
// that testing a million rows compares plain integers, doubles or bytes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/Decimal.h"
#include "platform/base/Variant.h"
#include "platform/data/RecordStore.h"

namespace kv_data {

// Prefix: the cell's text begins with the constant (partial locate keys).
enum class TCompareOp : std::uint8_t { Eq, Ne, Lt, Gt, Le, Ge, Like, Prefix };

struct TCellTest {
  int Col = 0;
  TCellKind Kind = TCellKind::String;
  TCompareOp Op = TCompareOp::Eq;
  bool Ci = true;          // strings compare without regard to case
  bool Null = false;       // the constant is Null: only = and <> hold (for null / non-null cells)
  bool Never = false;      // no cell can equal the constant (a text that is no number, …)
  // Integer kinds and currency: the constant lies in [I, I+1), strictly inside when Frac;
  // Overflow +1 / -1 when it lies above / below every value of the kind.
  std::int64_t I = 0;
  bool Frac = false;
  int Overflow = 0;
  double D = 0;            // Double, Date
  TDecimal Dec;            // Decimal
  std::string S;           // String, Bytes, and every "like" pattern
  Variant V;               // Variant columns

  // Whether the cell of that row satisfies the test (null cells satisfy only "= Null" and "<> Null").
  bool Matches(const TRecordStore& Store, std::uint32_t Row) const;
  // Three-way comparison of a non-null cell with the (non-null) constant.
  int Compare(const TRecordStore& Store, std::uint32_t Row) const;
};

// A literal of a filter expression, as written.
struct TLiteral {
  enum TKind { lkString, lkHash, lkNumber, lkNull, lkBoolean } Kind = lkString;
  std::string Text;  // string contents (quotes undone), number text, "True"/"False"
};

// Makes the test of a filter clause; false with a reason ("'abc' is not a
// number") when the literal cannot be compared with the column.
bool MakeLiteralTest(const TRecordStore& Store, int Col, TCompareOp Op, const TLiteral& Lit,
                     TCellTest& Out, std::string& Reason);
// Makes an equality test (or, for partial, a prefix "like") of a locate key; a
// key that cannot be converted to the column's kind makes a test that never holds.
TCellTest MakeKeyTest(const TRecordStore& Store, int Col, const Variant& Key, bool Ci, bool Partial);

}  // namespace kv_data
