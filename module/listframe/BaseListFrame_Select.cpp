// The filter-condition dialog (see BaseListFrame_Select.h): the rows and
// their set-up by field kind, adding rows, and the last selection kept in
// section "LastSelect" of the host's settings file.
#include "module/listframe/BaseListFrame_Select.h"

#include <algorithm>

#include "host/kvlib/kvComboBox.h"
#include "host/kvlib/kvDateTimePicker.h"
#include "host/kvlib/kvIniFile.h"
#include "host/kvlib/kvUtils.h"
#include "module/shell/kvPubUtils.h"
#include "platform/base/SysUtils.h"
#include "platform/controls/Button.h"
#include "platform/controls/CurrencyEdit.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Panel.h"
#include "platform/rtl/StringList.h"

namespace {

// Publishes the ten fields of one kind of row control as Prefix1 … Prefix10.
template <class F>
void RegisterRow(TClassBuilder<TSelectForm>& b, const char* Prefix,
                 std::initializer_list<F* TSelectForm::*> Fields) {
  // Counts up before use, so the first pointer of the list gets suffix 1 and the tenth gets 10.
  // The position in the list alone decides the published name.
  int row = 0;
  for (F* TSelectForm::*field : Fields) b.Field((Prefix + std::to_string(++row)).c_str(), field);
}

}  // namespace

// The handlers and components are published under the names a dialog description refers to. The
// row controls must come out as prefix plus row number, because RowControl looks them up by
// exactly that name.
KV_IMPLEMENT_CLASS(TSelectForm) {
  b.Method<&TSelectForm::FormCreate>("FormCreate");
  b.Method<&TSelectForm::FormShow>("FormShow");
  b.Method<&TSelectForm::BBtnOKClick>("BBtnOKClick");
  b.Method<&TSelectForm::ToolButton1Click>("ToolButton1Click");
  b.Method<&TSelectForm::zd1Change>("zd1Change");
  b.Method<&TSelectForm::zd2Change>("zd2Change");
  b.Method<&TSelectForm::zd3Change>("zd3Change");
  b.Method<&TSelectForm::zd4Change>("zd4Change");
  b.Method<&TSelectForm::zd5Change>("zd5Change");
  b.Method<&TSelectForm::zd6Change>("zd6Change");
  b.Method<&TSelectForm::zd7Change>("zd7Change");
  b.Method<&TSelectForm::zd8Change>("zd8Change");
  b.Method<&TSelectForm::zd9Change>("zd9Change");
  b.Method<&TSelectForm::zd10Change>("zd10Change");

  b.Field("PanelMiddle", &TSelectForm::PanelMiddle);
  b.Field("ToolButton1", &TSelectForm::ToolButton1);
  // Each list has to stay in the order 1 to 10; two swapped entries would bind a row's box to the
  // member of another row.
  RegisterRow(b, "zd", {&TSelectForm::zd1, &TSelectForm::zd2, &TSelectForm::zd3, &TSelectForm::zd4, &TSelectForm::zd5,
                        &TSelectForm::zd6, &TSelectForm::zd7, &TSelectForm::zd8, &TSelectForm::zd9,
                        &TSelectForm::zd10});
  RegisterRow(b, "tj", {&TSelectForm::tj1, &TSelectForm::tj2, &TSelectForm::tj3, &TSelectForm::tj4, &TSelectForm::tj5,
                        &TSelectForm::tj6, &TSelectForm::tj7, &TSelectForm::tj8, &TSelectForm::tj9,
                        &TSelectForm::tj10});
  RegisterRow(b, "Edit", {&TSelectForm::Edit1, &TSelectForm::Edit2, &TSelectForm::Edit3, &TSelectForm::Edit4,
                          &TSelectForm::Edit5, &TSelectForm::Edit6, &TSelectForm::Edit7, &TSelectForm::Edit8,
                          &TSelectForm::Edit9, &TSelectForm::Edit10});
  RegisterRow(b, "cEdit", {&TSelectForm::cEdit1, &TSelectForm::cEdit2, &TSelectForm::cEdit3, &TSelectForm::cEdit4,
                           &TSelectForm::cEdit5, &TSelectForm::cEdit6, &TSelectForm::cEdit7, &TSelectForm::cEdit8,
                           &TSelectForm::cEdit9, &TSelectForm::cEdit10});
  RegisterRow(b, "dEdit", {&TSelectForm::dEdit1, &TSelectForm::dEdit2, &TSelectForm::dEdit3, &TSelectForm::dEdit4,
                           &TSelectForm::dEdit5, &TSelectForm::dEdit6, &TSelectForm::dEdit7, &TSelectForm::dEdit8,
                           &TSelectForm::dEdit9, &TSelectForm::dEdit10});
}

namespace {

// One stored row n takes three keys, for example FieldName2, FieldTJ2 and FieldValue2, and iCount
// holds the number of rows. Renaming any of them makes selections already stored unreadable.
constexpr const char* kSection = "LastSelect";
constexpr const char* kCount = "iCount";
constexpr const char* kFieldName = "FieldName";
constexpr const char* kFieldTJ = "FieldTJ";
constexpr const char* kFieldValue = "FieldValue";

// Outer height of a fresh dialog, and what each further row adds.
constexpr int kFreshHeight = 150;
// Nine rows added with ToolButton1 bring a fresh dialog to 150 + 9 * 30 = 420 pixels.
constexpr int kRowHeight = 30;

// The operators: caption and code, in list order.
struct TOperator {
  const char* Caption;
  // The code, not the caption or the list position, is the value of the operator box and what is
  // stored under FieldTJ.
  const char* Code;
};
// Codes 0 and 1 mean the same here and in kOrderOperators. "等于" has to stay first in both lists,
// since SetupRow selects it by position.
constexpr TOperator kTextOperators[] = {{"等于", "0"}, {"不等于", "1"}, {"开头是", "2"},
                                        {"结尾是", "3"}, {"包含", "4"},   {"不包含", "5"}};
constexpr TOperator kOrderOperators[] = {{"等于", "0"}, {"不等于", "1"}, {"大于", "6"}, {"小于", "7"}};

// The highest n of the keys "FieldName"n of the section, so that a damaged
// count cannot make the restore walk through numbers no key has.
int HighestStoredEntry(const TkvIniFile& Ini) {
  // With the keys FieldName1, FieldName3 and FieldNameX the result is 3: gaps do not matter and a
  // suffix that is no number is passed over. Without a usable key it is 0, which makes
  // RestoreSelection stop.
  TStringList keys;
  Ini.ReadSection(kSection, &keys);
  const std::size_t prefix = std::string_view(kFieldName).size();
  int highest = 0;
  for (int i = 0; i < keys.Count(); ++i) {
    const std::string key = keys.Get(i);
    int n = 0;
    if (key.size() > prefix && SameText(key.substr(0, prefix), kFieldName) && TryStrToInt(key.substr(prefix), n))
      highest = std::max(highest, n);
  }
  return highest;
}

}  // namespace

TSelectForm::TSelectForm(TComponent* AOwner) : TBaseDialogForm(AOwner) {}

// --- creation and rows --------------------------------------------------------------------

void TSelectForm::FormCreate(TObject* Sender) {
  // The base step comes first, then this dialog's own starting state, which RestoreSelection and
  // ToolButton1Click later build on.
  TBaseDialogForm::FormCreate(Sender);
  PanelHead->Hide();
  RowCount = 1;
  SetHeight(kFreshHeight);
}

// Each field box has its own handler with the row number fixed in it, so Sender is not needed and
// a caller may call zd1Change directly with any argument.
void TSelectForm::zd1Change(TObject*) { SetupRow("1"); }
void TSelectForm::zd2Change(TObject*) { SetupRow("2"); }
void TSelectForm::zd3Change(TObject*) { SetupRow("3"); }
void TSelectForm::zd4Change(TObject*) { SetupRow("4"); }
void TSelectForm::zd5Change(TObject*) { SetupRow("5"); }
void TSelectForm::zd6Change(TObject*) { SetupRow("6"); }
void TSelectForm::zd7Change(TObject*) { SetupRow("7"); }
void TSelectForm::zd8Change(TObject*) { SetupRow("8"); }
void TSelectForm::zd9Change(TObject*) { SetupRow("9"); }
void TSelectForm::zd10Change(TObject*) { SetupRow("10"); }

void TSelectForm::SetupRow(const std::string& ARow) {
  // Text that is no number becomes row 0, for which no controls exist, so the check below ends the
  // call before anything is changed.
  const int row = StrToIntDef(ARow, 0);
  auto* field = RowControl<TkvComboBoxValue>("zd", row);
  auto* op = RowControl<TkvComboBoxValue>("tj", row);
  auto* text = RowControl<TEdit>("Edit", row);
  auto* number = RowControl<TCurrencyEdit>("cEdit", row);
  auto* date = RowControl<TkvfDateTimePicker>("dEdit", row);
  if (field == nullptr || op == nullptr || text == nullptr || number == nullptr || date == nullptr) return;

  const auto entry = static_cast<std::size_t>(field->ItemIndex());
  // The test for a negative ItemIndex comes first because -1 turns into a huge unsigned number in
  // entry. With three kinds, entry 2 reads FieldKinds[2], while entry 3 or no entry falls back to
  // text.
  const std::string kind = field->ItemIndex() >= 0 && entry < FieldKinds.size() ? FieldKinds[entry] : "string";
  op->Clear();
  op->AddItemValue("", "99");
  if (kind == "string")
    for (const TOperator& o : kTextOperators) op->AddItemValue(o.Caption, o.Code);
  else
    for (const TOperator& o : kOrderOperators) op->AddItemValue(o.Caption, o.Code);
  // Index 0 is the blank entry added above, so index 1 is "等于" for every kind.
  op->SetItemIndex(1);

  // Exactly one of the three editors ends up visible. RestoreSelection and StoreSelection rely on
  // this, as they tell the kind of a row by its visible editor.
  text->SetVisible(kind == "string");
  number->SetVisible(kind == "number");
  // Every kind other than "string" and "number" is treated as a date.
  const bool isDate = kind != "string" && kind != "number";
  date->SetVisible(isDate);
  if (isDate) {
    // Each set-up puts the business date back, so a date entered before is lost when the field
    // changes; the contents of the text and number editors are not touched.
    date->SetDateTime(GetSettlementDate());
    date->SetShowCheckbox(true);
    date->SetChecked(true);
  }
}

// Always shows the text editor, whatever the kind, so SetupRow has to run afterwards to swap in
// the right one.
void TSelectForm::ShowRowBoxes(int Row) {
  for (const char* prefix : {"zd", "tj", "Edit"})
    if (auto* control = RowControl<TControl>(prefix, Row)) control->Show();
}

void TSelectForm::GrowByRow() {
  // Half of the added height goes above the old position: top 300 and height 150 become 285 and
  // 180, and the middle stays at 375.
  SetHeight(Height() + kRowHeight);
  SetTop(Top() - kRowHeight / 2);
}

void TSelectForm::ToolButton1Click(TObject*) {
  if (RowCount >= MaxRows) return;
  // Raised first, because the steps below address the new row through RowCount.
  ++RowCount;
  ShowRowBoxes(RowCount);
  SetupRow(IntToStr(RowCount));
  GrowByRow();
  // The new row is what the user fills next; the button may be disabled now.
  if (auto* field = RowControl<TkvComboBoxValue>("zd", RowCount); field->CanFocus()) field->SetFocus();
  if (RowCount >= MaxRows) ToolButton1->SetEnabled(false);
}

// --- the remembered selection ----------------------------------------------------------------

void TSelectForm::FormShow(TObject* Sender) {
  // Restoring waits until the dialog is shown, since the caller fills FieldKinds and the field
  // boxes only after creation and both are needed to set up a row.
  TBaseDialogForm::FormShow(Sender);
  RestoreSelection();
}

void TSelectForm::RestoreSelection() {
  if (!FileExists(IniFilename)) return;
  const TkvIniFile ini(IniFilename);
  // A stored count of 5000 with FieldName3 as the highest key gives 3. A missing count reads as 0,
  // and zero or less restores nothing.
  const int count = std::min(ini.ReadInteger(kSection, kCount, 0), HighestStoredEntry(ini));
  if (count <= 0) return;

  // The offered names as delimited text: a name holding a blank, a comma or
  // a quote is quoted there and so never found.
  TStringList names;
  names.SetDelimiter(',');
  names.Assign(RowControl<TkvComboBoxValue>("zd", 1)->Values());
  // The commas at both ends let a whole name be searched for: in ",L_ID,D_JSRQ," the name "L_ID"
  // is found as ",L_ID,", but "ID" is not.
  const std::string offered = "," + names.DelimitedText() + ",";

  // The stored number n and the row number next advance separately, so skipped entries leave no
  // empty row: if entry 2 of 3 is no longer offered, entries 1 and 3 fill rows 1 and 2.
  int next = 1;
  for (int n = 1; n <= count; ++n) {
    const std::string entry = IntToStr(n);
    const std::string name = ini.ReadString(kSection, kFieldName + entry, "");
    if (name.empty() || offered.find("," + name + ",") == std::string::npos) continue;
    if (next > MaxRows) break;
    RowCount = next++;
    const int i = RowCount;
    ShowRowBoxes(i);
    RowControl<TkvComboBoxValue>("zd", i)->SetValue(name);
    // Must stand between the two SetValue calls: it needs the chosen field to know the kind, and
    // it empties and refills the operator box, which would discard an operator set earlier.
    SetupRow(IntToStr(i));
    RowControl<TkvComboBoxValue>("tj", i)->SetValue(ini.ReadString(kSection, kFieldTJ + entry, "0"));

    const std::string value = ini.ReadString(kSection, kFieldValue + entry, "");
    auto* text = RowControl<TEdit>("Edit", i);
    auto* number = RowControl<TCurrencyEdit>("cEdit", i);
    if (text->Visible()) {
      text->SetText(value);
    } else if (number->Visible()) {
      double v = 0;
      // A stored text that is no number gives 0 instead of an error.
      number->SetValue(TryStrToFloat(value, v) ? v : 0);
    } else {
      // An unreadable date leaves the business date the set-up gave.
      auto* date = RowControl<TkvfDateTimePicker>("dEdit", i);
      try {
        date->SetDateTime(kvStrToDateTime(value, GetSettlementDate()));
      } catch (const Exception&) {
      }
    }
    GrowByRow();
  }
  if (RowCount >= MaxRows) ToolButton1->SetEnabled(false);
}

// Only EIniFileException is swallowed; other exceptions from storing the rows leave the handler.
void TSelectForm::BBtnOKClick(TObject*) {
  if (!FileExists(IniFilename)) return;
  // A file that cannot be written (read-only, a failing disk) keeps what it
  // had: the selection is not remembered, as without a file, and the find
  // goes on. Restoring copes with a write that stopped half-way.
  try {
    StoreSelection();
  } catch (const EIniFileException&) {
  }
}

void TSelectForm::StoreSelection() {
  TkvIniFile ini(IniFilename);
  // The count goes first. If writing into an empty section stops after the name of row 2 of 5,
  // restoring takes the smaller of 5 and 2. Entries left from a longer selection are not deleted,
  // but the smaller count keeps them out.
  ini.WriteInteger(kSection, kCount, RowCount);
  for (int n = 1; n <= RowCount; ++n) {
    const std::string entry = IntToStr(n);
    ini.WriteString(kSection, kFieldName + entry, RowControl<TkvComboBoxValue>("zd", n)->Value());
    ini.WriteString(kSection, kFieldTJ + entry, RowControl<TkvComboBoxValue>("tj", n)->Value());
    std::string value;
    // Stores the content of the visible editor as text, in the form RestoreSelection reads back
    // for that kind; a date loses its time of day.
    if (auto* text = RowControl<TEdit>("Edit", n); text->Visible())
      value = text->Text();
    else if (auto* number = RowControl<TCurrencyEdit>("cEdit", n); number->Visible())
      value = FloatToStr(number->Value());
    else if (auto* date = RowControl<TkvfDateTimePicker>("dEdit", n); date->Visible())
      value = kvDateToStr(date->GetDate());
    // Written even when empty, so that a value from an earlier selection does not survive under
    // this row's number.
    ini.WriteString(kSection, kFieldValue + entry, value);
  }
}
