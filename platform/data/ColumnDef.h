// Column definitions of a recordset: the platform's data type codes and the
// attributes its XML persistence format keeps for each column.
#pragma once
#include <string>

// Data type codes of the platform's recordsets (the numeric values are the
// platform's own and appear in stored files).
enum TDataTypeEnum : int {
  adEmpty = 0,
  adSmallInt = 2,
  adInteger = 3,
  adSingle = 4,
  adDouble = 5,
  adCurrency = 6,
  adDate = 7,
  adBSTR = 8,
  adBoolean = 11,
  adVariant = 12,
  adDecimal = 14,
  adTinyInt = 16,
  adUnsignedTinyInt = 17,
  adUnsignedSmallInt = 18,
  adUnsignedInt = 19,
  adBigInt = 20,
  adUnsignedBigInt = 21,
  adGUID = 72,
  adBinary = 128,
  adChar = 129,
  adWChar = 130,
  adNumeric = 131,
  adDBDate = 133,
  adDBTime = 134,
  adDBTimeStamp = 135,
  adVarNumeric = 139,
  adVarChar = 200,
  adLongVarChar = 201,
  adVarWChar = 202,
  adLongVarWChar = 203,
  adVarBinary = 204,
  adLongVarBinary = 205,
};

struct TColumnDef {
  std::string Name;
  TDataTypeEnum Type = adVarWChar;
  int DefinedSize = 0;    // characters for text, bytes otherwise; 0 = the type's own size
  int Precision = 0;      // digits, for numeric and decimal columns
  int NumericScale = 0;   // decimal places, for numeric and decimal columns
  bool Nullable = true;
  bool Hidden = false;    // present in the recordset, but no field object is made for it
  bool LongData = false;  // memo-like text or binary
  // Row-identity flags a stored file carries; kept so that a load and save
  // gives the same schema back.
  bool KeyColumn = false;
  bool AutoIncrement = false;
  bool RowId = false;
  // Attribute name of the column in the row elements when it is not Name
  // (stored files alias names that are no valid XML names, or repeat).
  std::string XmlName = {};
};

// The type's name for messages ("Integer", "VarWChar" …); "Unknown" for codes outside the list.
const char* DataTypeName(TDataTypeEnum Type);
// Whether values of the type are text, numbers (integers, floats, currency,
// decimals) or dates and times.
bool IsTextType(TDataTypeEnum Type);
bool IsNumericType(TDataTypeEnum Type);
bool IsDateType(TDataTypeEnum Type);
