// The headless backend and the input injection of tests.
#include "platform/backend/headless/Headless.h"

#include <memory>
#include <utility>

#include "platform/base/Exceptions.h"
#include "platform/controls/PopupMenuWindow.h"
#include "platform/forms/Application.h"
#include "platform/forms/Form.h"
#include "platform/forms/InputSynthesis.h"
#include "platform/forms/Screen.h"
#include "platform/forms/WinControl.h"
#include "platform/graphics/FontMetrics.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Window.h"

namespace {

// The initialiser runs for its side effect: it registers a factory, and the comma expression
// supplies the value for the bool. The backend itself is made only when the factory is called.
[[maybe_unused]] const bool kRegistered = (RegisterDefaultBackend([] { return std::make_unique<THeadlessBackend>(); }), true);

}  // namespace


// --- THeadlessBackend ------------------------------------------------------------------

void THeadlessBackend::ModalLoopStarted(TCustomForm* Form) {
  // Counted before the hook runs, so the hook of the first dialog already sees a ModalCount of 1.
  ++FModalCount;
  if (FHook) {
    TModalHook hook = FHook;  // the hook may install another one for a nested dialog
    hook(Form);
  }
}

TRect THeadlessBackend::FormFrame(TFormBorderStyle BorderStyle) const { return ClassicFormFrame(BorderStyle); }

// --- THeadlessServices -----------------------------------------------------------------

TClipboardBackend& THeadlessServices::Clipboard() { return ProcessClipboard(); }

const TFontMetrics& THeadlessServices::Metrics() const { return FMetrics; }

int THeadlessServices::MessageBox(const std::string& Text, const std::string& Caption, int Flags) {
  // Scripted answers are used up from the front, one per box. After a single push of IDNO the
  // first box answers IDNO and the second IDOK; both are recorded together with the answer they
  // got.
  int answer = IDOK;
  if (!FAnswers.empty()) {
    answer = FAnswers.front();
    FAnswers.erase(FAnswers.begin());
  }
  FBoxes.push_back(TMessageBoxRecord{Text, Caption, Flags, answer});
  return answer;
}

THeadlessServices::THeadlessServices() = default;

THeadlessServices::~THeadlessServices() = default;

void THeadlessServices::PopupMenu(TPopupMenu* Menu, int X, int Y) {
  // One menu window serves every popup: it is made at the first call and reused afterwards, so
  // MenuWindow being non-null does not mean that a menu is open.
  if (FMenuWindow == nullptr) FMenuWindow.reset(new TPopupMenuWindow(nullptr));
  FMenuWindow->Popup(Menu, X, Y);
}

TModalHook THeadlessBackend::SetModalHook(TModalHook Hook) {
  // The old hook is moved out before the new one is moved in, which lets a caller hand it back
  // later to restore it.
  TModalHook old = std::move(FHook);
  FHook = std::move(Hook);
  return old;
}

// The cast gives null when another kind of backend is installed, so callers test the result before
// using it.
THeadlessBackend* HeadlessBackend() { return dynamic_cast<THeadlessBackend*>(Backend()); }

TModalHookScope::TModalHookScope(TModalHook Hook) {
  // Without a headless backend the hook is dropped and FPrevious stays empty.
  if (THeadlessBackend* b = HeadlessBackend()) FPrevious = b->SetModalHook(std::move(Hook));
}

TModalHookScope::~TModalHookScope() {
  // Puts back what the constructor found, whatever hook is set by now, so nested scopes must end
  // in the reverse order of their creation.
  if (THeadlessBackend* b = HeadlessBackend()) b->SetModalHook(std::move(FPrevious));
}

// --- input ---------------------------------------------------------------------------------

namespace Headless {

namespace {

// The window that takes mouse input for Control, and the point in its client
// coordinates: a control without a window gets it through its parent's.
bool mouseTarget(TControl* Control, int X, int Y, HWND& Wnd, TPoint& P) {
  if (Control == nullptr) return false;
  TControl* c = Control;
  P = Point(X, Y);
  // Climbs to the nearest control that has a window, adding each level's offset. A click at (5, 5)
  // on a label at (10, 20) of a panel becomes (15, 25) in the panel's window. A control with no
  // such parent cannot take input.
  while (dynamic_cast<TWinControl*>(c) == nullptr) {
    if (c->Parent() == nullptr) return false;
    P.X += c->Left();
    P.Y += c->Top();
    c = c->Parent();
  }
  Wnd = static_cast<TWinControl*>(c)->Handle();
  return Wnd != 0;
}

// The shared path of the mouse functions: find the window, let Input send the event to it, then
// run the loop. The order of the test matters, as wnd and p have values only once mouseTarget has
// answered true. Refused input returns without pumping.
template <class F>
bool mouse(TControl* Control, int X, int Y, F Input) {
  HWND wnd;
  TPoint p;
  if (!mouseTarget(Control, X, Y, wnd, p) || !Input(wnd, p)) return false;
  Pump();
  return true;
}

}  // namespace

bool MouseDown(TControl* Control, TMouseButton Button, TShiftState Shift, int X, int Y) {
  return mouse(Control, X, Y, [&](HWND w, TPoint p) { return InputSynthesis::MouseDown(w, p, Button, Shift); });
}

bool MouseUp(TControl* Control, TMouseButton Button, TShiftState Shift, int X, int Y) {
  return mouse(Control, X, Y, [&](HWND w, TPoint p) { return InputSynthesis::MouseUp(w, p, Button, Shift); });
}

bool MouseMove(TControl* Control, TShiftState Shift, int X, int Y) {
  return mouse(Control, X, Y, [&](HWND w, TPoint p) { return InputSynthesis::MouseMove(w, p, Shift); });
}

bool MouseWheel(TControl* Control, int Delta, TShiftState Shift, int X, int Y) {
  return mouse(Control, X, Y, [&](HWND w, TPoint p) { return InputSynthesis::MouseWheel(w, p, Delta, Shift); });
}

bool Click(TControl* Control, int X, int Y, TShiftState Shift, TMouseButton Button) {
  // MouseDown has already run the loop, so the handlers of the press are finished before the
  // release is sent, and MouseUp works out the window and point afresh. A refused press sends no
  // release.
  if (!MouseDown(Control, Button, Shift, X, Y)) return false;
  return MouseUp(Control, Button, Shift, X, Y);
}

bool Click(TControl* Control) {
  if (Control == nullptr) return false;
  // Integer halves: a control of 75 by 25 is clicked at (37, 12).
  return Click(Control, Control->Width() / 2, Control->Height() / 2);
}

bool DblClick(TControl* Control, int X, int Y, TShiftState Shift) {
  // A full click comes first; then the double-click event takes the place of the second press and
  // a release ends it. The loop runs after each of the four events, and the first one refused
  // stops the sequence.
  if (!Click(Control, X, Y, Shift)) return false;
  if (!mouse(Control, X, Y, [&](HWND w, TPoint p) { return InputSynthesis::MouseDoubleClick(w, p, mbLeft, Shift); }))
    return false;
  return MouseUp(Control, mbLeft, Shift, X, Y);
}

bool ClickAt(TPoint Screen, TShiftState Shift, TMouseButton Button) {
  const HWND under = WindowFromPoint(Screen);
  if (under == 0) return false;
  // Input goes to the top-level window, in its client coordinates. ScreenToClient changes p in
  // place, which is why p is set from Screen again before the release.
  const HWND top = GetAncestor(under, GA_ROOT);
  TPoint p = Screen;
  ScreenToClient(top, p);
  if (!InputSynthesis::MouseDown(top, p, Button, Shift)) return false;
  Pump();
  // The press may have moved or closed what was under the point: the release goes where it lands now.
  const HWND now = WindowFromPoint(Screen);
  // With no window left under the point, the release goes to the window that took the press.
  const HWND upTop = now != 0 ? GetAncestor(now, GA_ROOT) : top;
  p = Screen;
  ScreenToClient(upTop, p);
  if (!InputSynthesis::MouseUp(upTop, p, Button, Shift)) return false;
  Pump();
  return true;
}

bool KeyDown(WORD Key, TShiftState Shift) {
  if (!InputSynthesis::KeyDown(Key, Shift)) return false;
  Pump();
  return true;
}

bool KeyUp(WORD Key, TShiftState Shift) {
  if (!InputSynthesis::KeyUp(Key, Shift)) return false;
  Pump();
  return true;
}

bool PressKey(WORD Key, TShiftState Shift) {
  if (!KeyDown(Key, Shift)) return false;
  // The focus may have moved while the key went down; the release goes where the focus is now.
  return KeyUp(Key, Shift);
}

bool TypeText(std::string_view Text) {
  // Character by character, with the idle work after each, as a person types.
  for (std::size_t i = 0; i < Text.size();) {
    int len = 0;
    DecodeUtf8(Text, i, len);
    // A length of zero or less would stall the loop or break the substr, so such input advances by
    // one byte. A two-byte character is sent as one piece before the loop runs. When a piece is
    // refused, the characters before it have already been typed.
    if (len <= 0) len = 1;
    if (!InputSynthesis::TypeText(Text.substr(i, static_cast<std::size_t>(len)))) return false;
    Pump();
    i += static_cast<std::size_t>(len);
  }
  return true;
}

bool ClickMenuItem(TMenuItem* Item) {
  THeadlessBackend* b = HeadlessBackend();
  auto* services = b != nullptr ? dynamic_cast<THeadlessServices*>(&b->Services()) : nullptr;
  TPopupMenuWindow* w = services != nullptr ? services->MenuWindow() : nullptr;
  if (w == nullptr || !w->IsOpen()) return false;
  const TRect row = w->ItemRect(Item);
  // An empty rectangle means the open menu has no row to click for Item.
  if (IsRectEmpty(row)) return false;
  // Goes through screen coordinates and ClickAt, so the click lands on whatever window is in front
  // at the middle of the row.
  return ClickAt(w->ClientToScreen(Point((row.Left + row.Right) / 2, (row.Top + row.Bottom) / 2)));
}

bool Paste(std::string_view Text) {
  HWND wnd = InputSynthesis::KeyTarget();
  // Checked before the clipboard is written, so a refused paste leaves its contents as they were.
  if (wnd == 0 || !InputSynthesis::InputEnabled(wnd)) return false;
  SetClipboardText(Text);
  PostMessage(wnd, WM_PASTE);
  Pump();
  return true;
}

void Pump() {
  TMsg m;
  // Idle work may post more; a loop that never settles is a fault of the code under test.
  for (int round = 0; round < 1000; ++round) {
    Application()->ProcessMessages();
    Application()->DoIdle();
    if (!PeekMessage(m, 0, 0, 0, PM_NOREMOVE)) return;
  }
  throw EInvalidOperation("The message queue does not settle: idle work keeps posting messages");
}

void PaintControl(TControl* Control, TCanvas* Canvas) {
  if (Control != nullptr) Control->PaintTo(Canvas, 0, 0);
}

void Reset() {
  TMsg m;
  // The messages are thrown away without being dispatched, so no handler of an earlier test runs
  // here.
  while (PeekMessage(m, 0, 0, 0, PM_REMOVE)) {
  }
  ResetKeyboardState();
  ReleaseCapture();
  SetFocus(0);
  ClearClipboard();
  // The modal, invalidation, update and wake counts and the cursor history are not cleared, so a
  // test should compare them with their values at its start.
  if (THeadlessBackend* b = HeadlessBackend()) {
    b->SetModalHook(nullptr);
    b->ClearMessageBoxes();
    b->ClearMessageBoxAnswers();
    b->ClearWindowNotices();
  }
}

}  // namespace Headless
