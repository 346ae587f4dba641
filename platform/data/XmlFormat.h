// What the XML persistence format says about types and names, shared by the
// reader and the writer: namespace URIs, the data type ↔ dt:type/rs:dbtype
// mapping, escaping of attribute values, and the hex form of binary data.
#pragma once
#include <string>
#include <string_view>

#include "platform/data/ColumnDef.h"

namespace kv_data {

// The URIs are fixed by the format; readers match them, not the prefixes.
constexpr char kNsSchema[] = "uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882";
constexpr char kNsDataTypes[] = "uuid:C2F41010-65B3-11d1-A29F-00AA00C14882";
constexpr char kNsRowset[] = "urn:schemas-microsoft-com:rowset";
constexpr char kNsRowSchema[] = "#RowsetSchema";

// How a column's type is written in s:datatype.
struct TXmlTypeInfo {
  const char* DtType = "string";   // dt:type
  const char* DbType = nullptr;    // rs:dbtype, or none
  int MaxLength = 0;               // dt:maxLength (0: not written)
  int Precision = 0;               // rs:precision (0: not written)
  bool Fixed = false;              // rs:fixedlength
  bool Long = false;               // rs:long
};
TXmlTypeInfo XmlTypeOf(const TColumnDef& Column);

// The data type a column declared with these attributes has (DtType and
// DbType may be empty).
TDataTypeEnum DataTypeFromXml(std::string_view DtType, std::string_view DbType, bool Fixed, bool IsLong);

// Whether the text can stand as an attribute name in the row elements.
bool IsXmlName(std::string_view Name);

// Appends the value escaped for a single-quoted attribute: & < > " ' and
// control characters (tab, line breaks and the rest) as references, so that
// a parser gives back exactly these bytes.
void AppendEscaped(std::string& Out, std::string_view Value);

void AppendHex(std::string& Out, std::string_view Bytes);
// Two hex digits a byte, white space anywhere ignored; false on anything else.
bool DecodeHex(std::string_view Text, std::string& Out);
bool DecodeBase64(std::string_view Text, std::string& Out);

}  // namespace kv_data
