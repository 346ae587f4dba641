// The base dialog (see Base_DlgForm.h): creation and showing, key handling,
// the read-only switches, the required-field check and the fill, with the
// class tables those two work from.
#include "module/dialogs/Base_DlgForm.h"

#include <cstring>

#include "host/kvfa/psADOData.h"
#include "host/kvlib/kvComboBox.h"
#include "host/kvlib/kvDateTimePicker.h"
#include "host/kvlib/kvMsgBox.h"
#include "host/kvlib/kvUtils.h"
#include "module/shell/kvPubUtils.h"
#include "platform/base/SysUtils.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/CurrencyEdit.h"
#include "platform/controls/DateTimePicker.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Label.h"
#include "platform/controls/Memo.h"
#include "platform/controls/Panel.h"
#include "platform/data/Recordset.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Resources.h"
#include "platform/win/Window.h"

// Gives the dialogs derived from it a common look and services that treat controls by class or by
// published property. Create loads the button glyphs, FormCreate sets tab order and skin, and
// FormShow then hides part of the head. CheckRequired and FillControls ask RequiredTable and
// FillTable for the first row that matches a control and call the function found there; those
// functions cast without a test, so they depend on the row having matched. The read-only switches
// use no table, only published properties and ancestry.
KV_IMPLEMENT_CLASS(TBaseDialogForm) {
  b.Method<&TBaseDialogForm::FormShow>("FormShow");
  b.Method<&TBaseDialogForm::FormCreate>("FormCreate");
  b.Method<&TBaseDialogForm::FormKeyPress>("FormKeyPress");

  b.Field("PanelFoot", &TBaseDialogForm::PanelFoot);
  b.Field("BBtnOK", &TBaseDialogForm::BBtnOK);
  b.Field("BBtnCancel", &TBaseDialogForm::BBtnCancel);
  b.Field("PanelHead", &TBaseDialogForm::PanelHead);
  b.Field("ImageTool", &TBaseDialogForm::ImageTool);
  b.Field("LabelTitle", &TBaseDialogForm::LabelTitle);
  b.Field("LabelDesc", &TBaseDialogForm::LabelDesc);
  b.Field("imgbg", &TBaseDialogForm::imgbg);
  b.Field("Bevel1", &TBaseDialogForm::Bevel1);
  b.Field("Bevel2", &TBaseDialogForm::Bevel2);
  b.Field("lblSubTitleBottomLine", &TBaseDialogForm::lblSubTitleBottomLine);
}

namespace {

// The library whose resources hold the dialog's pictures.
constexpr const char* kModule = "kvQAVIN_PLUS";
// The fixed light grey of read-only controls.
constexpr TColor kReadOnlyColor = TColor(0xF0F0F0);
constexpr int kWarning = 0x30;
constexpr int kError = 0x10;

void LoadGlyph(TBitBtn* Button, const char* ResourceName) {
  if (Button == nullptr || !Button->Glyph()->Empty()) return;
  if (const TResource* r = FindResource(kModule, ResourceName)) Button->Glyph()->LoadFromBmpData(r->Data, r->Size);
}

// Top edge first, then left edge; 0 for the same or a missing control.
int CompareByPosition(TWinControl* Item1, TWinControl* Item2) {
  if (Item1 == Item2 || Item1 == nullptr || Item2 == nullptr) return 0;
  // Tops are compared exactly, with no tolerance for a visual row: a control at top 10, left 300
  // sorts before one at top 12, left 20.
  if (Item1->Top() != Item2->Top()) return Item1->Top() < Item2->Top() ? -1 : 1;
  if (Item1->Left() != Item2->Left()) return Item1->Left() < Item2->Left() ? -1 : 1;
  return 0;
}

bool ValueComboEmpty(TWinControl* C) { return static_cast<TkvComboBoxValue*>(C)->Value().empty(); }
bool CustomComboEmpty(TWinControl* C) { return static_cast<TkvCustomComboBox*>(C)->ValueText().empty(); }
// An amount of 0 counts as empty, so a required numeric edit does not pass with a zero.
bool NumEditEmpty(TWinControl* C) { return static_cast<TCustomNumEdit*>(C)->Value() == 0; }
bool EditEmpty(TWinControl* C) { return C->Text().empty(); }
bool HostPickerEmpty(TWinControl* C) { return static_cast<TkvfCommonCalendar*>(C)->Value().IsNull(); }
bool PickerEmpty(TWinControl* C) {
  auto* picker = static_cast<TDateTimePicker*>(C);
  // Without a check box the picker always holds a date and is never empty; with one, an unchecked
  // box means no date.
  return picker->ShowCheckbox() && !picker->Checked();
}

// VarToStr turns Null into an empty text, so a null field clears the control instead of leaving
// its old value; the custom combo and the edits work the same way.
void FillValueCombo(TBaseDialogForm*, TWinControl* C, const Variant& V) {
  static_cast<TkvComboBoxValue*>(C)->SetValue(VarToStr(V));
}
void FillCustomCombo(TBaseDialogForm*, TWinControl* C, const Variant& V) {
  static_cast<TkvCustomComboBox*>(C)->SetValueText(VarToStr(V));
}
// Only numbers count: a text, even of digits, gives 0.
void FillNumEdit(TBaseDialogForm*, TWinControl* C, const Variant& V) {
  static_cast<TCustomNumEdit*>(C)->SetValue(VarIsNumeric(V) ? V.AsDouble() : 0);
}
void FillEdit(TBaseDialogForm*, TWinControl* C, const Variant& V) { C->SetText(VarToStr(V)); }
void FillHostPicker(TBaseDialogForm*, TWinControl* C, const Variant& V) {
  static_cast<TkvfCommonCalendar*>(C)->SetValue(V);
}
// Null keeps the date but unchecks the picker and shows nothing.
void FillPicker(TBaseDialogForm* Dialog, TWinControl* C, const Variant& V) {
  auto* picker = static_cast<TDateTimePicker*>(C);
  const bool null = V.IsNull();
  if (!null) picker->SetDateTime(V.AsDateTime());
  if (picker->ShowCheckbox()) picker->SetChecked(!null);
  picker->SetFormat(null ? "'" : "");
  // A handler that is already bound is left alone. Without one, DateTimePickerChange brings the
  // date back into view when the user checks the box; the quote format would otherwise go on
  // hiding it.
  if (!picker->OnChange()) picker->SetOnChange(TNotifyEvent::Bind<&TBaseDialogForm::DateTimePickerChange>(Dialog));
}

}  // namespace

// The host's pickers are standard pickers here, so their rows stand before
// the standard picker's, as the numeric edit's stands before the edit's.
TControlClassTable<TBaseDialogForm::TEmptyTest>& TBaseDialogForm::RequiredTable() {
  // One table shared by all dialogs and built on the first call, so a library can add rows while
  // it is being loaded, whatever the order of static initialisation.
  static TControlClassTable<TEmptyTest> table{
      {TkvComboBoxValue::StaticClassInfo(), &ValueComboEmpty},
      {TkvCustomComboBox::StaticClassInfo(), &CustomComboEmpty},
      {TCurrencyEdit::StaticClassInfo(), &NumEditEmpty},
      {TCustomEdit::StaticClassInfo(), &EditEmpty},
      {TkvfDateTimePicker::StaticClassInfo(), &HostPickerEmpty},
      {TDateTimePicker::StaticClassInfo(), &PickerEmpty},
  };
  return table;
}

// Kept apart from RequiredTable: a row added to one has no effect on the other, so a control class
// that needs both the check and the fill needs a row in each.
TControlClassTable<TBaseDialogForm::TFillAction>& TBaseDialogForm::FillTable() {
  static TControlClassTable<TFillAction> table{
      {TkvComboBoxValue::StaticClassInfo(), &FillValueCombo},
      {TkvCustomComboBox::StaticClassInfo(), &FillCustomCombo},
      {TCurrencyEdit::StaticClassInfo(), &FillNumEdit},
      {TCustomEdit::StaticClassInfo(), &FillEdit},
      {TkvfCommonCalendar::StaticClassInfo(), &FillHostPicker},
      {TDateTimePicker::StaticClassInfo(), &FillPicker},
  };
  return table;
}

TBaseDialogForm::TBaseDialogForm(TComponent* AOwner) : TForm(AOwner) {}

void TBaseDialogForm::Create() {
  // The inherited call comes first because it gives the two button fields their values; LoadGlyph
  // does nothing for a null button.
  inherited::Create();
  LoadGlyph(BBtnOK, "Base_DlgForm_OK");
  LoadGlyph(BBtnCancel, "Base_DlgForm_Cancel");
}

// --- creation, showing, keys ---------------------------------------------------------------

void TBaseDialogForm::FormCreate(TObject*) {
  if (ImageTool->Picture()->Empty()) {
    ImageTool->SetBounds(10, 3, 32, 40);
    ImageTool->Picture()->LoadFromResourceName(kModule, "MAP_TOOLS");
    ImageTool->SetStretch(true);
    ImageTool->SetTransparent(true);
  }
  // Tab order by position among the form's own windowed children; controls
  // inside panels keep the order they have.
  std::vector<TWinControl*> children;
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* child = dynamic_cast<TWinControl*>(Controls(i))) children.push_back(child);
  if (children.size() >= 2) {
    // Example: children at (top 80, left 10), (20, 200) and (20, 10) get the tab orders 2, 1 and
    // 0. The numbers are handed out only after the whole list is sorted, in ascending order.
    doListSort(children, &CompareByPosition);
    for (std::size_t i = 0; i < children.size(); ++i) children[i]->SetTabOrder(static_cast<int>(i));
  }
  SkinDialog(this, 0);
}

void TBaseDialogForm::FormShow(TObject*) {
  LabelTitle->Hide();
  ImageTool->Hide();
  Bevel1->Hide();
  Bevel2->Hide();
  // The frame is recomputed in place: no move, no size, no re-stacking.
  SetWindowPos(Handle(), 0, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

// Enter is dealt with first and does not reach the character filter. In that filter the test for 0
// is needed because strchr also finds the terminating zero of its search string.
void TBaseDialogForm::FormKeyPress(TObject*, char& Key) {
  if (Key == '\r') {
    auto* memo = dynamic_cast<TCustomMemo*>(ActiveControl());
    // Enter becomes a step to the next control only in a normal form with a dialog border;
    // elsewhere, and in a memo that takes line breaks, the key goes on unchanged.
    if (FormStyle() == fsNormal && BorderStyle() == bsDialog && !(memo != nullptr && memo->WantReturns())) {
      Key = 0;
      Perform(WM_NEXTDLGCTL, 0, 0);
    }
    return;
  }
  // Characters that would break the XML texts built from plain edit boxes.
  if (Key != 0 && std::strchr("\"&'<>", Key) != nullptr && dynamic_cast<TEdit*>(ActiveControl()) != nullptr) Key = 0;
}

// --- read-only ------------------------------------------------------------------------------

void TBaseDialogForm::SetControlReadOnly(TControl* AControl, bool AReadOnly) {
  if (AControl == nullptr) return;
  if (auto* windowed = dynamic_cast<TWinControl*>(AControl)) windowed->SetTabStop(!AReadOnly);
  // Properties are looked up by name first, so a control class that publishes no ReadOnly or Color
  // is simply passed over.
  if (IsPublishedProp(AControl, "ReadOnly")) SetPropValue(AControl, "ReadOnly", AReadOnly);
  // Switching back sets the window colour, not the colour the control had before, so a control
  // designed in another colour does not get it back.
  if (IsPublishedProp(AControl, "Color") && !AControl->InheritsFrom<TCustomPanel>())
    SetPropValue(AControl, "Color", static_cast<int>(AReadOnly ? kReadOnlyColor : clWindow));
  if (AControl->InheritsFrom<TSpeedButton>() || AControl->InheritsFrom<TButton>()) AControl->SetEnabled(!AReadOnly);
}

void TBaseDialogForm::SetControlsReadOnly(const TControlList& AControls, bool AReadOnly) {
  for (TObject* entry : AControls)
    if (auto* control = dynamic_cast<TControl*>(entry)) SetControlReadOnly(control, AReadOnly);
}

void TBaseDialogForm::SetFormReadOnly() { ReadOnlyWalk(this); }

// Walks the controls depth first. A group box is not switched itself, but its children are reached
// through the recursive call; the head and foot panels are the reverse: switched themselves, with
// their contents left as they are.
void TBaseDialogForm::ReadOnlyWalk(TWinControl* AParent) {
  for (int i = 0; i < AParent->ControlCount(); ++i) {
    auto* child = dynamic_cast<TWinControl*>(AParent->Controls(i));
    if (child == nullptr) continue;
    if (!child->InheritsFrom<TCustomGroupBox>()) SetControlReadOnly(child, true);
    // The head's and the foot's buttons stay usable.
    if (child != PanelHead && child != PanelFoot) ReadOnlyWalk(child);
  }
}

// --- required fields ------------------------------------------------------------------------

bool TBaseDialogForm::CheckRequired(const TControlList& AControls) {
  for (TObject* entry : AControls) {
    auto* control = dynamic_cast<TWinControl*>(entry);
    if (control == nullptr || !control->CanFocus()) continue;
    if (IsPublishedProp(control, "ReadOnly") && GetPropValue(control, "ReadOnly", false).AsBoolean()) continue;
    const TEmptyTest* empty = RequiredTable().Find(control);
    if (empty == nullptr || !(*empty)(control)) continue;
    // The search ends at the first empty control, so the order of the list decides where the user
    // is sent.
    control->SetFocus();
    kvMsgBox("请输入『" + RequiredCaption(control) + "』", "提示", kWarning);
    return false;
  }
  return true;
}

std::string TBaseDialogForm::RequiredCaption(const TWinControl* AControl) const {
  const TCustomLabel* nearest = nullptr;
  if (const TWinControl* parent = AControl->Parent()) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
      auto* label = dynamic_cast<const TCustomLabel*>(parent->Controls(i));
      if (label == nullptr || label->Left() >= AControl->Left()) continue;
      // Example: a label at top 24 with height 13 ends at 37, a control at top 20 with height 21
      // ends at 41. 37 >= 20 and 24 < 41, so they overlap.
      const bool overlaps = label->Top() + label->Height() >= AControl->Top() &&
                            label->Top() < AControl->Top() + AControl->Height();
      // Nearest means the greatest left edge: of labels at 10 and 120 beside a control at 200, the
      // one at 120 wins. Only children of the control's own parent compete.
      if (overlaps && (nearest == nullptr || label->Left() > nearest->Left())) nearest = label;
    }
  }
  const std::string caption = nearest != nullptr ? nearest->Caption() : AControl->Hint();
  return StringReplace(Trim(caption), "＊", "", rfReplaceAll);
}

// --- fill -----------------------------------------------------------------------------------

void TBaseDialogForm::FillControls(TRecordset* ARecordset, const TControlList& AControls,
                                   const std::vector<std::string>& AFieldNames) {
  if (ARecordset == nullptr) return;
  const std::size_t pairs = std::min(AControls.size(), AFieldNames.size());
  for (std::size_t i = 0; i < pairs; ++i) {
    auto* control = dynamic_cast<TWinControl*>(AControls[i]);
    if (control == nullptr) continue;
    const std::string& field = AFieldNames[i];
    if (ARecordset->FindColumn(field) < 0) {
      kvMsgBox("未找到字段『" + field + "』", "错误", kError);
      continue;
    }
    // A control without a row is skipped silently. The dialog is passed along because FillPicker
    // binds the dialog's change handler.
    if (const TFillAction* fill = FillTable().Find(control))
      (*fill)(this, control, TpsADOData::GetFieldValue(ARecordset, field));
  }
}

void TBaseDialogForm::DateTimePickerChange(TObject* Sender) {
  if (auto* picker = dynamic_cast<TDateTimePicker*>(Sender)) picker->SetFormat(picker->Checked() ? "" : "'");
}
