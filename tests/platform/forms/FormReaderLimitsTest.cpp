// Form descriptions at the edges of what the reader takes: numbers beyond 64
// bits and the negated smallest integer are errors of the line, and objects,
// lists and collections nest to a fixed depth, deeper ones refused with the
// reader's own error instead of exhausting the stack.
#include <gtest/gtest.h>

#include <functional>

#include "platform/base/Exceptions.h"
#include "platform/forms/FormReader.h"

namespace {

struct TNumberRow {
  const char* Name;
  const char* Value;
  const char* Expected;  // part of the error, "" when the value reads
  std::int64_t Integer;
};
void PrintTo(const TNumberRow& r, std::ostream* os) { *os << r.Name; }

class FormNumberLimits : public ::testing::TestWithParam<TNumberRow> {};

TEST_P(FormNumberLimits, ReadOrNameTheLine) {
  const std::string text = std::string("object A: TA\n  X = ") + GetParam().Value + "\nend\n";
  if (*GetParam().Expected == '\0') {
    EXPECT_EQ(ReadFormDescription(text, "Limits.form").Properties.at(0).Value.Integer, GetParam().Integer);
    return;
  }
  try {
    ReadFormDescription(text, "Limits.form");
    FAIL() << "read " << GetParam().Value;
  } catch (const EReadError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().Expected), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, FormNumberLimits,
    ::testing::Values(
        TNumberRow{"NegatedSmallestInteger", "-$8000000000000000", "Limits.form(2): Number -$8000000000000000 is too large", 0},
        TNumberRow{"HexBeyond64Bits", "$10000000000000000", "Limits.form(2): Number $10000000000000000 is too large", 0},
        TNumberRow{"LargestHex", "$7FFFFFFFFFFFFFFF", "", INT64_MAX},
        TNumberRow{"NegatedLargestHex", "-$7FFFFFFFFFFFFFFF", "", -INT64_MAX},
        TNumberRow{"LeadingZerosDoNotCount", "$00000000000000000001", "", 1},
        TNumberRow{"SmallestDecimal", "-9223372036854775808", "Limits.form(2): Number", 0}),
    [](const ::testing::TestParamInfo<TNumberRow>& i) { return std::string(i.param.Name); });

struct TNestingRow {
  const char* Name;
  std::function<std::string(int)> Text;  // a description nesting that many levels
};
void PrintTo(const TNestingRow& r, std::ostream* os) { *os << r.Name; }

std::string Repeat(const char* s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class FormNestingLimits : public ::testing::TestWithParam<TNestingRow> {};

TEST_P(FormNestingLimits, ReachTheDocumentedDepthAndNoFurther) {
  EXPECT_NO_THROW(ReadFormDescription(GetParam().Text(kFormMaxNesting), "Deep.form"));
  for (int depth : {kFormMaxNesting + 1, 100000}) {
    try {
      ReadFormDescription(GetParam().Text(depth), "Deep.form");
      FAIL() << depth << " levels read";
    } catch (const EReadError& e) {
      EXPECT_NE(std::string(e.what()).find("Nesting deeper than 256 levels"), std::string::npos) << e.what();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Nesting, FormNestingLimits,
    ::testing::Values(
        // The root counts as the first level of objects.
        TNestingRow{"Objects", [](int n) { return Repeat("object A: TA\n", n) + Repeat("end\n", n); }},
        TNestingRow{"Lists", [](int n) { return "object A: TA\n X = " + Repeat("(", n) + Repeat(")", n) + "\nend\n"; }},
        TNestingRow{"Collections",
                    [](int n) { return "object A: TA\n X = " + Repeat("<item Y = ", n) + "1" + Repeat(" end>", n) + "\nend\n"; }}),
    [](const ::testing::TestParamInfo<TNestingRow>& i) { return std::string(i.param.Name); });

}  // namespace
