// TButton: a push button. A click — the mouse released inside it, Space
// released while it has the focus, BM_CLICK, Enter while it is the form's
// active default button, Esc when it is the Cancel button — first hands its
// ModalResult (when not mrNone) to the form it sits on, which ends a modal
// loop, then runs OnClick or its action. It follows its action's caption,
// enabled state, visibility and hint.
//
// Enter goes to the button that has the focus, or else to the Default
// button: each button follows the form's CM_FOCUSCHANGED to know whether it
// is the one Enter presses.
#pragma once
#include "platform/forms/WinControl.h"

// The base of push buttons and check boxes: a windowed control of the
// "BUTTON" class that takes the focus when clicked.
class TButtonControl : public TWinControl {
  KV_CLASS(TButtonControl, TWinControl)

 public:
  explicit TButtonControl(TComponent* AOwner);

  void WndProc(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  // Whether the left button or Space is held down on the control (it is drawn pushed).
  bool Pressed() const { return FPressed; }
  // The control was clicked by mouse or Space (not by program): the base calls Click.
  virtual void UserClick() { Click(); }

 private:
  bool FPressed = false;
  bool FSpaceDown = false;
};

class TButton : public TButtonControl {
  KV_CLASS(TButton, TButtonControl)

 public:
  explicit TButton(TComponent* AOwner);

  // What a click hands to the form (mrNone: nothing).
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  // Esc on the form clicks the button.
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  // Enter on the form clicks the button while no other button has the focus.
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  // Whether Enter presses this button now.
  bool Active() const { return FActive; }

  // Hands ModalResult to the parent form (unless mrNone), then OnClick or the action.
  void Click() override;
  void WndProc(TMessage& Message) override;

 protected:
  void PaintWindow(TCanvas* Surface) override;
  // The content of the face (caption; TBitBtn adds its glyph) inside R.
  virtual void PaintContent(TCanvas* Surface, const TRect& R);

 private:
  TModalResult FModalResult = mrNone;
  bool FCancel = false;
  bool FDefault = false;
  bool FActive = false;
};
