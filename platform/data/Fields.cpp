// Field definitions and field classes (see Fields.h).
#include "platform/data/Fields.h"

#include <algorithm>

#include "platform/base/Exceptions.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataText.h"

// --- TFieldDefs -------------------------------------------------------------------

TFieldDef& TFieldDefs::Items(int Index) const {
  // The -1 that IndexOf returns for an unknown name is out of range too, so passing it on raises
  // the list error instead of reading outside the list.
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return *FItems[static_cast<std::size_t>(Index)];
}

int TFieldDefs::IndexOf(std::string_view Name) const {
  // Names match without regard to case, and the first match wins. Add does not check for
  // duplicates, so a second definition of the same name can be reached by index only.
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (SameText(FItems[i]->Name, Name)) return static_cast<int>(i);
  return -1;
}

TFieldDef* TFieldDefs::Find(std::string_view Name) const {
  int i = IndexOf(Name);
  // The list keeps ownership; the pointer is only lent and must not be deleted.
  return i < 0 ? nullptr : FItems[static_cast<std::size_t>(i)].get();
}

TFieldDef& TFieldDefs::Add(TFieldDef Def) {
  // Each definition has its own heap block, so references handed out earlier stay valid when the
  // list grows.
  FItems.push_back(std::make_unique<TFieldDef>(std::move(Def)));
  return *FItems.back();
}

// --- TFields --------------------------------------------------------------------------

TField* TFields::Fields(int Index) const {
  // The same bounds rule as for definitions: an unknown field's index of -1 raises the error.
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FItems[static_cast<std::size_t>(Index)];
}

int TFields::IndexOf(const TField* Field) const {
  // Compares addresses, not names, so the pointer is never followed.
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i] == Field) return static_cast<int>(i);
  return -1;
}

TField* TFields::FindField(std::string_view Name) const {
  // A linear search on each call, ignoring case; code that reads many records does better to keep
  // the pointer it gets. An unknown name gives null, not an exception.
  for (TField* f : FItems)
    if (SameText(f->FieldName(), Name)) return f;
  return nullptr;
}

// --- TField ---------------------------------------------------------------------------

KV_IMPLEMENT_CLASS(TField) {
  // FieldName is registered without a setter; the other properties can be written through theirs.
  b.Prop("FieldName", &TField::FieldName, nullptr);
  b.Prop("DisplayLabel", &TField::DisplayLabel, &TField::SetDisplayLabel);
  b.Prop("DisplayWidth", &TField::DisplayWidth, &TField::SetDisplayWidth);
  b.Prop("Visible", &TField::Visible, &TField::SetVisible);
  b.Prop("ReadOnly", &TField::ReadOnly, &TField::SetReadOnly);
}

TField::TField(TComponent* AOwner) : TComponent(AOwner) {}
TField::~TField() {
  // The dataset must still be alive here if FDataSet is set, because its field list and event
  // routine are used below.
  Destroying();
  // A field freed on its own leaves its dataset's list.
  if (FDataSet) {
    auto& items = FDataSet->Fields()->FItems;
    // The field leaves the list before the layout event goes out, so whoever walks the list in
    // response does not meet a half-destroyed field.
    items.erase(std::remove(items.begin(), items.end(), this), items.end());
    if (FDataSet->Active()) FDataSet->DataEvent(deLayoutChange);
  }
}

// The position is searched for each time, not stored, so it stays right when other fields leave
// the list. A field without a dataset gives -1.
int TField::Index() const { return FDataSet ? FDataSet->Fields()->IndexOf(this) : -1; }

void TField::SetVisible(bool Value) {
  // An unchanged value fires no event, which spares listeners a needless layout pass. The new
  // value is stored before the event, so they already read it.
  if (FVisible == Value) return;
  FVisible = Value;
  if (FDataSet) FDataSet->DataEvent(deLayoutChange);
}

void TField::SetDisplayLabel(const std::string& Value) {
  // The same order as in SetVisible: compare, store, then notify.
  if (FDisplayLabel == Value) return;
  FDisplayLabel = Value;
  if (FDataSet) FDataSet->DataEvent(deLayoutChange);
}

int TField::DisplayWidth() const {
  // A width set explicitly wins over the type. Zero or less means none was set, and the width is
  // derived below.
  if (FDisplayWidth > 0) return FDisplayWidth;
  switch (FDataType) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar:
      // Text is as wide as its declared size, or 20 when no size is known: size 50 gives 50, size
      // 0 gives 20.
      return FSize > 0 ? FSize : 20;
    case ftDate:
    case ftTime:
      return 10;
    case ftDateTime:
    case ftTimeStamp:
      return 18;
    case ftBoolean:
      return 5;
    default:
      return 10;
  }
}

// The one place where a field gets its data: the dataset is asked on every call and nothing is
// cached here, so the result follows the dataset. Without a dataset the field reads as null.
Variant TField::RawValue() const { return FDataSet ? FDataSet->FieldValue(this) : Variant::Null(); }

Variant TField::Value() const { return RawValue(); }
// Tests the raw value, so no type conversion is run just to learn whether there is data.
bool TField::IsNull() const { return RawValue().IsNull(); }

std::string TField::AsString() const { return VarToStr(Value()); }

int TField::AsInteger() const {
  Variant v = Value();
  // Null reads as 0, as it does in the numeric, date and boolean accessors below; only IsNull
  // tells a stored zero from no value.
  return v.IsNull() ? 0 : v.AsInteger();
}

std::int64_t TField::AsLargeInt() const {
  Variant v = Value();
  return v.IsNull() ? 0 : v.AsInt64();
}

double TField::AsFloat() const {
  Variant v = Value();
  return v.IsNull() ? 0.0 : v.AsDouble();
}

TCurrency TField::AsCurrency() const {
  Variant v = Value();
  return v.IsNull() ? TCurrency() : v.AsCurrency();
}

TDateTime TField::AsDateTime() const {
  Variant v = Value();
  // Null becomes 0.0, which is also a real date, 1899-12-30 at midnight; test IsNull where the
  // difference matters.
  return v.IsNull() ? 0.0 : v.AsDateTime();
}

bool TField::AsBoolean() const {
  Variant v = Value();
  return v.IsNull() ? false : v.AsBoolean();
}

std::string TField::DisplayText() const { return AsString(); }

// --- field classes ------------------------------------------------------------------

KV_IMPLEMENT_CLASS(TStringField) {}
Variant TStringField::Value() const {
  Variant v = RawValue();
  // Null is handed on unconverted, here and in the Value methods below, so that "no value" does
  // not turn into an empty text or a zero.
  return v.IsNull() ? v : Variant(v.AsString());
}

KV_IMPLEMENT_CLASS(TWideStringField) {}
Variant TWideStringField::Value() const {
  Variant v = RawValue();
  // Differs from TStringField only in the kind of Variant built: the text is wrapped by
  // FromOleStr.
  return v.IsNull() ? v : Variant::FromOleStr(v.AsString());
}

KV_IMPLEMENT_CLASS(TGuidField) {}
KV_IMPLEMENT_CLASS(TNumericField) {}

KV_IMPLEMENT_CLASS(TIntegerField) {}
Variant TIntegerField::Value() const {
  Variant v = RawValue();
  return v.IsNull() ? v : Variant(v.AsInteger());
}

KV_IMPLEMENT_CLASS(TSmallintField) {}
KV_IMPLEMENT_CLASS(TWordField) {}
KV_IMPLEMENT_CLASS(TAutoIncField) {}

KV_IMPLEMENT_CLASS(TLargeintField) {}
Variant TLargeintField::Value() const {
  Variant v = RawValue();
  return v.IsNull() ? v : Variant(v.AsInt64());
}

KV_IMPLEMENT_CLASS(TFloatField) {}
Variant TFloatField::Value() const {
  Variant v = RawValue();
  return v.IsNull() ? v : Variant(v.AsDouble());
}

KV_IMPLEMENT_CLASS(TCurrencyField) {}

KV_IMPLEMENT_CLASS(TBCDField) {}
Variant TBCDField::Value() const {
  Variant v = RawValue();
  if (v.IsNull()) return v;
  // A value that is already currency needs no trip through decimal. Others go through decimal, not
  // double, so that decimal digits are not disturbed before the rounding.
  if (v.VarType() == varCurrency) return v;
  return Variant(TCurrency::FromDecimal(v.AsDecimal()));  // 4 places, half to even
}

KV_IMPLEMENT_CLASS(TFMTBCDField) {}
Variant TFMTBCDField::Value() const {
  Variant v = RawValue();
  // Kept as a decimal, without the cut to four places that TBCDField makes.
  return v.IsNull() ? v : Variant(v.AsDecimal());
}

KV_IMPLEMENT_CLASS(TBooleanField) {}
Variant TBooleanField::Value() const {
  Variant v = RawValue();
  return v.IsNull() ? v : Variant(v.AsBoolean());
}

KV_IMPLEMENT_CLASS(TDateTimeField) {}
Variant TDateTimeField::Value() const {
  Variant v = RawValue();
  return v.IsNull() ? v : Variant::FromDate(v.AsDateTime());
}
std::string TDateTimeField::AsString() const {
  Variant v = RawValue();
  // Starts from the raw value, not the date Variant of Value(), and gives an empty text for null
  // where AsDateTime would give 0.0.
  return v.IsNull() ? std::string() : DateTimeToStr(v.AsDateTime());
}
std::string TDateTimeField::DisplayText() const { return AsString(); }

KV_IMPLEMENT_CLASS(TDateField) {}
std::string TDateField::AsString() const {
  Variant v = RawValue();
  // Only the date is shown; a time of day in the value is left out of the text but stays in
  // Value().
  return v.IsNull() ? std::string() : DateToStr(v.AsDateTime());
}

KV_IMPLEMENT_CLASS(TTimeField) {}
std::string TTimeField::AsString() const {
  Variant v = RawValue();
  return v.IsNull() ? std::string() : TimeToStr(v.AsDateTime());
}

KV_IMPLEMENT_CLASS(TBinaryField) {}
std::string TBinaryField::AsString() const {
  Variant v = RawValue();
  if (v.IsNull()) return std::string();
  // Data that is not an array is taken as text; only arrays are unpacked byte by byte.
  if (!v.IsArray()) return v.AsString();
  std::string out;
  // Both bounds are inclusive and the lower one need not be 0. The result holds raw bytes, one per
  // element, and may contain zero bytes, so it must not be handled as a C string.
  for (int i = v.LowBound(); i <= v.HighBound(); ++i) out.push_back(static_cast<char>(v[i].AsInteger()));
  return out;
}

KV_IMPLEMENT_CLASS(TBytesField) {}
KV_IMPLEMENT_CLASS(TVarBytesField) {}

KV_IMPLEMENT_CLASS(TBlobField) {}
// The content is never shown; lower case marks a null blob and upper case one with a value, even
// if that value is empty.
std::string TBlobField::DisplayText() const { return IsNull() ? "(blob)" : "(BLOB)"; }

KV_IMPLEMENT_CLASS(TMemoField) {}
Variant TMemoField::Value() const {
  Variant v = RawValue();
  return v.IsNull() ? v : Variant(v.AsString());
}
std::string TMemoField::AsString() const { return VarToStr(RawValue()); }
// Unlike TBlobField this tests the text, so an empty memo shows "(memo)" just as a null one does.
// The full text is fetched for the test.
std::string TMemoField::DisplayText() const { return AsString().empty() ? "(memo)" : "(MEMO)"; }

KV_IMPLEMENT_CLASS(TWideMemoField) {}
KV_IMPLEMENT_CLASS(TVariantField) {}

const TClassInfo* DefaultFieldClass(TFieldType Type) {
  switch (Type) {
    case ftString:
    case ftFixedChar: return TStringField::StaticClassInfo();
    case ftWideString:
    case ftFixedWideChar: return TWideStringField::StaticClassInfo();
    case ftSmallint:
    // The 8-bit types have no class of their own: the signed one shares the 16-bit signed class
    // and ftByte shares the word class, where all their values fit.
    case ftShortint: return TSmallintField::StaticClassInfo();
    case ftInteger: return TIntegerField::StaticClassInfo();
    case ftWord:
    case ftByte: return TWordField::StaticClassInfo();
    case ftAutoInc: return TAutoIncField::StaticClassInfo();
    case ftLargeint:
    // An unsigned 32-bit value can exceed a signed int, 4294967295 for example, so it needs the
    // 64-bit class.
    case ftLongWord: return TLargeintField::StaticClassInfo();
    case ftBoolean: return TBooleanField::StaticClassInfo();
    case ftFloat:
    case ftSingle:
    case ftExtended: return TFloatField::StaticClassInfo();
    case ftCurrency: return TCurrencyField::StaticClassInfo();
    case ftBCD: return TBCDField::StaticClassInfo();
    case ftFMTBcd: return TFMTBCDField::StaticClassInfo();
    case ftDate: return TDateField::StaticClassInfo();
    case ftTime: return TTimeField::StaticClassInfo();
    case ftDateTime:
    case ftTimeStamp: return TDateTimeField::StaticClassInfo();
    case ftBytes: return TBytesField::StaticClassInfo();
    case ftVarBytes: return TVarBytesField::StaticClassInfo();
    case ftBlob:
    case ftGraphic:
    case ftTypedBinary: return TBlobField::StaticClassInfo();
    case ftMemo:
    case ftFmtMemo: return TMemoField::StaticClassInfo();
    case ftWideMemo: return TWideMemoField::StaticClassInfo();
    case ftVariant: return TVariantField::StaticClassInfo();
    case ftGuid: return TGuidField::StaticClassInfo();
    // Types without a case, such as ftCursor or ftOraBlob, get the plain TField, which hands the
    // raw value through unconverted. The result is thus a class for every type, never null; a new
    // field type needs a case here to get typed access.
    default: return TField::StaticClassInfo();
  }
}
