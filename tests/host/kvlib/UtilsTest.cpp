// Date texts, StrToArray, isNumeric, doListSort and TVariantList.
#include <gtest/gtest.h>

#include "host/kvlib/VariantList.h"
#include "host/kvlib/kvUtils.h"
#include "platform/base/Exceptions.h"

namespace {

// Feeds the helpers tables of inputs, with SCOPED_TRACE naming the row that fails. Text that can't
// be used comes back as the caller's default, as false or as an empty list; only TVariantList's
// index checks are expected to throw. The sort and list tests build one container and examine it
// as a whole, and the list's last checks depend on the removal before them.
TEST(kvDateTexts, ReadTheFormsTheHostAndServerWrite) {
  // No row expects -1 as a date, so it can only mean that the text was refused.
  const TDateTime dflt = -1;
  struct TRow {
    const char* Text;
    TDateTime Expected;
  } rows[] = {
      {"2024-03-31", EncodeDate(2024, 3, 31)},
      {" 2024/3/1 ", EncodeDate(2024, 3, 1)},
      {"2024-03-31T23:30:00", EncodeDate(2024, 3, 31) + EncodeTime(23, 30, 0, 0)},
      {"2024-03-31 08:15", EncodeDate(2024, 3, 31) + EncodeTime(8, 15, 0, 0)},
      {"20240331", EncodeDate(2024, 3, 31)},  // the server's l_date
      {"20240230", dflt},
      {"2024-02-30", dflt},
      {"1001", dflt},
      {"", dflt},
      {"abc", dflt},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Text);
    EXPECT_DOUBLE_EQ(kvStrToDateTime(r.Text, dflt), r.Expected);
  }
  TDateTime d = EncodeDate(2024, 1, 5) + EncodeTime(13, 0, 0, 0);
  EXPECT_EQ(kvDateToStr(d), "2024-01-05");
  // The way back through text loses the time: 13:00 on the 5th returns as midnight of that day.
  EXPECT_DOUBLE_EQ(kvStrToDateTime(kvDateToStr(d), dflt), EncodeDate(2024, 1, 5));
}

TEST(StrToArray, SplitsAtEverySeparatorKeepingEmptyPieces) {
  // Three separators in "a||b|" give four pieces, the last one empty. Empty text gives no piece at
  // all rather than one empty piece, an empty separator leaves the text whole, and "::" is matched
  // as a unit.
  struct TRow {
    const char* Text;
    const char* Sep;
    std::vector<std::string> Pieces;
  } rows[] = {{"财务|费用|结算", "|", {"财务", "费用", "结算"}},
              {"a||b|", "|", {"a", "", "b", ""}},
              {"1001", ",", {"1001"}},
              {"", "|", {}},
              {"a::b", "::", {"a", "b"}},
              {"a,b", "", {"a,b"}}};
  for (const TRow& r : rows) {
    SCOPED_TRACE(std::string(r.Text) + " / " + r.Sep);
    EXPECT_EQ(StrToArray(r.Text, r.Sep), r.Pieces);
  }
}

TEST(isNumeric, AcceptsNumbersOnly) {
  // Blanks around a number are accepted, but not a thousands comma, and not "NAN", which strtod
  // would take.
  struct TRow {
    const char* Text;
    bool Numeric;
  } rows[] = {{"12", true},  {"-3.5", true}, {" 7 ", true},  {"1e3", true}, {"", false},
              {"  ", false}, {"1,000", false}, {"12a", false}, {"NAN", false}, {"--1", false}};
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Text);
    EXPECT_EQ(isNumeric(r.Text), r.Numeric);
  }
}

struct TPos {
  int Top, Left, Id;
};

// Negative when a comes first. Top decides and Left only breaks ties: {48, 416} against {80, 112}
// gives -32, so the higher one wins although it lies further right.
int byTopLeft(TPos* a, TPos* b) {
  if (a == b || a == nullptr || b == nullptr) return 0;
  return a->Top != b->Top ? a->Top - b->Top : a->Left - b->Left;
}

TEST(doListSort, SortsStablyByTheRoutine) {
  std::vector<TPos> items = {{128, 112, 0}, {48, 416, 1}, {48, 112, 2}, {80, 112, 3}, {48, 112, 4}, {128, 416, 5}};
  std::vector<TPos*> list;
  // The list points into items, so items must not grow after this. The sort moves the pointers and
  // leaves the records in place.
  for (TPos& p : items) list.push_back(&p);
  doListSort(list, byTopLeft);
  std::vector<int> ids;
  for (TPos* p : list) ids.push_back(p->Id);
  // Items 2 and 4 both lie at 48, 112, so only a stable sort is sure to keep 2 before 4.
  EXPECT_EQ(ids, (std::vector<int>{2, 4, 1, 3, 0, 5})) << "equal positions keep their order";
}

TEST(doListSort, SurvivesARoutineThatContradictsItself) {
  std::vector<void*> list;
  // The numbers merely pose as pointers; the routine never follows them.
  for (std::intptr_t i = 1; i <= 50; ++i) list.push_back(reinterpret_cast<void*>(i));
  std::vector<void*> before = list;
  // Answering -1 for every pair says both a before b and b before a. With such a routine std::sort
  // has undefined behaviour, so doListSort must not hand it over unguarded.
  doListSort(list, [](void*, void*) { return -1; });
  // No order is promised here, so the list is sorted before the comparison, which then catches
  // lost or doubled items.
  std::sort(list.begin(), list.end());
  EXPECT_EQ(list, before) << "every item is still there once";
}

TEST(TVariantList, FindsByThePlatformsEquality) {
  TVariantList l;
  l.Add(1001);
  l.Add(VarArrayOf({1, "A"}));
  l.Add("x");
  l.Add(Variant::Null());
  struct TRow {
    const char* Name;
    Variant Key;
    int Index;
  } rows[] = {{"double equals integer", 1001.0, 0},
              {"decimal equals integer", TDecimal::FromString("1001.00"), 0},
              {"numeric text equals integer", "1001", 0},
              {"array element by element", VarArrayOf({1.0, "A"}), 1},
              {"array with another element", VarArrayOf({1, "a"}), -1},
              {"text compares exactly", "X", -1},
              {"null finds null", Variant::Null(), 3},
              {"text that is no number against numbers", "abc", -1}};
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Name);
    EXPECT_EQ(l.IndexOf(r.Key), r.Index);
  }
  // Remove returns the index the item had. Three items remain, so 2 is the last valid index and
  // Get(3) is just past the end.
  EXPECT_EQ(l.Remove(1001.0), 0);
  EXPECT_EQ(l.Count(), 3);
  EXPECT_THROW(l.Get(3), EListError);
  EXPECT_THROW(l.Delete(-1), EListError);
  l.Clear();
  EXPECT_THROW(l.Get(0), EListError);
}

}  // namespace
