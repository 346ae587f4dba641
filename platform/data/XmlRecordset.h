// Reading and writing recordsets in the platform's XML persistence format:
// an <xml> root with the s/dt/rs/z namespaces, a schema of s:AttributeType
// columns (type, size, precision, scale, nullability, hidden and key flags)
// and rs:data with one z:row per row, a null being a missing attribute.
// Files saved by the platform itself read back (prefixes resolved through
// their namespace declarations, columns declared inline or by reference,
// ordered by rs:number, pending inserts and updates applied, deletions left out).
#pragma once
#include <string>
#include <string_view>

#include "platform/data/Recordset.h"

// The recordset a document describes, on its first row; null when the text is
// not such a document or a value does not suit its column, with the reason in
// *reason (when reason is not null). Never raises for bad input.
TRecordsetPtr LoadRecordsetFromXml(std::string_view Text, std::string* Reason);

// The recordset's columns (hidden ones too) and the rows of its current view
// (sorted and filtered as it stands) as a document that LoadRecordsetFromXml
// reads back with the same types and values. The cursor does not move.
std::string SaveRecordsetToXml(const TRecordset& Recordset);
