// Small controls for the forms tests: a button that closes its form with a
// modal result and answers Esc/Enter as the Cancel/Default button, an edit
// that records the messages its window gets, a panel, and a self-drawn box.
// Enough of each to drive the forms layer; the real controls live in
// platform/controls.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/CustomControl.h"
#include "platform/forms/Form.h"
#include "platform/rtl/StringList.h"

// A panel: a windowed container publishing the placement properties.
class TTestPanel : public TCustomControl {
  KV_CLASS(TTestPanel, TCustomControl)

 public:
  explicit TTestPanel(TComponent* AOwner);
};

// A push button: a click sets its form's modal result; Esc clicks the
// Cancel one, Enter the Default one (CM_DIALOGKEY).
class TTestButton : public TCustomControl {
  KV_CLASS(TTestButton, TCustomControl)

 public:
  explicit TTestButton(TComponent* AOwner);
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  bool Default() const { return FDefault; }
  void SetDefault(bool Value) { FDefault = Value; }
  void Click() override;
  void WndProc(TMessage& Message) override;
  int Clicks = 0;

 protected:
  void Paint() override;

 private:
  TModalResult FModalResult = mrNone;
  bool FCancel = false;
  bool FDefault = false;
};

// A windowed control with a tab stop that keeps the messages its window procedure sees.
class TTestEdit : public TWinControl {
  KV_CLASS(TTestEdit, TWinControl)

 public:
  explicit TTestEdit(TComponent* AOwner);
  TTestEdit* Buddy() const { return FBuddy; }
  void SetBuddy(TTestEdit* Value) { FBuddy = Value; }
  TStrings* Lines() const { return FLines.get(); }
  void SetLines(TStrings* Value) { FLines->Assign(Value); }
  void WndProc(TMessage& Message) override;

  struct TSeen {
    UINT Msg;
    WPARAM WParam;
  };
  std::vector<TSeen> Seen;  // key and focus messages, in order

 protected:
  void CreateParams(TCreateParams& Params) override;

 private:
  TTestEdit* FBuddy = nullptr;
  std::unique_ptr<TStringList> FLines = std::make_unique<TStringList>();
};

// A control without a window that paints a frame and its caption.
class TTestBox : public TGraphicControl {
  KV_CLASS(TTestBox, TGraphicControl)

 public:
  explicit TTestBox(TComponent* AOwner);

 protected:
  void Paint() override;
};
