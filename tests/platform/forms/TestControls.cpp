// The test controls and their class descriptions.
#include "TestControls.h"

#include "platform/forms/PublishGroups.h"
#include "platform/graphics/Canvas.h"

namespace {

// The groups a control of its kind takes, and Caption and Action.
template <class C>
void publishControl(TClassBuilder<C>& b) {
  kv_forms::PublishPlacement(b);
  kv_forms::PublishFont(b);
  kv_forms::PublishColor(b);
  kv_forms::PublishMouseEvents(b);
  b.Prop("Caption", &TControl::Caption, &TControl::SetCaption);
  b.Prop("Action", &TControl::Action, &TControl::SetAction);
}

// Adds the focus group for controls that have a window; the windowless TTestBox calls
// publishControl directly.
template <class C>
void publishWinControl(TClassBuilder<C>& b) {
  publishControl(b);
  kv_forms::PublishFocus(b);
}

}  // namespace

KV_IMPLEMENT_CLASS(TTestPanel) {
  publishWinControl(b);
}

TTestPanel::TTestPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  // Adds to the inherited style flags instead of replacing them.
  SetControlStyle(ControlStyle() + csAcceptsControls);
  SetBounds(0, 0, 185, 41);
}

KV_IMPLEMENT_CLASS(TTestButton) {
  publishWinControl(b);
  b.Prop("ModalResult", &TTestButton::ModalResult, &TTestButton::SetModalResult);
  b.Prop("Cancel", &TTestButton::Cancel, &TTestButton::SetCancel);
  b.Prop("Default", &TTestButton::Default, &TTestButton::SetDefault);
}

TTestButton::TTestButton(TComponent* AOwner) : TCustomControl(AOwner) {
  SetTabStop(true);
  SetBounds(0, 0, 75, 25);
}

void TTestButton::Click() {
  ++Clicks;
  // The result is set before the inherited Click raises OnClick, so a handler runs with it already
  // in place and can still change it. With mrNone the form's result is left alone.
  if (TCustomForm* form = GetParentForm(this); form != nullptr && FModalResult != mrNone)
    form->SetModalResult(FModalResult);
  TCustomControl::Click();
}

void TTestButton::WndProc(TMessage& Message) {
  // A matching key clicks the button and sets Result to 1 to mark it as handled. Any other key
  // leaves Result as it was, and the message is not passed to the base class either way.
  if (Message.Msg == CM_DIALOGKEY) {
    WORD key = static_cast<WORD>(Message.WParam);
    // CanFocus keeps a hidden or disabled button from answering the key.
    if (((key == VK_ESCAPE && FCancel) || (key == VK_RETURN && FDefault)) && CanFocus()) {
      Click();
      Message.Result = 1;
    }
    return;
  }
  TCustomControl::WndProc(Message);
}

void TTestButton::Paint() {
  TRect r = ClientRect();
  Canvas()->FrameRect(r);
  Canvas()->TextOut(4, 4, Caption());
}

KV_IMPLEMENT_CLASS(TTestEdit) {
  publishWinControl(b);
  b.Prop("Text", &TControl::Text, &TControl::SetText);
  b.Prop("Buddy", &TTestEdit::Buddy, &TTestEdit::SetBuddy);
  // SetLines copies the strings into the edit's own list, so the caller keeps its object.
  b.Prop("Lines", &TTestEdit::Lines, &TTestEdit::SetLines);
}

TTestEdit::TTestEdit(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetBounds(0, 0, 121, 21);
}

void TTestEdit::CreateParams(TCreateParams& Params) {
  // The base class fills Params first, so that CreateSubClass can then adapt them to the EDIT
  // window class.
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, "EDIT");
}

void TTestEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Recorded before the base class handles the message, so anything sent during that handling
      // comes later in Seen.
      Seen.push_back({Message.Msg, Message.WParam});
      break;
    default:
      break;
  }
  TWinControl::WndProc(Message);
}

KV_IMPLEMENT_CLASS(TTestBox) { publishControl(b); }

TTestBox::TTestBox(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 50, 20); }

void TTestBox::Paint() {
  Canvas()->Brush()->SetColor(Color());
  // ClientRect starts at (0, 0); whoever paints the box has already shifted the canvas to its
  // place in the parent.
  Canvas()->FillRect(ClientRect());
  Canvas()->TextOut(2, 2, Caption());
}
