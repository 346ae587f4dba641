// Loading and saving recordsets in the XML persistence format (see XmlRecordset.h).
// The document is parsed with pugixml; the rows are then read straight from
// the parsed attributes into the column store, attribute names matched to
// columns by expecting the next column first (files list them in order).
#include "platform/data/XmlRecordset.h"

#include <algorithm>
#include <cstring>
#include <pugixml.hpp>
#include <unordered_map>

#include "platform/base/Exceptions.h"
#include "platform/data/DataText.h"
#include "platform/data/RecordStore.h"
#include "platform/data/XmlFormat.h"
#include "platform/data/XmlRecordsetWriter.h"

using namespace kv_data;

namespace {

// Thrown inside the reader only; turned into the reason.
struct TLoadError {
  std::string Reason;
};

// Element and attribute names under the prefixes the document declared.
struct TNames {
  std::string S = "s", Dt = "dt", Rs = "rs", Z = "z";
  std::string Schema, ElementType, AttributeType, Attribute, DataType, Data, Row, Insert, Update, Delete,
      Original;
  std::string RsName, RsNumber, RsNullable, RsMaybeNull, RsHidden, RsKey, RsAutoInc, RsRowId, RsFixed,
      RsLong, RsPrecision, RsScale, RsDbType, DtType, DtMaxLength;

  void Make() {
    auto q = [](const std::string& p, const char* local) { return p.empty() ? std::string(local) : p + ":" + local; };
    Schema = q(S, "Schema");
    ElementType = q(S, "ElementType");
    AttributeType = q(S, "AttributeType");
    Attribute = q(S, "attribute");
    DataType = q(S, "datatype");
    Data = q(Rs, "data");
    Insert = q(Rs, "insert");
    Update = q(Rs, "update");
    Delete = q(Rs, "delete");
    Original = q(Rs, "original");
    Row = q(Z, "row");
    RsName = q(Rs, "name");
    RsNumber = q(Rs, "number");
    RsNullable = q(Rs, "nullable");
    RsMaybeNull = q(Rs, "maybenull");
    RsHidden = q(Rs, "hidden");
    RsKey = q(Rs, "keycolumn");
    RsAutoInc = q(Rs, "autoincrement");
    RsRowId = q(Rs, "rowid");
    RsFixed = q(Rs, "fixedlength");
    RsLong = q(Rs, "long");
    RsPrecision = q(Rs, "precision");
    RsScale = q(Rs, "scale");
    RsDbType = q(Rs, "dbtype");
    DtType = q(Dt, "type");
    DtMaxLength = q(Dt, "maxLength");
  }
};

bool isTrue(const pugi::xml_attribute& a) {
  std::string_view v = a.value();
  return SameText(v, "true") || v == "1" || v == "-1";
}

class TReader {
 public:
  TRecordsetPtr Load(std::string_view text) {
    if (TrimView(text).empty()) throw TLoadError{"the text is empty"};
    pugi::xml_parse_result res =
        FDoc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!res)
      throw TLoadError{std::string("the text is not well-formed XML: ") + res.description() + " at offset " +
                       std::to_string(res.offset)};
    pugi::xml_node root = FDoc.document_element();
    if (!root) throw TLoadError{"the document has no root element"};
    if (std::string_view(root.name()) != "xml")
      throw TLoadError{std::string("the root element is <") + root.name() + ">, not <xml>"};
    ResolvePrefixes(root);

    pugi::xml_node schema = root.child(FN.Schema.c_str());
    if (!schema) throw TLoadError{"the document has no schema (" + FN.Schema + ")"};
    pugi::xml_node type;
    for (pugi::xml_node n = schema.child(FN.ElementType.c_str()); n; n = n.next_sibling(FN.ElementType.c_str())) {
      if (std::string_view(n.attribute("name").value()) == "row") {
        type = n;
        break;
      }
      if (!type) type = n;
    }
    if (!type) throw TLoadError{"the schema declares no row type (" + FN.ElementType + ")"};
    ReadColumns(schema, type);

    pugi::xml_node data = root.child(FN.Data.c_str());
    if (!data) throw TLoadError{"the document has no data section (" + FN.Data + ")"};
    FStore = std::make_shared<TRecordStore>(FColumns);
    std::size_t rows = 0;
    for (pugi::xml_node n = data.first_child(); n; n = n.next_sibling()) ++rows;
    FStore->Reserve(rows);
    ReadRows(data);
    FStore->ShrinkToFit();
    return TRecordset::FromStore(FStore);
  }

 private:
  void ResolvePrefixes(const pugi::xml_node& root) {
    for (pugi::xml_attribute a = root.first_attribute(); a; a = a.next_attribute()) {
      std::string_view name = a.name();
      std::string prefix;
      if (name == "xmlns")
        prefix.clear();
      else if (name.substr(0, 6) == "xmlns:")
        prefix = std::string(name.substr(6));
      else
        continue;
      std::string_view uri = a.value();
      if (SameText(uri, kNsSchema)) FN.S = prefix;
      else if (SameText(uri, kNsDataTypes)) FN.Dt = prefix;
      else if (SameText(uri, kNsRowset)) FN.Rs = prefix;
      else if (SameText(uri, kNsRowSchema)) FN.Z = prefix;
    }
    FN.Make();
  }

  // An attribute of the column's s:datatype child, or of the AttributeType itself.
  pugi::xml_attribute TypeAttr(const pugi::xml_node& decl, const std::string& name) const {
    pugi::xml_node dt = decl.child(FN.DataType.c_str());
    if (dt) {
      if (pugi::xml_attribute a = dt.attribute(name.c_str())) return a;
    }
    return decl.attribute(name.c_str());
  }

  void ReadColumns(const pugi::xml_node& schema, const pugi::xml_node& type) {
    // Declarations at schema level, for <s:attribute type='…'/> references.
    std::unordered_map<std::string, pugi::xml_node> declared;
    for (pugi::xml_node n = schema.child(FN.AttributeType.c_str()); n; n = n.next_sibling(FN.AttributeType.c_str()))
      declared.emplace(n.attribute("name").value(), n);
    struct TCol {
      TColumnDef Def;
      long Number;
      std::size_t Order;
    };
    std::vector<TCol> cols;
    std::vector<bool> base64;
    bool allNumbered = true;
    for (pugi::xml_node n = type.first_child(); n; n = n.next_sibling()) {
      pugi::xml_node decl;
      if (FN.AttributeType == n.name()) {
        decl = n;
      } else if (FN.Attribute == n.name()) {
        auto it = declared.find(n.attribute("type").value());
        if (it == declared.end())
          throw TLoadError{std::string("the row type refers to an undeclared column '") + n.attribute("type").value() + "'"};
        decl = it->second;
      } else {
        continue;  // s:extends, nested row types of child recordsets
      }
      TColumnDef c;
      std::string xmlName = decl.attribute("name").value();
      if (xmlName.empty()) throw TLoadError{"a column of the schema has no name"};
      std::string realName = decl.attribute(FN.RsName.c_str()).value();
      c.Name = realName.empty() ? xmlName : realName;
      if (!realName.empty() && realName != xmlName) c.XmlName = xmlName;
      bool fixed = isTrue(TypeAttr(decl, FN.RsFixed));
      bool isLong = isTrue(TypeAttr(decl, FN.RsLong));
      c.Type = DataTypeFromXml(TypeAttr(decl, FN.DtType).value(), TypeAttr(decl, FN.RsDbType).value(), fixed, isLong);
      c.LongData = isLong;
      base64.push_back(SameText(TypeAttr(decl, FN.DtType).value(), "bin.base64"));
      c.DefinedSize = TypeAttr(decl, FN.DtMaxLength).as_int(0);
      c.Precision = TypeAttr(decl, FN.RsPrecision).as_int(0);
      c.NumericScale = TypeAttr(decl, FN.RsScale).as_int(0);
      if (c.NumericScale < 0 || c.NumericScale > TDecimal::MaxScale) c.NumericScale = 0;
      pugi::xml_attribute maybeNull = TypeAttr(decl, FN.RsMaybeNull);
      c.Nullable = !(maybeNull && !isTrue(maybeNull)) || isTrue(decl.attribute(FN.RsNullable.c_str()));
      c.Hidden = isTrue(decl.attribute(FN.RsHidden.c_str()));
      c.KeyColumn = isTrue(decl.attribute(FN.RsKey.c_str()));
      c.AutoIncrement = isTrue(decl.attribute(FN.RsAutoInc.c_str()));
      c.RowId = isTrue(decl.attribute(FN.RsRowId.c_str()));
      pugi::xml_attribute number = decl.attribute(FN.RsNumber.c_str());
      if (!number) allNumbered = false;
      FXmlNames.push_back(xmlName);
      cols.push_back({std::move(c), number.as_int(0), cols.size()});
    }
    if (allNumbered)  // ordinal order, whatever the document order
      std::stable_sort(cols.begin(), cols.end(), [](const TCol& a, const TCol& b) { return a.Number < b.Number; });
    std::vector<std::string> names;
    for (TCol& c : cols) {
      names.push_back(FXmlNames[c.Order]);
      FBase64.push_back(base64[c.Order]);
      FColumns.push_back(std::move(c.Def));
    }
    FXmlNames = std::move(names);
  }

  // Column of an attribute name, trying the one after the previous attribute first.
  int ColumnOf(const char* name, int& next) const {
    const int n = static_cast<int>(FXmlNames.size());
    for (int k = 0; k < n; ++k) {
      int c = next + k;
      if (c >= n) c -= n;
      if (std::strcmp(FXmlNames[static_cast<std::size_t>(c)].c_str(), name) == 0) {
        next = c + 1;
        return c;
      }
    }
    return -1;  // not declared: ignored, as the format says
  }

  void ReadRowInto(const pugi::xml_node& row, std::uint32_t r) {
    int next = 0;
    for (pugi::xml_attribute a = row.first_attribute(); a; a = a.next_attribute()) {
      int c = ColumnOf(a.name(), next);
      if (c < 0) continue;
      SetCell(c, r, a.value(), a.name());
    }
  }

  void ReadRow(const pugi::xml_node& row) {
    std::uint32_t r = FStore->AppendRow();
    ++FRowNo;
    ReadRowInto(row, r);
  }

  void ReadRows(const pugi::xml_node& data) {
    for (pugi::xml_node n = data.first_child(); n; n = n.next_sibling()) {
      if (n.type() != pugi::node_element) continue;
      if (FN.Row == n.name()) {
        ReadRow(n);
      } else if (FN.Insert == n.name()) {
        for (pugi::xml_node r = n.child(FN.Row.c_str()); r; r = r.next_sibling(FN.Row.c_str())) ReadRow(r);
      } else if (FN.Update == n.name()) {
        // The original values, then the changed columns of the row that follows them.
        pugi::xml_node original = n.child(FN.Original.c_str()).child(FN.Row.c_str());
        pugi::xml_node changed = n.child(FN.Row.c_str());
        if (!original && !changed) continue;
        std::uint32_t r = FStore->AppendRow();
        ++FRowNo;
        if (original) ReadRowInto(original, r);
        if (changed) ReadRowInto(changed, r);
      }
      // rs:delete: rows deleted before the save are not part of the recordset.
    }
  }

  [[noreturn]] void BadValue(int c, const char* value, const char* attrName) const {
    const TColumnDef& col = FColumns[static_cast<std::size_t>(c)];
    throw TLoadError{"row " + std::to_string(FRowNo) + ": '" + value + "' in attribute '" + attrName +
                     "' is not a valid " + DataTypeName(col.Type) + " value"};
  }

  void SetCell(int c, std::uint32_t r, const char* value, const char* attrName) {
    std::string_view v = value;
    const TColumnDef& col = FColumns[static_cast<std::size_t>(c)];
    switch (FStore->Kind(c)) {
      case TCellKind::Int32: {
        std::int64_t x;
        if (!ParseInt64(v, x)) BadValue(c, value, attrName);
        std::int64_t lo = -2147483648LL, hi = 2147483647LL;
        if (col.Type == adSmallInt) lo = -32768, hi = 32767;
        else if (col.Type == adTinyInt) lo = -128, hi = 127;
        else if (col.Type == adUnsignedTinyInt) lo = 0, hi = 255;
        else if (col.Type == adUnsignedSmallInt) lo = 0, hi = 65535;
        if (x < lo || x > hi) BadValue(c, value, attrName);
        FStore->SetInt32(c, r, static_cast<std::int32_t>(x));
        break;
      }
      case TCellKind::Boolean: {
        if (SameText(v, "true") || v == "1" || v == "-1")
          FStore->SetInt32(c, r, 1);
        else if (SameText(v, "false") || v == "0")
          FStore->SetInt32(c, r, 0);
        else
          BadValue(c, value, attrName);
        break;
      }
      case TCellKind::Int64: {
        std::int64_t x;
        if (!ParseInt64(v, x)) BadValue(c, value, attrName);
        if (col.Type == adUnsignedInt && (x < 0 || x > 0xFFFFFFFFLL)) BadValue(c, value, attrName);
        if (col.Type == adUnsignedBigInt && x < 0) BadValue(c, value, attrName);
        FStore->SetInt64(c, r, x);
        break;
      }
      case TCellKind::Currency: {
        std::int64_t x;
        if (!ParseCurrency(v, x)) BadValue(c, value, attrName);
        FStore->SetInt64(c, r, x);
        break;
      }
      case TCellKind::Double: {
        double x;
        if (!ParseDouble(v, x)) BadValue(c, value, attrName);
        FStore->SetDouble(c, r, x);
        break;
      }
      case TCellKind::Date: {
        TDateTime d;
        if (!ParseXmlDateTime(TrimView(v), d)) BadValue(c, value, attrName);
        FStore->SetDouble(c, r, d);
        break;
      }
      case TCellKind::Decimal: {
        TDecimal d;
        std::string_view t = TrimView(v);
        if (!TDecimal::TryFromString(t, d)) {
          double x;
          if (!ParseDouble(t, x)) BadValue(c, value, attrName);
          d = TDecimal::FromDouble(x);
        }
        FStore->SetDecimal(c, r, d);
        break;
      }
      case TCellKind::String:
        FStore->SetText(c, r, v);
        break;
      case TCellKind::Bytes: {
        std::string bytes;
        bool ok = FBase64[static_cast<std::size_t>(c)] ? DecodeBase64(v, bytes) : DecodeHex(v, bytes);
        if (!ok) BadValue(c, value, attrName);
        FStore->SetText(c, r, bytes);
        break;
      }
      case TCellKind::Variant:
        FStore->SetVariant(c, r, Variant(v));
        break;
    }
  }

  pugi::xml_document FDoc;
  TNames FN;
  std::vector<TColumnDef> FColumns;
  std::vector<std::string> FXmlNames;  // per column: its attribute name in the rows
  std::vector<bool> FBase64;           // per column: binary data in base64 instead of hex
  std::shared_ptr<TRecordStore> FStore;
  std::size_t FRowNo = 0;
};

}  // namespace

TRecordsetPtr LoadRecordsetFromXml(std::string_view Text, std::string* Reason) {
  try {
    TReader reader;
    TRecordsetPtr rs = reader.Load(Text);
    if (Reason) Reason->clear();
    return rs;
  } catch (const TLoadError& e) {
    if (Reason) *Reason = "Not an XML recordset: " + e.Reason;
  } catch (const std::bad_alloc&) {
    if (Reason) *Reason = "Not enough memory to read the XML recordset";
  } catch (const std::exception& e) {
    if (Reason) *Reason = std::string("Not an XML recordset: ") + e.what();
  }
  return nullptr;
}

std::string SaveRecordsetToXml(const TRecordset& Rs) {
  TXmlRecordsetWriter writer(Rs.Columns());
  const TRecordStore& store = Rs.Store();
  const int cols = store.ColumnCount();
  std::vector<Variant> values(static_cast<std::size_t>(cols));
  const int n = Rs.RecordCount();
  for (int pos = 1; pos <= n; ++pos) {
    std::uint32_t row = static_cast<std::uint32_t>(Rs.RowAtPosition(pos));
    for (int c = 0; c < cols; ++c) values[static_cast<std::size_t>(c)] = store.Value(c, row);
    writer.AddRow(values);
  }
  return writer.Finish();
}
