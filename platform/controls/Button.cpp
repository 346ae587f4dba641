// TButtonControl and TButton: clicks by mouse, Space and dialog keys, the
// modal result handed to the form, and the face.
#include "platform/controls/Button.h"

#include "platform/controls/ControlsInternal.h"
#include "platform/controls/Looks.h"
#include "platform/forms/Form.h"
#include "platform/forms/PublishGroups.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/TextLayout.h"

// Turns mouse, keyboard and dialog messages into clicks, and paints the button's face.
// TButtonControl::WndProc keeps the pressed state that painting reads and calls UserClick for
// Space and BM_CLICK; a mouse release calls it only for controls without csClickEvents. TButton
// adds the form's side: CM_FOCUSCHANGED and SetDefault keep FActive current, and CM_DIALOGKEY uses
// it to decide whether Enter belongs to this button. Click passes the modal result to the form
// before the inherited Click runs.
KV_IMPLEMENT_CLASS(TButtonControl) {}

KV_IMPLEMENT_CLASS(TButton) {
  kv_forms::PublishPlacement(b);
  kv_forms::PublishFont(b);
  kv_forms::PublishMouseEvents(b, false);
  kv_forms::PublishFocus(b);
  b.Prop("Action", &TControl::Action, &TControl::SetAction);
  b.Prop("Cancel", &TButton::Cancel, &TButton::SetCancel);
  b.Prop("Caption", &TControl::Caption, &TControl::SetCaption);
  b.Prop("Default", &TButton::Default, &TButton::SetDefault);
  b.Prop("ModalResult", &TButton::ModalResult, &TButton::SetModalResult);
}

// --- TButtonControl -----------------------------------------------------------------

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner) { SetTabStop(true); }

void TButtonControl::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, "BUTTON");
}

void TButtonControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      kv_controls::FocusOnClick(this);
      FPressed = true;
      Invalidate();
      TWinControl::WndProc(Message);
      return;
    case WM_LBUTTONUP: {
      // Taken before FPressed is cleared; it is false when the press began elsewhere or the focus
      // was lost in between, and then the release is no click.
      const bool wasPressed = FPressed;
      FPressed = false;
      Invalidate();
      const TPoint p = Point(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
      TWinControl::WndProc(Message);
      // Controls without click events (check boxes) decide here what a click is.
      if (wasPressed && !ControlStyle().Contains(csClickEvents) && PtInRect(ClientRect(), p)) UserClick();
      return;
    }
    case WM_KEYDOWN:
      TWinControl::WndProc(Message);
      // Key repeat sends further WM_KEYDOWNs while Space is held; FSpaceDown lets only the first
      // one count.
      if (Message.WParam == VK_SPACE && !FSpaceDown) {
        FSpaceDown = FPressed = true;
        Invalidate();
      }
      return;
    case WM_KEYUP:
      TWinControl::WndProc(Message);
      // A release counts only if its press was seen here, so Space pressed in another control and
      // released here does nothing.
      if (Message.WParam == VK_SPACE && FSpaceDown) {
        // Cleared before UserClick, so the button is no longer marked as pressed while the click's
        // handlers run.
        FSpaceDown = FPressed = false;
        Invalidate();
        UserClick();
      }
      return;
    case WM_KILLFOCUS:
      // Losing the focus cancels a held Space or mouse button: the later release finds the flags
      // false and does not click.
      FSpaceDown = FPressed = false;
      TWinControl::WndProc(Message);
      return;
    case BM_CLICK:
      UserClick();
      return;
    default:
      TWinControl::WndProc(Message);
  }
}

// --- TButton ---------------------------------------------------------------------------

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) {
  SetBounds(0, 0, 75, 25);
  // With csClickEvents set, WM_LBUTTONUP in TButtonControl skips its own UserClick and leaves the
  // mouse click to the inherited handling.
  SetControlStyle(ControlStyle() + csClickEvents);
}

void TButton::SetDefault(bool Value) {
  if (FDefault == Value) return;
  FDefault = Value;
  // Without a focused button Enter goes to the default one.
  TCustomForm* form = GetParentForm(this);
  TWinControl* focused = form != nullptr ? form->ActiveControl() : nullptr;
  // While some TButton has the focus, FActive stays as CM_FOCUSCHANGED left it. Otherwise, also
  // without a form, the new value takes effect at once.
  if (dynamic_cast<TButton*>(focused) == nullptr) FActive = Value;
  Invalidate();
}

void TButton::Click() {
  if (FModalResult != mrNone)
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
  TButtonControl::Click();
}

void TButton::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGKEY: {
      const auto key = static_cast<WORD>(Message.WParam);
      // Enter or Esc with a modifier such as Ctrl, or on a button that cannot take the focus, goes
      // on to the inherited handler.
      if (((key == VK_RETURN && FActive) || (key == VK_ESCAPE && FCancel)) &&
          KeyDataToShiftState(Message.LParam).Empty() && CanFocus()) {
        Click();
        Message.Result = 1;
        return;
      }
      TButtonControl::WndProc(Message);
      return;
    }
    case CM_FOCUSCHANGED: {
      auto* focused = reinterpret_cast<TControl*>(Message.LParam);
      // A focused TButton takes Enter from all others, the default one included. With OK as
      // default, focusing Cancel makes OK inactive and Cancel active; moving on to an edit field,
      // or to no control, reverses both.
      const bool active = dynamic_cast<TButton*>(focused) != nullptr ? focused == this : FDefault;
      if (active != FActive) {
        FActive = active;
        Invalidate();
      }
      TButtonControl::WndProc(Message);
      return;
    }
    default:
      TButtonControl::WndProc(Message);
  }
}

void TButton::PaintWindow(TCanvas* Surface) {
  const TRect face = TLooks::DrawButtonFace(Surface, ClientRect(), Pressed(), FActive);
  Surface->SetFont(Font());
  PaintContent(Surface, face);
  if (Focused()) {
    TRect focus = face;
    // Moves each side in by 2 pixels: a face of (3, 3, 72, 22) gives a focus rectangle of (5, 5,
    // 70, 20).
    InflateRect(focus, -2, -2);
    TLooks::DrawFocusRect(Surface, focus);
  }
}

void TButton::PaintContent(TCanvas* Surface, const TRect& R) {
  const std::string caption = Caption();
  if (caption.empty()) return;
  TRect r = R;
  const unsigned flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  // A clear brush keeps the text from filling its background over the face already drawn.
  Surface->Brush()->SetStyle(bsClear);
  if (Enabled())
    Surface->DrawText(caption, r, flags);
  else
    TLooks::DrawDisabledText(Surface, caption, r, flags);
  Surface->Brush()->SetStyle(bsSolid);
}
