// TPopupWindow: placement, the capture while open, and closing (see PopupWindow.h).
#include "platform/controls/PopupWindow.h"

#include <algorithm>

#include "platform/forms/Backend.h"
#include "platform/win/Input.h"

// Popup places the window on the backend's screen, marks it open, shows it and takes the mouse
// capture. Outside presses, Esc, loss of the capture, a change of owner and the owner's removal
// all lead to Close. FOpen is the state they share: it makes Close run once per opening, and
// CloseUp is its last step.
KV_IMPLEMENT_CLASS(TPopupWindow) {}

TPopupWindow::TPopupWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  // The capture is the popup's for as long as it is open, not per click.
  SetControlStyle(ControlStyle() - csCaptureMouse - csClickEvents - csSetCaption);
  SetVisible(false);
  SetParentColor(false);
  SetColor(clWindow);
}

TPopupWindow::~TPopupWindow() { Destroying(); }

void TPopupWindow::SetPopupOwner(TWinControl* Value) {
  if (FPopupOwner == Value) return;
  // The owner is fixed when the window is made: a new owner gets a new window.
  Close();
  if (HandleAllocated()) DestroyHandle();
  if (FPopupOwner != nullptr) FPopupOwner->RemoveFreeNotification(this);
  FPopupOwner = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TPopupWindow::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupOwner) {
    // Closing comes before the pointer is dropped, so CloseUp still sees the owner.
    Close();
    FPopupOwner = nullptr;
  }
}

// On a screen of 1000 by 800, a 200 by 150 popup for the anchor (900, 700)-(980, 720) would reach
// x 1100 and y 870, so it goes to x 980 - 200 = 780 and y 700 - 150 = 550.
TRect TPopupWindow::PlacePopup(const TRect& Anchor, TSize Size, const TRect& Screen) {
  int x = Anchor.Left;
  if (x + Size.cx > Screen.Right) x = Anchor.Right - Size.cx;
  x = std::max(x, Screen.Left);
  int y = Anchor.Bottom;
  if (y + Size.cy > Screen.Bottom) {
    if (Anchor.Top - Size.cy >= Screen.Top)
      y = Anchor.Top - Size.cy;
    else
      y = std::max(Screen.Top, Screen.Bottom - Size.cy);
  }
  return Bounds(x, y, Size.cx, Size.cy);
}

void TPopupWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = (Params.Style & ~(WS_CHILD | WS_VISIBLE)) | WS_POPUP;
  Params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  Params.WndParent = FPopupOwner != nullptr ? FPopupOwner->Handle() : 0;
}

void TPopupWindow::Popup(const TRect& Anchor, TSize Size) {
  SetBoundsRect(PlacePopup(Anchor, Size, Backend()->ScreenRect()));
  FOpen = true;
  SetVisible(true);
  HandleNeeded();
  // An open popup that is only being moved already has the capture and does not take it again.
  if (GetCapture() != Handle()) SetCapture(Handle());
  Invalidate();
}

void TPopupWindow::Close() {
  if (!FOpen) return;
  // Cleared before the capture is released: the release sends WM_CAPTURECHANGED, whose handler
  // would otherwise call Close again.
  FOpen = false;
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  SetVisible(false);
  CloseUp();
}

void TPopupWindow::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      // Under capture, points left of or above the client area arrive as negative coordinates, so
      // they are read as signed values.
      if (FOpen && !PtInRect(ClientRect(), Point(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)))) {
        Close();  // the press that closes goes nowhere else
        Message.Result = 0;
        return;
      }
      break;
    case WM_CAPTURECHANGED:
      if (FOpen && static_cast<HWND>(Message.LParam) != Handle()) Close();
      return;
    case CN_KEYDOWN:
      if (FOpen && Message.WParam == VK_ESCAPE) {
        Close();
        Message.Result = 1;
        return;
      }
      break;
    default:
      break;
  }
  TCustomControl::WndProc(Message);
}
