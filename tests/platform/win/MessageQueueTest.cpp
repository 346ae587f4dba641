// The thread message queue: posting order, window and range filters with and
// without removal, taking the waiting bytes of a multi-byte character, quit,
// cross-thread posting, and key-down translation into characters (printable
// ones left to an input method when one delivers the text).
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <thread>

#include "WinTestSupport.h"

namespace {

enum TTarget { tgAny, tgThread, tgFirst, tgSecond };

struct TFilterCase {
  const char* Name;
  TTarget Target;
  UINT Min, Max;
  std::vector<UINT> Taken;  // what repeated PM_REMOVE peeks take, in order
};
// Names the row in test listings instead of dumping its bytes.
void PrintTo(const TFilterCase& c, std::ostream* os) { *os << c.Name; }


class QueueFilterTest : public ::testing::TestWithParam<TFilterCase> {
 protected:
  void SetUp() override {
    ResetWindowState();
    First = Log.Create();
    Second = Log.Create();
    // Posted in this order: first window, second window, thread, first window.
    PostMessage(First, WM_USER + 1);
    PostMessage(Second, WM_CHAR, 'x');
    PostMessage(0, WM_USER + 2);
    PostMessage(First, WM_KEYDOWN, VK_RETURN);
  }
  void TearDown() override {
    DestroyWindow(First);
    DestroyWindow(Second);
    ResetWindowState();
  }
  HWND Filter(TTarget t) const { return t == tgAny ? 0 : t == tgThread ? -1 : t == tgFirst ? First : Second; }

  TMessageLog Log;
  HWND First = 0, Second = 0;
};

TEST_P(QueueFilterTest, TakesMatchingMessagesInOrderAndLeavesTheRest) {
  const TFilterCase& c = GetParam();
  const std::vector<UINT> all = {WM_USER + 1, WM_CHAR, WM_USER + 2, WM_KEYDOWN};

  // A peek without removal answers the first match and leaves it.
  TMsg m;
  if (!c.Taken.empty()) {
    ASSERT_TRUE(PeekMessage(m, Filter(c.Target), c.Min, c.Max, PM_NOREMOVE));
    EXPECT_EQ(m.message, c.Taken.front());
  }

  std::vector<UINT> taken;
  while (PeekMessage(m, Filter(c.Target), c.Min, c.Max, PM_REMOVE)) {
    if (c.Target == tgFirst) {
      EXPECT_EQ(m.hwnd, First);
    }
    if (c.Target == tgThread) {
      EXPECT_EQ(m.hwnd, 0);
    }
    taken.push_back(m.message);
  }
  EXPECT_EQ(taken, c.Taken);

  std::vector<UINT> rest;
  while (PeekMessage(m, 0, 0, 0, PM_REMOVE)) rest.push_back(m.message);
  std::vector<UINT> expectedRest;
  for (UINT msg : all)
    if (std::find(c.Taken.begin(), c.Taken.end(), msg) == c.Taken.end()) expectedRest.push_back(msg);
  EXPECT_EQ(rest, expectedRest);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, QueueFilterTest,
    ::testing::Values(TFilterCase{"Everything", tgAny, 0, 0, {WM_USER + 1, WM_CHAR, WM_USER + 2, WM_KEYDOWN}},
                      TFilterCase{"OneWindow", tgFirst, 0, 0, {WM_USER + 1, WM_KEYDOWN}},
                      TFilterCase{"ThreadMessagesOnly", tgThread, 0, 0, {WM_USER + 2}},
                      TFilterCase{"KeyboardRange", tgAny, WM_KEYFIRST, WM_KEYLAST, {WM_CHAR, WM_KEYDOWN}},
                      TFilterCase{"WindowAndRange", tgFirst, WM_KEYFIRST, WM_KEYLAST, {WM_KEYDOWN}},
                      TFilterCase{"SingleMessage", tgAny, WM_USER + 2, WM_USER + 2, {WM_USER + 2}},
                      TFilterCase{"NothingMatches", tgSecond, WM_PAINT, WM_PAINT, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

class QueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWindowState();
    Wnd = Log.Create();
  }
  void TearDown() override {
    DestroyWindow(Wnd);
    ResetWindowState();
  }
  TMessageLog Log;
  HWND Wnd = 0;
};

// What a combo box does with a typed lead byte: take the WM_CHARs already
// waiting, stop at the first message of another kind and leave it queued.
std::string TakeWaitingChars(HWND h, TMsg first) {
  std::string bytes(1, static_cast<char>(first.wParam));
  TMsg m;
  while (PeekMessage(m, h, 0, 0, PM_NOREMOVE) && m.message == WM_CHAR) {
    PeekMessage(m, h, WM_CHAR, WM_CHAR, PM_REMOVE);
    bytes.push_back(static_cast<char>(m.wParam));
  }
  return bytes;
}

TEST_F(QueueTest, MultiByteCharacterIsTakenWhileFollowingKeyDownStays) {
  const std::string jia = "甲";  // three bytes in UTF-8
  for (unsigned char b : jia) PostMessage(Wnd, WM_CHAR, b);
  PostMessage(Wnd, WM_KEYDOWN, VK_RETURN);
  PostMessage(Wnd, WM_CHAR, 'x');

  TMsg m;
  ASSERT_TRUE(PeekMessage(m, 0, 0, 0, PM_REMOVE));
  ASSERT_EQ(m.message, WM_CHAR);
  EXPECT_EQ(TakeWaitingChars(Wnd, m), jia);

  ASSERT_TRUE(PeekMessage(m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_KEYDOWN);
  ASSERT_TRUE(PeekMessage(m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_CHAR);
  EXPECT_EQ(m.wParam, WPARAM('x'));
  EXPECT_FALSE(PeekMessage(m, 0, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, DispatchReachesTheProcedureAndDeadWindowsAreSkipped) {
  const HWND other = Log.Create();
  PostMessage(Wnd, WM_USER + 5, 1, 2);
  PostMessage(other, WM_USER + 6);
  EXPECT_FALSE(PostMessage(other + 12345, WM_USER));  // not a window
  DestroyWindow(other);

  TMsg m;
  int dispatched = 0;
  while (PeekMessage(m, 0, 0, 0, PM_REMOVE)) {
    DispatchMessage(m);
    ++dispatched;
  }
  EXPECT_EQ(dispatched, 2);
  const auto got = Log.Only({WM_USER + 5, WM_USER + 6});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Wnd, Wnd);
  EXPECT_EQ(got[0].WParam, 1u);
  EXPECT_EQ(got[0].LParam, 2);
}

TEST_F(QueueTest, QuitComesAfterPostedMessagesAndEndsGetMessage) {
  PostQuitMessage(7);
  PostMessage(Wnd, WM_USER);
  TMsg m;
  EXPECT_EQ(GetMessage(m, 0, 0, 0), 1);
  EXPECT_EQ(m.message, WM_USER);
  EXPECT_EQ(GetMessage(m, 0, 0, 0), 0);
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 7u);
  EXPECT_FALSE(PeekMessage(m, 0, 0, 0, PM_REMOVE));  // taken once
  EXPECT_EQ(GetMessage(m, Wnd + 777, 0, 0), -1);     // filter on a window that does not exist
}

TEST_F(QueueTest, GetMessageWaitsForAPostFromAnotherThread) {
  std::thread poster([h = Wnd] { PostMessage(h, WM_USER + 9, 42); });
  TMsg m;
  EXPECT_EQ(GetMessage(m, Wnd, 0, 0), 1);
  poster.join();
  EXPECT_EQ(m.message, WM_USER + 9);
  EXPECT_EQ(m.wParam, 42u);
}

struct TKeyCase {
  const char* Name;
  UINT KeyMsg;
  WPARAM Key;
  std::vector<int> Held;  // keys held down (VK_CAPITAL toggles Caps Lock)
  UINT CharMsg;           // 0: no character
  WPARAM Char;
  bool FromInputMethod = false;  // an input method types it where one delivers the text
};
// Names the row in test listings instead of dumping its bytes.
void PrintTo(const TKeyCase& c, std::ostream* os) { *os << c.Name; }


class TranslateTest : public ::testing::TestWithParam<TKeyCase> {
 protected:
  void SetUp() override { ResetWindowState(); }
  void TearDown() override { ResetWindowState(); }
};

TEST_P(TranslateTest, KeyDownPostsItsCharacterBeforeWaitingMessages) {
  const TKeyCase& c = GetParam();
  TMessageLog log;
  const HWND h = log.Create();
  for (int vk : c.Held) {
    SetKeyState(vk, true);
    if (vk == VK_CAPITAL) SetKeyState(vk, false);  // a press and release toggles it on
  }
  for (const bool inputMethod : {false, true}) {
    SCOPED_TRACE(inputMethod ? "text from an input method" : "text from the translation");
    const bool before = SetTranslatePrintable(!inputMethod);
    PostMessage(h, c.KeyMsg, c.Key);
    PostMessage(h, c.KeyMsg + 1, c.Key);  // the key-up waiting behind it

    TMsg m;
    ASSERT_TRUE(PeekMessage(m, 0, 0, 0, PM_REMOVE));
    EXPECT_TRUE(TranslateMessage(m));
    ASSERT_TRUE(PeekMessage(m, 0, 0, 0, PM_REMOVE));
    if (c.CharMsg != 0 && !(inputMethod && c.FromInputMethod)) {
      EXPECT_EQ(m.message, c.CharMsg);
      EXPECT_EQ(m.wParam, c.Char);
      EXPECT_EQ(m.hwnd, h);
      ASSERT_TRUE(PeekMessage(m, 0, 0, 0, PM_REMOVE));
    }
    EXPECT_EQ(m.message, c.KeyMsg + 1);
    SetTranslatePrintable(before);
  }
  DestroyWindow(h);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TranslateTest,
    ::testing::Values(TKeyCase{"Letter", WM_KEYDOWN, 'A', {}, WM_CHAR, 'a', true},
                      TKeyCase{"ShiftLetter", WM_KEYDOWN, 'A', {VK_SHIFT}, WM_CHAR, 'A', true},
                      TKeyCase{"CapsLockLetter", WM_KEYDOWN, 'Q', {VK_CAPITAL}, WM_CHAR, 'Q', true},
                      TKeyCase{"CapsLockShiftLetter", WM_KEYDOWN, 'Q', {VK_CAPITAL, VK_SHIFT}, WM_CHAR, 'q', true},
                      TKeyCase{"CtrlC", WM_KEYDOWN, 'C', {VK_LCONTROL}, WM_CHAR, 3},
                      TKeyCase{"CtrlV", WM_KEYDOWN, 'V', {VK_CONTROL}, WM_CHAR, 22},
                      TKeyCase{"ShiftDigit", WM_KEYDOWN, '1', {VK_SHIFT}, WM_CHAR, '!', true},
                      TKeyCase{"Quote", WM_KEYDOWN, VK_OEM_7, {}, WM_CHAR, '\'', true},
                      TKeyCase{"DoubleQuote", WM_KEYDOWN, VK_OEM_7, {VK_RSHIFT}, WM_CHAR, '"', true},
                      TKeyCase{"Enter", WM_KEYDOWN, VK_RETURN, {}, WM_CHAR, 13},
                      TKeyCase{"Backspace", WM_KEYDOWN, VK_BACK, {}, WM_CHAR, 8},
                      TKeyCase{"ArrowTypesNothing", WM_KEYDOWN, VK_DOWN, {}, 0, 0},
                      TKeyCase{"FunctionKeyTypesNothing", WM_KEYDOWN, VK_F4, {}, 0, 0},
                      TKeyCase{"AltLetter", WM_SYSKEYDOWN, 'X', {VK_MENU}, WM_SYSCHAR, 'x'},
                      TKeyCase{"AltF4TypesNothing", WM_SYSKEYDOWN, VK_F4, {VK_MENU}, 0, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
