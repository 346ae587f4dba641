// The platform's recordset dataset: a TDataSet bound to a recordset. Binding a
// recordset opens the dataset on it; EnableBCD decides how decimal columns
// become fields (on: BCD fields holding 4 decimal places; off: float fields),
// Sort is the recordset's sort, and Clone shares another dataset's rows.
#pragma once
#include <string>

#include "platform/data/DataSet.h"

class TCustomADODataSet : public TDataSet {
  KV_CLASS(TCustomADODataSet, TDataSet)

 public:
  explicit TCustomADODataSet(TComponent* AOwner);

  // The bound recordset, or null.
  TRecordsetPtr Recordset() const { return BoundRecordset(); }
  // Closes, binds the recordset and opens on it; null leaves the dataset closed.
  void SetRecordset(TRecordsetPtr Value);
  // Takes effect at the next open (default True).
  bool EnableBCD() const { return FEnableBCD; }
  void SetEnableBCD(bool Value) { FEnableBCD = Value; }
  // "F1 [ASC|DESC], …": while open, the recordset's sort (the current record
  // stays current; links refresh); set while closed, applied at the next
  // open. EDatabaseError for an unknown field (the previous sort stays).
  std::string Sort() const;
  void SetSort(const std::string& Value);
  // Opens on a clone of the source's recordset (its own cursor, natural
  // order, this dataset's own filter when Filtered). EDatabaseError when the
  // source has no recordset.
  void Clone(TCustomADODataSet* Source, bool ReadOnly = true);

 protected:
  TFieldType FieldTypeOf(const TColumnDef& Column) const override;
  void PrepareCursor() override;  // a sort set while closed

 private:
  bool FEnableBCD = true;
  std::string FPendingSort;
};

class TADODataSet : public TCustomADODataSet {
  KV_CLASS(TADODataSet, TCustomADODataSet)

 public:
  explicit TADODataSet(TComponent* AOwner) : TCustomADODataSet(AOwner) {}
};
