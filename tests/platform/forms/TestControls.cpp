// The test controls and their class descriptions.
#include "TestControls.h"

#include "platform/actions/Menus.h"
#include "platform/graphics/Canvas.h"

namespace {

template <class C>
void publishCommon(TClassBuilder<C>& b) {
  b.Prop("Align", &TControl::Align, &TControl::SetAlign);
  b.Prop("Anchors", &TControl::Anchors, &TControl::SetAnchors);
  b.Prop("Caption", &TControl::Caption, &TControl::SetCaption);
  b.Prop("Visible", &TControl::Visible, &TControl::SetVisible);
  b.Prop("Enabled", &TControl::Enabled, &TControl::SetEnabled);
  b.Prop("Font", &TControl::Font, &TControl::SetFont);
  b.Prop("ParentFont", &TControl::ParentFont, &TControl::SetParentFont);
  b.Prop("Color", &TControl::Color, &TControl::SetColor);
  b.Prop("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
  b.Prop("Action", &TControl::Action, &TControl::SetAction);
  b.Prop("OnClick", &TControl::OnClick, &TControl::SetOnClick);
  b.Prop("OnDblClick", &TControl::OnDblClick, &TControl::SetOnDblClick);
  b.Prop("OnMouseDown", &TControl::OnMouseDown, &TControl::SetOnMouseDown);
  b.Prop("OnMouseUp", &TControl::OnMouseUp, &TControl::SetOnMouseUp);
}

template <class C>
void publishFocus(TClassBuilder<C>& b) {
  b.Prop("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder);
  b.Prop("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop);
  b.Prop("OnEnter", &TWinControl::OnEnter, &TWinControl::SetOnEnter);
  b.Prop("OnExit", &TWinControl::OnExit, &TWinControl::SetOnExit);
  b.Prop("OnKeyDown", &TWinControl::OnKeyDown, &TWinControl::SetOnKeyDown);
  b.Prop("OnKeyPress", &TWinControl::OnKeyPress, &TWinControl::SetOnKeyPress);
}

}  // namespace

KV_IMPLEMENT_CLASS(TTestPanel) {
  publishCommon(b);
  publishFocus(b);
}

TTestPanel::TTestPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(ControlStyle() + csAcceptsControls);
  SetBounds(0, 0, 185, 41);
}

KV_IMPLEMENT_CLASS(TTestButton) {
  publishCommon(b);
  publishFocus(b);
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
  if (TCustomForm* form = GetParentForm(this); form != nullptr && FModalResult != mrNone)
    form->SetModalResult(FModalResult);
  TCustomControl::Click();
}

void TTestButton::WndProc(TMessage& Message) {
  if (Message.Msg == CM_DIALOGKEY) {
    WORD key = static_cast<WORD>(Message.WParam);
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
  publishCommon(b);
  publishFocus(b);
  b.Prop("Text", &TControl::Text, &TControl::SetText);
  b.Prop("Buddy", &TTestEdit::Buddy, &TTestEdit::SetBuddy);
  b.Prop("Lines", &TTestEdit::Lines, &TTestEdit::SetLines);
}

TTestEdit::TTestEdit(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetBounds(0, 0, 121, 21);
}

void TTestEdit::CreateParams(TCreateParams& Params) {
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
      Seen.push_back({Message.Msg, Message.WParam});
      break;
    default:
      break;
  }
  TWinControl::WndProc(Message);
}

KV_IMPLEMENT_CLASS(TTestBox) { publishCommon(b); }

TTestBox::TTestBox(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 50, 20); }

void TTestBox::Paint() {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
  Canvas()->TextOut(2, 2, Caption());
}
