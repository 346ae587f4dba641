// The desktop backend's events: SDL's mouse, keyboard, text and window
// events turned into the platform's input through the input synthesis, and
// the screen cursor (see DesktopBackend.h).
#include <SDL2/SDL.h>

#include <cmath>

#include "platform/backend/desktop/DesktopBackend.h"
#include "platform/backend/desktop/DesktopKeys.h"
#include "platform/backend/desktop/DesktopServices.h"
#include "platform/backend/desktop/DesktopWindow.h"
#include "platform/base/ScopeGuard.h"
#include "platform/base/SysUtils.h"
#include "platform/controls/Edit.h"
#include "platform/controls/PopupWindow.h"
#include "platform/forms/Application.h"
#include "platform/forms/Form.h"
#include "platform/forms/InputSynthesis.h"
#include "platform/forms/Screen.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Window.h"

namespace {

// The modifiers held now, as the platform's key state has them: pushed and
// native key events keep it, SDL's own state may lag behind.
TShiftState heldShift() {
  TShiftState shift;
  if (GetKeyState(VK_SHIFT) < 0) shift.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) shift.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) shift.Include(ssAlt);
  return shift;
}

TMouseButton buttonOf(Uint8 Button, bool& Known) {
  Known = true;
  switch (Button) {
    case SDL_BUTTON_LEFT: return mbLeft;
    case SDL_BUTTON_RIGHT: return mbRight;
    case SDL_BUTTON_MIDDLE: return mbMiddle;
    default: Known = false; return mbLeft;
  }
}

// The modifier a modifier key is (its own key event does not hold it yet).
TShiftState withoutOwnModifier(TShiftState Shift, WORD Key) {
  if (Key == VK_SHIFT) Shift.Exclude(ssShift);
  if (Key == VK_CONTROL) Shift.Exclude(ssCtrl);
  if (Key == VK_MENU) Shift.Exclude(ssAlt);
  return Shift;
}

// The system cursors by kind, in the order of the backend's cursor table.
constexpr SDL_SystemCursor kSystemCursors[] = {
    SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_IBEAM,  SDL_SYSTEM_CURSOR_WAIT,   SDL_SYSTEM_CURSOR_CROSSHAIR,
    SDL_SYSTEM_CURSOR_WAITARROW, SDL_SYSTEM_CURSOR_SIZENWSE, SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZEWE,
    SDL_SYSTEM_CURSOR_SIZENS,   SDL_SYSTEM_CURSOR_SIZEALL, SDL_SYSTEM_CURSOR_NO,     SDL_SYSTEM_CURSOR_HAND,
};

int cursorIndex(TCursor Cursor) {
  switch (Cursor) {
    case crIBeam: return 1;
    case crHourGlass:
    case crSQLWait: return 2;
    case crCross: return 3;
    case crAppStart: return 4;
    case crSizeNWSE: return 5;
    case crSizeNESW: return 6;
    case crSizeWE:
    case crHSplit: return 7;
    case crSizeNS:
    case crVSplit: return 8;
    case crSizeAll: return 9;
    case crNo:
    case crNoDrop: return 10;
    case crHandPoint: return 11;
    default: return 0;
  }
}

// The cursor over the point of a top-level window when the screen's is crDefault:
// the control's own, else an I-beam over an edit, else the arrow.
TCursor cursorOver(HWND Window, TPoint Point) {
  HWND wnd = DeepestChildFromPoint(Window, Point);
  TWinControl* windowed = FindControl(wnd);
  const bool editPart = windowed == nullptr && SameText(GetClassName(wnd), "EDIT");  // a combo box's edit part
  for (HWND h = wnd; windowed == nullptr && h != 0;) {
    h = GetParent(h);
    windowed = FindControl(h);
  }
  if (windowed == nullptr) return crArrow;
  TControl* control = windowed;
  if (TControl* inner = windowed->ControlAtPos(Point, false)) control = inner;
  if (control->Cursor() != crDefault) return control->Cursor();
  if (editPart || (control == windowed && dynamic_cast<TCustomEdit*>(windowed) != nullptr)) return crIBeam;
  return crArrow;
}

}  // namespace

void TDesktopBackend::HandleEvent(const SDL_Event& E) {
  FServices->Clipboard().Flush();
  auto logical = [this](int X, int Y) { return Point(X / FScale, Y / FScale); };
  switch (E.type) {
    case SDL_MOUSEMOTION: {
      TDesktopWindow* w = FindID(E.motion.windowID);
      if (w == nullptr) return;
      // Of a run of moves only the last matters.
      SDL_Event next;
      if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 && next.type == SDL_MOUSEMOTION &&
          next.motion.windowID == E.motion.windowID)
        return;
      const TPoint p = logical(E.motion.x, E.motion.y);
      const HWND h = w->Handle();
      InputSynthesis::MouseMove(h, p, heldShift());
      ShowCursorAt(h, p);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      TDesktopWindow* w = FindID(E.button.windowID);
      bool known = false;
      const TMouseButton button = buttonOf(E.button.button, known);
      if (w == nullptr || !known) return;
      const TPoint p = logical(E.button.x, E.button.y);
      bool taken;
      if (E.type == SDL_MOUSEBUTTONUP)
        taken = InputSynthesis::MouseUp(w->Handle(), p, button, heldShift());
      else if (E.button.clicks >= 2 && E.button.clicks % 2 == 0)
        taken = InputSynthesis::MouseDoubleClick(w->Handle(), p, button, heldShift());
      else
        taken = InputSynthesis::MouseDown(w->Handle(), p, button, heldShift());
      if (!taken && E.type == SDL_MOUSEBUTTONDOWN) BringModalForward();
      break;
    }
    case SDL_MOUSEWHEEL: {
      TDesktopWindow* w = FindID(E.wheel.windowID);
      if (w == nullptr) return;
      const float turned = E.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -E.wheel.preciseY : E.wheel.preciseY;
      const int delta = static_cast<int>(std::lround(turned * 120));
      if (delta != 0) InputSynthesis::MouseWheel(w->Handle(), logical(E.wheel.mouseX, E.wheel.mouseY), delta, heldShift());
      break;
    }
    case SDL_KEYDOWN: {
      const WORD key = VirtualKeyOf(E.key.keysym);
      if (key == 0) return;
      if (!InputSynthesis::KeyDown(key, withoutOwnModifier(ShiftOfMods(E.key.keysym.mod), key))) BringModalForward();
      break;
    }
    case SDL_KEYUP: {
      const WORD key = VirtualKeyOf(E.key.keysym);
      if (key != 0) InputSynthesis::KeyUp(key, {});
      break;
    }
    case SDL_TEXTINPUT:
      // With Ctrl or Alt the key's own translation types (a control or system character).
      if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return;
      InputSynthesis::TypeText(E.text.text);
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(E);
      break;
    case SDL_QUIT:
      Application()->Terminate();
      break;
    default:
      return;  // the wake, and what the platform has no use for
  }
  FollowFocus();
}

void TDesktopBackend::HandleWindowEvent(const SDL_Event& E) {
  TDesktopWindow* w = FindID(E.window.windowID);
  if (w == nullptr) return;
  const TPoint value = Point(E.window.data1 / FScale, E.window.data2 / FScale);
  switch (E.window.event) {
    case SDL_WINDOWEVENT_EXPOSED: w->Present(); break;
    case SDL_WINDOWEVENT_MOVED:
      if (!w->IsEcho(true, value)) UserPlaced(w, true, value);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (!w->IsEcho(false, value)) UserPlaced(w, false, value);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      if (InputSynthesis::InputEnabled(w->Handle()))
        PostMessage(w->Handle(), WM_CLOSE);
      else
        BringModalForward();
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: Activated(w); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: {
      // A drop-down list or menu closes when its program loses the keyboard,
      // not when a window of its own takes it (without a window manager SDL
      // hands the keyboard to every window it shows, the popup itself too).
      SDL_Window* now = SDL_GetKeyboardFocus();
      if (now != nullptr && FindID(SDL_GetWindowID(now)) != nullptr) break;
      if (dynamic_cast<TPopupWindow*>(FindControl(GetCapture())) != nullptr) ReleaseCapture();
      break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      if (auto* form = dynamic_cast<TCustomForm*>(w->Control()))
        form->SetWindowState(E.window.event == SDL_WINDOWEVENT_MINIMIZED   ? wsMinimized
                             : E.window.event == SDL_WINDOWEVENT_MAXIMIZED ? wsMaximized
                                                                           : wsNormal);
      break;
    default: break;
  }
}

void TDesktopBackend::UserPlaced(TDesktopWindow* W, bool Moved, TPoint Value) {
  TWinControl* c = W->Control();
  auto* form = dynamic_cast<TCustomForm*>(c);
  const TRect frame = form != nullptr ? FormFrame(form->BorderStyle()) : TRect{};
  const TRect bounds = Moved ? Bounds(Value.X - frame.Left, Value.Y - frame.Top, c->Width(), c->Height())
                             : Bounds(c->Left(), c->Top(), Value.X + frame.Left + frame.Right, Value.Y + frame.Top + frame.Bottom);
  TValueRestorer<bool> placing(FUserPlacing, true);
  InputSynthesis::WindowMovedByUser(W->Handle(), bounds);
  // The control may refuse or round what the user asked: the window follows the control.
  FUserPlacing = false;
  W->SyncBounds();
}

void TDesktopBackend::Activated(TDesktopWindow* W) {
  auto* form = dynamic_cast<TCustomForm*>(W->Control());
  if (form == nullptr) return;
  // What was pressed while another program had the keyboard is not held here.
  const Uint16 mods = static_cast<Uint16>(SDL_GetModState());
  const std::pair<WORD, Uint16> modifiers[] = {{VK_SHIFT, KMOD_SHIFT}, {VK_CONTROL, KMOD_CTRL}, {VK_MENU, KMOD_ALT}};
  for (auto [vk, mask] : modifiers)
    if ((GetKeyState(vk) < 0) != ((mods & mask) != 0)) SetKeyState(vk, (mods & mask) != 0);
  if (!InputSynthesis::InputEnabled(W->Handle())) {
    BringModalForward();
    return;
  }
  if (form->Active() || !form->Showing()) return;
  TValueRestorer<bool> following(FFollowingFocus, true);
  form->SetFocus();
}

void TDesktopBackend::BringModalForward() {
  TCustomForm* active = Screen()->ActiveForm();
  if (active == nullptr || !active->FormState().Contains(fsModal) || !active->HandleAllocated()) return;
  if (TDesktopWindow* w = Find(active->Handle())) SDL_RaiseWindow(w->Native());
}

void TDesktopBackend::ShowCursorAt(HWND Window, TPoint Point) {
  FMouseWindow = Window;
  FMousePoint = Point;
  const TCursor screen = Screen()->Cursor();
  const TCursor cursor = screen != crDefault ? screen : IsWindow(Window) ? cursorOver(Window, Point) : crArrow;
  if (cursor == FShownCursor) return;
  FShownCursor = cursor;
  if (cursor == crNone) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  SDL_ShowCursor(SDL_ENABLE);
  const int i = cursorIndex(cursor);
  if (FCursors[i] == nullptr) FCursors[i] = SDL_CreateSystemCursor(kSystemCursors[i]);
  if (FCursors[i] != nullptr) SDL_SetCursor(FCursors[i]);  // null where the video driver has no cursors
}

void TDesktopBackend::ScreenCursorChanged() { ShowCursorAt(FMouseWindow, FMousePoint); }

void TDesktopBackend::FollowFocus() {
  // The input method's candidates open at the control being typed into.
  const HWND focus = GetFocus();
  if (focus == FTextFocus) return;
  FTextFocus = focus;
  const HWND top = focus != 0 ? GetAncestor(focus, GA_ROOT) : 0;
  TDesktopWindow* w = top != 0 ? Find(top) : nullptr;
  if (w == nullptr) return;
  TRect r;
  GetWindowRect(focus, r);
  const TRect client = w->ClientOnScreen();
  SDL_Rect area{(r.Left - client.Left) * FScale, (r.Top - client.Top) * FScale, r.Width() * FScale, r.Height() * FScale};
  SDL_SetTextInputRect(&area);
}
