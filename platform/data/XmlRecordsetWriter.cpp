// Streaming writer of the XML recordset format (see XmlRecordsetWriter.h).
// The schema goes out when the writer is made, each AddRow appends one z:row,
// Finish closes the document. Values are formatted by hand (integers with
// to_chars, dates from their day number) because a server reply may hold
// hundreds of thousands of rows.
#include "platform/data/XmlRecordsetWriter.h"

#include <cstdio>

#include "platform/base/Exceptions.h"
#include "platform/data/DataText.h"
#include "platform/data/RecordStore.h"
#include "platform/data/XmlFormat.h"

using namespace kv_data;

struct TXmlRecordsetWriter::TImpl {
  std::vector<TColumnDef> Columns;
  std::vector<std::string> AttrNames;  // " name='" per column, ready to append
  // The whole document gathers here until Finish hands it over.
  std::string Out;
  int Rows = 0;
  bool Finished = false;

  void WriteSchema();
  void WriteValue(const TColumnDef& c, const Variant& v);
};

namespace {

// The value is escaped but the name is written as it stands, so callers pass names that are valid
// already.
void attr(std::string& out, const char* name, std::string_view value) {
  out.push_back(' ');
  out.append(name);
  out.append("='");
  AppendEscaped(out, value);
  out.push_back('\'');
}

void attrInt(std::string& out, const char* name, std::int64_t value) {
  out.push_back(' ');
  out.append(name);
  out.append("='");
  AppendInt64(out, value);
  out.push_back('\'');
}

// The platform's own alias form: "c" and the column's 0-based ordinal.
std::string aliasOf(std::size_t column) {
  char buf[24];
  // The buffer suffices for the largest 64-bit index: "c", 20 digits and the closing zero take 22
  // characters.
  int n = std::snprintf(buf, sizeof buf, "c%zu", column);
  return std::string(buf, static_cast<std::size_t>(n));
}

std::string bytesOf(const Variant& v) {
  std::string out;
  if (v.IsArray()) {
    // Walks from the array's own lower bound, which need not be 0, to the upper bound inclusive.
    for (int i = v.LowBound(); i <= v.HighBound(); ++i) out.push_back(static_cast<char>(v[i].AsInteger()));
  } else {
    out = v.AsString();
  }
  return out;
}

}  // namespace

void TXmlRecordsetWriter::TImpl::WriteSchema() {
  Out.append("<xml xmlns:s='");
  Out.append(kNsSchema);
  Out.append("'\n\txmlns:dt='");
  Out.append(kNsDataTypes);
  Out.append("'\n\txmlns:rs='");
  Out.append(kNsRowset);
  Out.append("'\n\txmlns:z='");
  Out.append(kNsRowSchema);
  Out.append("'>\n<s:Schema id='RowsetSchema'>\n\t<s:ElementType name='row' content='eltOnly'>\n");
  AttrNames.clear();
  std::vector<std::string> used;
  for (std::size_t i = 0; i < Columns.size(); ++i) {
    const TColumnDef& c = Columns[i];
    // Names that cannot be attribute names, or repeat, travel under an alias.
    std::string xmlName = !c.XmlName.empty() ? c.XmlName : c.Name;
    bool clash = false;
    // Compared with SameText against the names already given out, so names that differ only in
    // case count as repeated.
    for (const std::string& u : used) clash = clash || SameText(u, xmlName);
    // A column "Unit Price" at index 2 cannot be an attribute name because of the space, so it
    // goes out as name='c2' with rs:name='Unit Price'. Its rs:number is 3, as that one counts from
    // 1.
    if (!IsXmlName(xmlName) || clash) xmlName = aliasOf(i);
    used.push_back(xmlName);
    std::string attrName(1, ' ');
    attrName.append(xmlName).append("='");
    // Stored under the same index as the column, which AddRow relies on when it pairs names with
    // values.
    AttrNames.push_back(std::move(attrName));

    Out.append("\t\t<s:AttributeType");
    attr(Out, "name", xmlName);
    if (xmlName != c.Name) attr(Out, "rs:name", c.Name);
    attrInt(Out, "rs:number", static_cast<std::int64_t>(i + 1));
    if (c.Nullable) Out.append(" rs:nullable='true'");
    if (c.Hidden) Out.append(" rs:hidden='true'");
    if (c.KeyColumn) Out.append(" rs:keycolumn='true'");
    if (c.AutoIncrement) Out.append(" rs:autoincrement='true'");
    if (c.RowId) Out.append(" rs:rowid='true'");
    Out.append(" rs:writeunknown='true'>\n\t\t\t<s:datatype");
    TXmlTypeInfo t = XmlTypeOf(c);
    attr(Out, "dt:type", t.DtType);
    if (t.DbType) attr(Out, "rs:dbtype", t.DbType);
    // Zero sizes are left out, and the reader takes a missing one as 0. The scale of a decimal
    // column is written even when it is 0.
    if (t.MaxLength > 0) attrInt(Out, "dt:maxLength", t.MaxLength);
    if (t.Precision > 0) attrInt(Out, "rs:precision", t.Precision);
    if (CellKindOf(c.Type) == TCellKind::Decimal) attrInt(Out, "rs:scale", c.NumericScale);
    if (t.Fixed) Out.append(" rs:fixedlength='true'");
    if (t.Long) Out.append(" rs:long='true'");
    // Needed as well as leaving out rs:nullable, because the reader takes a column without either
    // attribute as nullable.
    if (!c.Nullable) Out.append(" rs:maybenull='false'");
    Out.append("/>\n\t\t</s:AttributeType>\n");
  }
  Out.append("\t\t<s:extends type='rs:rowbase'/>\n\t</s:ElementType>\n</s:Schema>\n<rs:data>\n");
}

// Appends only the text between the quotes; AddRow writes the name before it and the closing quote
// after it. Nulls must not get here, as they have no text form.
void TXmlRecordsetWriter::TImpl::WriteValue(const TColumnDef& C, const Variant& V) {
  switch (CellKindOf(C.Type)) {
    case TCellKind::Int32:
    case TCellKind::Int64:
      AppendInt64(Out, V.AsInt64());
      break;
    case TCellKind::Boolean:
      Out.append(V.AsBoolean() ? "True" : "False");
      break;
    case TCellKind::Currency:
      AppendCurrency(Out, V.AsCurrency().Raw());
      break;
    case TCellKind::Double:
      // Narrowed to float first, so that the digits written are those a float needs: the float
      // nearest 0.1, seen as a double, is 0.10000000149011612.
      if (C.Type == adSingle)
        AppendFloat(Out, static_cast<float>(V.AsDouble()));
      else
        AppendDouble(Out, V.AsDouble());
      break;
    case TCellKind::Date:
      AppendXmlDateTime(Out, V.AsDateTime(), C.Type);
      break;
    case TCellKind::Decimal: {
      TVarType vt = V.VarType();
      // A double goes out as the shortest decimal that reads back as it.
      TDecimal d = (vt == varDouble || vt == varSingle) ? TDecimal::FromDouble(V.AsDouble()) : V.AsDecimal();
      Out.append(d.ToString());
      break;
    }
    case TCellKind::Bytes:
      AppendHex(Out, bytesOf(V));
      break;
    case TCellKind::String:
    case TCellKind::Variant:
      AppendEscaped(Out, V.IsString() ? V.AsString() : VarToStr(V));
      break;
  }
}

TXmlRecordsetWriter::TXmlRecordsetWriter(std::vector<TColumnDef> Columns) : FImpl(std::make_unique<TImpl>()) {
  FImpl->Columns = std::move(Columns);
  FImpl->Out.reserve(4096);
  // The columns must be in place before this call, which also fills AttrNames for the rows to
  // come.
  FImpl->WriteSchema();
}

TXmlRecordsetWriter::~TXmlRecordsetWriter() = default;

void TXmlRecordsetWriter::AddRow(const std::vector<Variant>& Values) {
  TImpl& w = *FImpl;
  if (w.Finished) throw EDatabaseError("The XML recordset writer has finished its document");
  if (Values.size() != w.Columns.size())
    throw EDatabaseError("A row needs " + std::to_string(w.Columns.size()) + " values, got " +
                         std::to_string(Values.size()));
  // Marks the end of the last complete row, so that a value that fails to convert can be undone.
  const std::size_t mark = w.Out.size();
  w.Out.append("\t<z:row");
  // Declared outside the try block so that the handler can name the column that failed.
  std::size_t i = 0;
  try {
    for (; i < Values.size(); ++i) {
      const Variant& v = Values[i];
      if (v.IsNull() || v.IsEmpty()) continue;  // the format's null: no attribute
      w.Out.append(w.AttrNames[i]);
      w.WriteValue(w.Columns[i], v);
      w.Out.push_back('\'');
    }
  } catch (const std::exception& e) {
    // Everything since the mark goes, and Rows has not been raised yet, so the caller may catch
    // the error and carry on with the next row.
    w.Out.resize(mark);  // no half rows
    const TColumnDef& c = w.Columns[i];
    throw EDatabaseError("Value '" + VarToStr(Values[i]) + "' does not suit column " + c.Name + " (" +
                         DataTypeName(c.Type) + "): " + e.what());
  }
  w.Out.append("/>\n");
  ++w.Rows;
}

int TXmlRecordsetWriter::RowCount() const { return FImpl->Rows; }

std::string TXmlRecordsetWriter::Finish() {
  TImpl& w = *FImpl;
  if (w.Finished) throw EDatabaseError("The XML recordset writer has finished its document");
  // Set before the text is moved out, since Out must not be used afterwards: a later AddRow or
  // Finish throws instead.
  w.Finished = true;
  w.Out.append("</rs:data>\n</xml>\n");
  return std::move(w.Out);
}
