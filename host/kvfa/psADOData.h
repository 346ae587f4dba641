// TpsADOData: the framework's dataset over a recordset for code that
// positions on keys again and again (the rights check of a multi-selection
// locates every selected key). SetIndexFields names the key fields; the
// dataset then keeps a hash index over them in the recordset (shared with its
// clones), so each Locate looks the key up instead of scanning the rows.
#pragma once
#include <string>
#include <string_view>

#include "platform/data/ADODataSet.h"

// How Locate compares: exactly, texts without regard to case, or text keys as prefixes.
enum TSearchKind { skExact, skCaseInsensitive, skPartialKey };

class TpsADOData : public TADODataSet {
  KV_CLASS(TpsADOData, TADODataSet)

 public:
  explicit TpsADOData(TComponent* AOwner);

  // The key fields, comma-separated ("L_ID" or "L_ZTBH,L_FYLB"; ";" works too).
  const std::string& IndexFields() const { return FIndexFields; }
  // Stores the key fields and, when open, builds the index at once (else at
  // the next open). EDatabaseError for a field the recordset lacks (the
  // previous fields stay). An empty text drops the key fields.
  void SetIndexFields(const std::string& Value);
  // Binds the recordset and opens on it (null closes), with the index built.
  void SetRecordset(TRecordsetPtr Value);

  // Makes the first record whose key fields equal KeyValue current (one
  // value, or a Variant array with one value per key field) and answers
  // true; false (the cursor stays) when none has it. EDatabaseError when
  // closed, without key fields or for a wrong number of values.
  bool Locate(const Variant& KeyValue, TSearchKind SearchKind = skExact);

  // The value of column Column of the recordset's current row, exactly as the
  // recordset holds it (decimals keep every digit, Null stays Null). Empty for
  // a null recordset, a column outside the recordset or no current row.
  static Variant GetFieldValue(const TRecordset* Recordset, int Column);
  // The same for the column of that name (without case); Empty when it has none.
  static Variant GetFieldValue(const TRecordset* Recordset, std::string_view FieldName);
  // The value of a dataset field as its dataset's recordset holds it (exact
  // decimals, unlike a BCD or float field's own value); Empty for null.
  static Variant GetFieldValue(const TField* Field);

 protected:
  void PrepareCursor() override;

 private:
  void BuildIndex();
  std::string FIndexFields;
};
