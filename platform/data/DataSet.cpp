// TDataSet, TDataLink and TDataSource (see DataSet.h).
#include "platform/data/DataSet.h"

#include <algorithm>

#include "platform/base/Exceptions.h"
#include "platform/data/DataText.h"
#include "platform/data/RecordStore.h"
#include "platform/rtl/Rtti.h"

namespace {

const char* const kDataSetClosed = "Cannot perform this operation on a closed dataset";
const char* const kDataSetEmpty = "Cannot perform this operation on an empty dataset";

template <class T>
bool contains(const std::vector<T*>& v, const T* p) {
  return std::find(v.begin(), v.end(), p) != v.end();
}

template <class T>
void erase(std::vector<T*>& v, const T* p) {
  v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

std::vector<std::string> splitNames(std::string_view names) {
  std::vector<std::string> out;
  while (true) {
    std::size_t semi = names.find(';');
    std::string_view n = kvdata::TrimBlanks(names.substr(0, semi));
    if (!n.empty()) out.emplace_back(n);
    if (semi == std::string_view::npos) break;
    names = names.substr(semi + 1);
  }
  return out;
}

}  // namespace

const char* FieldTypeName(TFieldType type) {
  static const char* const names[] = {
      "ftUnknown",    "ftString",       "ftSmallint",    "ftInteger",   "ftWord",       "ftBoolean",
      "ftFloat",      "ftCurrency",     "ftBCD",         "ftDate",      "ftTime",       "ftDateTime",
      "ftBytes",      "ftVarBytes",     "ftAutoInc",     "ftBlob",      "ftMemo",       "ftGraphic",
      "ftFmtMemo",    "ftParadoxOle",   "ftDBaseOle",    "ftTypedBinary", "ftCursor",   "ftFixedChar",
      "ftWideString", "ftLargeint",     "ftADT",         "ftArray",     "ftReference",  "ftDataSet",
      "ftOraBlob",    "ftOraClob",      "ftVariant",     "ftInterface", "ftIDispatch",  "ftGuid",
      "ftTimeStamp",  "ftFMTBcd",       "ftFixedWideChar", "ftWideMemo", "ftOraTimeStamp", "ftOraInterval",
      "ftLongWord",   "ftShortint",     "ftByte",        "ftExtended",  "ftConnection", "ftParams",
      "ftStream",     "ftTimeStampOffset", "ftObject",   "ftSingle"};
  int i = static_cast<int>(type);
  return (i >= 0 && i < static_cast<int>(sizeof(names) / sizeof(names[0]))) ? names[i] : "ftUnknown";
}

const TTypeInfo* TypeInfoOf(TDataSetState*) {
  static const auto t = MakeEnumTypeInfo(
      "TDataSetState", {"dsInactive", "dsBrowse", "dsEdit", "dsInsert", "dsSetKey", "dsCalcFields", "dsFilter",
                        "dsNewValue", "dsOldValue", "dsCurValue", "dsBlockRead", "dsInternalCalc", "dsOpening"});
  return t.get();
}

// --- TDataSet: opening --------------------------------------------------------------

KV_IMPLEMENT_CLASS(TDataSet) {
  b.Prop("Active", &TDataSet::Active, &TDataSet::SetActive);
  b.Prop("Filter", &TDataSet::Filter, &TDataSet::SetFilter);
  b.Prop("Filtered", &TDataSet::Filtered, &TDataSet::SetFiltered);
  b.Prop("AfterOpen", &TDataSet::AfterOpen, &TDataSet::SetAfterOpen);
  b.Prop("BeforeClose", &TDataSet::BeforeClose, &TDataSet::SetBeforeClose);
  b.Prop("AfterClose", &TDataSet::AfterClose, &TDataSet::SetAfterClose);
  b.Prop("BeforeScroll", &TDataSet::BeforeScroll, &TDataSet::SetBeforeScroll);
  b.Prop("AfterScroll", &TDataSet::AfterScroll, &TDataSet::SetAfterScroll);
  b.Prop("BeforeDelete", &TDataSet::BeforeDelete, &TDataSet::SetBeforeDelete);
  b.Prop("AfterDelete", &TDataSet::AfterDelete, &TDataSet::SetAfterDelete);
}

TDataSet::TDataSet(TComponent* AOwner)
    : TComponent(AOwner), FFields(std::make_unique<TFields>()), FFieldDefs(std::make_unique<TFieldDefs>()) {}

TDataSet::~TDataSet() {
  Destroying();
  // No events while going: the owner may be half destroyed already.
  DestroyFields();
  FState = dsInactive;
  std::vector<TDataSource*> sources = FDataSources;
  FDataSources.clear();
  for (TDataSource* ds : sources) {
    ds->FDataSet = nullptr;
    ds->UpdateLinks();
  }
}

void TDataSet::DatabaseError(const std::string& message) const {
  throw EDatabaseError(Name().empty() ? message : Name() + ": " + message);
}

void TDataSet::CheckActive() const {
  if (!Active()) DatabaseError(kDataSetClosed);
}

void TDataSet::SetActive(bool value) {
  if (ComponentState().Contains(csLoading)) {
    FStreamedActive = value;  // opened once the whole description is read
    return;
  }
  if (value == Active()) return;
  if (value)
    Open();
  else
    Close();
}

void TDataSet::Loaded() {
  TComponent::Loaded();
  if (FStreamedActive) {
    FStreamedActive = false;
    SetActive(true);
  }
}

void TDataSet::Open() {
  if (Active()) return;
  if (!FRecordset) DatabaseError("Cannot open the dataset: no recordset is bound to it");
  ClearDisplay();
  CreateFields();
  try {
    PrepareCursor();
    if (FFiltered) FRecordset->SetFilter(FFilter);
  } catch (...) {
    DestroyFields();
    throw;
  }
  FRecordset->MoveFirst();
  FBof = true;
  FEof = FRecordset->RecordCount() == 0;
  SetState(dsBrowse);
  Fire(FAfterOpen);
}

void TDataSet::Close() {
  if (!Active()) return;
  Fire(FBeforeClose);
  ClearDisplay();
  DestroyFields();
  FBof = FEof = true;
  SetState(dsInactive);
  Fire(FAfterClose);
}

void TDataSet::SetState(TDataSetState state) {
  if (FState == state) return;
  FState = state;
  DataEvent(deUpdateState);
}

TFieldType TDataSet::FieldTypeOf(const TColumnDef& c) const {
  switch (c.Type) {
    case adTinyInt:
    case adSmallInt: return ftSmallint;
    case adUnsignedTinyInt:
    case adUnsignedSmallInt: return ftWord;
    case adInteger: return c.AutoIncrement ? ftAutoInc : ftInteger;
    case adUnsignedInt:  // values above 2^31 do not fit an integer field
    case adBigInt:
    case adUnsignedBigInt: return ftLargeint;
    case adSingle:
    case adDouble: return ftFloat;
    case adCurrency: return ftBCD;
    case adBoolean: return ftBoolean;
    case adDBDate: return ftDate;
    case adDBTime: return ftTime;
    case adDate:
    case adDBTimeStamp: return ftDateTime;
    case adChar: return ftFixedChar;
    case adVarChar: return ftString;
    case adWChar: return ftFixedWideChar;
    case adBSTR:
    case adVarWChar: return ftWideString;
    case adLongVarChar: return ftMemo;
    case adLongVarWChar: return ftWideMemo;
    case adBinary: return ftBytes;
    case adVarBinary: return ftVarBytes;
    case adLongVarBinary: return ftBlob;
    case adGUID: return ftGuid;
    case adVariant: return ftVariant;
    case adDecimal:
    case adNumeric:
    case adVarNumeric:
      // Whole numbers of fewer than ten digits are integers, whatever else is set.
      return (c.NumericScale == 0 && c.Precision > 0 && c.Precision < 10) ? ftInteger : ftBCD;
    default: return ftUnknown;
  }
}

int TDataSet::FieldSizeOf(const TColumnDef& c, TFieldType type) const {
  switch (type) {
    case ftBCD:
    case ftFMTBcd: return c.Type == adCurrency ? 4 : (c.NumericScale < 0 ? 4 : c.NumericScale);
    case ftGuid: return 38;
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar:
    case ftBytes:
    case ftVarBytes: return c.DefinedSize;
    default: return 0;
  }
}

void TDataSet::CreateFields() {
  DestroyFields();
  FFieldDefs->Clear();
  const auto& cols = FRecordset->Columns();
  for (std::size_t i = 0; i < cols.size(); ++i) {
    const TColumnDef& c = cols[i];
    TFieldDef d;
    d.Name = c.Name;
    d.DataType = FieldTypeOf(c);
    d.Size = FieldSizeOf(c, d.DataType);
    d.Precision = c.Precision;
    d.NumericScale = c.NumericScale;
    d.FieldNo = static_cast<int>(i + 1);
    // Row identifiers are the provider's, never the user's: hidden like hidden columns.
    if (c.Hidden || c.RowId) d.Attributes.Include(faHiddenCol);
    if (!c.Nullable) d.Attributes.Include(faRequired);
    if (c.Type == adChar || c.Type == adWChar || c.Type == adBinary) d.Attributes.Include(faFixed);
    TFieldDef& def = FFieldDefs->Add(std::move(d));
    if (def.Attributes.Contains(faHiddenCol)) continue;
    TComponent* made = DefaultFieldClass(def.DataType)->Create(this);
    TField* f = dynamic_cast<TField*>(made);
    if (!f) {
      delete made;
      continue;
    }
    f->FDataSet = this;
    f->FFieldName = def.Name;
    f->FDataType = def.DataType;
    f->FSize = def.Size;
    f->FFieldNo = def.FieldNo;
    f->FColumn = static_cast<int>(i);
    f->FRequired = def.Required();
    FFields->FItems.push_back(f);
  }
}

void TDataSet::DestroyFields() {
  std::vector<TField*> fields = std::move(FFields->FItems);
  FFields->FItems.clear();
  for (TField* f : fields) {
    f->FDataSet = nullptr;
    delete f;
  }
}

// --- structure ----------------------------------------------------------------------

TField* TDataSet::FindField(std::string_view name) const { return FFields->FindField(name); }

TField* TDataSet::FieldByName(std::string_view name) const {
  TField* f = FindField(name);
  if (!f) DatabaseError("Field '" + std::string(name) + "' not found");
  return f;
}

Variant TDataSet::FieldValue(const TField* field) const {
  if (!Active() || field->FColumn < 0) return Variant::Null();
  std::int64_t row = FDisplayRow >= 0 ? FDisplayRow : FRecordset->CurrentRow();
  if (row < 0) return Variant::Null();
  return FRecordset->Store().Value(field->FColumn, static_cast<std::uint32_t>(row));
}

// --- navigation -------------------------------------------------------------------

int TDataSet::SettlePosition() {
  TRecordset& rs = *FRecordset;
  if (rs.RecordCount() == 0) return 0;
  int p = rs.AbsolutePosition();
  if (p > 0) return p;
  if (p == adPosUnknown) {  // deleted through another view: its follower, or the new last
    rs.MoveNext();
    if (rs.Eof()) rs.MoveLast();
  } else {
    rs.MoveFirst();
  }
  return rs.AbsolutePosition();
}

void TDataSet::First() {
  CheckActive();
  ClearDisplay();
  Fire(FBeforeScroll);
  int from = SettlePosition();
  FRecordset->MoveFirst();
  FBof = true;
  FEof = FRecordset->RecordCount() == 0;
  DataEvent(deDataSetScroll, from > 0 ? 1 - from : 0);
  Fire(FAfterScroll);
}

void TDataSet::Last() {
  CheckActive();
  ClearDisplay();
  Fire(FBeforeScroll);
  int from = SettlePosition();
  FRecordset->MoveLast();
  FEof = true;
  FBof = FRecordset->RecordCount() == 0;
  DataEvent(deDataSetScroll, from > 0 ? FRecordset->RecordCount() - from : 0);
  Fire(FAfterScroll);
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }

int TDataSet::MoveBy(int distance) {
  CheckActive();
  ClearDisplay();
  Fire(FBeforeScroll);
  int moved = 0;
  if ((distance > 0 && !FEof) || (distance < 0 && !FBof)) {
    int from = SettlePosition();
    int n = FRecordset->RecordCount();
    if (n == 0) {
      FBof = FEof = true;
    } else {
      FBof = FEof = false;
      long long to = static_cast<long long>(from) + distance;
      if (to > n) {
        to = n;
        FEof = true;
      } else if (to < 1) {
        to = 1;
        FBof = true;
      }
      FRecordset->SetAbsolutePosition(static_cast<int>(to));
      moved = static_cast<int>(to - from);
      if (moved != 0) DataEvent(deDataSetScroll, moved);
    }
  }
  Fire(FAfterScroll);
  return moved;
}

bool TDataSet::Bof() const { return Active() ? FBof : true; }
bool TDataSet::Eof() const { return Active() ? FEof : true; }
bool TDataSet::IsEmpty() const { return !Active() || FRecordset->RecordCount() == 0; }

int TDataSet::RecordCount() const {
  CheckActive();
  return FRecordset->RecordCount();
}

int TDataSet::RecNo() const {
  if (!Active()) return -1;
  // While a control paints a row, the record number is that row's, as the
  // fields read it.
  if (FDisplayRecNo > 0) return FDisplayRecNo;
  return CursorRecNo();
}

int TDataSet::CursorRecNo() const {
  if (!Active()) return -1;
  int p = FRecordset->AbsolutePosition();
  return p > 0 ? p : -1;
}

void TDataSet::SetRecNo(int value) {
  CheckActive();
  if (value < 1 || value > FRecordset->RecordCount()) return;
  if (value == CursorRecNo()) {
    ClearDisplay();
    return;
  }
  ClearDisplay();
  Fire(FBeforeScroll);
  int from = SettlePosition();
  FRecordset->SetAbsolutePosition(value);
  FBof = FEof = false;
  DataEvent(deDataSetScroll, value - from);
  Fire(FAfterScroll);
}

// --- locate -------------------------------------------------------------------------

std::vector<int> TDataSet::KeyColumns(std::string_view keyFields) const {
  // A run of locates names the same fields again and again (a selection checked key by key).
  const std::uint64_t rows = FRecordset->Store().Serial();
  if (rows == FKeyRows && keyFields == FKeyFields) return FKeyColumns;
  std::vector<int> cols;
  for (const std::string& name : splitNames(keyFields)) {
    int c = FRecordset->FindColumn(name);
    if (c < 0) DatabaseError("Field '" + name + "' not found");
    cols.push_back(c);
  }
  if (cols.empty()) DatabaseError("No key fields given");
  FKeyRows = rows;
  FKeyFields.assign(keyFields);
  FKeyColumns = cols;
  return cols;
}

std::vector<Variant> TDataSet::KeyList(const Variant& keyValues, std::size_t count) const {
  std::vector<Variant> keys;
  if (count == 1 && !keyValues.IsArray()) {
    keys.push_back(keyValues);
    return keys;
  }
  std::size_t given = keyValues.IsArray() ? static_cast<std::size_t>(keyValues.HighBound() - keyValues.LowBound() + 1) : 1;
  if (given != count)
    DatabaseError("Locate needs " + std::to_string(count) + " key values, got " + std::to_string(given));
  for (int i = keyValues.LowBound(); i <= keyValues.HighBound(); ++i) keys.push_back(keyValues[i]);
  return keys;
}

bool TDataSet::Locate(std::string_view keyFields, const Variant& keyValues, TLocateOptions options) {
  CheckActive();
  const std::vector<int> cols = KeyColumns(keyFields);  // a copy: scroll handlers may locate too
  std::vector<Variant> keys = KeyList(keyValues, cols.size());
  ClearDisplay();
  Fire(FBeforeScroll);
  int pos = FRecordset->LocatePosition(cols, keys, options.Contains(loCaseInsensitive),
                                       options.Contains(loPartialKey));
  if (pos == 0) return false;
  FRecordset->SetAbsolutePosition(pos);
  FBof = FEof = false;
  DataEvent(deDataSetChange);
  Fire(FAfterScroll);
  return true;
}

Variant TDataSet::Lookup(std::string_view keyFields, const Variant& keyValues, std::string_view resultFields) {
  CheckActive();
  const std::vector<int> cols = KeyColumns(keyFields);
  std::vector<Variant> keys = KeyList(keyValues, cols.size());
  std::vector<std::string> names = splitNames(resultFields);
  std::vector<TField*> fields;
  for (const std::string& n : names) fields.push_back(FieldByName(n));
  int pos = FRecordset->LocatePosition(cols, keys, false, false);
  if (pos == 0 || fields.empty()) return Variant::Null();
  if (fields.size() == 1) return ValueAt(pos, fields[0]);
  Variant out = VarArrayCreate(0, static_cast<int>(fields.size()) - 1);
  for (std::size_t i = 0; i < fields.size(); ++i) out[static_cast<int>(i)] = ValueAt(pos, fields[i]);
  return out;
}

// --- bookmarks -----------------------------------------------------------------------

TBookmark TDataSet::GetBookmark() const {
  if (!Active()) return TBookmark();
  return FRecordset->Bookmark();
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
  CheckActive();
  if (bookmark.IsEmpty()) return;
  ClearDisplay();
  Fire(FBeforeScroll);
  FRecordset->SetBookmark(bookmark);
  FBof = FEof = false;
  DataEvent(deDataSetChange);
  Fire(FAfterScroll);
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const {
  return Active() && !bookmark.IsEmpty() && FRecordset->BookmarkValid(bookmark);
}

int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
  if (a.IsEmpty() || b.IsEmpty()) return a.IsEmpty() == b.IsEmpty() ? 0 : (a.IsEmpty() ? -1 : 1);
  if (!Active()) return 0;
  switch (FRecordset->CompareBookmarks(a, b)) {
    case adCompareLessThan: return -1;
    case adCompareGreaterThan: return 1;
    case adCompareEqual: return 0;
    default: {
      // Not of these rows: order by the values themselves, as the platform falls back to.
      auto r = VarCompareValue(a, b);
      return r == TVariantRelationship::vrLessThan ? -1 : (r == TVariantRelationship::vrGreaterThan ? 1 : 0);
    }
  }
}

// --- delete and filter ---------------------------------------------------------------

void TDataSet::Delete() {
  CheckActive();
  if (FRecordset->RecordCount() == 0) DatabaseError(kDataSetEmpty);
  ClearDisplay();
  SettlePosition();
  Fire(FBeforeDelete);
  Fire(FBeforeScroll);
  FRecordset->Delete();
  FRecordset->MoveNext();  // the following record, or past the end …
  if (FRecordset->Eof() && FRecordset->RecordCount() > 0) FRecordset->MoveLast();  // … then the new last
  FBof = FEof = FRecordset->RecordCount() == 0;
  DataEvent(deDataSetChange);
  Fire(FAfterDelete);
  Fire(FAfterScroll);
}

void TDataSet::SetFilter(const std::string& value) {
  if (value == FFilter) return;
  if (Active() && FFiltered) {
    ClearDisplay();
    FRecordset->SetFilter(value);  // raises before anything changes
    FFilter = value;
    FirstOfNewView();
  } else {
    FFilter = value;
  }
}

void TDataSet::SetFiltered(bool value) {
  if (value == FFiltered) return;
  if (Active()) {
    ClearDisplay();
    FRecordset->SetFilter(value ? FFilter : std::string());
    FFiltered = value;
    FirstOfNewView();
  } else {
    FFiltered = value;
  }
}

void TDataSet::FirstOfNewView() {
  Fire(FBeforeScroll);
  FRecordset->MoveFirst();
  FBof = true;
  FEof = FRecordset->RecordCount() == 0;
  DataEvent(deDataSetChange);
  Fire(FAfterScroll);
}

void TDataSet::DataSetChanged() {
  int n = FRecordset->RecordCount();
  FBof = FEof = n == 0;
  if (n > 0) SettlePosition();
  DataEvent(deDataSetChange);
}

// --- controls -------------------------------------------------------------------------

void TDataSet::DisableControls() {
  if (FDisableCount == 0) {
    FDisableState = FState;
    FEnableEvent = deDataSetChange;
  }
  ++FDisableCount;
}

void TDataSet::EnableControls() {
  if (FDisableCount == 0) return;
  if (--FDisableCount > 0) return;
  if (FDisableState != FState) DataEvent(deUpdateState);
  if (FDisableState != dsInactive && FState != dsInactive) DataEvent(FEnableEvent);
}

void TDataSet::DataEvent(TDataEvent event, std::intptr_t info) {
  if (FDisableCount > 0) {
    if (event == deLayoutChange) FEnableEvent = deLayoutChange;  // the one refresh then re-reads the layout
    return;
  }
  std::vector<TDataSource*> sources = FDataSources;
  for (TDataSource* ds : sources)
    if (contains(FDataSources, ds)) ds->DataEvent(event, info);
}

bool TDataSet::SetDisplayRecNo(int recNo) {
  if (recNo == 0) {
    ClearDisplay();
    return true;
  }
  if (!Active()) return false;
  std::int64_t row = FRecordset->RowAtPosition(recNo);
  if (row < 0) return false;
  FDisplayRecNo = recNo;
  FDisplayRow = row;
  return true;
}

Variant TDataSet::ValueAt(int recNo, const TField* field) const {
  if (!Active() || !field || field->DataSet() != this) return Variant::Null();
  std::int64_t row = FRecordset->RowAtPosition(recNo);
  if (row < 0) return Variant::Null();
  auto* self = const_cast<TDataSet*>(this);
  int savedNo = FDisplayRecNo;
  std::int64_t savedRow = FDisplayRow;
  self->FDisplayRecNo = recNo;
  self->FDisplayRow = row;
  Variant v;
  try {
    v = field->Value();  // the field class's own conversion
  } catch (...) {
    self->FDisplayRecNo = savedNo;
    self->FDisplayRow = savedRow;
    throw;
  }
  self->FDisplayRecNo = savedNo;
  self->FDisplayRow = savedRow;
  return v;
}

// --- TDataLink -------------------------------------------------------------------------

TDataLink::TDataLink() = default;

TDataLink::~TDataLink() {
  if (FDataSource) erase(FDataSource->FLinks, this);
}

void TDataLink::SetDataSource(TDataSource* value) {
  if (value == FDataSource) return;
  if (FDataSource) erase(FDataSource->FLinks, this);
  FDataSource = value;
  if (FDataSource) FDataSource->FLinks.push_back(this);
  UpdateState();
}

TDataSet* TDataLink::DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }

void TDataLink::UpdateState() {
  bool active = FDataSource && FDataSource->Enabled() && FDataSource->DataSet() && FDataSource->DataSet()->Active();
  if (active == FActive) return;
  FActive = active;
  ActiveChanged();
}

void TDataLink::DataEvent(TDataEvent event, std::intptr_t info) {
  if (event == deUpdateState) {
    UpdateState();
    return;
  }
  if (!FActive) return;
  switch (event) {
    case deDataSetChange: DataSetChanged(); break;
    case deDataSetScroll: DataSetScrolled(static_cast<int>(info)); break;
    case deLayoutChange: LayoutChanged(); break;
    case deFieldChange:
    case deRecordChange: RecordChanged(reinterpret_cast<TField*>(info)); break;
    default: break;
  }
}

int TDataLink::RecordCount() const {
  TDataSet* ds = DataSet();
  return ds && ds->Active() ? ds->RecordCount() : 0;
}

int TDataLink::RecNo() const {
  TDataSet* ds = DataSet();
  return ds ? ds->CursorRecNo() : -1;
}

bool TDataLink::SetActiveRecNo(int recNo) {
  TDataSet* ds = DataSet();
  return ds ? ds->SetDisplayRecNo(recNo) : recNo == 0;
}

int TDataLink::ActiveRecNo() const {
  TDataSet* ds = DataSet();
  return ds ? ds->DisplayRecNo() : 0;
}

// --- TDataSource -----------------------------------------------------------------------

KV_IMPLEMENT_CLASS(TDataSource) {
  b.Prop("DataSet", &TDataSource::DataSet, &TDataSource::SetDataSet);
  b.Prop("Enabled", &TDataSource::Enabled, &TDataSource::SetEnabled);
  b.Prop("OnDataChange", &TDataSource::OnDataChange, &TDataSource::SetOnDataChange);
  b.Prop("OnStateChange", &TDataSource::OnStateChange, &TDataSource::SetOnStateChange);
}

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource() {
  Destroying();
  if (FDataSet) erase(FDataSet->FDataSources, this);
  FDataSet = nullptr;
  std::vector<TDataLink*> links = std::move(FLinks);
  FLinks.clear();
  for (TDataLink* l : links) {
    l->FDataSource = nullptr;
    l->UpdateState();
  }
}

void TDataSource::SetDataSet(TDataSet* value) {
  if (value == FDataSet) return;
  if (FDataSet) erase(FDataSet->FDataSources, this);
  FDataSet = value;
  if (FDataSet) FDataSet->FDataSources.push_back(this);
  UpdateLinks();
}

void TDataSource::SetEnabled(bool value) {
  if (value == FEnabled) return;
  FEnabled = value;
  UpdateLinks();
}

TDataSetState TDataSource::State() const { return FDataSet ? FDataSet->State() : dsInactive; }

void TDataSource::UpdateLinks() {
  std::vector<TDataLink*> links = FLinks;
  for (TDataLink* l : links)
    if (contains(FLinks, l)) l->UpdateState();
  if (FOnStateChange) FOnStateChange(this);
}

void TDataSource::DataEvent(TDataEvent event, std::intptr_t info) {
  if (event == deUpdateState) {
    UpdateLinks();
    return;
  }
  if (!FEnabled) return;
  std::vector<TDataLink*> links = FLinks;
  for (TDataLink* l : links)
    if (contains(FLinks, l)) l->DataEvent(event, info);
  if (!FOnDataChange) return;
  switch (event) {
    case deFieldChange:
    case deRecordChange: FOnDataChange(this, reinterpret_cast<TField*>(info)); break;
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange: FOnDataChange(this, nullptr); break;
    default: break;
  }
}
