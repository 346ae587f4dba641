// The published list of combo boxes, shared by the standard combo box and
// the host's value combo boxes; the groups every control takes are in
// platform/forms/PublishGroups.h.
#pragma once
#include "platform/controls/ComboBox.h"
#include "platform/forms/PublishGroups.h"

namespace kv_controls {

// What a combo box publishes: the windowed-control groups and its own.
template <class C>
void PublishComboBox(TClassBuilder<C>& b) {
  kv_forms::PublishWinControl(b);
  b.Prop("AutoComplete", &TCustomComboBox::AutoComplete, &TCustomComboBox::SetAutoComplete);
  b.Prop("AutoDropDown", &TCustomComboBox::AutoDropDown, &TCustomComboBox::SetAutoDropDown);
  b.Prop("DropDownCount", &TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount);
  b.Prop("ItemHeight", &TCustomComboBox::ItemHeight, &TCustomComboBox::SetItemHeight);
  b.Prop("MaxLength", &TCustomComboBox::MaxLength, &TCustomComboBox::SetMaxLength);
  b.Prop("Sorted", &TCustomComboBox::Sorted, &TCustomComboBox::SetSorted);
  b.Prop("Style", &TCustomComboBox::Style, &TCustomComboBox::SetStyle);
  b.Prop("Text", &TControl::Text, &TControl::SetText);
  b.Prop("Items", &TCustomComboBox::Items, &TCustomComboBox::SetItems);
  b.Prop("ItemIndex", &TCustomComboBox::ItemIndex, &TCustomComboBox::SetItemIndex);
  b.Prop("OnChange", &TCustomComboBox::OnChange, &TCustomComboBox::SetOnChange);
  b.Prop("OnCloseUp", &TCustomComboBox::OnCloseUp, &TCustomComboBox::SetOnCloseUp);
  b.Prop("OnDrawItem", &TCustomComboBox::OnDrawItem, &TCustomComboBox::SetOnDrawItem);
  b.Prop("OnDropDown", &TCustomComboBox::OnDropDown, &TCustomComboBox::SetOnDropDown);
  b.Prop("OnMeasureItem", &TCustomComboBox::OnMeasureItem, &TCustomComboBox::SetOnMeasureItem);
  b.Prop("OnSelect", &TCustomComboBox::OnSelect, &TCustomComboBox::SetOnSelect);
}

}  // namespace kv_controls
