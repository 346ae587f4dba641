// The desktop backend's windows on SDL's offscreen driver: a native window
// for each shown form with its caption, border, place and size; the window
// manager's moves, resizes, close box and focus reaching the form (and its
// echoes of the backend's own requests not); a modal box that takes the
// input from its owner; drop-down lists and menus in popup windows past
// their form; painting that shows the form and repaints only what changed;
// the cursor, the clipboard, the wake from another thread, and scale 2.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "DesktopFixture.h"
#include "platform/actions/Menus.h"
#include "platform/backend/desktop/DesktopServices.h"
#include "platform/backend/desktop/Snapshot.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/ComboListWindow.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Label.h"
#include "platform/controls/Panel.h"
#include "platform/controls/PopupMenuWindow.h"
#include "platform/forms/Application.h"
#include "platform/forms/Form.h"
#include "platform/forms/Screen.h"
#include "platform/rtl/StringList.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"

namespace {

// Drives forms through the desktop backend and checks the result on SDL's side as well as on the
// form's. Tests build forms with the helpers here, send SDL events as a display would, and then
// read the native window, the form's state or the painted pixels. Forms belong to the fixture and
// are freed before the backend is removed; a test that needs one gone earlier clears the list
// itself. Painting is judged by comparing the window's canvas with a fresh snapshot of the same
// form. A derived fixture runs at scale 2.
class DesktopWindowsTest : public DesktopTest {
 protected:
  void TearDown() override {
    Forms.clear();
    DesktopTest::TearDown();
  }
  // The fixture owns the form; the returned pointer is good until Forms is cleared. The form is
  // not shown yet, so a test can still set its style or add controls first.
  TForm* NewForm(const char* Name, TRect Bounds) {
    Forms.emplace_back(New<TForm>(nullptr));
    TForm* f = Forms.back().get();
    f->SetName(Name);
    f->SetCaption(Name);
    f->SetBoundsRect(Bounds);
    return f;
  }
  // Parent serves both as constructor argument and as visual parent, and tests never delete the
  // control themselves. Coordinates are relative to Parent.
  template <class T>
  T* Add(TWinControl* Parent, const char* Name, int X, int Y, int W, int H) {
    auto* c = new T(Parent);
    c->SetName(Name);
    c->SetParent(Parent);
    c->SetBounds(X, Y, W, H);
    return c;
  }
  // The clicks of the button from now on.
  const int& CountClicks(TButton* B) {
    // Each counter has its own heap block, so the returned reference and the pointer in the
    // handler survive when the vector grows for another button.
    FCounters.push_back(std::make_unique<TCounter>());
    TCounter* c = FCounters.back().get();
    c->Count = [c](TObject*) { ++c->Clicks; };
    B->SetOnClick(TNotifyEvent::Of(c->Count));
    return c->Clicks;
  }
  // Null when the handle has no native window, since its ID is then 0, which SDL gives to no
  // window.
  static SDL_Window* Native(HWND H) { return SDL_GetWindowFromID(DesktopBackend()->NativeWindowID(H)); }
  // What the window shows now against the form painted afresh.
  static TPoint Stale(TForm* F) {
    const TRasterCanvas* shown = DesktopBackend()->WindowCanvas(F->Handle());
    // No canvas counts as a difference at (0, 0); only (-1, -1) means that the picture is up to
    // date.
    if (shown == nullptr) return Point(0, 0);
    TSnapshotOptions options;
    // The window's canvas holds the client area alone, so the snapshot must leave out the frame.
    // With a frame or another scale the sizes would not match, and FirstDifference would report
    // (0, 0).
    options.WindowFrame = false;
    options.Fonts = &PinnedFontMetrics();
    options.Scale = shown->Scale();
    return FirstDifference(*shown, *RenderControl(F, options));
  }

  std::vector<std::unique_ptr<TForm>> Forms;

 private:
  struct TCounter {
    int Clicks = 0;
    std::function<void(TObject*)> Count;
  };
  // Outlives the forms, which TearDown frees first, so no button is left with a handler whose
  // counter is gone.
  std::vector<std::unique_ptr<TCounter>> FCounters;
};

struct TStyleRow {
  const char* Name;
  TFormBorderStyle Border;
  TFormStyle Style;
  Uint32 Flags;  // of resizable, borderless, always on top
};
void PrintTo(const TStyleRow& Row, std::ostream* Out) { *Out << Row.Name; }

class DesktopStyleTest : public DesktopWindowsTest, public ::testing::WithParamInterface<TStyleRow> {};

TEST_P(DesktopStyleTest, AShownFormHasANativeWindowWithItsCaptionBorderPlaceAndSize) {
  const TStyleRow& row = GetParam();
  TForm* f = NewForm("F", Bounds(100, 80, 300, 200));
  f->SetCaption("费用结算日");
  f->SetBorderStyle(row.Border);
  f->SetFormStyle(row.Style);
  // Creates the form's handle without showing it, which separates having a handle from having a
  // native window.
  f->HandleNeeded();
  EXPECT_EQ(Desktop->NativeWindowID(f->Handle()), 0u) << "a window nobody sees yet has none";
  f->Show();
  SDL_Window* w = Native(f->Handle());
  ASSERT_NE(w, nullptr);
  // Asks SDL afresh on each call, so the same lambda serves before and after the form is moved.
  auto placed = [&] {
    int x, y, cw, ch;
    SDL_GetWindowPosition(w, &x, &y);
    SDL_GetWindowSize(w, &cw, &ch);
    return Bounds(x, y, cw, ch);
  };
  // SDL places and measures a window without its border, so the expected position is the client
  // origin on the screen and not the form's own 100, 80.
  const TPoint client = f->ClientToScreen(Point(0, 0));
  EXPECT_EQ(placed(), Bounds(client.X, client.Y, f->ClientWidth(), f->ClientHeight())) << "the client area is the window's";
  EXPECT_STREQ(SDL_GetWindowTitle(w), "费用结算日");
  const Uint32 kinds = SDL_WINDOW_RESIZABLE | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP;
  // The mask drops flags that the row does not speak of, so that a missing and an unwanted border
  // flag both fail.
  EXPECT_EQ(SDL_GetWindowFlags(w) & kinds, row.Flags);
  EXPECT_EQ(SDL_GetWindowFlags(w) & SDL_WINDOW_HIDDEN, 0u);

  f->SetCaption("账套");
  EXPECT_STREQ(SDL_GetWindowTitle(w), "账套");
  f->SetBounds(40, 30, 320, 240);
  const TPoint moved = f->ClientToScreen(Point(0, 0));
  EXPECT_EQ(placed(), Bounds(moved.X, moved.Y, f->ClientWidth(), f->ClientHeight()));
  f->Hide();
  EXPECT_NE(SDL_GetWindowFlags(w) & SDL_WINDOW_HIDDEN, 0u);
  // Saved because the form is deleted on the next line. From then on w must not be used either.
  const HWND h = f->Handle();
  Forms.clear();
  EXPECT_EQ(Desktop->NativeWindowID(h), 0u) << "its window went with it";
}

INSTANTIATE_TEST_SUITE_P(
    Borders, DesktopStyleTest,
    ::testing::Values(TStyleRow{"Sizeable", bsSizeable, fsNormal, SDL_WINDOW_RESIZABLE},
                      TStyleRow{"Dialog", bsDialog, fsNormal, 0},
                      TStyleRow{"Single", bsSingle, fsNormal, 0},
                      TStyleRow{"None", bsNone, fsNormal, SDL_WINDOW_BORDERLESS},
                      TStyleRow{"SizeToolWindowOnTop", bsSizeToolWin, fsStayOnTop, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALWAYS_ON_TOP}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DesktopWindowsTest, OnlyFormsWithoutParentGetWindows) {
  TForm* outer = NewForm("Outer", Bounds(10, 10, 300, 200));
  // A form placed inside another is drawn as part of it, so only the outer one needs a window of
  // its own. The application's handle gets none either.
  auto* inner = New<TForm>(outer);
  inner->SetParent(outer);
  inner->SetBounds(5, 5, 100, 80);
  outer->Show();
  inner->Show();
  EXPECT_NE(Desktop->NativeWindowID(outer->Handle()), 0u);
  EXPECT_EQ(Desktop->NativeWindowID(inner->Handle()), 0u);
  EXPECT_EQ(Desktop->NativeWindowID(Application()->Handle()), 0u);
}

TEST_F(DesktopWindowsTest, TheWindowManagersMovesResizesAndCloseReachTheFormButItsEchoesDoNot) {
  TForm* main = NewForm("Main", Bounds(0, 0, 100, 100));
  Application()->SetMainForm(main);  // the form closed below is not the main form
  TForm* f = NewForm("F", Bounds(100, 80, 300, 200));
  int resized = 0;
  auto onResize = [&](TObject*) { ++resized; };
  f->SetOnResize(TNotifyEvent::Of(onResize));
  f->Show();
  // SDL events speak of the client area and BoundsRect of the whole form. Adding the left and top
  // border turns the wanted 250, 150 into the position SDL would report; for the size, the borders
  // on both sides are taken off 400 × 300.
  const TRect frame = Desktop->FormFrame(f->BorderStyle());
  Send(Window(f->Handle(), SDL_WINDOWEVENT_MOVED, 250 + frame.Left, 150 + frame.Top));
  EXPECT_EQ(f->BoundsRect(), Bounds(250, 150, 300, 200));
  Send(Window(f->Handle(), SDL_WINDOWEVENT_SIZE_CHANGED, 400 - frame.Left - frame.Right, 300 - frame.Top - frame.Bottom));
  EXPECT_EQ(f->BoundsRect(), Bounds(250, 150, 400, 300));
  // One for everything so far: neither showing nor moving the form counted as a resize.
  EXPECT_EQ(resized, 1);

  // The program moves the form twice; the window manager reports both moves late.
  f->SetLeft(300);
  // The form is now at 350 while the report for 300 is still to come. If that late report were
  // taken as a user's move, it would pull the form back.
  f->SetLeft(350);
  Send(Window(f->Handle(), SDL_WINDOWEVENT_MOVED, 300 + frame.Left, 150 + frame.Top));
  Send(Window(f->Handle(), SDL_WINDOWEVENT_MOVED, 350 + frame.Left, 150 + frame.Top));
  EXPECT_EQ(f->Left(), 350) << "echoes of the program's own moves";
  // The program never asked for 50, so this cannot be an echo and has to move the form.
  Send(Window(f->Handle(), SDL_WINDOWEVENT_MOVED, 50 + frame.Left, 150 + frame.Top));
  EXPECT_EQ(f->Left(), 50) << "and then the user's";

  Send(Window(f->Handle(), SDL_WINDOWEVENT_CLOSE));
  EXPECT_FALSE(f->Visible()) << "the close box closes the form";
  // The main form is about to be freed by TearDown, so the application must not keep pointing at
  // it.
  Application()->SetMainForm(nullptr);
}

TEST_F(DesktopWindowsTest, FocusFollowsTheWindowManager) {
  TForm* a = NewForm("A", Bounds(10, 10, 200, 100));
  TForm* b = NewForm("B", Bounds(300, 10, 200, 100));
  a->Show();
  b->Show();
  // The form shown last is active, so the first focus event below brings a real change.
  ASSERT_EQ(Screen()->ActiveForm(), b);
  Send(Window(a->Handle(), SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_EQ(Screen()->ActiveForm(), a);
  Send(Window(b->Handle(), SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_EQ(Screen()->ActiveForm(), b);
}

TEST_F(DesktopWindowsTest, AModalMessageBoxTakesTheInputFromItsOwnerAndAnswersItsKeys) {
  TForm* owner = NewForm("Owner", Bounds(100, 100, 300, 200));
  auto* button = Add<TButton>(owner, "Button", 10, 10, 75, 25);
  const int& clicks = CountClicks(button);
  owner->Show();
  std::vector<std::string> active;
  auto changed = [&](TObject*) {
    if (Screen()->ActiveForm() != nullptr) active.push_back(Screen()->ActiveForm()->Caption());
  };
  Screen()->SetOnActiveFormChange(TNotifyEvent::Of(changed));
  // The handler refers to locals of this test. The guard is declared after them and so runs before
  // they go, even when an ASSERT leaves early.
  TScopeGuard unhook([] { Screen()->SetOnActiveFormChange(TNotifyEvent()); });

  // What the user does while the box is up, queued before it opens.
  for (const SDL_Event& e : {Button(button, 5, 5, true), Button(button, 5, 5, false),
                             Window(owner->Handle(), SDL_WINDOWEVENT_FOCUS_GAINED), Key(SDLK_ESCAPE, true), Key(SDLK_ESCAPE, false)}) {
    // SDL_PushEvent wants a pointer to a non-const event. Send would not do here, because it
    // handles the event at once, before the box is open.
    SDL_Event copy = e;
    ASSERT_EQ(SDL_PushEvent(&copy), 1);
  }
  // Does not return until the box is answered. Its loop takes the queued events in order: the
  // click on the owner, the focus for the owner, then Escape, which gives IDCANCEL.
  const int answer = Application()->MessageBox("确定要删除吗？", "提示", MB_OKCANCEL | MB_ICONQUESTION);
  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_EQ(clicks, 0) << "the owner took no click while the box was up";
  // The box becomes active, then the owner again after it closes. Had the queued focus event got
  // through, the owner would appear in the list once more.
  EXPECT_EQ(active, (std::vector<std::string>{"提示", "Owner"})) << "the window manager's focus did not pass the box";
  EXPECT_TRUE(IsWindowEnabled(owner->Handle()));
  Send(Button(button, 5, 5, true));
  Send(Button(button, 5, 5, false));
  EXPECT_EQ(clicks, 1) << "and takes them again after it";
}

TEST_F(DesktopWindowsTest, ADroppedListAndAMenuShowInPopupWindowsPastTheirFormAndTakeTheClickThere) {
  TForm* f = NewForm("F", Bounds(100, 100, 240, 90));
  auto* combo = Add<TComboBox>(f, "Combo", 10, 30, 150, 21);
  combo->SetStyle(csDropDownList);
  combo->Items()->SetCommaText("管理费,托管费,投资顾问费,其他费用");
  f->Show();
  combo->SetFocus();
  Send(Key(SDLK_F4, true));
  Send(Key(SDLK_F4, false));
  ASSERT_TRUE(combo->DroppedDown());
  TComboListWindow* list = combo->ListWindow();
  ASSERT_NE(list, nullptr);
  SDL_Window* w = Native(list->Handle());
  ASSERT_NE(w, nullptr);
  EXPECT_NE(SDL_GetWindowFlags(w) & SDL_WINDOW_POPUP_MENU, 0u);
  int x, y, cw, ch;
  SDL_GetWindowPosition(w, &x, &y);
  SDL_GetWindowSize(w, &cw, &ch);
  const TPoint below = combo->ClientToScreen(Point(0, combo->Height()));
  EXPECT_EQ(Point(x, y), below) << "in screen coordinates, below the box";
  EXPECT_GT(y + ch, f->Top() + f->Height()) << "past the bottom of its form";
  // The list shows four items, so a quarter of its height is one row, and two and a half rows down
  // is the middle of the third, index 2. With a height of 64, for example, a row is 16 and the
  // click lands at 40, between 32 and 48.
  const int row = ch / 4;
  Send(Button(list, 10, row * 2 + row / 2, true));
  Send(Button(list, 10, row * 2 + row / 2, false));
  EXPECT_EQ(combo->ItemIndex(), 2) << "the click on the third row picked it";
  EXPECT_FALSE(combo->DroppedDown());
  // The list's window is hidden and not destroyed when it closes, so w can still be asked.
  EXPECT_NE(SDL_GetWindowFlags(w) & SDL_WINDOW_HIDDEN, 0u);

  auto* menu = new TPopupMenu(f);
  auto* item = new TMenuItem(f);
  item->SetCaption("刷新");
  int picked = 0;
  auto pick = [&](TObject*) { ++picked; };
  item->SetOnClick(TNotifyEvent::Of(pick));
  menu->Items()->Add(item);
  // Opens 5 pixels above the form's bottom edge, so a menu taller than that must reach past it.
  // The call returns with the menu open, which lets the test click it afterwards.
  menu->Popup(f->Left() + 20, f->Top() + f->Height() - 5);
  TPopupMenuWindow* menuWindow = static_cast<TDesktopServices&>(Desktop->Services()).MenuWindow();
  ASSERT_NE(menuWindow, nullptr);
  ASSERT_TRUE(menuWindow->IsOpen());
  SDL_Window* mw = Native(menuWindow->Handle());
  ASSERT_NE(mw, nullptr);
  SDL_GetWindowPosition(mw, &x, &y);
  SDL_GetWindowSize(mw, &cw, &ch);
  EXPECT_GT(y + ch, f->Top() + f->Height());
  // The item's place is asked from the menu window, so the click does not depend on row heights or
  // borders.
  const TRect r = menuWindow->ItemRect(item);
  Send(Button(menuWindow, r.Left + 5, (r.Top + r.Bottom) / 2, true));
  Send(Button(menuWindow, r.Left + 5, (r.Top + r.Bottom) / 2, false));
  EXPECT_EQ(picked, 1);
  EXPECT_FALSE(menuWindow->IsOpen());
}

TEST_F(DesktopWindowsTest, AWindowShowsItsFormAndARepaintPaintsOnlyWhatChanged) {
  TForm* f = NewForm("F", Bounds(100, 100, 320, 200));
  f->Font()->SetName("宋体");
  f->Font()->SetHeight(-12);
  auto* edit = Add<TEdit>(f, "Edit", 10, 10, 150, 21);
  auto* label = Add<TLabel>(f, "Label", 10, 40, 150, 13);
  label->SetCaption("提醒天数：");
  auto* panel = Add<TPanel>(f, "Panel", 170, 10, 120, 80);
  panel->SetCaption("面板");
  f->Show();
  // The focus is set before the first paint, so that the typing below changes nothing but the
  // edit's own area.
  edit->SetFocus();
  Desktop->PaintInvalid();
  EXPECT_EQ(Stale(f), Point(-1, -1)) << "the window shows the form as a fresh picture of it";

  Send(Text("甲"));
  Desktop->PaintInvalid();
  // Compares the whole list: a second rectangle or a larger one fails even if the pixels come out
  // right.
  EXPECT_EQ(Desktop->LastPainted(f->Handle()), std::vector<TRect>{edit->BoundsRect()}) << "only the edit was painted";
  EXPECT_EQ(Stale(f), Point(-1, -1));

  // Moving from 170 to 190 uncovers a strip 20 pixels wide at the old place. If only the new
  // bounds were repainted, the strip would still show the panel.
  panel->SetLeft(190);
  Desktop->PaintInvalid();
  EXPECT_EQ(Stale(f), Point(-1, -1)) << "where the panel was is painted too";
  panel->Hide();
  Desktop->PaintInvalid();
  EXPECT_EQ(Stale(f), Point(-1, -1));
}

TEST_F(DesktopWindowsTest, UpdatePaintsAtOnceWithoutTheLoop) {
  TForm* f = NewForm("Wait", Bounds(300, 300, 320, 60));
  f->SetBorderStyle(bsNone);
  auto* label = Add<TLabel>(f, "Label", 0, 0, 320, 60);
  label->SetAlign(alClient);
  label->SetCaption("正在读取……");
  f->Show();
  // Neither Send nor PaintInvalid is called in this test, so whatever the window shows was painted
  // by Update itself.
  f->Update();
  EXPECT_EQ(Stale(f), Point(-1, -1));
  label->SetCaption("正在保存……");
  f->Update();
  EXPECT_FALSE(Desktop->LastPainted(f->Handle()).empty());
  EXPECT_EQ(Stale(f), Point(-1, -1)) << "the new text shows before anything returns to the loop";
}

TEST_F(DesktopWindowsTest, TheCursorIsTheScreensElseTheControlsElseAnIBeamOverEditsElseTheArrow) {
  TForm* f = NewForm("F", Bounds(100, 100, 320, 200));
  auto* edit = Add<TEdit>(f, "Edit", 10, 10, 150, 21);
  auto* button = Add<TButton>(f, "Button", 10, 40, 75, 25);
  auto* panel = Add<TPanel>(f, "Panel", 170, 10, 120, 80);
  panel->SetCursor(crHandPoint);
  f->Show();
  // The screen's cursor is not a property of the form and would stay set for later tests.
  TScopeGuard restore([] { Screen()->SetCursor(crDefault); });
  struct TRow {
    const char* Name;
    TControl* Over;
    TCursor Screen;
    TCursor Shown;
  };
  // The order matters: the last row returns to crDefault right after crSizeWE, which shows that
  // the edit gets its I-beam back once the screen's cursor is cleared.
  const TRow rows[] = {
      {"edit", edit, crDefault, crIBeam},         {"button", button, crDefault, crArrow},
      {"panel's own", panel, crDefault, crHandPoint}, {"the screen's hour glass", panel, crHourGlass, crHourGlass},
      {"a size cursor", edit, crSizeWE, crSizeWE},   {"back to the control's", edit, crDefault, crIBeam},
  };
  for (const TRow& r : rows) {
    Screen()->SetCursor(r.Screen);
    // The move follows the change of cursor, so the backend picks the cursor for the control under
    // the mouse with the new setting in force.
    Send(Motion(r.Over, 5, 5));
    EXPECT_EQ(Desktop->ShownCursor(), r.Shown) << r.Name;
  }
}

TEST_F(DesktopWindowsTest, TheClipboardIsSDLsFromEveryThread) {
  SetClipboardText("甲乙 copy");
  char* text = SDL_GetClipboardText();
  EXPECT_STREQ(text, "甲乙 copy");
  // SDL hands out a copy that the caller has to free.
  SDL_free(text);
  SDL_SetClipboardText("外部程序");
  EXPECT_EQ(GetClipboardText(), "外部程序");
  std::string seen;
  // Joined at once, so seen and the clipboard are read only after the thread has finished.
  std::thread([&] {
    seen = GetClipboardText();
    SetClipboardText("线程");
  }).join();
  EXPECT_EQ(seen, "外部程序");
  EXPECT_EQ(GetClipboardText(), "线程");
  // An event without content: it only gives the backend a turn on the main thread, where the text
  // written by the other thread is passed on to SDL. The platform's own clipboard had it already,
  // as the check above shows.
  SDL_Event wake{};
  wake.type = SDL_USEREVENT;
  Send(wake);
  text = SDL_GetClipboardText();
  EXPECT_STREQ(text, "线程") << "what the thread wrote reached SDL with the next event";
  SDL_free(text);
}

// Data is the counter handed to MakeWndProc. Only the test's own message is counted, and every
// message goes on to DefWindowProc.
LRESULT countingProc(void* Data, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (Msg == WM_USER + 5) ++*static_cast<int*>(Data);
  return DefWindowProc(hWnd, Msg, wParam, lParam);
}

TEST_F(DesktopWindowsTest, APostFromAnotherThreadEndsTheWait) {
  int handled = 0;
  const HWND target = CreateWindowEx(0, "STATIC", "", 0, 0, 0, 0, 0, 0, 0, MakeWndProc(&countingProc, &handled));
  std::thread poster([&] { PostMessage(target, WM_USER + 5); });
  // The post may come before or after the wait begins; either way the wait has to end with true
  // and not hang.
  EXPECT_TRUE(Desktop->WaitForInput());
  poster.join();
  // The wait itself leaves the message in the queue to be dispatched here. The counter is thus
  // touched on this thread alone.
  Application()->ProcessMessages();
  EXPECT_EQ(handled, 1);
  DestroyWindow(target);
}

class DesktopScaleTest : public DesktopWindowsTest {
 protected:
  // Set in the constructor because the base SetUp, which runs after it, passes the scale to the
  // backend. Setting it in a test body would be too late.
  DesktopScaleTest() { DeviceScale = 2; }
};

TEST_F(DesktopScaleTest, ScaleTwoDoublesEveryDevicePixelAndHalvesTheInput) {
  EXPECT_EQ(Desktop->Scale(), 2);
  TForm* f = NewForm("F", Bounds(100, 100, 200, 120));
  auto* button = Add<TButton>(f, "Button", 20, 20, 75, 25);
  const int& clicks = CountClicks(button);
  f->Show();
  int w, h;
  // At scale 2 the native size is in device pixels, while the form goes on measuring itself in
  // logical ones.
  SDL_GetWindowSize(Native(f->Handle()), &w, &h);
  EXPECT_EQ(w, 2 * f->ClientWidth());
  EXPECT_EQ(h, 2 * f->ClientHeight());
  Desktop->PaintInvalid();
  EXPECT_EQ(Stale(f), Point(-1, -1));
  Send(Button(button, 70, 20, true));  // device (2 × 90, 2 × 40): inside the button only at logical scale
  Send(Button(button, 70, 20, false));
  // Taken without halving, the point (180, 80) would lie beyond the button, which ends at 95 and
  // 45, and the count would stay 0.
  EXPECT_EQ(clicks, 1);
}

}  // namespace
