/*
 * Checks helpers whose destructors run a callback, restore a variable or close an update bracket,
 * also when an exception leaves the scope.
 */
#include "platform/base/ScopeGuard.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct TCountingList {
  int Depth = 0;
  // Counts closed brackets, because Depth alone would also be 0 if no lock had ever opened one.
  int Brackets = 0;
  void BeginUpdate() { ++Depth; }
  void EndUpdate() {
    --Depth;
    ++Brackets;
  }
};

TEST(ScopeGuardTest, RunsOnNormalEndAndOnExceptionButNotWhenDismissed) {
  int runs = 0;
  { TScopeGuard g([&] { ++runs; }); }
  EXPECT_EQ(runs, 1);
  EXPECT_THROW(
      {
        TScopeGuard g([&] { ++runs; });
        throw std::runtime_error("x");
      },
      std::runtime_error);
  EXPECT_EQ(runs, 2);
  {
    TScopeGuard g([&] { ++runs; });
    // Cancels the callback for good, so runs stays at 2.
    g.Dismiss();
  }
  EXPECT_EQ(runs, 2);
}

TEST(ScopeGuardTest, ValueRestorerPutsTheOldValueBackAlsoAfterAnError) {
  bool busy = false;
  try {
    TValueRestorer r(busy, true);
    EXPECT_TRUE(busy);
    throw std::runtime_error("x");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(busy);
}

TEST(ScopeGuardTest, UpdateLockClosesItsBracketAndIgnoresNull) {
  TCountingList list;
  try {
    TUpdateLock outer(&list);
    TUpdateLock inner(&list);
    EXPECT_EQ(list.Depth, 2);
    // The template argument is spelled out because nullptr gives no type to deduce it from.
    TUpdateLock<TCountingList> none(nullptr);
    throw std::runtime_error("x");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(list.Depth, 0);
  EXPECT_EQ(list.Brackets, 2);
}

}  // namespace
