// The headless backend and the input injection of tests.
#include "platform/backend/headless/Headless.h"

#include <iterator>
#include <memory>
#include <utility>

#include "platform/base/Exceptions.h"
#include "platform/forms/Application.h"
#include "platform/forms/Form.h"
#include "platform/forms/Screen.h"
#include "platform/forms/WinControl.h"
#include "platform/graphics/FontMetrics.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Window.h"

namespace {

[[maybe_unused]] const bool kRegistered = (RegisterDefaultBackend([] { return std::make_unique<THeadlessBackend>(); }), true);

}  // namespace


// --- THeadlessBackend ------------------------------------------------------------------

void THeadlessBackend::ModalLoopStarted(TCustomForm* Form) {
  ++FModalCount;
  if (FHook) {
    TModalHook hook = FHook;  // the hook may install another one for a nested dialog
    hook(Form);
  }
}

TRect THeadlessBackend::FormFrame(TFormBorderStyle BorderStyle) const {
  switch (BorderStyle) {
    case bsNone: return Rect(0, 0, 0, 0);
    case bsSingle:
    case bsDialog: return Rect(3, 3 + 19, 3, 3);
    case bsSizeable: return Rect(4, 4 + 19, 4, 4);
    case bsToolWindow: return Rect(3, 3 + 15, 3, 3);
    case bsSizeToolWin: return Rect(4, 4 + 15, 4, 4);
  }
  return Rect(0, 0, 0, 0);
}

// --- THeadlessServices -----------------------------------------------------------------

TClipboardBackend& THeadlessServices::Clipboard() { return ProcessClipboard(); }

const TFontMetrics& THeadlessServices::Metrics() const { return FMetrics; }

int THeadlessServices::MessageBox(const std::string& Text, const std::string& Caption, int Flags) {
  int answer = IDOK;
  if (!FAnswers.empty()) {
    answer = FAnswers.front();
    FAnswers.erase(FAnswers.begin());
  }
  FBoxes.push_back(TMessageBoxRecord{Text, Caption, Flags, answer});
  return answer;
}

void THeadlessServices::PopupMenu(TPopupMenu*, int, int) {}

TModalHook THeadlessBackend::SetModalHook(TModalHook Hook) {
  TModalHook old = std::move(FHook);
  FHook = std::move(Hook);
  return old;
}

THeadlessBackend* HeadlessBackend() { return dynamic_cast<THeadlessBackend*>(Backend()); }

TModalHookScope::TModalHookScope(TModalHook Hook) {
  if (THeadlessBackend* b = HeadlessBackend()) FPrevious = b->SetModalHook(std::move(Hook));
}

TModalHookScope::~TModalHookScope() {
  if (THeadlessBackend* b = HeadlessBackend()) b->SetModalHook(std::move(FPrevious));
}

// --- input ---------------------------------------------------------------------------------

namespace Headless {

namespace {

// The window that takes mouse input for Control, and the point in its client coordinates.
bool mouseTarget(TControl* Control, int X, int Y, HWND& Wnd, TPoint& P) {
  if (Control == nullptr) return false;
  TControl* c = Control;
  P = Point(X, Y);
  while (dynamic_cast<TWinControl*>(c) == nullptr) {
    if (c->Parent() == nullptr) return false;
    P.X += c->Left();
    P.Y += c->Top();
    c = c->Parent();
  }
  Wnd = static_cast<TWinControl*>(c)->Handle();
  HWND capture = GetCapture();
  if (capture != 0 && capture != Wnd) {
    ClientToScreen(Wnd, P);
    ScreenToClient(capture, P);
    Wnd = capture;
  }
  return Wnd != 0;
}

bool enabledChain(HWND Wnd) {
  for (HWND h = Wnd; h != 0; h = GetParent(h))
    if (!IsWindowEnabled(h)) return false;
  return true;
}

// A click on an inactive form brings it forward first, as the window manager does.
void activateFormOf(TControl* Control) {
  TCustomForm* form = GetParentForm(Control);
  if (form != nullptr && !form->Active() && form->Showing() && form->Enabled()) form->SetFocus();
}

WPARAM modifierKeys(TShiftState Shift) {
  WPARAM k = 0;
  if (Shift.Contains(ssShift)) k |= MK_SHIFT;
  if (Shift.Contains(ssCtrl)) k |= MK_CONTROL;
  return k;
}

WPARAM heldButtons() {
  WPARAM k = 0;
  if (GetKeyState(VK_LBUTTON) < 0) k |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) < 0) k |= MK_RBUTTON;
  if (GetKeyState(VK_MBUTTON) < 0) k |= MK_MBUTTON;
  return k;
}

int buttonKey(TMouseButton b) { return b == mbLeft ? VK_LBUTTON : b == mbRight ? VK_RBUTTON : VK_MBUTTON; }

// Holds the modifier keys of Shift while a mouse message is handled.
struct THeldModifiers {
  explicit THeldModifiers(TShiftState Shift) {
    for (auto [item, vk] : {std::pair{ssShift, int(VK_SHIFT)}, {ssCtrl, int(VK_CONTROL)}, {ssAlt, int(VK_MENU)}})
      if (Shift.Contains(item) && GetKeyState(vk) >= 0) {
        SetKeyState(vk, true);
        Held.push_back(vk);
      }
  }
  ~THeldModifiers() {
    for (int vk : Held) SetKeyState(vk, false);
  }
  std::vector<int> Held;
};

bool postMouse(TControl* Control, UINT Msg, int ButtonKey, bool Down, TShiftState Shift, int X, int Y) {
  HWND wnd;
  TPoint p;
  if (!mouseTarget(Control, X, Y, wnd, p)) return false;
  if (!enabledChain(wnd)) return false;
  if (Down) activateFormOf(Control);
  TPoint screen = p;
  ClientToScreen(wnd, screen);
  SetCursorPos(screen.X, screen.Y);
  THeldModifiers held(Shift);
  if (ButtonKey != 0) SetKeyState(ButtonKey, Down);
  PostMessage(wnd, Msg, modifierKeys(Shift) | heldButtons(), MAKELPARAM(static_cast<WORD>(p.X), static_cast<WORD>(p.Y)));
  Pump();
  return true;
}

HWND keyTarget() {
  HWND focus = GetFocus();
  if (focus != 0) return focus;
  TCustomForm* form = Screen()->ActiveForm();
  return form != nullptr && form->HandleAllocated() ? form->Handle() : 0;
}

bool altHeld(TShiftState Shift) { return Shift.Contains(ssAlt) || GetKeyState(VK_MENU) < 0; }

void postKey(HWND Wnd, WORD Key, bool Down, bool Alt) {
  LPARAM data = 1;
  if (Alt) data |= LPARAM(1) << 29;
  if (!Down) data |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
  bool sys = Alt || Key == VK_MENU || Key == VK_F10;
  UINT msg = Down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  PostMessage(Wnd, msg, Key, data);
}

const std::pair<TShiftStateItem, WORD> kModifiers[] = {{ssShift, VK_SHIFT}, {ssCtrl, VK_CONTROL}, {ssAlt, VK_MENU}};

}  // namespace

bool MouseDown(TControl* Control, TMouseButton Button, TShiftState Shift, int X, int Y) {
  UINT msg = Button == mbLeft ? WM_LBUTTONDOWN : Button == mbRight ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
  return postMouse(Control, msg, buttonKey(Button), true, Shift, X, Y);
}

bool MouseUp(TControl* Control, TMouseButton Button, TShiftState Shift, int X, int Y) {
  UINT msg = Button == mbLeft ? WM_LBUTTONUP : Button == mbRight ? WM_RBUTTONUP : WM_MBUTTONUP;
  return postMouse(Control, msg, buttonKey(Button), false, Shift, X, Y);
}

bool MouseMove(TControl* Control, TShiftState Shift, int X, int Y) {
  return postMouse(Control, WM_MOUSEMOVE, 0, false, Shift, X, Y);
}

bool Click(TControl* Control, int X, int Y, TShiftState Shift, TMouseButton Button) {
  if (!MouseDown(Control, Button, Shift, X, Y)) return false;
  return MouseUp(Control, Button, Shift, X, Y);
}

bool Click(TControl* Control) {
  if (Control == nullptr) return false;
  return Click(Control, Control->Width() / 2, Control->Height() / 2);
}

bool DblClick(TControl* Control, int X, int Y, TShiftState Shift) {
  if (!Click(Control, X, Y, Shift)) return false;
  if (!postMouse(Control, WM_LBUTTONDBLCLK, VK_LBUTTON, true, Shift, X, Y)) return false;
  return MouseUp(Control, mbLeft, Shift, X, Y);
}

bool KeyDown(WORD Key, TShiftState Shift) {
  HWND wnd = keyTarget();
  if (wnd == 0 || !enabledChain(wnd)) return false;
  bool alt = false;
  for (auto [item, vk] : kModifiers)
    if (Shift.Contains(item) && GetKeyState(vk) >= 0) {
      postKey(wnd, vk, true, alt || item == ssAlt);
      alt = alt || item == ssAlt;
    }
  postKey(wnd, Key, true, altHeld(Shift));
  Pump();
  return true;
}

bool KeyUp(WORD Key, TShiftState Shift) {
  HWND wnd = keyTarget();
  if (wnd == 0) return false;
  bool alt = altHeld(Shift);
  postKey(wnd, Key, false, alt);
  for (auto it = std::rbegin(kModifiers); it != std::rend(kModifiers); ++it)
    if (Shift.Contains(it->first)) postKey(wnd, it->second, false, it->first != ssAlt && alt);
  Pump();
  return true;
}

bool PressKey(WORD Key, TShiftState Shift) {
  if (!KeyDown(Key, Shift)) return false;
  // The focus may have moved while the key went down; the release goes where the focus is now.
  return KeyUp(Key, Shift);
}

bool TypeText(std::string_view Text) {
  std::size_t i = 0;
  while (i < Text.size()) {
    int len = 0;
    DecodeUtf8(Text, i, len);
    if (len <= 0) len = 1;
    HWND wnd = keyTarget();
    if (wnd == 0 || !enabledChain(wnd)) return false;
    for (int k = 0; k < len && i + static_cast<std::size_t>(k) < Text.size(); ++k)
      PostMessage(wnd, WM_CHAR, static_cast<unsigned char>(Text[i + static_cast<std::size_t>(k)]), 1);
    i += static_cast<std::size_t>(len);
    Pump();
  }
  return true;
}

bool Paste(std::string_view Text) {
  HWND wnd = keyTarget();
  if (wnd == 0 || !enabledChain(wnd)) return false;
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
  while (PeekMessage(m, 0, 0, 0, PM_REMOVE)) {
  }
  ResetKeyboardState();
  ReleaseCapture();
  SetFocus(0);
  ClearClipboard();
  if (THeadlessBackend* b = HeadlessBackend()) {
    b->SetModalHook(nullptr);
    b->ClearMessageBoxes();
    b->ClearMessageBoxAnswers();
    b->ClearWindowNotices();
  }
}

}  // namespace Headless
