// A memo's lines as a view of its text: any list of lines, empty ones at the
// end included, reads back as it was added, and a form description may give
// a memo such lines.
#include <gtest/gtest.h>

#include <memory>

#include "platform/backend/headless/Headless.h"
#include "platform/controls/Memo.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormLoader.h"

namespace {

// One list of lines to add one by one, with the exact text the memo must hold once all are in.
struct TLinesRow {
  const char* Name;
  std::vector<std::string> Lines;
  const char* Text;  // the memo's text afterwards
};
// GoogleTest finds this by argument lookup and prints the row's name in place of its raw bytes.
void PrintTo(const TLinesRow& r, std::ostream* os) { *os << r.Name; }

class MemoLines : public ::testing::TestWithParam<TLinesRow> {};

TEST_P(MemoLines, ReadBackAsAdded) {
  std::unique_ptr<TMemo, TObjectDeleter> memo(New<TMemo>(nullptr));
  for (const std::string& line : GetParam().Lines) memo->Lines()->Add(line);
  EXPECT_EQ(memo->Text(), GetParam().Text);
  // Stops the test on a wrong count, so the loop below asks only for lines the memo has.
  ASSERT_EQ(memo->Lines()->Count(), static_cast<int>(GetParam().Lines.size()));
  for (std::size_t i = 0; i < GetParam().Lines.size(); ++i)
    EXPECT_EQ(memo->Lines()->Strings(static_cast<int>(i)), GetParam().Lines[i]) << i;
}

// A break at the very end closes the last line and starts no new one. So "a\r\nb" needs none,
// while {"a", ""} needs two: "a\r\n\r\n" reads back as "a" and "", and "\r\n" alone as one empty
// line.
INSTANTIATE_TEST_SUITE_P(
    Lists, MemoLines,
    ::testing::Values(TLinesRow{"Plain", {"a", "b"}, "a\r\nb"},
                      TLinesRow{"EmptyLastLine", {"a", ""}, "a\r\n\r\n"},
                      TLinesRow{"OnlyAnEmptyLine", {""}, "\r\n"},
                      TLinesRow{"TwoEmptyLines", {"", ""}, "\r\n\r\n"},
                      TLinesRow{"EmptyLineInside", {"a", "", "b"}, "a\r\n\r\nb"}),
    [](const ::testing::TestParamInfo<TLinesRow>& i) { return std::string(i.param.Name); });

TEST(MemoLines, PutAndDeleteKeepAnEmptyLastLine) {
  std::unique_ptr<TMemo, TObjectDeleter> memo(New<TMemo>(nullptr));
  memo->SetText("a\r\nb");
  // The lines go from {a, b} to {a, ""}, then {x, a, ""} after the insert and {x, ""} after the
  // delete, the empty one staying last throughout.
  memo->Lines()->Put(1, "");
  EXPECT_EQ(memo->Lines()->Count(), 2);
  memo->Lines()->Insert(0, "x");
  memo->Lines()->Delete(1);
  ASSERT_EQ(memo->Lines()->Count(), 2);
  EXPECT_EQ(memo->Lines()->Strings(0), "x");
  EXPECT_EQ(memo->Lines()->Strings(1), "");
}

TEST(MemoLines, DescriptionEndingWithAnEmptyLineLoads) {
  Headless::Reset();
  std::unique_ptr<TForm, TObjectDeleter> form(New<TForm>(nullptr));
  LoadFormDescription(form.get(),
                      "object F: TForm\n  object Memo1: TMemo\n    Lines.Strings = (\n      'first'\n      '')\n  end\nend\n",
                      "Memo.form");
  // The cast gives null both for a missing component and for one of another class.
  auto* memo = dynamic_cast<TMemo*>(form->FindComponent("Memo1"));
  ASSERT_NE(memo, nullptr);
  ASSERT_EQ(memo->Lines()->Count(), 2);
  EXPECT_EQ(memo->Lines()->Strings(1), "");
}

}  // namespace
