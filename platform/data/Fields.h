// Field definitions and field objects of a dataset. A TFieldDef describes a
// column of the bound recordset (hidden ones included, flagged faHiddenCol);
// a TField (one class per kind of value) reads the column's value of the
// dataset's current record, or of the record a data link is looking at
// while it paints, and converts it the way the platform's field classes do:
// a BCD field holds 4 decimal places (a Currency), a float field a double.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Decimal.h"
#include "platform/base/Variant.h"
#include "platform/data/DataTypes.h"
#include "platform/rtl/Component.h"

class TDataSet;

class TFieldDef {
 public:
  std::string Name;
  TFieldType DataType = ftUnknown;
  int Size = 0;          // characters for text; decimal places for BCD fields
  int Precision = 0;     // digits of numeric columns
  int NumericScale = 0;  // decimal places the column holds
  TFieldAttributes Attributes;
  int FieldNo = 0;       // 1-based column number in the recordset
  bool Required() const { return Attributes.Contains(faRequired); }
};

class TFieldDefs {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  // The definition at index (0 … Count−1); EListError outside.
  TFieldDef& Items(int Index) const;
  TFieldDef& operator[](int index) const { return Items(index); }
  // Index of the definition of that name (without case), -1 when none.
  int IndexOf(std::string_view Name) const;
  // The definition of that name, or null.
  TFieldDef* Find(std::string_view Name) const;
  TFieldDef& Add(TFieldDef Def);
  void Clear() { FItems.clear(); }

 private:
  std::vector<std::unique_ptr<TFieldDef>> FItems;
};

class TField : public TComponent {
  KV_CLASS(TField, TComponent)

 public:
  explicit TField(TComponent* AOwner);
  ~TField() override;

  TDataSet* DataSet() const { return FDataSet; }
  const std::string& FieldName() const { return FFieldName; }
  TFieldType DataType() const { return FDataType; }
  int Size() const { return FSize; }
  // Position among the dataset's fields; -1 without a dataset.
  int Index() const;
  // 1-based column number in the dataset's recordset.
  int FieldNo() const { return FFieldNo; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // The caption for grids; the field name until one is set.
  const std::string& DisplayLabel() const { return FDisplayLabel.empty() ? FFieldName : FDisplayLabel; }
  void SetDisplayLabel(const std::string& Value);
  const std::string& DisplayName() const { return DisplayLabel(); }
  // Characters a grid column shows by default.
  int DisplayWidth() const;
  void SetDisplayWidth(int Value) { FDisplayWidth = Value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool Required() const { return FRequired; }

  // --- the value of the current record (Null when the dataset is closed or empty) ---
  // Value as this field class holds it (a BCD field: Currency, a float field: Double …).
  virtual Variant Value() const;
  Variant AsVariant() const { return Value(); }
  bool IsNull() const;
  // Conversions as the platform's fields make them: Null gives "", 0, False;
  // text that is not a number or date raises EConvertError / EVariantTypeCastError.
  virtual std::string AsString() const;
  virtual int AsInteger() const;
  virtual std::int64_t AsLargeInt() const;
  virtual double AsFloat() const;
  virtual TCurrency AsCurrency() const;
  virtual TDateTime AsDateTime() const;
  virtual bool AsBoolean() const;
  // The text a grid shows: dates in the short date format (with the time when
  // there is one), numbers and text as AsString; "" for Null.
  virtual std::string DisplayText() const;
  std::string Text() const { return AsString(); }

 protected:
  // The column's value of the record being read, as the recordset holds it.
  Variant RawValue() const;

 private:
  friend class TDataSet;
  TDataSet* FDataSet = nullptr;
  std::string FFieldName;
  TFieldType FDataType = ftUnknown;
  int FSize = 0;
  int FFieldNo = 0;
  int FColumn = -1;  // recordset column
  bool FVisible = true;
  bool FReadOnly = false;
  bool FRequired = false;
  int FDisplayWidth = 0;
  std::string FDisplayLabel;
};

class TStringField : public TField {
  KV_CLASS(TStringField, TField)

 public:
  using TField::TField;
  Variant Value() const override;
};

class TWideStringField : public TStringField {
  KV_CLASS(TWideStringField, TStringField)

 public:
  using TStringField::TStringField;
  Variant Value() const override;
};

class TGuidField : public TStringField {
  KV_CLASS(TGuidField, TStringField)

 public:
  using TStringField::TStringField;
};

class TNumericField : public TField {
  KV_CLASS(TNumericField, TField)

 public:
  using TField::TField;
};

class TIntegerField : public TNumericField {
  KV_CLASS(TIntegerField, TNumericField)

 public:
  using TNumericField::TNumericField;
  Variant Value() const override;
};

class TSmallintField : public TIntegerField {
  KV_CLASS(TSmallintField, TIntegerField)

 public:
  using TIntegerField::TIntegerField;
};

class TWordField : public TIntegerField {
  KV_CLASS(TWordField, TIntegerField)

 public:
  using TIntegerField::TIntegerField;
};

class TAutoIncField : public TIntegerField {
  KV_CLASS(TAutoIncField, TIntegerField)

 public:
  using TIntegerField::TIntegerField;
};

class TLargeintField : public TNumericField {
  KV_CLASS(TLargeintField, TNumericField)

 public:
  using TNumericField::TNumericField;
  Variant Value() const override;
};

class TFloatField : public TNumericField {
  KV_CLASS(TFloatField, TNumericField)

 public:
  using TNumericField::TNumericField;
  Variant Value() const override;
};

class TCurrencyField : public TFloatField {
  KV_CLASS(TCurrencyField, TFloatField)

 public:
  using TFloatField::TFloatField;
};

// Holds at most 4 decimal places: the column's exact value rounded half to even.
class TBCDField : public TNumericField {
  KV_CLASS(TBCDField, TNumericField)

 public:
  using TNumericField::TNumericField;
  Variant Value() const override;
};

// Holds the column's exact decimal value.
class TFMTBCDField : public TNumericField {
  KV_CLASS(TFMTBCDField, TNumericField)

 public:
  using TNumericField::TNumericField;
  Variant Value() const override;
};

class TBooleanField : public TField {
  KV_CLASS(TBooleanField, TField)

 public:
  using TField::TField;
  Variant Value() const override;
};

class TDateTimeField : public TField {
  KV_CLASS(TDateTimeField, TField)

 public:
  using TField::TField;
  Variant Value() const override;
  std::string AsString() const override;
  std::string DisplayText() const override;
};

class TDateField : public TDateTimeField {
  KV_CLASS(TDateField, TDateTimeField)

 public:
  using TDateTimeField::TDateTimeField;
  std::string AsString() const override;
};

class TTimeField : public TDateTimeField {
  KV_CLASS(TTimeField, TDateTimeField)

 public:
  using TDateTimeField::TDateTimeField;
  std::string AsString() const override;
};

class TBinaryField : public TField {
  KV_CLASS(TBinaryField, TField)

 public:
  using TField::TField;
  std::string AsString() const override;  // the bytes as they are
};

class TBytesField : public TBinaryField {
  KV_CLASS(TBytesField, TBinaryField)

 public:
  using TBinaryField::TBinaryField;
};

class TVarBytesField : public TBytesField {
  KV_CLASS(TVarBytesField, TBytesField)

 public:
  using TBytesField::TBytesField;
};

class TBlobField : public TBinaryField {
  KV_CLASS(TBlobField, TBinaryField)

 public:
  using TBinaryField::TBinaryField;
  std::string DisplayText() const override;  // "(BLOB)", as grids show binary data
};

class TMemoField : public TBlobField {
  KV_CLASS(TMemoField, TBlobField)

 public:
  using TBlobField::TBlobField;
  Variant Value() const override;
  std::string AsString() const override;
  std::string DisplayText() const override;  // "(MEMO)", or "(memo)" when empty
};

class TWideMemoField : public TMemoField {
  KV_CLASS(TWideMemoField, TMemoField)

 public:
  using TMemoField::TMemoField;
};

class TVariantField : public TField {
  KV_CLASS(TVariantField, TField)

 public:
  using TField::TField;
};

// The field class the platform makes for a data type (TField for unknown ones).
const TClassInfo* DefaultFieldClass(TFieldType Type);

// The fields of a dataset, in column order (hidden columns have none).
class TFields {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  // The field at index (0 … Count−1); EListError outside.
  TField* Fields(int Index) const;
  TField* operator[](int index) const { return Fields(index); }
  int IndexOf(const TField* Field) const;
  // The field of that name (without case), or null.
  TField* FindField(std::string_view Name) const;

 private:
  friend class TDataSet;
  friend class TField;
  std::vector<TField*> FItems;  // owned by the dataset as components
};
