// TDataSet, TDataLink and TDataSource (see DataSet.h).
#include "platform/data/DataSet.h"

#include <algorithm>

#include "platform/base/Exceptions.h"
#include "platform/base/ScopeGuard.h"
#include "platform/data/DataText.h"
#include "platform/data/RecordStore.h"
#include "platform/rtl/Rtti.h"

namespace {

// Walks a recordset as a dataset and passes each change on to the linked controls. Opening builds
// field definitions and fields from the recordset's columns; the navigation, locate, delete and
// filter calls then move the recordset's cursor, settle FBof and FEof and only afterwards send an
// event. Events go from TDataSet::DataEvent to the data sources and from there to their links,
// which turn them into virtual calls. Fields read the cursor's row unless the display pair,
// FDisplayRecNo and FDisplayRow, names another one, so calls that move the cursor clear that pair
// first. Datasets, sources and links hold plain pointers to each other, and each destructor
// removes its own object from the others.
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

// Names are trimmed and blank ones dropped, so "A; B;;C" gives A, B and C. Without a semicolon
// substr(0, npos) takes the whole remainder, which is how the last name gets in before the loop
// ends.
std::vector<std::string> splitNames(std::string_view names) {
  std::vector<std::string> out;
  while (true) {
    std::size_t semi = names.find(';');
    std::string_view n = TrimView(names.substr(0, semi));
    if (!n.empty()) out.emplace_back(n);
    if (semi == std::string_view::npos) break;
    names = names.substr(semi + 1);
  }
  return out;
}

}  // namespace

// The table is indexed by the enum's numeric value, so its order must follow TFieldType exactly. A
// value outside the table answers "ftUnknown" instead of reading past its end.
const char* FieldTypeName(TFieldType Type) {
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
  int i = static_cast<int>(Type);
  return (i >= 0 && i < static_cast<int>(sizeof(names) / sizeof(names[0]))) ? names[i] : "ftUnknown";
}

// The pointer argument is unnamed and unread; its type alone selects this overload. The type info
// is built on the first call and kept for the whole run.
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
  // Walk a copy, since UpdateLinks runs control code. Each source loses its dataset pointer before
  // its links update, so they find no dataset and go inactive without calling into this object.
  std::vector<TDataSource*> sources = FDataSources;
  FDataSources.clear();
  for (TDataSource* ds : sources) {
    ds->FDataSet = nullptr;
    ds->UpdateLinks();
  }
}

void TDataSet::DatabaseError(const std::string& Message) const {
  throw EDatabaseError(Name().empty() ? Message : Name() + ": " + Message);
}

void TDataSet::CheckActive() const {
  if (!Active()) DatabaseError(kDataSetClosed);
}

// While loading, the value is only remembered, so a description may set Active before Filter or
// Filtered and the dataset still opens with all of them in place.
void TDataSet::SetActive(bool Value) {
  if (ComponentState().Contains(csLoading)) {
    FStreamedActive = Value;  // opened once the whole description is read
    return;
  }
  if (Value == Active()) return;
  if (Value)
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
  {
    // PrepareCursor or SetFilter may raise. The guard then frees the fields just made, and as the
    // state is still dsInactive the dataset stays properly closed. It is dismissed once both have
    // succeeded.
    TScopeGuard dropFields([this] { DestroyFields(); });
    PrepareCursor();
    if (FFiltered) FRecordset->SetFilter(FFilter);
    dropFields.Dismiss();
  }
  FRecordset->MoveFirst();
  FBof = true;
  FEof = FRecordset->RecordCount() == 0;
  // Cursor and flags must be settled by now: the state change reaches the links at once, and their
  // ActiveChanged may read records straight away.
  SetState(dsBrowse);
  Fire(FAfterOpen);
}

// BeforeClose still sees an open dataset with its fields; the links and AfterClose see a closed
// one without them. The recordset stays bound, so Open can be called again.
void TDataSet::Close() {
  if (!Active()) return;
  Fire(FBeforeClose);
  ClearDisplay();
  DestroyFields();
  FBof = FEof = true;
  SetState(dsInactive);
  Fire(FAfterClose);
}

void TDataSet::SetState(TDataSetState Value) {
  if (FState == Value) return;
  // Set before the event, because links work out their own activity from the dataset's state when
  // it arrives.
  FState = Value;
  DataEvent(deUpdateState);
}

TFieldType TDataSet::FieldTypeOf(const TColumnDef& C) const {
  switch (C.Type) {
    case adTinyInt:
    case adSmallInt: return ftSmallint;
    case adUnsignedTinyInt:
    case adUnsignedSmallInt: return ftWord;
    case adInteger: return C.AutoIncrement ? ftAutoInc : ftInteger;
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
    // Nine digits reach at most 999999999, which fits a 32-bit integer; ten could reach
    // 9999999999, which does not. So precision 9 with scale 0 gives ftInteger, while precision 10,
    // any decimals or a precision of 0 give ftBCD.
    case adDecimal:
    case adNumeric:
    case adVarNumeric:
      // Whole numbers of fewer than ten digits are integers, whatever else is set.
      return (C.NumericScale == 0 && C.Precision > 0 && C.Precision < 10) ? ftInteger : ftBCD;
    default: return ftUnknown;
  }
}

// For the BCD types the size is the number of decimal places: always 4 for currency, otherwise the
// column's scale, with 4 standing in for a negative one. Text and byte types take the defined size
// in the column; types not listed get 0.
int TDataSet::FieldSizeOf(const TColumnDef& C, TFieldType Type) const {
  switch (Type) {
    case ftBCD:
    case ftFMTBcd: return C.Type == adCurrency ? 4 : (C.NumericScale < 0 ? 4 : C.NumericScale);
    case ftGuid: return 38;
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar:
    case ftBytes:
    case ftVarBytes: return C.DefinedSize;
    default: return 0;
  }
}

// Every column gets a definition, but hidden ones get no field, so a field's place in the list can
// differ from its column. With a hidden first column, the second column's field is first in the
// list yet has FColumn 1 and FieldNo 2. FieldValue reads by FColumn, so it must stay the
// recordset's zero-based index.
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
    // d is moved from here, so everything below reads the stored definition.
    TFieldDef& def = FFieldDefs->Add(std::move(d));
    if (def.Attributes.Contains(faHiddenCol)) continue;
    TComponent* made = DefaultFieldClass(def.DataType)->Create(this);
    TField* f = dynamic_cast<TField*>(made);
    // If the class made for this type is not a TField, the object is freed and the column keeps
    // only its definition.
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

// The list is emptied before the first delete, so code running during a deletion cannot find a
// dying field through the dataset. Each field is also detached from the dataset first.
void TDataSet::DestroyFields() {
  std::vector<TField*> fields = std::move(FFields->FItems);
  FFields->FItems.clear();
  for (TField* f : fields) {
    f->FDataSet = nullptr;
    delete f;
  }
}

// --- structure ----------------------------------------------------------------------

TField* TDataSet::FindField(std::string_view Name) const { return FFields->FindField(Name); }

TField* TDataSet::FieldByName(std::string_view Name) const {
  TField* f = FindField(Name);
  if (!f) DatabaseError("Field '" + std::string(Name) + "' not found");
  return f;
}

Variant TDataSet::FieldValue(const TField* Field) const {
  if (!Active() || Field->FColumn < 0) return Variant::Null();
  // The display row wins over the cursor. This is how a control paints row after row through the
  // same field objects without moving the cursor.
  std::int64_t row = FDisplayRow >= 0 ? FDisplayRow : FRecordset->CurrentRow();
  if (row < 0) return Variant::Null();
  return FRecordset->Store().Value(Field->FColumn, static_cast<std::uint32_t>(row));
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
    // Any other position of zero or less restarts at the first record.
    rs.MoveFirst();
  }
  return rs.AbsolutePosition();
}

void TDataSet::First() {
  CheckActive();
  ClearDisplay();
  Fire(FBeforeScroll);
  // Measured after BeforeScroll, whose handlers may have moved the cursor themselves. The event
  // carries the signed distance: from record 5 it is 1 - 5 = -4, and 0 when there are no records.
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
  // From record 4 of 10 the distance is 10 - 4 = 6.
  DataEvent(deDataSetScroll, from > 0 ? FRecordset->RecordCount() - from : 0);
  Fire(FAfterScroll);
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }

// The target is clamped to 1 … n, and clamping is what sets the flag. From record 8 of 10,
// MoveBy(5) aims at 13, lands on 10, sets FEof and answers 2. From record 10, Next aims at 11,
// stays, sets FEof and answers 0; a loop running until Eof therefore handles the last record
// before it stops.
int TDataSet::MoveBy(int Distance) {
  CheckActive();
  ClearDisplay();
  Fire(FBeforeScroll);
  int moved = 0;
  // With the flag for this direction already set nothing moves, though both scroll events still
  // fire.
  if ((Distance > 0 && !FEof) || (Distance < 0 && !FBof)) {
    int from = SettlePosition();
    int n = FRecordset->RecordCount();
    if (n == 0) {
      FBof = FEof = true;
    } else {
      FBof = FEof = false;
      // Computed in 64 bits, so a huge distance cannot overflow before it is clamped.
      long long to = static_cast<long long>(from) + Distance;
      if (to > n) {
        to = n;
        FEof = true;
      } else if (to < 1) {
        to = 1;
        FBof = true;
      }
      FRecordset->SetAbsolutePosition(static_cast<int>(to));
      moved = static_cast<int>(to - from);
      // Links hear only of real moves; a change of FBof or FEof alone sends them nothing.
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

void TDataSet::SetRecNo(int Value) {
  CheckActive();
  if (Value < 1 || Value > FRecordset->RecordCount()) return;
  // Already on that record: no scroll events fire, and FBof and FEof keep their values.
  if (Value == CursorRecNo()) {
    ClearDisplay();
    return;
  }
  ClearDisplay();
  Fire(FBeforeScroll);
  int from = SettlePosition();
  FRecordset->SetAbsolutePosition(Value);
  FBof = FEof = false;
  DataEvent(deDataSetScroll, Value - from);
  Fire(FAfterScroll);
}

// --- locate -------------------------------------------------------------------------

std::vector<int> TDataSet::KeyColumns(std::string_view KeyFields) const {
  // A run of locates names the same fields again and again (a selection checked key by key).
  const std::uint64_t rows = FRecordset->Store().Serial();
  // The cached columns hold only for the same store serial and exactly the same text; "a;b" after
  // "A;B" is resolved again.
  if (rows == FKeyRows && KeyFields == FKeyFields) return FKeyColumns;
  std::vector<int> cols;
  for (const std::string& name : splitNames(KeyFields)) {
    int c = FRecordset->FindColumn(name);
    if (c < 0) DatabaseError("Field '" + name + "' not found");
    cols.push_back(c);
  }
  if (cols.empty()) DatabaseError("No key fields given");
  // Reached only when every name was found, so a failed call leaves the previous cache entry
  // whole.
  FKeyRows = rows;
  FKeyFields.assign(KeyFields);
  FKeyColumns = cols;
  return cols;
}

// One key may come as a plain value or as a one-element array. Several keys need an array with as
// many elements, whatever its lower bound; a plain value counts as one.
std::vector<Variant> TDataSet::KeyList(const Variant& KeyValues, std::size_t ACount) const {
  std::vector<Variant> keys;
  if (ACount == 1 && !KeyValues.IsArray()) {
    keys.push_back(KeyValues);
    return keys;
  }
  std::size_t given = KeyValues.IsArray() ? static_cast<std::size_t>(KeyValues.HighBound() - KeyValues.LowBound() + 1) : 1;
  if (given != ACount)
    DatabaseError("Locate needs " + std::to_string(ACount) + " key values, got " + std::to_string(given));
  // Only arrays get here: KeyColumns refuses an empty key list, so a plain value has either
  // returned above or failed the count.
  for (int i = KeyValues.LowBound(); i <= KeyValues.HighBound(); ++i) keys.push_back(KeyValues[i]);
  return keys;
}

// Unknown fields and a wrong number of values raise before any event. A search that finds nothing
// leaves the cursor, FBof and FEof alone; BeforeScroll has fired by then, AfterScroll does not.
bool TDataSet::Locate(std::string_view KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  CheckActive();
  const std::vector<int> cols = KeyColumns(KeyFields);  // a copy: scroll handlers may locate too
  std::vector<Variant> keys = KeyList(KeyValues, cols.size());
  ClearDisplay();
  Fire(FBeforeScroll);
  int pos = FRecordset->LocatePosition(cols, keys, Options.Contains(loCaseInsensitive),
                                       Options.Contains(loPartialKey));
  if (pos == 0) return false;
  FRecordset->SetAbsolutePosition(pos);
  FBof = FEof = false;
  // Sent as a change, not a scroll, so links refresh instead of receiving a distance.
  DataEvent(deDataSetChange);
  Fire(FAfterScroll);
  return true;
}

Variant TDataSet::Lookup(std::string_view KeyFields, const Variant& KeyValues, std::string_view ResultFields) {
  CheckActive();
  const std::vector<int> cols = KeyColumns(KeyFields);
  std::vector<Variant> keys = KeyList(KeyValues, cols.size());
  std::vector<std::string> names = splitNames(ResultFields);
  std::vector<TField*> fields;
  for (const std::string& n : names) fields.push_back(FieldByName(n));
  int pos = FRecordset->LocatePosition(cols, keys, false, false);
  // The result fields were already resolved, so an unknown one raises even when no record matches.
  // One field answers its bare value, several an array indexed from 0 in the order named.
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

void TDataSet::GotoBookmark(const TBookmark& ABookmark) {
  CheckActive();
  // An empty bookmark is ignored before any event fires.
  if (ABookmark.IsEmpty()) return;
  ClearDisplay();
  Fire(FBeforeScroll);
  FRecordset->SetBookmark(ABookmark);
  FBof = FEof = false;
  DataEvent(deDataSetChange);
  Fire(FAfterScroll);
}

bool TDataSet::BookmarkValid(const TBookmark& ABookmark) const {
  return Active() && !ABookmark.IsEmpty() && FRecordset->BookmarkValid(ABookmark);
}

int TDataSet::CompareBookmarks(const TBookmark& A, const TBookmark& B) const {
  // Empty bookmarks are ordered before the Active check, so this part of the answer is the same on
  // a closed dataset.
  if (A.IsEmpty() || B.IsEmpty()) return A.IsEmpty() == B.IsEmpty() ? 0 : (A.IsEmpty() ? -1 : 1);
  if (!Active()) return 0;
  switch (FRecordset->CompareBookmarks(A, B)) {
    case adCompareLessThan: return -1;
    case adCompareGreaterThan: return 1;
    case adCompareEqual: return 0;
    default: {
      // Not of these rows: order by the values themselves, as the platform falls back to.
      auto r = VarCompareValue(A, B);
      return r == TVariantRelationship::vrLessThan ? -1 : (r == TVariantRelationship::vrGreaterThan ? 1 : 0);
    }
  }
}

// --- delete and filter ---------------------------------------------------------------

void TDataSet::Delete() {
  CheckActive();
  if (FRecordset->RecordCount() == 0) DatabaseError(kDataSetEmpty);
  ClearDisplay();
  // If the current record was already deleted through another view, this moves to a remaining one
  // first, so the BeforeDelete handlers see the record about to go.
  SettlePosition();
  Fire(FBeforeDelete);
  Fire(FBeforeScroll);
  FRecordset->Delete();
  // Deleting record 3 of 5 makes the old fourth current; deleting record 5 runs past the end and
  // steps back to the new last, number 4.
  FRecordset->MoveNext();  // the following record, or past the end …
  if (FRecordset->Eof() && FRecordset->RecordCount() > 0) FRecordset->MoveLast();  // … then the new last
  // Both flags are cleared while records remain, even after the last one was deleted; the next
  // move past an end sets them again.
  FBof = FEof = FRecordset->RecordCount() == 0;
  DataEvent(deDataSetChange);
  Fire(FAfterDelete);
  Fire(FAfterScroll);
}

void TDataSet::SetFilter(const std::string& Value) {
  if (Value == FFilter) return;
  if (Active() && FFiltered) {
    ClearDisplay();
    FRecordset->SetFilter(Value);  // raises before anything changes
    FFilter = Value;
    FirstOfNewView();
  } else {
    // Closed or not filtered: the text is only kept, for Open or SetFiltered to apply later.
    FFilter = Value;
  }
}

void TDataSet::SetFiltered(bool Value) {
  if (Value == FFiltered) return;
  if (Active()) {
    ClearDisplay();
    FRecordset->SetFilter(Value ? FFilter : std::string());
    // Changed only after the recordset took the criteria; if it raises, the dataset still reports
    // the old setting.
    FFiltered = Value;
    FirstOfNewView();
  } else {
    FFiltered = Value;
  }
}

void TDataSet::FirstOfNewView() {
  // The filter is already in force here, so BeforeScroll handlers see the new set of records.
  Fire(FBeforeScroll);
  FRecordset->MoveFirst();
  FBof = true;
  FEof = FRecordset->RecordCount() == 0;
  DataEvent(deDataSetChange);
  Fire(FAfterScroll);
}

// Needs a bound recordset, as it reads the count without checking Active.
void TDataSet::DataSetChanged() {
  int n = FRecordset->RecordCount();
  FBof = FEof = n == 0;
  if (n > 0) SettlePosition();
  DataEvent(deDataSetChange);
}

// --- controls -------------------------------------------------------------------------

void TDataSet::DisableControls() {
  // Only the outermost call takes the snapshot; nested calls just count, so EnableControls
  // compares with the state from before the whole block.
  if (FDisableCount == 0) {
    FDisableState = FState;
    FEnableEvent = deDataSetChange;
  }
  ++FDisableCount;
}

// A surplus call does nothing. Closing and reopening within one block ends in the state it began
// with, so the links get just the refresh. A dataset opened within the block sends only the state
// change, since ActiveChanged already tells the links to read it.
void TDataSet::EnableControls() {
  if (FDisableCount == 0) return;
  if (--FDisableCount > 0) return;
  if (FDisableState != FState) DataEvent(deUpdateState);
  if (FDisableState != dsInactive && FState != dsInactive) DataEvent(FEnableEvent);
}

void TDataSet::DataEvent(TDataEvent Event, std::intptr_t Info) {
  if (FDisableCount > 0) {
    if (Event == deLayoutChange) FEnableEvent = deLayoutChange;  // the one refresh then re-reads the layout
    return;
  }
  // Handlers may unlink or destroy other sources while this runs. The copy keeps the loop valid,
  // and the lookup in the live list skips any source that has gone.
  std::vector<TDataSource*> sources = FDataSources;
  for (TDataSource* ds : sources)
    if (contains(FDataSources, ds)) ds->DataEvent(Event, Info);
}

bool TDataSet::SetDisplayRecNo(int Value) {
  if (Value == 0) {
    ClearDisplay();
    return true;
  }
  if (!Active()) return false;
  // The row is looked up once and kept with the number, so field reads need no further search.
  // Both are set together or not at all.
  std::int64_t row = FRecordset->RowAtPosition(Value);
  if (row < 0) return false;
  FDisplayRecNo = Value;
  FDisplayRow = row;
  return true;
}

Variant TDataSet::ValueAt(int ARecNo, const TField* Field) const {
  if (!Active() || !Field || Field->DataSet() != this) return Variant::Null();
  std::int64_t row = FRecordset->RowAtPosition(ARecNo);
  if (row < 0) return Variant::Null();
  auto* self = const_cast<TDataSet*>(this);
  // The field reads through the display pair, so both halves are lent to this record and put back
  // on leaving, even by an exception. A call for record 7 while a control paints record 3 leaves
  // record 3 displayed.
  TValueRestorer<int> displayRecNo(self->FDisplayRecNo, ARecNo);
  TValueRestorer<std::int64_t> displayRow(self->FDisplayRow, row);
  return Field->Value();  // the field class's own conversion
}

// --- TDataLink -------------------------------------------------------------------------

TDataLink::TDataLink() = default;

// Only unlinks, without ActiveChanged: a virtual call from here would reach the base version, as
// the derived control part is already gone.
TDataLink::~TDataLink() {
  if (FDataSource) erase(FDataSource->FLinks, this);
}

// Both sources' lists are updated before the state is worked out. Moving between two sources that
// both show an open dataset leaves FActive true, so ActiveChanged is not called.
void TDataLink::SetDataSource(TDataSource* Value) {
  if (Value == FDataSource) return;
  if (FDataSource) erase(FDataSource->FLinks, this);
  FDataSource = Value;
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

void TDataLink::DataEvent(TDataEvent Event, std::intptr_t Info) {
  // Handled before the FActive test, because this event is what makes an inactive link active
  // again.
  if (Event == deUpdateState) {
    UpdateState();
    return;
  }
  if (!FActive) return;
  switch (Event) {
    case deDataSetChange: DataSetChanged(); break;
    case deDataSetScroll: DataSetScrolled(static_cast<int>(Info)); break;
    case deLayoutChange: LayoutChanged(); break;
    case deFieldChange:
    // Info depends on the event: a field pointer here, the signed distance for a scroll.
    case deRecordChange: RecordChanged(reinterpret_cast<TField*>(Info)); break;
    default: break;
  }
}

int TDataLink::RecordCount() const {
  TDataSet* ds = DataSet();
  return ds && ds->Active() ? ds->RecordCount() : 0;
}

int TDataLink::RecNo() const {
  TDataSet* ds = DataSet();
  // Uses the cursor's number rather than TDataSet::RecNo, which would answer the painted row's
  // number while one is displayed.
  return ds ? ds->CursorRecNo() : -1;
}

bool TDataLink::SetActiveRecNo(int Value) {
  TDataSet* ds = DataSet();
  // Without a dataset only 0, going back to the cursor, counts as done.
  return ds ? ds->SetDisplayRecNo(Value) : Value == 0;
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

// Each link is detached before its update, so one that was active finds no source and gets
// ActiveChanged.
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

void TDataSource::SetDataSet(TDataSet* Value) {
  if (Value == FDataSet) return;
  if (FDataSet) erase(FDataSet->FDataSources, this);
  FDataSet = Value;
  if (FDataSet) FDataSet->FDataSources.push_back(this);
  // This also fires OnStateChange, even when the new dataset is in the same state as the old one.
  UpdateLinks();
}

void TDataSource::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  UpdateLinks();
}

TDataSetState TDataSource::State() const { return FDataSet ? FDataSet->State() : dsInactive; }

// Links update before OnStateChange fires, so its handler finds them current. As in
// TDataSet::DataEvent, the copy and the lookup allow for links removed on the way.
void TDataSource::UpdateLinks() {
  std::vector<TDataLink*> links = FLinks;
  for (TDataLink* l : links)
    if (contains(FLinks, l)) l->UpdateState();
  if (FOnStateChange) FOnStateChange(this);
}

void TDataSource::DataEvent(TDataEvent Event, std::intptr_t Info) {
  // Passed on even when the source is disabled, since each link takes Enabled into account itself.
  if (Event == deUpdateState) {
    UpdateLinks();
    return;
  }
  if (!FEnabled) return;
  std::vector<TDataLink*> links = FLinks;
  for (TDataLink* l : links)
    if (contains(FLinks, l)) l->DataEvent(Event, Info);
  if (!FOnDataChange) return;
  switch (Event) {
    case deFieldChange:
    case deRecordChange: FOnDataChange(this, reinterpret_cast<TField*>(Info)); break;
    case deDataSetChange:
    case deDataSetScroll:
    // For a scroll Info is a distance, not a pointer, so the handler gets null as the field.
    case deLayoutChange: FOnDataChange(this, nullptr); break;
    default: break;
  }
}
