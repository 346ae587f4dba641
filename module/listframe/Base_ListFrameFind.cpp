// The list frame's find command (see Base_ListFrame.h): the grid's columns
// offered to the filter-condition dialog with their kinds, the dialog's rows
// read back by control name, and the walk from the last record to the first
// that deletes every record failing a row. Nothing goes to the server: the
// owner's dataset is a client-side copy that the next reload replaces.
#include <memory>
#include <string_view>
#include <vector>

#include "host/kvfa/WaitForm.h"
#include "host/kvlib/kvComboBox.h"
#include "host/kvlib/kvDateTimePicker.h"
#include "module/listframe/BaseListFrame_Select.h"
#include "module/listframe/Base_ListFrame.h"
#include "platform/actions/Action.h"
#include "platform/base/ScopeGuard.h"
#include "platform/base/SysUtils.h"
#include "platform/controls/CurrencyEdit.h"
#include "platform/controls/Edit.h"
#include "platform/data/DataSet.h"
#include "platform/grid/DBGridEh.h"
#include "platform/rtl/StringList.h"

namespace {

constexpr const char* kFiltering = "正在努力为您筛选数据，请稍候...";
constexpr const char* kFiltered = "筛选数据成功";

constexpr const char* kString = "string";
constexpr const char* kNumber = "number";
constexpr const char* kDate = "date";

// The kind a column's field is offered with: numbers shown through a pick
// list are compared by their captions, so they count as text.
const char* FieldKind(const TField* Field, const TColumnEh* Column) {
  switch (Field->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
    case ftFloat:
    case ftBCD:
    case ftFMTBcd:
      return Column->PickList()->Count() > 0 ? kString : kNumber;
    case ftDate:
    case ftTime:
    case ftDateTime:
      return kDate;
    default:
      return kString;
  }
}

std::string_view Trimmed(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

std::string WithoutDashes(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != '-') out.push_back(c);
  return out;
}

bool GreaterOrLess(std::string_view V, std::string_view T, bool Greater) {
  double v = 0, t = 0;
  if (!TryStrToFloat(T, t) || !TryStrToFloat(V, v)) return false;
  return Greater ? t > v : t < v;
}

bool Match(std::string_view V, std::string_view T, int Op) {
  switch (Op) {
    case 0: return T == V;
    case 1: return T != V;
    case 2: return !V.empty() && T.starts_with(V);
    case 3: return T.ends_with(V);
    case 4: return !V.empty() && T.find(V) != std::string_view::npos;
    case 5: return V.empty() || T.find(V) == std::string_view::npos;
    case 6: return GreaterOrLess(V, T, true);
    case 7: return GreaterOrLess(V, T, false);
    default: return true;
  }
}

// One row of the dialog as the walk tests it: read from the controls once,
// since they cannot change while the records are walked.
struct TFindCondition {
  TField* Field = nullptr;
  std::string Value;
  std::string Op;
  bool IsDate = false;
  // A coded column: the record's code must be one of Codes.
  bool Coded = false;
  std::vector<std::string> Codes;

  bool Holds() const {
    const std::string text = Field != nullptr ? Field->AsString() : std::string();
    if (!Coded) return TBaseListFrame::MatchCondition(Value, text, Op, IsDate);
    for (const std::string& code : Codes)
      if (code == text) return true;
    return false;
  }
};

// "0;1;" gives "0" and "1": whole codes, so that "1" is not found in "11".
std::vector<std::string> SplitCodes(const std::string& Codes) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < Codes.size(); ++i)
    if (Codes[i] == ';') {
      out.push_back(Codes.substr(start, i - start));
      start = i + 1;
    }
  return out;
}

bool RecordHolds(const std::vector<TFindCondition>& Conditions) {
  for (const TFindCondition& c : Conditions)
    if (!c.Holds()) return false;
  return true;
}

// The rows 1 … RowCount of a confirmed dialog. Offered[f] is the grid
// column of field entry f; a row whose box holds no entry sets no condition.
std::vector<TFindCondition> ReadConditions(const TSelectForm& Dialog, const std::vector<int>& Offered,
                                           TDBGridEh* Grid, TDataSet* D) {
  std::vector<TFindCondition> conditions;
  for (int r = 1; r <= Dialog.RowCount; ++r) {
    const int f = Dialog.RowControl<TkvComboBoxValue>("zd", r)->ItemIndex();
    if (f < 0 || f >= static_cast<int>(Offered.size()) || Offered[static_cast<std::size_t>(f)] < 0) continue;
    const TColumnEh* column = Grid->Columns()->Items(Offered[static_cast<std::size_t>(f)]);
    const std::string& kind = Dialog.FieldKinds[static_cast<std::size_t>(f)];
    TFindCondition c;
    c.Field = D->FindField(column->FieldName());
    c.Op = Dialog.RowControl<TkvComboBoxValue>("tj", r)->Value();
    c.IsDate = kind != kString && kind != kNumber;
    const std::string text = Dialog.RowControl<TEdit>("Edit", r)->Text();
    if (kind == kString) {
      c.Value = text;
    } else if (kind == kNumber) {
      // The number the editor holds, in the general format: its shown text
      // ("1,234.00") would never equal a field's "1234" nor read as a number.
      c.Value = FloatToStr(Dialog.RowControl<TCurrencyEdit>("cEdit", r)->Value());
    } else {
      auto* date = Dialog.RowControl<TkvfDateTimePicker>("dEdit", r);
      if (date->Checked()) c.Value = DateToStr(date->GetDate());
    }
    if (column->PickList()->Count() > 0) {
      c.Coded = true;
      c.Codes = SplitCodes(TBaseListFrame::MatchPickListKeys(column, text, c.Op));
    }
    conditions.push_back(std::move(c));
  }
  return conditions;
}

// Deletes every record of D that fails a condition, from the last record to
// the first. A delete leaves D on the following record or on the new last
// one; the walk ends at the beginning, on the first record left.
void FilterRecords(TDataSet* D, const std::vector<TFindCondition>& Conditions) {
  bool finished = false;
  TScopeGuard closeAfterError([&finished] {
    if (!finished) CloseWaitForm();
  });
  D->Last();
  {
    D->DisableControls();
    TScopeGuard enableControls([D] { D->EnableControls(); });
    ShowWaitForm(kFiltering);
    while (!D->Bof()) {
      if (RecordHolds(Conditions)) {
        D->Prior();
        continue;
      }
      const bool last = D->RecNo() == D->RecordCount();
      D->Delete();
      // The following record was tested and kept already: on to the one before.
      if (!last) D->Prior();
    }
    finished = true;
  }
  ShowWaitForm(kFiltered);
  CloseWaitForm();
}

}  // namespace

bool TBaseListFrame::MatchCondition(const std::string& Value, const std::string& Text, const std::string& Op,
                                    bool IsDate) {
  const int op = StrToIntDef(Op, 99);
  std::string_view v = Trimmed(Value), t = Trimmed(Text);
  if (!IsDate) return Match(v, t, op);
  const std::string value = WithoutDashes(v), text = WithoutDashes(t);
  return Match(value, text, op);
}

std::string TBaseListFrame::MatchPickListKeys(const TColumnEh* Column, const std::string& Value,
                                              const std::string& Op) {
  std::string codes;
  if (Column == nullptr) return codes;
  const TStrings* captions = Column->PickList();
  const TStrings* keys = Column->KeyList();
  for (int k = 0; k < captions->Count() && k < keys->Count(); ++k)
    if (MatchCondition(Value, captions->Get(k), Op, false)) codes += keys->Get(k) + ";";
  return codes;
}

void TBaseListFrame::acFindExecute(TObject*) {
  TDataSet* D = dsData->DataSet();
  TDBGridColumnsEh* columns = DBGridEh1->Columns();
  if (!HasRecords() || columns->Count() == 0) return;

  std::unique_ptr<TSelectForm, TObjectDeleter> dialog(New<TSelectForm>(nullptr));
  std::vector<int> offered(static_cast<std::size_t>(columns->Count()) + 1, -1);
  dialog->FieldKinds.assign(offered.size(), std::string());
  std::size_t k = 0;
  for (int i = 0; i < columns->Count(); ++i) {
    const TColumnEh* column = columns->Items(i);
    const TField* field = D->FindField(column->FieldName());
    if (!column->Visible() || column->Checkboxes() || field == nullptr) continue;
    offered[k] = i;
    dialog->FieldKinds[k] = FieldKind(field, column);
    ++k;
    for (int r = 1; r <= TSelectForm::MaxRows; ++r)
      dialog->RowControl<TkvComboBoxValue>("zd", r)->AddItemValue(column->Title()->Caption(), column->FieldName());
  }
  for (int r = 1; r <= TSelectForm::MaxRows; ++r) dialog->RowControl<TkvComboBoxValue>("zd", r)->SetItemIndex(0);
  dialog->zd1Change(dialog.get());
  if (dialog->ShowModal() != mrOk) return;

  FilterRecords(D, ReadConditions(*dialog, offered, DBGridEh1, D));
}

// --- enabling -------------------------------------------------------------------------------------

bool TBaseListFrame::FindEnabled() const { return acFind != nullptr && acFind->OnExecute().Assigned(); }

void TBaseListFrame::SetFindEnabled(bool Value) {
  if (acFind == nullptr || Value == FindEnabled()) return;
  acFind->SetOnExecute(Value ? TNotifyEvent::Bind<&TBaseListFrame::acFindExecute>(this) : TNotifyEvent());
}

void TBaseListFrame::acFindUpdate(TObject*) { acFind->SetEnabled(HasRecords() && acFind->OnExecute().Assigned()); }
