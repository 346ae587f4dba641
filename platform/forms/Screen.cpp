// TScreen and TMouse, and the process-wide Screen() and Mouse().
#include "platform/forms/Screen.h"

#include <algorithm>

#include "platform/base/Exceptions.h"
#include "platform/forms/Backend.h"
#include "platform/forms/Form.h"
#include "platform/win/Input.h"

// Records the process's forms, their activation order and the active control, and passes cursor,
// size and capture requests to the backend or the window layer. TCustomForm, a friend, drives the
// record through the private methods. The form pointers are not owned, so RemoveForm has to clear
// a form from both lists and each field that may hold it.
KV_IMPLEMENT_CLASS(TScreen) {}

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}

void TScreen::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  Backend()->Services().CursorChanged(Value);
}

TCustomForm* TScreen::Forms(int Index) const {
  if (Index < 0 || Index >= FormCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FForms[static_cast<std::size_t>(Index)];
}

int TScreen::Width() const { return Backend()->ScreenRect().Width(); }
int TScreen::Height() const { return Backend()->ScreenRect().Height(); }
TRect TScreen::WorkAreaRect() const { return Backend()->ScreenRect(); }

void TScreen::AddForm(TCustomForm* Form) { FForms.push_back(Form); }

void TScreen::RemoveForm(TCustomForm* Form) {
  FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
  FActivation.erase(std::remove(FActivation.begin(), FActivation.end(), Form), FActivation.end());
  if (FFocusedForm == Form) FFocusedForm = nullptr;
  // Needs the control's parent chain intact to find its form. The field is cleared directly, so
  // OnActiveControlChange does not fire here.
  if (FActiveControl != nullptr && GetParentForm(FActiveControl) == Form) FActiveControl = nullptr;
  if (FActiveForm == Form) {
    FActiveForm = nullptr;
    if (FOnActiveFormChange) FOnActiveFormChange(this);
  }
}

void TScreen::SetActiveForm(TCustomForm* Form) {
  if (Form != nullptr) {
    // Moves the form to the front without duplicating it: activating B in A, B, C gives B, A, C. A
    // null Form leaves this order and FFocusedForm unchanged.
    FActivation.erase(std::remove(FActivation.begin(), FActivation.end(), Form), FActivation.end());
    FActivation.insert(FActivation.begin(), Form);
    FFocusedForm = Form;
  }
  if (FActiveForm == Form) return;
  FActiveForm = Form;
  // Done before the form event, so its handler finds no active control left over.
  if (Form == nullptr) SetActiveControl(nullptr);
  if (FOnActiveFormChange) FOnActiveFormChange(this);
}

void TScreen::SetActiveControl(TWinControl* Control) {
  if (FActiveControl == Control) return;
  FActiveControl = Control;
  if (FOnActiveControlChange) FOnActiveControlChange(this);
}

TCustomForm* TScreen::LastActiveForm(const TCustomForm* Except) const {
  // The list runs from the most recent, so the first match wins; forms placed inside a parent are
  // passed over.
  for (TCustomForm* f : FActivation)
    if (f != Except && f->Showing() && f->Enabled() && f->Parent() == nullptr) return f;
  return nullptr;
}

TPoint TMouse::CursorPos() const {
  TPoint p;
  GetCursorPos(p);
  return p;
}

// The global function needs its :: because the member of the same name hides it.
void TMouse::SetCursorPos(TPoint Value) { ::SetCursorPos(Value.X, Value.Y); }

HWND TMouse::Capture() const { return GetCapture(); }

void TMouse::SetCapture(HWND Value) {
  if (Value == 0)
    ReleaseCapture();
  else
    ::SetCapture(Value);
}

TScreen* Screen() {
  // Kept for the life of the process, as the application object is.
  static TScreen* screen = new TScreen(nullptr);
  return screen;
}

TMouse* Mouse() {
  static TMouse mouse;
  return &mouse;
}
