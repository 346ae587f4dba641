// TScreen and TMouse: what the process knows about its screen, its forms,
// the active form and control, the screen cursor and the mouse. Reached
// through Screen() and Mouse(), defined in a .cpp (one each per process).
#pragma once
#include <vector>

#include "platform/forms/ControlTypes.h"
#include "platform/base/Geometry.h"
#include "platform/rtl/Component.h"

class TCustomForm;
class TWinControl;

class TScreen : public TComponent {
  KV_CLASS(TScreen, TComponent)

 public:
  explicit TScreen(TComponent* AOwner);

  // The screen cursor; crDefault lets each control show its own. The backend is told of each change.
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);

  // The forms of the process in creation order.
  int FormCount() const { return static_cast<int>(FForms.size()); }
  // EListError outside 0 … FormCount−1.
  TCustomForm* Forms(int Index) const;
  int CustomFormCount() const { return FormCount(); }
  TCustomForm* CustomForms(int Index) const { return Forms(Index); }

  // The active form (the one with the keyboard), or null.
  TCustomForm* ActiveForm() const { return FActiveForm; }
  TCustomForm* ActiveCustomForm() const { return FActiveForm; }
  // The control with the focus in the active form, or null.
  TWinControl* ActiveControl() const { return FActiveControl; }
  // The form that got the focus last, or null.
  TCustomForm* FocusedForm() const { return FFocusedForm; }

  // Screen size from the backend.
  int Width() const;
  int Height() const;
  TRect WorkAreaRect() const;

  TNotifyEvent OnActiveFormChange() const { return FOnActiveFormChange; }
  void SetOnActiveFormChange(TNotifyEvent Value) { FOnActiveFormChange = Value; }
  TNotifyEvent OnActiveControlChange() const { return FOnActiveControlChange; }
  void SetOnActiveControlChange(TNotifyEvent Value) { FOnActiveControlChange = Value; }

 private:
  friend class TCustomForm;

  void AddForm(TCustomForm* Form);
  void RemoveForm(TCustomForm* Form);
  void SetActiveForm(TCustomForm* Form);
  void SetActiveControl(TWinControl* Control);
  // The most recently active visible form other than Except, or null.
  TCustomForm* LastActiveForm(const TCustomForm* Except) const;

  TCursor FCursor = crDefault;
  std::vector<TCustomForm*> FForms;
  std::vector<TCustomForm*> FActivation;  // most recently active first
  TCustomForm* FActiveForm = nullptr;
  TCustomForm* FFocusedForm = nullptr;
  TWinControl* FActiveControl = nullptr;
  TNotifyEvent FOnActiveFormChange;
  TNotifyEvent FOnActiveControlChange;
};

class TMouse {
 public:
  // The cursor position in screen coordinates.
  TPoint CursorPos() const;
  void SetCursorPos(TPoint Value);
  // The window holding the mouse, or 0.
  HWND Capture() const;
  void SetCapture(HWND Value);
};

TScreen* Screen();
TMouse* Mouse();
