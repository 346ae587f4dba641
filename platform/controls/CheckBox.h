// TCheckBox: a box the user checks and unchecks, with its caption. A click
// (mouse released inside, or Space) moves to the next state — unchecked,
// checked, and grayed only when AllowGrayed — and every change of State,
// by the user or by the program, raises OnClick (not while a description is
// read), as the platform does.
#pragma once
#include "platform/controls/Button.h"
#include "platform/controls/StdTypes.h"

class TCustomCheckBox : public TButtonControl {
  KV_CLASS(TCustomCheckBox, TButtonControl)

 public:
  explicit TCustomCheckBox(TComponent* AOwner);

  TCheckBoxState State() const { return FState; }
  // Stores the state; a change repaints and raises OnClick (through Click).
  void SetState(TCheckBoxState Value);
  // State == cbChecked.
  bool Checked() const { return FState == cbChecked; }
  // cbChecked or cbUnchecked.
  void SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }
  // Whether the user's clicks pass through the grayed state.
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
  // taRightJustify (default): caption right of the box; taLeftJustify: caption left of it.
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);

  void WndProc(TMessage& Message) override;

 protected:
  // The next state of a user's click.
  virtual void Toggle();
  void UserClick() override { Toggle(); }
  void PaintWindow(TCanvas* Surface) override;

 private:
  TCheckBoxState FState = cbUnchecked;
  bool FAllowGrayed = false;
  TAlignment FAlignment = taRightJustify;
};

class TCheckBox : public TCustomCheckBox {
  KV_CLASS(TCheckBox, TCustomCheckBox)

 public:
  explicit TCheckBox(TComponent* AOwner) : TCustomCheckBox(AOwner) {}
};
