// Private to the host libraries: the inherited properties and events the
// host's combo boxes and date pickers publish, so each class description
// lists only its own.
#pragma once
#include "platform/actions/Menus.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/DateTimePicker.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/Rtti.h"

namespace kvlib_detail {

// Placement, font, colour, mouse, focus and key properties every control of the library publishes.
template <class C>
void PublishControl(TClassBuilder<C>& b) {
  // Each entry ties a text name to a getter and setter that C inherits. The name is a plain
  // string, so renaming an accessor leaves the published name as it was, while changing the string
  // breaks code that looks the property up by its old name.
  b.Prop("Align", &TControl::Align, &TControl::SetAlign);
  b.Prop("Anchors", &TControl::Anchors, &TControl::SetAnchors);
  b.Prop("Enabled", &TControl::Enabled, &TControl::SetEnabled);
  b.Prop("Visible", &TControl::Visible, &TControl::SetVisible);
  b.Prop("ShowHint", &TControl::ShowHint, &TControl::SetShowHint);
  b.Prop("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint);
  b.Prop("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
  b.Prop("Font", &TControl::Font, &TControl::SetFont);
  b.Prop("ParentFont", &TControl::ParentFont, &TControl::SetParentFont);
  b.Prop("Color", &TControl::Color, &TControl::SetColor);
  b.Prop("ParentColor", &TControl::ParentColor, &TControl::SetParentColor);
  // Events go through the same Prop call as data, so a handler is read and assigned by name like a
  // value.
  b.Prop("OnClick", &TControl::OnClick, &TControl::SetOnClick);
  b.Prop("OnDblClick", &TControl::OnDblClick, &TControl::SetOnDblClick);
  b.Prop("OnMouseDown", &TControl::OnMouseDown, &TControl::SetOnMouseDown);
  b.Prop("OnMouseMove", &TControl::OnMouseMove, &TControl::SetOnMouseMove);
  b.Prop("OnMouseUp", &TControl::OnMouseUp, &TControl::SetOnMouseUp);
  b.Prop("OnContextPopup", &TControl::OnContextPopup, &TControl::SetOnContextPopup);
  // From here on the accessors belong to TWinControl, so C has to descend from it; a class derived
  // from TControl alone could use only the entries above.
  b.Prop("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder);
  b.Prop("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop);
  b.Prop("OnEnter", &TWinControl::OnEnter, &TWinControl::SetOnEnter);
  b.Prop("OnExit", &TWinControl::OnExit, &TWinControl::SetOnExit);
  b.Prop("OnKeyDown", &TWinControl::OnKeyDown, &TWinControl::SetOnKeyDown);
  b.Prop("OnKeyPress", &TWinControl::OnKeyPress, &TWinControl::SetOnKeyPress);
  b.Prop("OnKeyUp", &TWinControl::OnKeyUp, &TWinControl::SetOnKeyUp);
}

// What the platform's combo box publishes besides the common set.
template <class C>
void PublishCombo(TClassBuilder<C>& b) {
  // Brings in the common set, so a class described with PublishCombo must not call PublishControl
  // as well, or those names are registered twice.
  PublishControl(b);
  b.Prop("AutoComplete", &TCustomComboBox::AutoComplete, &TCustomComboBox::SetAutoComplete);
  b.Prop("AutoDropDown", &TCustomComboBox::AutoDropDown, &TCustomComboBox::SetAutoDropDown);
  b.Prop("DropDownCount", &TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount);
  b.Prop("ItemHeight", &TCustomComboBox::ItemHeight, &TCustomComboBox::SetItemHeight);
  b.Prop("MaxLength", &TCustomComboBox::MaxLength, &TCustomComboBox::SetMaxLength);
  b.Prop("Sorted", &TCustomComboBox::Sorted, &TCustomComboBox::SetSorted);
  b.Prop("Style", &TCustomComboBox::Style, &TCustomComboBox::SetStyle);
  // Text comes from TControl but is listed here and not in PublishControl, so a class that uses
  // only the common set gets no Text from it.
  b.Prop("Text", &TControl::Text, &TControl::SetText);
  b.Prop("Items", &TCustomComboBox::Items, &TCustomComboBox::SetItems);
  // ItemIndex counts into Items and so follows it: code that applies properties in the order
  // registered fills the list before it picks an entry.
  b.Prop("ItemIndex", &TCustomComboBox::ItemIndex, &TCustomComboBox::SetItemIndex);
  b.Prop("OnChange", &TCustomComboBox::OnChange, &TCustomComboBox::SetOnChange);
  b.Prop("OnCloseUp", &TCustomComboBox::OnCloseUp, &TCustomComboBox::SetOnCloseUp);
  b.Prop("OnDropDown", &TCustomComboBox::OnDropDown, &TCustomComboBox::SetOnDropDown);
  b.Prop("OnSelect", &TCustomComboBox::OnSelect, &TCustomComboBox::SetOnSelect);
}

}  // namespace kvlib_detail
