// The groups of inherited properties and events that controls publish, so
// each class's description lists its own properties and names the groups it
// takes; used by forms and frames, the standard controls, the grid and
// controls built on them (the host's). TControl already publishes Left, Top,
// Width, Height, Cursor and Hint; TComponent Name and Tag.
#pragma once
#include "platform/actions/Menus.h"
#include "platform/forms/WinControl.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/Rtti.h"

namespace kv_forms {

// Align, Anchors, Enabled, Visible, ShowHint, ParentShowHint, PopupMenu.
template <class C>
void PublishPlacement(TClassBuilder<C>& b) {
  b.Prop("Align", &TControl::Align, &TControl::SetAlign);
  b.Prop("Anchors", &TControl::Anchors, &TControl::SetAnchors);
  b.Prop("Enabled", &TControl::Enabled, &TControl::SetEnabled);
  b.Prop("Visible", &TControl::Visible, &TControl::SetVisible);
  b.Prop("ShowHint", &TControl::ShowHint, &TControl::SetShowHint);
  b.Prop("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint);
  b.Prop("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
}

// Font and ParentFont.
template <class C>
void PublishFont(TClassBuilder<C>& b) {
  b.Prop("Font", &TControl::Font, &TControl::SetFont);
  b.Prop("ParentFont", &TControl::ParentFont, &TControl::SetParentFont);
}

// Color and ParentColor.
template <class C>
void PublishColor(TClassBuilder<C>& b) {
  b.Prop("Color", &TControl::Color, &TControl::SetColor);
  b.Prop("ParentColor", &TControl::ParentColor, &TControl::SetParentColor);
}

// OnClick, OnDblClick, OnMouseDown, OnMouseMove, OnMouseUp, OnContextPopup.
template <class C>
void PublishMouseEvents(TClassBuilder<C>& b, bool WithDblClick = true) {
  b.Prop("OnClick", &TControl::OnClick, &TControl::SetOnClick);
  if (WithDblClick) b.Prop("OnDblClick", &TControl::OnDblClick, &TControl::SetOnDblClick);
  b.Prop("OnMouseDown", &TControl::OnMouseDown, &TControl::SetOnMouseDown);
  b.Prop("OnMouseMove", &TControl::OnMouseMove, &TControl::SetOnMouseMove);
  b.Prop("OnMouseUp", &TControl::OnMouseUp, &TControl::SetOnMouseUp);
  b.Prop("OnContextPopup", &TControl::OnContextPopup, &TControl::SetOnContextPopup);
}

// OnKeyDown, OnKeyPress, OnKeyUp.
template <class C>
void PublishKeyEvents(TClassBuilder<C>& b) {
  b.Prop("OnKeyDown", &TWinControl::OnKeyDown, &TWinControl::SetOnKeyDown);
  b.Prop("OnKeyPress", &TWinControl::OnKeyPress, &TWinControl::SetOnKeyPress);
  b.Prop("OnKeyUp", &TWinControl::OnKeyUp, &TWinControl::SetOnKeyUp);
}

// TabOrder, TabStop, OnEnter, OnExit and the key events.
template <class C>
void PublishFocus(TClassBuilder<C>& b) {
  b.Prop("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder);
  b.Prop("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop);
  b.Prop("OnEnter", &TWinControl::OnEnter, &TWinControl::SetOnEnter);
  b.Prop("OnExit", &TWinControl::OnExit, &TWinControl::SetOnExit);
  PublishKeyEvents(b);
}

// Placement, font, colour, mouse and focus groups together: what an ordinary
// windowed control publishes.
template <class C>
void PublishWinControl(TClassBuilder<C>& b) {
  PublishPlacement(b);
  PublishFont(b);
  PublishColor(b);
  PublishMouseEvents(b);
  PublishFocus(b);
}

}  // namespace kv_forms
