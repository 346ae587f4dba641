// Filter criteria at the edges of what they can hold: literals a column's kind
// cannot take (a number-shaped text against a variant column, numbers beyond
// a decimal's range) are refused with the reason, as every bad criteria are;
// "like" over bytes and values without a text form raises nothing;
// parentheses nest to a fixed depth; long chains of "and" and "or" need no
// deep stack.
#include <gtest/gtest.h>

#include "platform/base/Decimal.h"
#include "platform/base/Exceptions.h"
#include "platform/data/FilterExpr.h"
#include "platform/data/Recordset.h"

namespace {

TRecordsetPtr Amounts() {
  auto rs = TRecordset::Create({{"L_ID", adInteger}, {"N_JE", adNumeric, 0, 20, 6}, {"N_C", adCurrency},
                                {"V", adVariant}});
  rs->AddRow({1, Variant(TDecimal::FromString("1.5")), Variant(TCurrency::FromRaw(25000)), 7});
  rs->AddRow({2, Variant(TDecimal::FromString("-3")), Variant::Null(), "x"});
  return rs;
}

struct TBadLiteral {
  const char* Name;
  const char* Criteria;
  const char* Reason;
};
void PrintTo(const TBadLiteral& c, std::ostream* os) { *os << c.Name; }

class BadLiteral : public testing::TestWithParam<TBadLiteral> {};

TEST_P(BadLiteral, IsRefusedWithTheReasonByFilterAndFind) {
  auto rs = Amounts();
  rs->SetFilter("L_ID = 2");
  try {
    rs->SetFilter(GetParam().Criteria);
    FAIL() << "accepted";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().Reason), std::string::npos) << e.what();
  }
  EXPECT_EQ(rs->Filter(), "L_ID = 2");
  EXPECT_EQ(rs->RecordCount(), 1);
  rs->SetFilter("");
  EXPECT_THROW(rs->Find(GetParam().Criteria), EDatabaseError);
}

INSTANTIATE_TEST_SUITE_P(
    Literals, BadLiteral,
    testing::Values(TBadLiteral{"DollarAloneAgainstVariant", "V < $", "'$' is not a number (field V)"},
                    TBadLiteral{"SignAndDollarAgainstVariant", "V = -$", "'-$' is not a number (field V)"},
                    TBadLiteral{"BeyondDecimalRange", "N_JE < 1e29", "'1e29' is out of range (field N_JE)"},
                    TBadLiteral{"BeyondCurrencyRange", "N_C > -1e29", "'-1e29' is out of range (field N_C)"}),
    [](const testing::TestParamInfo<TBadLiteral>& i) { return std::string(i.param.Name); });

TEST(FilterLimits, LargeLiteralsWithinTheirKindStillCompare) {
  auto rs = Amounts();
  rs->SetFilter("N_C < 1e20 and N_JE > -1e27");
  EXPECT_EQ(rs->RecordCount(), 1);
  rs->SetFilter("V = 7");
  EXPECT_EQ(rs->RecordCount(), 1);
}

TEST(FilterLimits, LikeOverBytesAndValuesWithoutTextRaisesNothing) {
  auto rs = TRecordset::Create({{"L_ID", adInteger}, {"VB", adVarBinary, 8}, {"V", adVariant}});
  rs->AddRow({1, "ab\x01", VarArrayOf({1, 2})});
  rs->AddRow({2, "xy", "abc"});
  rs->SetFilter("VB like 'ab%'");  // bytes match as they are stored
  EXPECT_EQ(rs->RecordCount(), 1);
  rs->SetFilter("V like '%'");  // an array has no text to match
  ASSERT_EQ(rs->RecordCount(), 1);
  EXPECT_EQ(rs->ValueAt(1, 0).AsInteger(), 2);
  rs->SetFilter("");
  EXPECT_TRUE(rs->Find("VB like 'x*'"));
}

std::string Nested(int depth) {
  return std::string(static_cast<std::size_t>(depth), '(') + "L_ID = 1" + std::string(static_cast<std::size_t>(depth), ')');
}

TEST(FilterLimits, ParenthesesNestToTheDocumentedDepth) {
  auto rs = Amounts();
  rs->SetFilter(Nested(kv_data::TFilterExpr::MaxNesting));
  EXPECT_EQ(rs->RecordCount(), 1);
  for (int depth : {kv_data::TFilterExpr::MaxNesting + 1, 100000}) {
    try {
      rs->SetFilter(Nested(depth));
      FAIL() << depth << " levels accepted";
    } catch (const EDatabaseError& e) {
      EXPECT_NE(std::string(e.what()).find("nested deeper than 256 levels"), std::string::npos) << depth;
    }
  }
}

TEST(FilterLimits, LongChainsOfAndAndOrNeedNoDeepStack) {
  auto rs = Amounts();
  std::string anyOf = "L_ID = 5", allOf = "L_ID > 0";
  for (int i = 0; i < 200000; ++i) {
    anyOf += " or L_ID = 5";
    allOf += " and L_ID > 0";
  }
  rs->SetFilter(anyOf + " or L_ID = 2");
  EXPECT_EQ(rs->RecordCount(), 1);
  rs->SetFilter(allOf + " and L_ID < 2");
  EXPECT_EQ(rs->RecordCount(), 1);
}

}  // namespace
