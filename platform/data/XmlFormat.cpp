// Types, names and escaping of the XML persistence format (see XmlFormat.h).
#include "platform/data/XmlFormat.h"

#include "platform/data/DataText.h"

namespace kv_data {

// Translates between column types and the type attributes of the XML format, and converts names,
// text and binary values for it. XmlTypeOf yields the dt and db pair that DataTypeFromXml reads
// back, so a change to one mapping must be matched in the other. The Append functions add to the
// end of their output, while the decoders clear theirs first and report bad input by returning
// false. The functions share no state and can be called in any order.
TXmlTypeInfo XmlTypeOf(const TColumnDef& C) {
  TXmlTypeInfo t;
  auto set = [&](const char* dt, const char* db, int len, int prec, bool fixed) {
    t.DtType = dt;
    t.DbType = db;
    t.MaxLength = len;
    t.Precision = prec;
    t.Fixed = fixed;
  };
  const int size = C.DefinedSize;
  switch (C.Type) {
    case adInteger: set("int", nullptr, 4, 10, true); break;
    case adSmallInt: set("i2", nullptr, 2, 5, true); break;
    case adTinyInt: set("i1", nullptr, 1, 3, true); break;
    case adUnsignedTinyInt: set("ui1", nullptr, 1, 3, true); break;
    case adUnsignedSmallInt: set("ui2", nullptr, 2, 5, true); break;
    case adUnsignedInt: set("ui4", nullptr, 4, 10, true); break;
    case adBigInt: set("i8", nullptr, 8, 19, true); break;
    case adUnsignedBigInt: set("ui8", nullptr, 8, 20, true); break;
    case adSingle: set("r4", nullptr, 4, 7, true); break;
    case adDouble: set("float", nullptr, 8, 15, true); break;
    case adCurrency: set("i8", "currency", 8, 19, true); break;
    // A column without a precision is described with 18 digits; the three exact numeric types
    // share one dt and differ only in db.
    case adNumeric: set("number", "numeric", 19, C.Precision > 0 ? C.Precision : 18, true); break;
    case adDecimal: set("number", "decimal", 19, C.Precision > 0 ? C.Precision : 18, true); break;
    case adVarNumeric: set("number", "varnumeric", 19, C.Precision > 0 ? C.Precision : 18, true); break;
    case adBoolean: set("boolean", nullptr, 2, 0, true); break;
    case adDate: set("dateTime", "variantdate", 16, 0, true); break;
    case adDBTimeStamp: set("dateTime", "timestamp", 16, 19, true); break;
    case adDBDate: set("date", nullptr, 6, 10, true); break;
    case adDBTime: set("time", nullptr, 6, 8, true); break;
    case adGUID: set("uuid", nullptr, 16, 0, true); break;
    case adChar: set("string", "str", size, 0, true); break;
    case adVarChar: set("string", "str", size, 0, false); break;
    // A long column without a defined size gets the largest length instead of 0. The wide form
    // below uses 1073741823, half as many characters.
    case adLongVarChar: set("string", "str", size > 0 ? size : 2147483647, 0, false); t.Long = true; break;
    case adWChar: set("string", nullptr, size, 0, true); break;
    case adLongVarWChar: set("string", nullptr, size > 0 ? size : 1073741823, 0, false); t.Long = true; break;
    case adBinary: set("bin.hex", nullptr, size, 0, true); break;
    case adVarBinary: set("bin.hex", nullptr, size, 0, false); break;
    case adLongVarBinary: set("bin.hex", nullptr, size > 0 ? size : 2147483647, 0, false); t.Long = true; break;
    case adVariant: set("string", "variant", size, 0, false); break;
    // These types share one description, so adBSTR comes back from DataTypeFromXml as adVarWChar.
    default: set("string", nullptr, size, 0, false); break;  // adBSTR, adVarWChar, adEmpty
  }
  // The column's own flag can make other types long too: an adVarWChar with LongData set is read
  // back as adLongVarWChar.
  if (C.LongData) t.Long = true;
  return t;
}

// The tests run in order and the first match wins. An unknown dt is not an error: it falls through
// to the text types at the end.
TDataTypeEnum DataTypeFromXml(std::string_view Dt, std::string_view Db, bool Fixed, bool IsLong) {
  auto is = [](std::string_view a, const char* b) { return SameText(a, b); };
  // Db has to be tested before Dt. XmlTypeOf writes currency as "i8" and variant as "string", so
  // testing Dt first would give adBigInt and a text type.
  if (is(Db, "currency")) return adCurrency;
  if (is(Db, "variant")) return adVariant;
  if (is(Dt, "int") || is(Dt, "i4")) return adInteger;
  if (is(Dt, "i2")) return adSmallInt;
  if (is(Dt, "i1")) return adTinyInt;
  if (is(Dt, "ui1")) return adUnsignedTinyInt;
  if (is(Dt, "ui2")) return adUnsignedSmallInt;
  if (is(Dt, "ui4")) return adUnsignedInt;
  if (is(Dt, "i8")) return adBigInt;
  if (is(Dt, "ui8")) return adUnsignedBigInt;
  if (is(Dt, "r4")) return adSingle;
  if (is(Dt, "r8") || is(Dt, "float")) return adDouble;
  if (is(Dt, "fixed.14.4")) return adCurrency;
  if (is(Dt, "number")) {
    if (is(Db, "decimal")) return adDecimal;
    if (is(Db, "varnumeric")) return adVarNumeric;
    return adNumeric;
  }
  if (is(Dt, "boolean")) return adBoolean;
  if (is(Dt, "dateTime") || is(Dt, "dateTime.tz")) {
    // Only db separates the two date-and-time types; without it the value is taken as a timestamp.
    if (is(Db, "variantdate") || is(Db, "filetime")) return adDate;
    return adDBTimeStamp;
  }
  if (is(Dt, "date")) return adDBDate;
  if (is(Dt, "time") || is(Dt, "time.tz")) return adDBTime;
  if (is(Dt, "uuid")) return adGUID;
  // IsLong outranks Fixed, here and for text, so a column marked as both becomes a long one.
  if (is(Dt, "bin.hex") || is(Dt, "bin.base64"))
    return IsLong ? adLongVarBinary : (Fixed ? adBinary : adVarBinary);
  // string, char, or no type at all: text.
  if (is(Db, "str")) return IsLong ? adLongVarChar : (Fixed ? adChar : adVarChar);
  return IsLong ? adLongVarWChar : (Fixed ? adWChar : adVarWChar);
}

// Tells whether a column name can be used unchanged as an XML name. "Unit Price" fails on the
// blank and "2nd" on its leading digit.
bool IsXmlName(std::string_view Name) {
  if (Name.empty()) return false;
  // Bytes from 0x80 up are accepted without decoding, so UTF-8 letters pass. The parameter is
  // unsigned because a signed char would make those bytes negative.
  auto start = [](unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80; };
  if (!start(static_cast<unsigned char>(Name[0]))) return false;
  for (char ch : Name) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (!start(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.') return false;
  }
  // "xml…" names are reserved, and "xmlns" would declare a namespace.
  return !(Name.size() >= 3 && SameText(Name.substr(0, 3), "xml"));
}

void AppendEscaped(std::string& Out, std::string_view V) {
  static const char* const hex = "0123456789ABCDEF";
  std::size_t run = 0;  // start of the bytes not yet copied
  for (std::size_t i = 0; i < V.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(V[i]);
    // Lets through everything from 0x28 up except the angle brackets, including all UTF-8
    // multibyte sequences. Blanks and the other harmless characters below 0x28 are sorted out in
    // the switch.
    if (c >= 0x3F || (c > 0x27 && c != 0x3C && c != 0x3E)) continue;  // the common case: nothing to do
    const char* rep = nullptr;
    // The longest reference, such as "&#x1F;", takes six characters and the terminating zero.
    char ref[8];
    switch (c) {
      case '&': rep = "&amp;"; break;
      case '<': rep = "&lt;"; break;
      case '>': rep = "&gt;"; break;
      case '"': rep = "&quot;"; break;
      case '\'': rep = "&apos;"; break;
      default:
        if (c >= 0x20) continue;
        // Written as a reference, a tab ("&#x9;") or line feed ("&#xA;") survives in an attribute
        // value, where a parser would turn the raw character into a space.
        ref[0] = '&', ref[1] = '#', ref[2] = 'x';
        if (c >= 0x10) {
          ref[3] = hex[c >> 4], ref[4] = hex[c & 15], ref[5] = ';', ref[6] = 0;
        } else {
          ref[3] = hex[c], ref[4] = ';', ref[5] = 0;
        }
        rep = ref;
        break;
    }
    // Copies the untouched run, then the replacement. For "a<b" this adds "a" and "&lt;" and moves
    // run to 2, leaving "b" for the append after the loop.
    Out.append(V.data() + run, i - run);
    Out.append(rep);
    run = i + 1;
  }
  Out.append(V.data() + run, V.size() - run);
}

void AppendHex(std::string& Out, std::string_view Bytes) {
  static const char* const hex = "0123456789abcdef";
  for (char ch : Bytes) {
    // Without the unsigned cast, bytes from 0x80 up could give a negative index into the digits.
    unsigned char c = static_cast<unsigned char>(ch);
    Out.push_back(hex[c >> 4]);
    Out.push_back(hex[c & 15]);
  }
}

// Blanks and control characters may stand anywhere, even inside a pair: "4 1" decodes to the
// single byte 0x41. After a failure Out still holds the bytes decoded so far.
bool DecodeHex(std::string_view Text, std::string& Out) {
  Out.clear();
  int high = -1;
  for (char ch : Text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c <= ' ') continue;
    int v;
    if (c >= '0' && c <= '9')
      v = c - '0';
    else if (c >= 'a' && c <= 'f')
      v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      v = c - 'A' + 10;
    else
      return false;
    if (high < 0) {
      high = v;
    } else {
      Out.push_back(static_cast<char>(high * 16 + v));
      high = -1;
    }
  }
  // A digit left waiting means an odd count, so "414" is refused, while an empty text succeeds
  // with no bytes.
  return high < 0;
}

bool DecodeBase64(std::string_view Text, std::string& Out) {
  Out.clear();
  unsigned buf = 0;
  int bits = 0;
  bool ended = false;
  for (char ch : Text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c <= ' ') continue;
    int v;
    if (c >= 'A' && c <= 'Z')
      v = c - 'A';
    else if (c >= 'a' && c <= 'z')
      v = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      v = c - '0' + 52;
    else if (c == '+')
      v = 62;
    else if (c == '/')
      v = 63;
    else if (c == '=') {
      ended = true;
      continue;
    } else
      return false;
    // Once padding has begun, only more padding or blanks may follow.
    if (ended) return false;
    // Older bits fall off the top of buf harmlessly, since fewer than 8 are still pending before
    // each step. For "QUI=" the values 16, 20 and 8 give 0x41 after the second character and 0x42
    // after the third; the last two bits are dropped.
    buf = (buf << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      Out.push_back(static_cast<char>((buf >> bits) & 0xFF));
    }
  }
  return true;
}

}  // namespace kv_data
