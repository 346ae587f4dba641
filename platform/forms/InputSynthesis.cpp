// Input synthesis (see InputSynthesis.h): the target window of mouse input,
// the enabled chain, activation, held modifiers and the messages with their
// flags and key-data bits.
#include "platform/forms/InputSynthesis.h"

#include <iterator>
#include <utility>
#include <vector>

#include "platform/forms/Application.h"
#include "platform/forms/Form.h"
#include "platform/forms/Screen.h"
#include "platform/forms/WinControl.h"
#include "platform/graphics/FontMetrics.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Window.h"

namespace InputSynthesis {

namespace {

// A press on an inactive form brings it forward first, as the window manager does.
void activateFormOf(HWND Wnd) {
  // The cast gives null when the root window belongs to no control or to one that is not a form,
  // so such a window is never activated.
  auto* form = dynamic_cast<TCustomForm*>(FindControl(GetAncestor(Wnd, GA_ROOT)));
  if (form != nullptr && !form->Active() && form->Showing() && form->Enabled()) form->SetFocus();
}

// Alt has no MK_ flag, so ssAlt adds nothing here; a handler learns of it from the key state that
// THeldModifiers sets.
WPARAM modifierKeys(TShiftState Shift) {
  WPARAM k = 0;
  if (Shift.Contains(ssShift)) k |= MK_SHIFT;
  if (Shift.Contains(ssCtrl)) k |= MK_CONTROL;
  return k;
}

WPARAM heldButtons() {
  WPARAM k = 0;
  // GetKeyState sets the top bit of its result while the key is down, which makes the value
  // negative.
  if (GetKeyState(VK_LBUTTON) < 0) k |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) < 0) k |= MK_RBUTTON;
  if (GetKeyState(VK_MBUTTON) < 0) k |= MK_MBUTTON;
  return k;
}

int buttonKey(TMouseButton b) { return b == mbLeft ? VK_LBUTTON : b == mbRight ? VK_RBUTTON : VK_MBUTTON; }

// The order matters: KeyDown walks it forwards, so Alt is pressed last, and KeyUp walks it
// backwards.
const std::pair<TShiftStateItem, WORD> kModifiers[] = {{ssShift, VK_SHIFT}, {ssCtrl, VK_CONTROL}, {ssAlt, VK_MENU}};

// Holds the modifier keys of Shift (those not down yet) while a mouse message is handled.
class THeldModifiers {
 public:
  explicit THeldModifiers(TShiftState Shift) {
    for (auto [item, vk] : kModifiers)
      if (Shift.Contains(item) && GetKeyState(vk) >= 0) {
        // Only keys pressed here are recorded, so the destructor leaves alone a modifier that was
        // already down.
        SetKeyState(vk, true);
        FHeld.push_back(vk);
      }
  }
  ~THeldModifiers() {
    for (int vk : FHeld) SetKeyState(vk, false);
  }
  // A copy would release the same keys a second time.
  THeldModifiers(const THeldModifiers&) = delete;
  THeldModifiers& operator=(const THeldModifiers&) = delete;

 private:
  std::vector<int> FHeld;
};

// The common path of presses, releases and moves: find the target, activate its form on a press,
// update cursor and key state, then post and handle the message. ButtonKey 0 means that no button
// changes.
bool postMouse(HWND Window, TPoint Point, UINT Msg, int ButtonKey, bool Down, TShiftState Shift) {
  if (!IsWindow(Window)) return false;
  TPoint screen = Point;
  ClientToScreen(Window, screen);
  HWND target = GetCapture();
  TPoint p = screen;
  if (target != 0) {
    ScreenToClient(target, p);
  } else {
    p = Point;
    target = DeepestChildFromPoint(Window, p);
  }
  // Also ends the call when no target was found, since InputEnabled is false for an invalid
  // handle. It comes before activation, so a press on a disabled form neither activates it nor
  // moves the cursor.
  if (!InputEnabled(target)) return false;
  if (Down) activateFormOf(target);
  SetCursorPos(screen.X, screen.Y);
  THeldModifiers held(Shift);
  // Must precede heldButtons, so that a press carries its own button and a release does not. With
  // Ctrl, a left press sends MK_CONTROL | MK_LBUTTON = 8 | 1 = 9, and the release sends 8.
  if (ButtonKey != 0) SetKeyState(ButtonKey, Down);
  // Each coordinate keeps its low 16 bits, so under capture a point left of the target survives as
  // two's complement: -5 travels as 0xFFFB and has to be sign-extended by the reader.
  PostMessage(target, Msg, modifierKeys(Shift) | heldButtons(),
              MAKELPARAM(static_cast<WORD>(p.X), static_cast<WORD>(p.Y)));
  // Runs while held is still in scope, so handlers see the modifiers down; they are released on
  // return.
  Application()->ProcessMessages();
  return true;
}

bool altHeld(TShiftState Shift) { return Shift.Contains(ssAlt) || GetKeyState(VK_MENU) < 0; }

void postKey(HWND Wnd, WORD Key, bool Down, bool Alt) {
  // The low bits hold the repeat count of 1. Releasing a key with Alt down gives 1 plus bits 29,
  // 30 and 31, which is 0xE0000001.
  LPARAM data = 1;
  if (Alt) data |= LPARAM(1) << 29;
  if (!Down) data |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
  const bool sys = Alt || Key == VK_MENU || Key == VK_F10;
  const UINT msg = Down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  PostMessage(Wnd, msg, Key, data);
}

}  // namespace

bool InputEnabled(HWND Window) {
  if (!IsWindow(Window)) return false;
  for (HWND h = Window; h != 0; h = GetParent(h))
    if (!IsWindowEnabled(h)) return false;
  return true;
}

bool MouseDown(HWND Window, TPoint Point, TMouseButton Button, TShiftState Shift) {
  const UINT msg = Button == mbLeft ? WM_LBUTTONDOWN : Button == mbRight ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
  return postMouse(Window, Point, msg, buttonKey(Button), true, Shift);
}

bool MouseUp(HWND Window, TPoint Point, TMouseButton Button, TShiftState Shift) {
  const UINT msg = Button == mbLeft ? WM_LBUTTONUP : Button == mbRight ? WM_RBUTTONUP : WM_MBUTTONUP;
  return postMouse(Window, Point, msg, buttonKey(Button), false, Shift);
}

bool MouseDoubleClick(HWND Window, TPoint Point, TMouseButton Button, TShiftState Shift) {
  const UINT msg = Button == mbLeft ? WM_LBUTTONDBLCLK : Button == mbRight ? WM_RBUTTONDBLCLK : WM_MBUTTONDBLCLK;
  // Passes Down as true, so the button stays held until a MouseUp follows.
  return postMouse(Window, Point, msg, buttonKey(Button), true, Shift);
}

bool MouseMove(HWND Window, TPoint Point, TShiftState Shift) {
  // Button state is left as it is, so a move between MouseDown and MouseUp carries the held
  // button's flag, as a drag needs.
  return postMouse(Window, Point, WM_MOUSEMOVE, 0, false, Shift);
}

bool MouseWheel(HWND Window, TPoint Point, int Delta, TShiftState Shift) {
  if (!IsWindow(Window)) return false;
  TPoint screen = Point;
  ClientToScreen(Window, screen);
  HWND target = GetCapture();
  if (target == 0) target = GetFocus();
  if (target == 0) target = DeepestChildFromPoint(Window, Point);
  if (!InputEnabled(target)) return false;
  SetCursorPos(screen.X, screen.Y);
  THeldModifiers held(Shift);
  const WPARAM keys = modifierKeys(Shift) | heldButtons();
  // Going through short keeps the sign in the high word: a Delta of -120 becomes 0xFF88.
  PostMessage(target, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(keys), static_cast<WORD>(static_cast<short>(Delta))),
              MAKELPARAM(static_cast<WORD>(screen.X), static_cast<WORD>(screen.Y)));
  Application()->ProcessMessages();
  return true;
}

HWND KeyTarget() {
  const HWND focus = GetFocus();
  if (focus != 0) return focus;
  TCustomForm* form = Screen()->ActiveForm();
  return form != nullptr && form->HandleAllocated() ? form->Handle() : 0;
}

bool KeyDown(WORD Key, TShiftState Shift) {
  const HWND wnd = KeyTarget();
  if (wnd == 0 || !InputEnabled(wnd)) return false;
  bool alt = false;
  // Shift and Ctrl come before Alt in the table, so they go out as plain WM_KEYDOWN, and Alt
  // itself as WM_SYSKEYDOWN.
  for (auto [item, vk] : kModifiers)
    if (Shift.Contains(item) && GetKeyState(vk) >= 0) {
      alt = alt || item == ssAlt;
      postKey(wnd, vk, true, alt);
    }
  postKey(wnd, Key, true, altHeld(Shift));
  Application()->ProcessMessages();
  return true;
}

bool KeyUp(WORD Key, TShiftState Shift) {
  const HWND wnd = KeyTarget();
  // Unlike KeyDown, this does not ask InputEnabled, so a release is still posted if the press led
  // to its window being disabled.
  if (wnd == 0) return false;
  const bool alt = altHeld(Shift);
  postKey(wnd, Key, false, alt);
  for (auto it = std::rbegin(kModifiers); it != std::rend(kModifiers); ++it)
    if (Shift.Contains(it->first)) postKey(wnd, it->second, false, it->first != ssAlt && alt);
  Application()->ProcessMessages();
  return true;
}

bool TypeText(std::string_view Text) {
  std::size_t i = 0;
  while (i < Text.size()) {
    int len = 0;
    DecodeUtf8(Text, i, len);
    // Guarantees progress when decoding reports no length; the byte is then sent by itself.
    if (len <= 0) len = 1;
    // Looked up again for each character, because handling the previous one may have moved the
    // focus or disabled the window.
    const HWND wnd = KeyTarget();
    if (wnd == 0 || !InputEnabled(wnd)) return false;
    // The second bound stops at the end of the text if its last character is cut short. For 'é'
    // the loop posts 0xC3 and 0xA9 before either is handled; the unsigned cast keeps such bytes
    // from turning negative.
    for (std::size_t k = i; k < i + static_cast<std::size_t>(len) && k < Text.size(); ++k)
      PostMessage(wnd, WM_CHAR, static_cast<unsigned char>(Text[k]), 1);
    i += static_cast<std::size_t>(len);
    Application()->ProcessMessages();
  }
  return true;
}

bool WindowMovedByUser(HWND Window, const TRect& Bounds) {
  if (!IsWindow(Window)) return false;
  if (TWinControl* c = FindControl(Window))
    c->SetBoundsRect(Bounds);
  else
    MoveWindow(Window, Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
  return true;
}

}  // namespace InputSynthesis
