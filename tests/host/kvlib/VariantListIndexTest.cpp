// TVariantList's lookup index against a plain scan: long lists under random
// adds, inserts, replacements and deletions must find exactly what comparing
// item by item finds, for every kind of value the platform's "=" relates
// (numbers across kinds, numeric texts, Null, arrays, dates, Booleans, Empty).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "host/kvlib/VariantList.h"

namespace {

// Applies each random change to a TVariantList and to a plain vector, and demands the same answers
// from both. This scan is the reference: the first item that VarSameValue accepts, or -1. Pool
// offers many values that are equal across kinds, so the lists fill with duplicates and the index
// has to keep track of the first one. One random value is probed after every step and the whole
// pool at the end.
int ScanIndexOf(const std::vector<Variant>& items, const Variant& v) {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (VarSameValue(items[i], v)) return static_cast<int>(i);
  return -1;
}

std::vector<Variant> Pool() {
  std::vector<Variant> pool;
  for (int i = 0; i < 40; ++i) {
    // Each number comes as integer, double and text. 7 is added below as a 64-bit integer and as
    // the decimal 7.00, and all of these may have to meet in one lookup.
    pool.emplace_back(i);
    pool.emplace_back(double(i));
    pool.emplace_back(std::to_string(i));
  }
  // Near misses stand beside the matches: "07", texts that differ only in case, and -0.0, which
  // equals 0 but has other bits, so hashing the raw bytes would part them.
  pool.insert(pool.end(), {Variant(std::int64_t(7)), Variant(TDecimal::FromString("7.00")), Variant(2.5),
                           Variant("2.5"), Variant("07"), Variant("abc"), Variant("ABC"), Variant::Null(),
                           Variant(), Variant(true), Variant(false), Variant("True"),
                           Variant::FromDate(EncodeDate(2024, 3, 1)), Variant("2024-03-01"),
                           VarArrayOf({1, "A"}), VarArrayOf({1.0, "A"}), VarArrayOf({1, "a"}),
                           VarArrayOf({Variant::FromDate(EncodeDate(2024, 3, 1)), 2}), Variant(-0.0)});
  return pool;
}

TEST(TVariantListIndex, FindsWhatAScanFindsThroughEveryChange) {
  const std::vector<Variant> pool = Pool();
  // The fixed seed repeats the same run each time, so a reported step number can be reached again.
  std::mt19937 rng(20240301);
  auto pick = [&]() -> const Variant& { return pool[rng() % pool.size()]; };
  TVariantList list;
  std::vector<Variant> model;
  for (int step = 0; step < 4000; ++step) {
    const unsigned op = rng() % 10;
    const int n = static_cast<int>(model.size());
    // Half of the steps add, so the list grows between clears. An empty list always gets an item,
    // which keeps n above zero for the remainders below.
    if (op < 5 || n == 0) {
      const Variant& v = pick();
      list.Add(v);
      model.push_back(v);
    } else if (op == 5) {
      // n itself is allowed here: inserting at the end.
      const int at = static_cast<int>(rng() % unsigned(n + 1));
      const Variant& v = pick();
      list.Insert(at, v);
      model.insert(model.begin() + at, v);
    } else if (op == 6) {
      const int at = static_cast<int>(rng() % unsigned(n));
      const Variant& v = pick();
      list.Put(at, v);
      model[std::size_t(at)] = v;
    } else if (op == 7) {
      const int at = static_cast<int>(rng() % unsigned(n));
      list.Delete(at);
      model.erase(model.begin() + at);
    } else if (op == 8 && rng() % 50 == 0) {
      list.Clear();
      model.clear();
    } else {
      const Variant& v = pick();
      // Worked out before Remove and before the model changes, as both must answer for the same
      // contents.
      const int expected = ScanIndexOf(model, v);
      ASSERT_EQ(list.Remove(v), expected) << "step " << step;
      if (expected >= 0) model.erase(model.begin() + expected);
    }
    const Variant& probe = pick();
    // ASSERT stops at the first difference, since later steps would build on lists that no longer
    // agree.
    ASSERT_EQ(list.IndexOf(probe), ScanIndexOf(model, probe)) << "step " << step << " probe " << VarToStr(probe);
  }
  ASSERT_EQ(list.Count(), static_cast<int>(model.size()));
  for (const Variant& probe : pool) EXPECT_EQ(list.IndexOf(probe), ScanIndexOf(model, probe));
}

}  // namespace
