// The input synthesis a desktop backend feeds with native input: a press at
// a point of a top-level window reaches the window under it (a disabled
// child leaves it to its parent, the capture takes it from anywhere), a
// press on an inactive form activates it, input to a disabled form is
// dropped, the wheel goes where keys go, and a user's move or resize becomes
// a change of the control.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestControls.h"
#include "platform/backend/headless/Headless.h"
#include "platform/forms/Application.h"
#include "platform/forms/InputSynthesis.h"
#include "platform/forms/Screen.h"
#include "platform/win/Input.h"

namespace {

// Sends presses, wheel turns and moves to the handle of a form and checks which control receives
// them and in what coordinates. SetUp builds the tree the mouse tests share, a form with a panel
// that holds an enabled and a disabled button, and gives all four the same handler, which writes
// to Log. The expected strings follow from the bounds set there, so changing a position changes
// the results. Capture and the application's message hook outlast a single call, so the tests that
// set them also clear them.
class InputSynthesisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Headless::Reset();
    // The coordinates are relative to the control that received the press, so one entry checks
    // both the target and the translation.
    FDown = [this](TObject* s, TMouseButton, TShiftState, int x, int y) {
      Log.push_back(static_cast<TComponent*>(s)->Name() + " " + std::to_string(x) + "," + std::to_string(y));
    };
    F.reset(New<TForm>(nullptr));
    F->SetName("F");
    F->SetBounds(100, 100, 300, 200);
    F->SetOnMouseDown(TMouseEvent::Of(FDown));
    // The form owns the panel and both buttons, while the parent passed to Place decides where
    // each one sits.
    Panel = Place(new TTestPanel(F.get()), F.get(), "Panel", 10, 10, 200, 100);
    Button = Place(new TTestButton(F.get()), Panel, "Button", 5, 5, 60, 20);
    Off = Place(new TTestButton(F.get()), Panel, "Off", 70, 5, 60, 20);
    Off->SetEnabled(false);
    F->Show();
  }
  void TearDown() override {
    // The form is destroyed while the backend it was shown on is still in place; the reset comes
    // after.
    F.reset();
    Headless::Reset();
  }

  // The parent is set before the bounds because the position is relative to it. The name is what
  // Log later shows.
  template <class T>
  T* Place(T* c, TWinControl* Parent, const char* Name, int X, int Y, int W, int H) {
    c->SetName(Name);
    c->SetParent(Parent);
    c->SetBounds(X, Y, W, H);
    c->SetOnMouseDown(TMouseEvent::Of(FDown));
    return c;
  }

  std::unique_ptr<TForm> F;
  TTestPanel* Panel = nullptr;
  TTestButton* Button = nullptr;
  TTestButton* Off = nullptr;
  std::vector<std::string> Log;

 private:
  std::function<void(TObject*, TMouseButton, TShiftState, int, int)> FDown;
};

TEST_F(InputSynthesisTest, APressAtAPointOfTheFormReachesTheWindowUnderIt) {
  struct TRow {
    const char* Name;
    TPoint ClientPoint;  // in the form's client area
    const char* Expected;
  };
  // Each step inwards subtracts the child's position: 20,20 less the panel's 10,10 and the
  // button's 5,5 gives 5,5. The point 90,20 is 80,10 in the panel, inside Off, which spans 70 to
  // 130 across and 5 to 25 down. The panel ends at 210,110, so 250,150 is on the form itself.
  const TRow rows[] = {
      {"a child of a child", {20, 20}, "Button 5,5"},
      {"a disabled child leaves it to its parent", {90, 20}, "Panel 80,10"},
      {"the panel itself", {100, 90}, "Panel 90,80"},
      {"the form itself", {250, 150}, "F 250,150"},
  };
  for (const TRow& r : rows) {
    Log.clear();
    ASSERT_TRUE(InputSynthesis::MouseDown(F->Handle(), r.ClientPoint, mbLeft, {})) << r.Name;
    // Ends the press, so that the next row does not start with the button still down.
    InputSynthesis::MouseUp(F->Handle(), r.ClientPoint, mbLeft, {});
    EXPECT_EQ(Log, std::vector<std::string>{r.Expected}) << r.Name;
  }
  // A point of the screen finds the same window through the form's frame.
  Log.clear();
  ASSERT_TRUE(Headless::ClickAt(F->ClientToScreen(Point(20, 20))));
  EXPECT_EQ(Log, std::vector<std::string>{"Button 5,5"});
}

TEST_F(InputSynthesisTest, TheCaptureTakesThePressWhereverItIs) {
  SetCapture(Button->Handle());
  // The point lies outside the button, yet is translated to it: 250 - 10 - 5 is 235 and 150 - 10 -
  // 5 is 135.
  ASSERT_TRUE(InputSynthesis::MouseDown(F->Handle(), Point(250, 150), mbLeft, {}));
  EXPECT_EQ(Log, std::vector<std::string>{"Button 235,135"}) << "in the capture's own coordinates";
  ReleaseCapture();
}

TEST_F(InputSynthesisTest, APressActivatesAnInactiveFormAndADisabledOneTakesNothing) {
  std::unique_ptr<TForm> other(New<TForm>(nullptr));
  other->SetBounds(500, 100, 200, 200);
  other->Show();
  // A precondition: if F were still active here, the check after the press would prove nothing.
  ASSERT_EQ(Screen()->ActiveForm(), other.get());
  ASSERT_TRUE(InputSynthesis::MouseDown(F->Handle(), Point(250, 150), mbLeft, {}));
  InputSynthesis::MouseUp(F->Handle(), Point(250, 150), mbLeft, {});
  EXPECT_EQ(Screen()->ActiveForm(), F.get());
  F->SetEnabled(false);
  Log.clear();
  EXPECT_FALSE(InputSynthesis::MouseDown(F->Handle(), Point(20, 20), mbLeft, {}));
  EXPECT_FALSE(InputSynthesis::KeyDown(VK_RETURN, {})) << "the disabled form keeps the keyboard but takes no keys";
  EXPECT_TRUE(Log.empty());
  // GetKeyState returns a negative value while a key is down, so zero or more means that the
  // refused press was not recorded.
  EXPECT_GE(GetKeyState(VK_LBUTTON), 0) << "nothing was pressed";
}

TEST_F(InputSynthesisTest, TheWheelGoesToTheCaptureElseTheFocusElseTheWindowUnderTheMouse) {
  struct TWheel {
    HWND Window;
    WPARAM WParam;
    LPARAM LParam;
  };
  std::vector<TWheel> seen;
  // Looks at the messages themselves, so the target window and both parameters can be checked
  // exactly.
  auto record = [&](TMsg& Msg, bool&) {
    if (Msg.message == WM_MOUSEWHEEL) seen.push_back({Msg.hwnd, Msg.wParam, Msg.lParam});
  };
  Application()->SetOnMessage(TMessageEvent::Of(record));
  const TPoint at = Point(250, 150);  // on the form itself, away from every child
  const TPoint screen = F->ClientToScreen(at);
  // With no focus and no capture, only the window under the mouse is left to take the wheel.
  SetFocus(0);
  ASSERT_TRUE(InputSynthesis::MouseWheel(F->Handle(), at, -120, {ssCtrl}));
  Button->SetFocus();
  ASSERT_TRUE(InputSynthesis::MouseWheel(F->Handle(), at, 240, {}));
  SetCapture(Panel->Handle());
  ASSERT_TRUE(InputSynthesis::MouseWheel(F->Handle(), at, 120, {ssShift}));
  ReleaseCapture();
  F->SetEnabled(false);
  EXPECT_FALSE(InputSynthesis::MouseWheel(F->Handle(), at, 120, {})) << "a disabled form takes no wheel";
  // The handler refers to locals of this test, so it is removed before they go out of scope.
  Application()->SetOnMessage(TMessageEvent());
  ASSERT_EQ(seen.size(), 3u);
  // All three turns use the same point, so one packed value serves for each of them.
  const LPARAM point = MAKELPARAM(static_cast<WORD>(screen.X), static_cast<WORD>(screen.Y));
  EXPECT_EQ(seen[0].Window, F->Handle()) << "no focus: the window under the mouse";
  // The low word holds the modifier keys and the high word the signed distance, so -120 travels as
  // 65416.
  EXPECT_EQ(seen[0].WParam, MAKEWPARAM(MK_CONTROL, static_cast<WORD>(-120)));
  EXPECT_EQ(seen[1].Window, Button->Handle()) << "the focus, wherever the mouse is";
  EXPECT_EQ(seen[1].WParam, MAKEWPARAM(0, 240));
  EXPECT_EQ(seen[2].Window, Panel->Handle()) << "the capture before the focus";
  EXPECT_EQ(seen[2].WParam, MAKEWPARAM(MK_SHIFT, 120));
  for (const TWheel& w : seen) EXPECT_EQ(w.LParam, point) << "the point is the screen's";
}

TEST_F(InputSynthesisTest, AUsersMoveOrResizeIsAChangeOfTheControl) {
  int resized = 0;
  auto onResize = [&](TObject*) { ++resized; };
  F->SetOnResize(TNotifyEvent::Of(onResize));
  // Drops the notices left from SetUp, so that only those caused by the move are compared.
  HeadlessBackend()->ClearWindowNotices();
  // Both the position and the size differ from those in SetUp, which is why a moved and a resized
  // notice are expected but only one OnResize.
  ASSERT_TRUE(InputSynthesis::WindowMovedByUser(F->Handle(), Bounds(40, 50, 320, 240)));
  EXPECT_EQ(F->BoundsRect(), Bounds(40, 50, 320, 240));
  TRect wr;
  GetWindowRect(F->Handle(), wr);
  EXPECT_EQ(wr, Bounds(40, 50, 320, 240));
  EXPECT_EQ(resized, 1);
  std::vector<TWindowChange> told;
  for (const TWindowNotice& n : HeadlessBackend()->WindowNotices()) told.push_back(n.Change);
  EXPECT_EQ(told, (std::vector<TWindowChange>{wcMoved, wcResized})) << "the backend hears it back from the table";
  // A handle that belongs to no window is refused with false.
  EXPECT_FALSE(InputSynthesis::WindowMovedByUser(F->Handle() + 99999, Bounds(0, 0, 1, 1)));
}

}  // namespace
