// TPopupWindow: a window that pops up over everything on behalf of a control
// — the list of a combo box, a popup menu. It is a top-level WS_POPUP window
// (no parent) owned by its owner control's window, so it may extend past the
// form and no sibling paints over it; it is never activated and never takes
// the focus (the owner keeps it). It is placed in screen coordinates below an
// anchor rectangle, or above it when the screen has no room below. While it
// is open it holds the mouse capture, so every press reaches it: a press
// outside it closes it and goes nowhere else; Esc (the capture is offered
// the keys first) and the loss of the capture close it too.
//
// It paints itself (Paint, as any self-drawn control); a backend shows it as
// the window table tells it (WS_POPUP with an owner: no frame, no activation).
#pragma once

#include "platform/forms/CustomControl.h"

class TPopupWindow : public TCustomControl {
  KV_CLASS(TPopupWindow, TCustomControl)

 public:
  explicit TPopupWindow(TComponent* AOwner);
  ~TPopupWindow() override;

  // The control the popup works for; its window owns the popup's (null:
  // none). A new owner closes the popup and gives it a new window.
  TWinControl* PopupOwner() const { return FPopupOwner; }
  void SetPopupOwner(TWinControl* Value);

  // Opens the popup with Size at the place PlacePopup gives for Anchor
  // (screen coordinates) on the backend's screen and takes the capture; an
  // open popup moves there.
  void Popup(const TRect& Anchor, TSize Size);
  // Hides the popup and gives up the capture, then CloseUp; nothing when it is closed.
  void Close();
  bool IsOpen() const { return FOpen; }

  // Where a popup of Size goes for Anchor on Screen: below the anchor, left
  // edges together; above it when it does not fit below but fits above
  // (else as low as the screen allows); right edges together when it would
  // pass the screen's right edge, and never left of the screen.
  static TRect PlacePopup(const TRect& Anchor, TSize Size, const TRect& Screen);

  // On screen whenever visible: a popup has no parent to be shown by.
  bool Showing() const override { return Visible(); }

 protected:
  // The popup closed (by Close, a press outside, Esc or the capture's loss).
  virtual void CloseUp() {}
  // Presses outside the client area close; Esc closes; the capture's loss closes.
  void WndProc(TMessage& Message) override;
  // A WS_POPUP window owned by the owner's window, in front of other windows.
  void CreateParams(TCreateParams& Params) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TWinControl* FPopupOwner = nullptr;
  bool FOpen = false;
};
