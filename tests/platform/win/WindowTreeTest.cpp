// The top-level side of the window table: popups owned by another window,
// the z-order of top-level windows with its topmost band, the hit tests, and
// what the window observer hears (top-level changes only, and a wake for a
// message posted from another thread).
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "WinTestSupport.h"

namespace {

// These tests build small trees of top-level and child windows and check ownership, z-order, hit
// testing and the notices an observer gets. The fixture installs a recording observer before a
// test makes its windows, and the tests compare its lists with the changes they caused. Top
// registers what it creates so that TearDown can destroy it, while windows from Child are left to
// die with their parents. The recorder takes no lock, so a test that posts from another thread has
// to join it before reading the lists.
struct TRecordingObserver : TWindowObserver {
  std::vector<std::pair<HWND, TWindowChange>> Changes;
  std::vector<std::thread::id> Wakes;
  void WindowChanged(HWND hWnd, TWindowChange Change) override { Changes.emplace_back(hWnd, Change); }
  void QueueWake() override { Wakes.push_back(std::this_thread::get_id()); }
};

class WindowTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWindowState();
    FPrevious = SetWindowObserver(&Observer);
  }
  void TearDown() override {
    // The previous observer goes back first, so the destructions below are not recorded and
    // nothing keeps a pointer to the fixture's observer.
    SetWindowObserver(FPrevious);
    // A test may have destroyed some of these already, and an owned window dies with its owner, so
    // each handle is checked first.
    for (HWND h : FMade)
      if (IsWindow(h)) DestroyWindow(h);
    ResetWindowState();
  }
  HWND Top(int X, int Y, int W, int H, DWORD Style = WS_VISIBLE, DWORD ExStyle = 0, HWND Owner = 0) {
    const HWND h = CreateWindowEx(ExStyle, "TTop", "", Style, X, Y, W, H, Owner, 0, TWndProc());
    FMade.push_back(h);
    return h;
  }
  static HWND Child(HWND Parent, int X, int Y, int W, int H, DWORD Extra = 0) {
    return CreateWindowEx(0, "TChild", "", WS_CHILD | WS_VISIBLE | Extra, X, Y, W, H, Parent, 0, TWndProc());
  }

  TRecordingObserver Observer;

 private:
  TWindowObserver* FPrevious = nullptr;
  std::vector<HWND> FMade;
};

TEST_F(WindowTreeTest, APopupWithAParentIsOwnedStaysTopLevelAndGoesFirst) {
  const HWND form = Top(100, 100, 300, 200);
  const HWND box = Child(form, 10, 150, 100, 20);
  const HWND list = Top(110, 270, 100, 80, WS_POPUP, 0, box);
  // Win32's GetParent answers the owner of a popup; this one answers 0, and the owner is found
  // through GW_OWNER.
  EXPECT_EQ(GetParent(list), 0);
  EXPECT_EQ(GetWindow(list, GW_OWNER), box);
  EXPECT_EQ(GetWindow(box, GW_OWNER), 0);
  EXPECT_EQ(GetAncestor(list, GA_ROOT), list);
  // The walk goes from list to its owner box and on to box's root, the form. GA_ROOT does not
  // cross the ownership link and stops at list.
  EXPECT_EQ(GetAncestor(list, GA_ROOTOWNER), form);
  EXPECT_EQ(GetAncestor(box, GA_ROOT), form);
  EXPECT_FALSE(IsChild(box, list));
  EXPECT_EQ(GetChildWindows(box), std::vector<HWND>{});
  // A WS_CHILD window under a parent is a child, whatever else its style says.
  const HWND inner = CreateWindowEx(0, "TChild", "", WS_CHILD | WS_POPUP, 0, 0, 5, 5, form, 0, TWndProc());
  EXPECT_EQ(GetParent(inner), form);

  Observer.Changes.clear();
  DestroyWindow(form);
  EXPECT_FALSE(IsWindow(list)) << "owned windows die with their owner's window";
  ASSERT_FALSE(Observer.Changes.empty());
  // The form's child box owns list, so destroying the form reaches list through box, and list is
  // reported before the form.
  EXPECT_EQ(Observer.Changes.front(), std::make_pair(list, wcDestroyed));
  EXPECT_EQ(Observer.Changes.back(), std::make_pair(form, wcDestroyed));
}

TEST_F(WindowTreeTest, TopLevelZOrderKeepsTopmostWindowsInFront) {
  const HWND a = Top(0, 0, 10, 10);
  const HWND pinned = Top(0, 0, 10, 10, WS_VISIBLE, WS_EX_TOPMOST);
  const HWND b = Top(0, 0, 10, 10);
  // Answers the front-to-back order of this test's windows only, leaving out other top-level
  // windows that may exist.
  auto order = [&] {
    std::vector<HWND> r;
    for (HWND h : GetChildWindows(0))
      if (h == a || h == b || h == pinned) r.push_back(h);
    return r;
  };
  EXPECT_EQ(order(), (std::vector<HWND>{pinned, b, a})) << "a new window comes in front of its band";
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // HWND_TOP brings a to the front of its own band, still behind the topmost window.
  EXPECT_EQ(order(), (std::vector<HWND>{pinned, a, b}));
  SetWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // HWND_TOPMOST moves b into the topmost band, in front of pinned, and sets the style bit.
  EXPECT_EQ(order(), (std::vector<HWND>{b, pinned, a}));
  EXPECT_NE(GetWindowLongPtr(b, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  SetWindowPos(pinned, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // HWND_BOTTOM takes pinned out of the topmost band, clears its style bit and puts it behind a.
  EXPECT_EQ(order(), (std::vector<HWND>{b, a, pinned}));
  EXPECT_EQ(GetWindowLongPtr(pinned, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
}

TEST_F(WindowTreeTest, HitTestsFindTheWindowUnderThePoint) {
  const HWND back = Top(0, 0, 400, 300);
  const HWND front = Top(300, 200, 200, 100);
  // Made last and covering every point in the table, this window would win each test if hidden
  // windows were not skipped.
  const HWND hidden = Top(0, 0, 1000, 1000, 0);
  const HWND panel = Child(back, 10, 10, 200, 100);
  const HWND button = Child(panel, 5, 5, 50, 20);
  const HWND off = Child(panel, 60, 5, 50, 20, WS_DISABLED);
  const HWND gone = Child(panel, 120, 5, 50, 20);
  ShowWindow(gone, SW_HIDE);
  (void)hidden;

  struct TRow {
    const char* Name;
    TPoint Screen;
    HWND Expected;
  };
  const TRow rows[] = {
      {"deepest child", {20, 20}, button},
      {"disabled child leaves it to its parent", {75, 20}, panel},
      {"hidden child leaves it to its parent", {135, 20}, panel},
      {"bare top-level area", {350, 150}, back},
      {"front window over the back one", {350, 250}, front},
      {"nowhere", {900, 900}, 0},
  };
  // Children are placed relative to their parents: off starts at 10 + 60 = 70 across the screen,
  // so x = 75 falls inside it.
  for (const TRow& r : rows) EXPECT_EQ(WindowFromPoint(r.Screen), r.Expected) << r.Name;

  TPoint p{21, 22};
  EXPECT_EQ(DeepestChildFromPoint(back, p), button);
  // The point loses both offsets on the way down: 21 - 10 - 5 = 6 and 22 - 10 - 5 = 7.
  EXPECT_EQ(p, Point(6, 7)) << "moved into the button's client area";
  // The unrestricted child test counts hidden and disabled children and looks one level down only.
  EXPECT_EQ(ChildWindowFromPoint(panel, Point(65, 10)), off);
  EXPECT_EQ(ChildWindowFromPoint(panel, Point(125, 10)), gone);
  EXPECT_EQ(ChildWindowFromPoint(back, Point(20, 20)), panel);
  // A point inside the window but on no child answers the window itself; one outside it, such as x
  // = 401 in a width of 400, answers 0.
  EXPECT_EQ(ChildWindowFromPoint(back, Point(300, 250)), back);
  EXPECT_EQ(ChildWindowFromPoint(back, Point(401, 10)), 0);
  EXPECT_EQ(ChildWindowFromPointEx(panel, Point(65, 10), CWP_SKIPDISABLED), panel);
  EXPECT_EQ(ChildWindowFromPointEx(panel, Point(125, 10), CWP_SKIPINVISIBLE), panel);
  EXPECT_EQ(ChildWindowFromPoint(back + 999999, Point(1, 1)), 0);
}

TEST_F(WindowTreeTest, TheObserverHearsOfTopLevelChangesOnly) {
  const HWND top = Top(0, 0, 100, 100, 0);
  const HWND child = Child(top, 0, 0, 10, 10);
  ShowWindow(child, SW_HIDE);
  MoveWindow(child, 5, 5, 20, 20);
  SetWindowText(child, "child");
  EnableWindow(child, false);
  EXPECT_EQ(Observer.Changes, (std::vector<std::pair<HWND, TWindowChange>>{{top, wcCreated}}));

  Observer.Changes.clear();
  SetWindowText(top, "same");
  SetWindowText(top, "same");  // no change, no notice
  ShowWindow(top, SW_SHOW);
  ShowWindow(top, SW_SHOW);
  EnableWindow(top, true);  // already enabled
  // A child moved out from under its parent comes to the backend's notice, and goes again.
  SetParent(child, 0);
  SetParent(child, top);
  // Leaving or entering the top level is reported as creation or destruction, though the child
  // window lives through both. An observer must not take wcDestroyed to mean that the handle is
  // dead.
  EXPECT_EQ(Observer.Changes, (std::vector<std::pair<HWND, TWindowChange>>{
                                  {top, wcRetitled}, {top, wcShown}, {child, wcCreated}, {child, wcDestroyed}}));
}

TEST_F(WindowTreeTest, APostFromAnotherThreadWakesTheObserverOnThePostingThread) {
  const HWND top = Top(0, 0, 10, 10);
  PostMessage(top, WM_USER);
  PostMessage(0, WM_USER);
  EXPECT_TRUE(Observer.Wakes.empty()) << "the thread's own posts need no wake";
  std::thread::id worker;
  std::thread t([&] {
    worker = std::this_thread::get_id();
    PostMessage(top, WM_USER + 1);
  });
  // The join comes before worker and Wakes are read, as the other thread writes both.
  t.join();
  ASSERT_EQ(Observer.Wakes.size(), 1u);
  // QueueWake runs on the thread that posts, not on the one that owns the window, so an observer
  // has to expect calls from other threads.
  EXPECT_EQ(Observer.Wakes[0], worker);
  TMsg m;
  int posted = 0;
  while (PeekMessage(m, 0, 0, 0, PM_REMOVE)) ++posted;
  // Two posts of its own, one of them to no window, and the worker's one all land in this thread's
  // queue.
  EXPECT_EQ(posted, 3);
}

}  // namespace
