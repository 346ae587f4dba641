// Streams rows into the platform's XML recordset persistence format, so that a
// producer (the business server) can answer a query without first building a
// recordset in memory. The text reads back with LoadRecordsetFromXml. A
// column whose name is no valid XML name travels under an alias ("c3" with
// rs:name holding the real name), as the platform's own files do.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Variant.h"
#include "platform/data/ColumnDef.h"

class TXmlRecordsetWriter {
 public:
  explicit TXmlRecordsetWriter(std::vector<TColumnDef> Columns);
  ~TXmlRecordsetWriter();
  TXmlRecordsetWriter(const TXmlRecordsetWriter&) = delete;
  TXmlRecordsetWriter& operator=(const TXmlRecordsetWriter&) = delete;

  // One value per column, in column order, converted to the column's type.
  // Null and Empty leave the attribute out (the format's null). Raises
  // EDatabaseError on a wrong value count, a value that does not suit its
  // column (the row is not written), or after Finish.
  void AddRow(const std::vector<Variant>& Values);
  // Rows written so far.
  int RowCount() const;
  // The complete document; the writer is spent afterwards (EDatabaseError on a second call).
  std::string Finish();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
