// Filter criteria of the platform's recordsets, parsed and bound to a store's
// columns: comparisons (=, <>, <, >, <=, >=) and "like" of a field with a
// literal, joined by "and" and "or" ("and" binds closer) with parentheses.
// In a "like" pattern '*' and '%' match any run of characters and "[c]" the
// character c itself ("[%]", "[*]", "[[]").
// Literals: 'text' (a doubled quote inside stands for one), #text# or
// #date#, numbers ('.' as decimal point, optional '$', exponents) and Null.
// Field names are plain or in [brackets]; keywords and names compare without
// case. Text comparisons ignore the case of a–z, as the recordsets do.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/CellTest.h"
#include "platform/data/RecordStore.h"

namespace kv_data {

class TFilterExpr {
 public:
  // Parentheses may nest this deep; deeper criteria are refused.
  static constexpr int MaxNesting = 256;

  // Parses the criteria; EDatabaseError with the reason and the position
  // (1-based) when they are not a valid expression, name an unknown field,
  // hold a literal the field's kind cannot take or nest too deeply.
  static std::unique_ptr<TFilterExpr> Compile(std::string_view AText, const TRecordStore& Store);
  // Parses a single clause ("Name = 'x'"), as Find accepts it.
  static std::unique_ptr<TFilterExpr> CompileClause(std::string_view AText, const TRecordStore& Store);

  bool Matches(const TRecordStore& Store, std::uint32_t Row) const { return Eval(FRoot, Store, Row); }
  const std::string& Text() const { return FText; }

 private:
  struct TNode {
    enum TKind { nkAnd, nkOr, nkTest } Kind = nkTest;
    int Left = -1, Right = -1;
    TCellTest Test;
  };
  bool Eval(int Node, const TRecordStore& Store, std::uint32_t Row) const;
  friend class TFilterParser;

  std::string FText;
  std::vector<TNode> FNodes;
  int FRoot = -1;
};

}  // namespace kv_data
