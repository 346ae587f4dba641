// Streams rows into the platform's XML recordset persistence format, so that a
// producer (the business server) can answer a query without first building a
// recordset in memory. The text reads back with LoadRecordsetFromXml.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Variant.h"
#include "platform/data/ColumnDef.h"

class TXmlRecordsetWriter {
 public:
  explicit TXmlRecordsetWriter(std::vector<TColumnDef> columns);
  ~TXmlRecordsetWriter();
  TXmlRecordsetWriter(const TXmlRecordsetWriter&) = delete;
  TXmlRecordsetWriter& operator=(const TXmlRecordsetWriter&) = delete;

  // One value per column, in column order. Null and Empty leave the attribute
  // out (the format's null). Raises EDatabaseError on a wrong value count.
  void AddRow(const std::vector<Variant>& values);
  int RowCount() const;
  // The complete document; the writer is spent afterwards.
  std::string Finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};
