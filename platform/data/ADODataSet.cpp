// The dataset bound to a recordset (see ADODataSet.h).
#include "platform/data/ADODataSet.h"

#include "platform/rtl/Rtti.h"

// Puts a recordset under the dataset and carries a sort across the time it is closed. SetRecordset
// and Clone both close, bind and open in that order. A sort set while closed waits in FPendingSort
// until PrepareCursor hands it to the bound recordset.
KV_IMPLEMENT_CLASS(TCustomADODataSet) {}

KV_IMPLEMENT_CLASS(TADODataSet) {
  b.Prop("EnableBCD", &TADODataSet::EnableBCD, &TADODataSet::SetEnableBCD);
  b.Prop("Sort", &TADODataSet::Sort, &TADODataSet::SetSort);
}

TCustomADODataSet::TCustomADODataSet(TComponent* AOwner) : TDataSet(AOwner) {}

void TCustomADODataSet::SetRecordset(TRecordsetPtr Value) {
  Close();
  BindRecordset(std::move(Value));
  if (BoundRecordset()) Open();
}

std::string TCustomADODataSet::Sort() const {
  return Active() ? BoundRecordset()->Sort() : FPendingSort;
}

void TCustomADODataSet::SetSort(const std::string& Value) {
  if (!Active()) {
    FPendingSort = Value;
    return;
  }
  BoundRecordset()->SetSort(Value);  // raises before anything changes; the current row stays
  DataSetChanged();
}

void TCustomADODataSet::Clone(TCustomADODataSet* Source, bool ReadOnly) {
  if (!Source || !Source->Recordset()) DatabaseError("Cannot clone: the source dataset has no recordset");
  // The clone is made before Close, so if it raises, this dataset stays open on its old recordset.
  TRecordsetPtr rs = Source->Recordset()->Clone(ReadOnly);
  Close();
  BindRecordset(std::move(rs));
  Open();
}

void TCustomADODataSet::PrepareCursor() {
  if (FPendingSort.empty()) return;
  // Moved out before SetSort runs: a sort that raises for an unknown field is then not tried again
  // at the next open.
  std::string sort = std::move(FPendingSort);
  FPendingSort.clear();
  BoundRecordset()->SetSort(sort);
}

TFieldType TCustomADODataSet::FieldTypeOf(const TColumnDef& Column) const {
  TFieldType t = TDataSet::FieldTypeOf(Column);
  // Without BCD, decimal columns become floats (currency columns stay BCD).
  if (t == ftBCD && !FEnableBCD && Column.Type != adCurrency) return ftFloat;
  return t;
}
