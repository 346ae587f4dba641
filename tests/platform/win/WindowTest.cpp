// Windows: handles, the parent tree and its destruction order, the procedure
// chain with subclassing, text, positioning, focus and capture messages,
// coordinate conversion, and the combo box's default state.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "WinTestSupport.h"

namespace {

// These tests drive the window layer through its public calls and compare return values, the
// window tree and the logged messages with what is expected. Windows made by Log.Create share one
// log, so the order of messages across windows can be checked; the subclass test supplies its own
// procedures instead. SetUp clears queue, keyboard, focus and capture and then counts the windows,
// and TearDown expects the same count. Each test therefore has to destroy the root windows it
// made, and their children go with them.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWindowState();
    StartCount = WindowCount();
  }
  void TearDown() override {
    ResetWindowState();
    EXPECT_EQ(WindowCount(), StartCount) << "a test left windows behind";
  }
  // Every window from Log.Create keeps a pointer to this log as its procedure's context, so the
  // windows must be gone before the fixture is.
  TMessageLog Log;
  int StartCount = 0;
};

TEST_F(WindowTest, HandlesCarryTheProcessAndChildrenDieFirst) {
  const HWND top = Log.Create("TForm");
  const HWND a = Log.Create("TPanel", top);
  const HWND b = Log.Create("BUTTON", top);
  const HWND a1 = Log.Create("EDIT", a);
  ASSERT_NE(top, 0);
  // A handle carries the creating process's ID above its low 24 bits.
  EXPECT_EQ(top >> 24, static_cast<HWND>(getpid()));
  // Children come back in creation order here: a new child goes behind its siblings.
  EXPECT_EQ(std::vector<HWND>({a, b}), GetChildWindows(top));
  EXPECT_EQ(GetParent(a1), a);
  EXPECT_TRUE(IsChild(top, a1));
  EXPECT_EQ(GetClassName(b), "BUTTON");
  EXPECT_EQ(CreateWindowEx(0, "X", "", 0, 0, 0, 1, 1, a1 + 99999, 0, TWndProc()), 0);  // no such parent

  Log.Entries.clear();
  EXPECT_TRUE(DestroyWindow(top));
  std::vector<HWND> destroyed;
  for (const auto& e : Log.Only({WM_DESTROY})) destroyed.push_back(e.Wnd);
  // Siblings die last to first and each subtree from the bottom up: b, then a1 before its parent
  // a, and top last. Win32 itself sends WM_DESTROY to the parent before its children, so code must
  // not carry that order over.
  EXPECT_EQ(destroyed, std::vector<HWND>({b, a1, a, top}));
  for (HWND h : {top, a, b, a1}) EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(DestroyWindow(top));
}

// A subclass that counts what it sees, answers WM_USER itself after asking
// the previous procedure, and passes everything else on.
struct TSubclass {
  TWndProc Previous;
  std::vector<UINT> Seen;
  LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    Seen.push_back(m);
    // The 100 is added to the previous procedure's answer, so the result shows that both
    // procedures ran.
    if (m == WM_USER) return CallWindowProc(Previous, h, m, w, l) + 100;
    return CallWindowProc(Previous, h, m, w, l);
  }
};

// The ignored first parameter is the context pointer. The test makes two separate wrappers of this
// function without a context and relies on them comparing equal.
LRESULT BaseProc(void*, HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER) return static_cast<LRESULT>(w) * 2;
  return DefWindowProc(h, m, w, l);
}

TEST_F(WindowTest, SendMessageRunsThroughSubclassIntoPreviousProcedure) {
  const HWND h = CreateWindowEx(0, "TControl", "start", 0, 0, 0, 10, 10, 0, 0, MakeWndProc(&BaseProc));
  TSubclass sub;
  const TWndProc mine = TWndProc::Bind<&TSubclass::Proc>(&sub);
  // Previous is filled only when SetWindowProc returns, so no message may reach the subclass
  // during the call. The bound procedure points at sub, which therefore has to stay alive while it
  // is in the chain.
  sub.Previous = SetWindowProc(h, mine);
  EXPECT_EQ(sub.Previous, MakeWndProc(&BaseProc));
  EXPECT_EQ(GetWindowProc(h), mine);

  EXPECT_EQ(SendMessage(h, WM_USER, 21), 142);  // base doubles, subclass adds 100
  // Text messages end in DefWindowProc, which stores the text.
  EXPECT_TRUE(SetWindowText(h, "费用结算日"));
  EXPECT_EQ(GetWindowText(h), "费用结算日");
  // GetWindowText asks for the length first and then for the text, so one read passes through the
  // chain as two messages.
  EXPECT_EQ(sub.Seen, std::vector<UINT>({WM_USER, WM_SETTEXT, WM_GETTEXTLENGTH, WM_GETTEXT}));

  // Putting the old procedure back takes the subclass out of the chain.
  SetWindowProc(h, sub.Previous);
  EXPECT_EQ(SendMessage(h, WM_USER, 21), 42);
  EXPECT_EQ(sub.Seen.size(), 4u);
  EXPECT_EQ(SendMessage(h + 4242, WM_USER, 1), 0);  // invalid handle
  DestroyWindow(h);
}

TEST_F(WindowTest, GetTextNeverSplitsACharacter) {
  const HWND h = Log.Create();
  SetWindowText(h, "a甲");  // 1 + 3 bytes
  char buffer[8];
  // The size counts bytes including the terminator. Size 2 leaves room for "a" only; size 4 leaves
  // three bytes, which would cut the second character after two of its three, so again only "a" is
  // copied; size 5 holds all four bytes. The returned count leaves the terminator out.
  for (WPARAM size : {WPARAM(2), WPARAM(4), WPARAM(5)}) {
    SCOPED_TRACE(size);
    const auto n = SendMessage(h, WM_GETTEXT, size, reinterpret_cast<LPARAM>(buffer));
    EXPECT_EQ(std::string(buffer), std::string("a甲").substr(0, size == 5 ? 4 : 1));
    EXPECT_EQ(n, size == 5 ? 4 : 1);
  }
  DestroyWindow(h);
}

TEST_F(WindowTest, SetWindowPosRecomputesFrameWithoutMovingOrRestacking) {
  const HWND parent = Log.Create();
  const HWND a = Log.Create("A", parent, 5, 6, 50, 20);
  const HWND b = Log.Create("B", parent);
  Log.Entries.clear();

  ASSERT_TRUE(SetWindowPos(a, 0, 0, 0, 0, 0, 0x27));  // no size, no move, no z-order, frame changed
  const auto seen = Log.Only({WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE});
  // The frame-changed flag alone brings WM_NCCALCSIZE, between the two position messages. WM_MOVE
  // and WM_SIZE are in the filter to show that they do not come.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].Msg, WM_WINDOWPOSCHANGING);
  EXPECT_EQ(seen[1].Msg, WM_NCCALCSIZE);
  EXPECT_EQ(seen[2].Msg, WM_WINDOWPOSCHANGED);
  TRect r;
  GetWindowBounds(a, r);
  // The zeros passed for position and size were ignored because of the flags.
  EXPECT_EQ(r, Bounds(5, 6, 50, 20));
  EXPECT_EQ(GetChildWindows(parent), std::vector<HWND>({a, b}));

  // A real move and size, brought to the top of the siblings.
  Log.Entries.clear();
  // With no flags set, position, size and z-order all apply, so b moves ahead of a.
  SetWindowPos(b, HWND_TOP, 1, 2, 30, 40, 0);
  GetWindowBounds(b, r);
  EXPECT_EQ(r, Bounds(1, 2, 30, 40));
  EXPECT_EQ(GetChildWindows(parent), std::vector<HWND>({b, a}));
  EXPECT_EQ(Log.Only({WM_MOVE, WM_SIZE}).size(), 2u);
  DestroyWindow(parent);
}

TEST_F(WindowTest, FocusMovesWithKillFocusBeforeSetFocus) {
  const HWND a = Log.Create();
  const HWND b = Log.Create();
  // SetFocus answers the previous holder, which is 0 because SetUp cleared the focus.
  EXPECT_EQ(SetFocus(a), 0);
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(SetFocus(b), b);  // no change, no messages
  // An invalid handle changes nothing: b keeps the focus and no message is sent.
  EXPECT_EQ(SetFocus(b + 5555), 0);
  EXPECT_EQ(GetFocus(), b);

  const auto seen = Log.Only({WM_SETFOCUS, WM_KILLFOCUS});
  // Four calls give three messages. The first has no loser, so only a's WM_SETFOCUS comes; the
  // second tells a and then b, each with the other window in WParam; the last two send none.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].Wnd, a);
  EXPECT_EQ(seen[0].Msg, WM_SETFOCUS);
  EXPECT_EQ(seen[1].Wnd, a);
  EXPECT_EQ(seen[1].Msg, WM_KILLFOCUS);
  EXPECT_EQ(seen[1].WParam, WPARAM(b));
  EXPECT_EQ(seen[2].Wnd, b);
  EXPECT_EQ(seen[2].Msg, WM_SETFOCUS);
  EXPECT_EQ(seen[2].WParam, WPARAM(a));

  DestroyWindow(b);
  // The focus is dropped with its window and does not fall back to a.
  EXPECT_EQ(GetFocus(), 0);
  DestroyWindow(a);
}

TEST_F(WindowTest, CaptureChangeIsToldToTheLosingWindow) {
  const HWND a = Log.Create();
  const HWND b = Log.Create();
  SetCapture(a);
  EXPECT_EQ(SetCapture(b), a);
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_FALSE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), 0);
  const auto seen = Log.Only({WM_CAPTURECHANGED});
  // Taking the first capture tells nobody, since no window loses it. The handover tells a with the
  // new holder in LParam, and the release tells b with 0.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].Wnd, a);
  EXPECT_EQ(seen[0].LParam, b);
  EXPECT_EQ(seen[1].Wnd, b);
  EXPECT_EQ(seen[1].LParam, 0);
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST_F(WindowTest, ScreenAndClientCoordinatesFollowParentsOrTheHook) {
  const HWND form = Log.Create("TForm", 0, 100, 200, 400, 300);
  const HWND panel = Log.Create("TPanel", form, 10, 20, 100, 100);
  TPoint p{5, 5};
  ASSERT_TRUE(ClientToScreen(panel, p));
  // The origins up the parent chain add up: 100 + 10 + 5 = 115 and 200 + 20 + 5 = 225.
  EXPECT_EQ(p, Point(115, 225));
  ASSERT_TRUE(ScreenToClient(form, p));
  EXPECT_EQ(p, Point(15, 25));

  // The hook is asked for a window's client origin on screen, and its answer replaces the whole
  // sum over the parents. The lambda refers to the local panel, so it has to be removed before the
  // test returns; the checks until then are EXPECTs, because a failed ASSERT would leave early
  // with the hook still set.
  SetClientOriginHook([&](HWND h, TPoint& origin) {
    if (h != panel) return false;
    origin = Point(1000, 2000);
    return true;
  });
  p = Point(5, 5);
  ClientToScreen(panel, p);
  EXPECT_EQ(p, Point(1005, 2005));
  p = Point(5, 5);
  ClientToScreen(form, p);  // the hook declines: the table answers
  EXPECT_EQ(p, Point(105, 205));
  SetClientOriginHook(nullptr);
  EXPECT_FALSE(ClientToScreen(panel + 31337, p));
  DestroyWindow(form);
}

TEST_F(WindowTest, ComboBoxKeepsDroppedStateAndWidthAndTellsItsParent) {
  const HWND parent = Log.Create();
  const HWND combo = Log.Create("COMBOBOX", parent, 0, 0, 200, 20, 7);
  EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDWIDTH), 200);
  EXPECT_EQ(SendMessage(combo, CB_SETDROPPEDWIDTH, 150), 200);  // never narrower than the box
  EXPECT_EQ(SendMessage(combo, CB_SETDROPPEDWIDTH, 310), 310);
  EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDWIDTH), 310);

  Log.Entries.clear();
  SendMessage(combo, CB_SHOWDROPDOWN, 1);
  SendMessage(combo, CB_SHOWDROPDOWN, 1);  // already open: no second notification
  EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE), 1);
  SendMessage(combo, CB_SHOWDROPDOWN, 0);
  std::vector<WORD> codes;
  // The log also holds what the combo itself received, so only messages that reached the parent
  // and name the combo as sender count. The low word of WParam is the control's ID, the high word
  // the notification code.
  for (const auto& e : Log.Only({WM_COMMAND}))
    if (e.Wnd == parent && e.LParam == combo && LOWORD(e.WParam) == 7) codes.push_back(HIWORD(e.WParam));
  EXPECT_EQ(codes, std::vector<WORD>({CBN_DROPDOWN, CBN_CLOSEUP}));

  // Typing into the box's edit part reaches the box's parent as the box's own change.
  const HWND editPart = CreateWindowEx(0, "EDIT", "", WS_CHILD, 0, 0, 180, 20, combo, 1001, TWndProc());
  Log.Entries.clear();
  SendMessage(editPart, WM_CHAR, 'a');
  codes.clear();
  for (const auto& e : Log.Only({WM_COMMAND}))
    if (e.Wnd == parent && e.LParam == combo) codes.push_back(HIWORD(e.WParam));
  EXPECT_EQ(codes, std::vector<WORD>({CBN_EDITCHANGE}));
  DestroyWindow(parent);
}

TEST_F(WindowTest, VisibilityAndEnabledStateNotifyOnlyOnChange) {
  const HWND parent = Log.Create();
  const HWND child = Log.Create("C", parent);
  EXPECT_TRUE(IsWindowVisible(child));
  EXPECT_TRUE(ShowWindow(parent, SW_HIDE));   // was visible
  EXPECT_FALSE(ShowWindow(parent, SW_HIDE));  // already hidden: no message
  // The child's own state did not change; IsWindowVisible looks at the ancestors too.
  EXPECT_FALSE(IsWindowVisible(child));       // a hidden parent hides its children
  ShowWindow(parent, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(child));
  // EnableWindow answers whether the window was disabled before, hence false first and true on the
  // repeat.
  EXPECT_FALSE(EnableWindow(child, false));
  EXPECT_TRUE(EnableWindow(child, false));
  EXPECT_FALSE(IsWindowEnabled(child));
  EnableWindow(child, true);
  // One for the hide and one for the show, both caused by calls on the parent. The log was not
  // cleared after creation, so this also shows that creating a visible window sends none.
  EXPECT_EQ(Log.Only({WM_SHOWWINDOW}).size(), 2u);
  EXPECT_EQ(Log.Only({WM_ENABLE}).size(), 2u);
  DestroyWindow(parent);
}

}  // namespace
