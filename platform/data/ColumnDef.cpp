// Names and groups of the recordset data types (see ColumnDef.h).
#include "platform/data/ColumnDef.h"

// Names data type codes for messages and sorts them into text, numbers and dates. The three groups
// do not overlap. adEmpty, adBoolean, adVariant and the binary types belong to none of them, so a
// caller that branches on the groups needs a path for those. The functions keep no state; a new
// enumerator needs a name here and, where it fits, a place in one group.
const char* DataTypeName(TDataTypeEnum Type) {
  switch (Type) {
    case adEmpty: return "Empty";
    case adSmallInt: return "SmallInt";
    case adInteger: return "Integer";
    case adSingle: return "Single";
    case adDouble: return "Double";
    case adCurrency: return "Currency";
    case adDate: return "Date";
    case adBSTR: return "BSTR";
    case adBoolean: return "Boolean";
    case adVariant: return "Variant";
    case adDecimal: return "Decimal";
    case adTinyInt: return "TinyInt";
    case adUnsignedTinyInt: return "UnsignedTinyInt";
    case adUnsignedSmallInt: return "UnsignedSmallInt";
    case adUnsignedInt: return "UnsignedInt";
    case adBigInt: return "BigInt";
    case adUnsignedBigInt: return "UnsignedBigInt";
    case adGUID: return "GUID";
    case adBinary: return "Binary";
    case adChar: return "Char";
    case adWChar: return "WChar";
    case adNumeric: return "Numeric";
    case adDBDate: return "DBDate";
    case adDBTime: return "DBTime";
    case adDBTimeStamp: return "DBTimeStamp";
    case adVarNumeric: return "VarNumeric";
    case adVarChar: return "VarChar";
    case adLongVarChar: return "LongVarChar";
    case adVarWChar: return "VarWChar";
    case adLongVarWChar: return "LongVarWChar";
    case adVarBinary: return "VarBinary";
    case adLongVarBinary: return "LongVarBinary";
  }
  // Reached by a code outside the enum, such as 1. The switch has no default, so compilers can
  // warn about an enumerator without a name.
  return "Unknown";
}

bool IsTextType(TDataTypeEnum Type) {
  switch (Type) {
    case adBSTR:
    case adChar:
    case adWChar:
    case adVarChar:
    case adLongVarChar:
    case adVarWChar:
    case adLongVarWChar:
    // GUID columns are handled as text, not as binary.
    case adGUID:
      return true;
    default:
      return false;
  }
}

bool IsNumericType(TDataTypeEnum Type) {
  switch (Type) {
    case adSmallInt:
    case adInteger:
    case adSingle:
    case adDouble:
    case adCurrency:
    case adDecimal:
    case adTinyInt:
    case adUnsignedTinyInt:
    case adUnsignedSmallInt:
    case adUnsignedInt:
    case adBigInt:
    case adUnsignedBigInt:
    case adNumeric:
    case adVarNumeric:
      return true;
    default:
      return false;
  }
}

bool IsDateType(TDataTypeEnum Type) {
  // A time without a date (adDBTime) counts as well.
  return Type == adDate || Type == adDBDate || Type == adDBTime || Type == adDBTimeStamp;
}
