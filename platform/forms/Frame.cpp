// TCustomFrame: two-phase creation with its own description, and its
// action lists joining the form it is placed on.
#include "platform/forms/Frame.h"

#include "platform/actions/Action.h"
#include "platform/actions/Menus.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormLoader.h"

KV_IMPLEMENT_CLASS(TCustomFrame) {}

TCustomFrame::TCustomFrame(TComponent* AOwner) : TWinControl(AOwner) {
  SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks});
  SetBounds(0, 0, 320, 240);
}

TCustomFrame::~TCustomFrame() {
  Destroying();
  if (Parent() != nullptr) UpdateActionLists(false);
}

void TCustomFrame::AfterConstruction() {
  TWinControl::AfterConstruction();
  InitInheritedComponent(this, TCustomFrame::StaticClassInfo());
  if (Parent() != nullptr) UpdateActionLists(true);
  Create();
}

void TCustomFrame::Create() {}

void TCustomFrame::SetParent(TWinControl* AParent) {
  if (AParent == Parent()) return;
  if (Parent() != nullptr) UpdateActionLists(false);
  TWinControl::SetParent(AParent);
  if (Parent() != nullptr) UpdateActionLists(true);
}

void TCustomFrame::UpdateActionLists(bool Insert) {
  TCustomForm* form = GetParentForm(this);
  if (form == nullptr) return;
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* list = dynamic_cast<TCustomActionList*>(Components(i))) {
      if (Insert)
        form->AddActionList(list);
      else
        form->RemoveActionList(list);
    }
}

// --- TFrame ------------------------------------------------------------------------------------

KV_IMPLEMENT_CLASS(TFrame) {
  b.Prop("Align", &TFrame::Align, &TFrame::SetAlign);
  b.Prop("Anchors", &TFrame::Anchors, &TFrame::SetAnchors);
  b.Prop("Color", &TFrame::Color, &TFrame::SetColor);
  b.Prop("ParentColor", &TFrame::ParentColor, &TFrame::SetParentColor);
  b.Prop("Font", &TFrame::Font, &TFrame::SetFont);
  b.Prop("ParentFont", &TFrame::ParentFont, &TFrame::SetParentFont);
  b.Prop("Enabled", &TFrame::Enabled, &TFrame::SetEnabled);
  b.Prop("Visible", &TFrame::Visible, &TFrame::SetVisible);
  b.Prop("ShowHint", &TFrame::ShowHint, &TFrame::SetShowHint);
  b.Prop("ParentShowHint", &TFrame::ParentShowHint, &TFrame::SetParentShowHint);
  b.Prop("PopupMenu", &TFrame::PopupMenu, &TFrame::SetPopupMenu);
  b.Prop("TabOrder", &TFrame::TabOrder, &TFrame::SetTabOrder);
  b.Prop("TabStop", &TFrame::TabStop, &TFrame::SetTabStop);
  b.Prop("OnClick", &TFrame::OnClick, &TFrame::SetOnClick);
  b.Prop("OnDblClick", &TFrame::OnDblClick, &TFrame::SetOnDblClick);
  b.Prop("OnEnter", &TFrame::OnEnter, &TFrame::SetOnEnter);
  b.Prop("OnExit", &TFrame::OnExit, &TFrame::SetOnExit);
  b.Prop("OnMouseDown", &TFrame::OnMouseDown, &TFrame::SetOnMouseDown);
  b.Prop("OnMouseUp", &TFrame::OnMouseUp, &TFrame::SetOnMouseUp);
  b.Prop("OnMouseMove", &TFrame::OnMouseMove, &TFrame::SetOnMouseMove);
  b.Prop("OnResize", &TFrame::OnResize, &TFrame::SetOnResize);
}

TFrame::TFrame(TComponent* AOwner) : TCustomFrame(AOwner) {}
