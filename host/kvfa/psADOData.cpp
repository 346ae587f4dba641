// TpsADOData.
#include "host/kvfa/psADOData.h"

#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"

// Keeps an index over the key fields in the recordset and finds records by it. The fields are
// stored with commas, as AddIndex gets them, and turned to semicolons for the base class's Locate.
// The index is requested when the cursor is prepared, and by SetIndexFields if the dataset is
// already open. The static GetFieldValue overloads stand apart from this and read values from a
// recordset directly.
KV_IMPLEMENT_CLASS(TpsADOData) { b.Prop("IndexFields", &TpsADOData::IndexFields, &TpsADOData::SetIndexFields); }

TpsADOData::TpsADOData(TComponent* AOwner) : TADODataSet(AOwner) {}

void TpsADOData::BuildIndex() {
  // Case-insensitive: it serves exact and case-insensitive locates alike.
  if (!FIndexFields.empty() && Recordset()) Recordset()->AddIndex(FIndexFields, true);
}

void TpsADOData::SetIndexFields(const std::string& Value) {
  std::string fields = StringReplace(Trim(Value), ";", ",", rfReplaceAll);
  // Runs before the fields are stored, so an exception here leaves the old ones in force. An empty
  // value just forgets the names; an index already built is not removed here.
  if (Active() && !fields.empty()) Recordset()->AddIndex(fields, true);
  FIndexFields = fields;
}

void TpsADOData::SetRecordset(TRecordsetPtr Value) { TCustomADODataSet::SetRecordset(std::move(Value)); }

void TpsADOData::PrepareCursor() {
  // The base class goes first, so the index is built on a cursor that is already prepared.
  TCustomADODataSet::PrepareCursor();
  BuildIndex();
}

bool TpsADOData::Locate(const Variant& KeyValue, TSearchKind SearchKind) {
  CheckActive();
  if (FIndexFields.empty()) DatabaseError("No index fields are set");
  TLocateOptions options;
  if (SearchKind == skCaseInsensitive) options.Include(loCaseInsensitive);
  // Replaces the whole set: a partial search also ignores case.
  if (SearchKind == skPartialKey) options = TLocateOptions{loCaseInsensitive, loPartialKey};
  return TDataSet::Locate(StringReplace(FIndexFields, ",", ";", rfReplaceAll), KeyValue, options);
}

Variant TpsADOData::GetFieldValue(const TRecordset* Recordset, int Column) {
  if (Recordset == nullptr || Column < 0 || Column >= Recordset->ColumnCount()) return Variant();
  if (Recordset->Bof() || Recordset->Eof() || Recordset->AbsolutePosition() < 1) return Variant();
  return Recordset->Value(Column);
}

Variant TpsADOData::GetFieldValue(const TRecordset* Recordset, std::string_view FieldName) {
  if (Recordset == nullptr) return Variant();
  // An unknown name gives a negative column, which the other overload answers with Empty.
  return GetFieldValue(Recordset, Recordset->FindColumn(FieldName));
}

Variant TpsADOData::GetFieldValue(const TField* Field) {
  if (Field == nullptr) return Variant();
  auto* ado = dynamic_cast<const TCustomADODataSet*>(Field->DataSet());
  // Without an open ADO dataset that has records there is no row to read, so the field's own value
  // is the answer.
  if (ado == nullptr || !ado->Active() || ado->IsEmpty()) return Field->Value();
  TRecordsetPtr rs = ado->Recordset();
  int column = rs->FindColumn(Field->FieldName());
  if (column < 0) return Field->Value();
  // The field reads the record a grid is painting when one is set; so does this.
  if (ado->DisplayRecNo() > 0) return rs->ValueAt(ado->DisplayRecNo(), column);
  return GetFieldValue(rs.get(), column);
}
