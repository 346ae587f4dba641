// Loading and saving recordsets in the XML persistence format (see XmlRecordset.h).
//
// The reader makes one pass over the text with the strict scanner of
// XmlScan.h and builds no document tree: the root's namespace declarations
// name the prefixes, the small schema element is read into a few nodes, and
// the rows of rs:data go straight into the column store. Each column's
// attribute is expected where the schema puts it ("name='" compared as bytes,
// the next column first), and the common values (integers, dates in the form
// the format writes, text without references) are converted while they are
// scanned; anything else takes the general path, with the same result.
#include "platform/data/XmlRecordset.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "platform/base/Exceptions.h"
#include "platform/data/DataText.h"
#include "platform/data/RecordStore.h"
#include "platform/data/XmlFormat.h"
#include "platform/data/XmlRecordsetWriter.h"
#include "platform/data/XmlScan.h"

using namespace kv_data;

namespace {

// Thrown inside the reader only; turned into the reason.
struct TLoadError {
  // Follows the words "Not an XML recordset: " that LoadRecordsetFromXml puts before it, hence the
  // lower-case beginnings.
  std::string Reason;
};

// Element and attribute names under the prefixes the document declared.
struct TNames {
  // These prefixes stay in force for a namespace the root does not declare; ResolvePrefixes
  // replaces the others. An empty prefix stands for a default namespace.
  std::string S = "s", Dt = "dt", Rs = "rs", Z = "z";
  std::string Schema, ElementType, AttributeType, Attribute, DataType, Data, Row, Insert, Update, Delete,
      Original;
  std::string RsName, RsNumber, RsNullable, RsMaybeNull, RsHidden, RsKey, RsAutoInc, RsRowId, RsFixed,
      RsLong, RsPrecision, RsScale, RsDbType, DtType, DtMaxLength;

  // Joins prefix and local name once, so that the scan compares whole names: "rs" and "data" give
  // "rs:data", an empty prefix gives "data". Has to run after the prefixes are settled, because a
  // later change to S, Dt, Rs or Z would not reach the joined names.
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

// An element of the schema, attributes decoded.
struct TNode {
  std::string_view Name;
  // Names are views and need the scanned text to stay alive; values are owned strings because
  // decoding can change them.
  std::vector<std::pair<std::string_view, std::string>> Attrs;
  std::vector<TNode> Children;

  // Null means the attribute is missing, which Value cannot tell from an empty one. The pointer
  // goes into this node and lasts as long as the node does.
  const std::string* Attr(std::string_view name) const {
    for (const auto& a : Attrs)
      if (a.first == name) return &a.second;
    return nullptr;
  }
  std::string_view Value(std::string_view name) const {
    const std::string* v = Attr(name);
    return v ? std::string_view(*v) : std::string_view();
  }
  const TNode* Child(std::string_view name) const {
    for (const TNode& c : Children)
      if (c.Name == name) return &c;
    return nullptr;
  }
};

// A missing attribute counts as false, and so does any text other than the three accepted forms.
bool isTrue(const std::string* v) {
  return v && (SameText(*v, "true") || *v == "1" || *v == "-1");
}

// Missing or non-numeric text gives 0, which the size and precision fields of the schema use for
// "not stated". Parsing stops at the first character that is no digit, so "12x" gives 12.
int asInt(const std::string* v) {
  return v ? static_cast<int>(std::strtol(v->c_str(), nullptr, 10)) : 0;
}

// Decides whether a name may be matched byte by byte in the row scan. A name that fails this test
// is still found through the scanner and FByName.
bool isName(std::string_view name) {
  if (name.empty() || !(kXmlClass[static_cast<unsigned char>(name[0])] & xcNameStart)) return false;
  for (char c : name)
    if (!(kXmlClass[static_cast<unsigned char>(c)] & xcName)) return false;
  return true;
}

// Whole-day arithmetic of the form the format writes: "yyyy-mm-dd" and "yyyy-mm-ddThh:nn:ss".
inline int digit(char c) { return static_cast<unsigned char>(c - '0') < 10 ? c - '0' : -1000000; }

// Day number (0 = 1899-12-30) of "yyyy-mm-dd" at p, false for anything else
// or a day the month lacks.
bool civilDay(const char* p, std::int64_t& day) {
  // Reads p[0] to p[9] without a length check, so the caller must have made sure that ten
  // characters are there.
  if (p[4] != '-' || p[7] != '-') return false;
  // digit gives -1000000 for a non-digit, so one bad character pulls the sum below 1 whatever the
  // others are, and the range check further down refuses it. Four bad characters give -1111000000,
  // which still fits an int.
  const int y = digit(p[0]) * 1000 + digit(p[1]) * 100 + digit(p[2]) * 10 + digit(p[3]);
  const int m = digit(p[5]) * 10 + digit(p[6]);
  const int d = digit(p[8]) * 10 + digit(p[9]);
  if (y < 1 || m < 1 || m > 12 || d < 1) return false;
  static const int length[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  static const int before[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // The leap day is added as 0 or 1: for 2024-02-29 the limit is 28 + 1 and the day passes, for
  // 2023-02-29 it is 28 and the day is refused.
  if (d > length[m - 1] + (m == 2 && leap)) return false;
  const int past = y - 1;  // whole years before this one, counted from 0001-01-01
  // For 2024-03-01, past is 2023: 738395 + 505 - 20 + 5 days for the whole years, 59 before March,
  // 1 for the leap day and 1 for the day itself make 738946. Less 693594 that is day 45352.
  const std::int64_t days = 365LL * past + past / 4 - past / 100 + past / 400 + before[m - 1] + (m > 2 && leap) + d;
  day = days - 693594;  // 1899-12-30 is day 693594 of that count
  return true;
}

class TReader {
 public:
  // Good for one document per reader, since the columns, the name index and the row count pile up
  // in the fields. Syntax errors of the scanner become a TLoadError here, with the offset where
  // they arose.
  TRecordsetPtr Load(std::string_view text) {
    if (TrimView(text).empty()) throw TLoadError{"the text is empty"};
    try {
      return Read(text);
    } catch (const EXmlSyntax& e) {
      throw TLoadError{std::string("the text is not well-formed XML: ") + e.what() + " at offset " +
                       std::to_string(e.Offset)};
    }
  }

 private:
  struct TCol {
    std::string XmlName;
    std::string Eq;  // "name=", compared as bytes where the attribute is expected
    bool Fast = false;
    std::uint64_t Head = 0, Mask = 0;  // Eq's first eight bytes (or fewer) and their mask

    // Whether the text at p (end - p > Eq.size()) begins with Eq.
    bool At(const char* p, const char* end) const {
      // The caller guarantees more than len characters, so the plain comparison near the end of
      // the text stays inside it. Everywhere else eight bytes are loaded and compared at once.
      const std::size_t len = Eq.size();
      if (end - p < 8) return std::memcmp(p, Eq.data(), len) == 0;
      std::uint64_t w;
      // memcpy allows any alignment of p. Head and Mask were filled from bytes in the same way, so
      // the comparison does not depend on the byte order of the machine.
      std::memcpy(&w, p, 8);
      // For "id=" the mask covers three bytes and the other five are ignored. For "CustomerId="
      // Head settles the first eight bytes and memcmp the last three.
      return (w & Mask) == Head && (len <= 8 || std::memcmp(p + 8, Eq.data() + 8, len - 8) == 0);
    }
    TCellKind Kind = TCellKind::String;
    std::int64_t Lo = 0, Hi = 0;  // range of Int32 kinds
    bool Base64 = false;
  };

  TRecordsetPtr Read(std::string_view text) {
    TXmlScanner scan(text);
    scan.Root();
    if (scan.Name() != "xml") throw TLoadError{"the root element is <" + std::string(scan.Name()) + ">, not <xml>"};
    ResolvePrefixes(scan);

    bool haveSchema = false, haveData = false;
    std::size_t deferred = std::string_view::npos;  // a data section met before the schema
    while (scan.Next() == TXmlScanner::xtStart) {
      const std::string_view name = scan.Name();
      // The first schema and the first data section count; later ones fall through to SkipElement.
      if (!haveSchema && name == FN.Schema) {
        TNode schema = ReadNode(scan);
        ReadSchema(schema);
        haveSchema = true;
      } else if (!haveData && name == FN.Data) {
        haveData = true;
        if (haveSchema) {
          ReadData(scan, text.size());
        } else {
          // Rows cannot be converted before the columns are known, so the place is noted and the
          // section is read by a second scanner once the schema has been found.
          deferred = scan.TagOffset();
          scan.SkipElement();
        }
      } else {
        scan.SkipElement();
      }
    }
    scan.Next();  // what follows the root: nothing but comments and white space
    if (!haveSchema) throw TLoadError{"the document has no schema (" + FN.Schema + ")"};
    if (!haveData) throw TLoadError{"the document has no data section (" + FN.Data + ")"};
    if (deferred != std::string_view::npos) {
      TXmlScanner again(text);
      again.StartAt(deferred);
      ReadData(again, text.size());
    }
    // Done after the last row, because Reserve asks for room by estimate and a little above it.
    FStore->TrimSlack();
    return TRecordset::FromStore(FStore);
  }

  // Looks at the root's attributes, so it must run before the scan moves on to the first child.
  // The prefix is whatever follows "xmlns:", and a plain "xmlns" gives the empty prefix.
  void ResolvePrefixes(TXmlScanner& scan) {
    TXmlAttribute a;
    std::string value;
    while (scan.NextAttribute(a)) {
      std::string prefix;
      if (a.Name == "xmlns")
        prefix.clear();
      else if (a.Name.substr(0, 6) == "xmlns:")
        prefix = std::string(a.Name.substr(6));
      else
        continue;
      TXmlScanner::Decode(a.Raw, value);
      if (SameText(value, kNsSchema)) FN.S = prefix;
      else if (SameText(value, kNsDataTypes)) FN.Dt = prefix;
      else if (SameText(value, kNsRowset)) FN.Rs = prefix;
      else if (SameText(value, kNsRowSchema)) FN.Z = prefix;
    }
    FN.Make();
  }

  // The element just started, with everything inside it.
  TNode ReadNode(TXmlScanner& scan) {
    // Each call consumes its element up to the end tag: the loop over children stops at the first
    // thing that is not a start tag, which leaves the scanner ready for the caller's next sibling.
    TNode node;
    node.Name = scan.Name();
    TXmlAttribute a;
    while (scan.NextAttribute(a)) {
      std::string v;
      if (a.Plain)
        v.assign(a.Raw);
      else
        TXmlScanner::Decode(a.Raw, v);
      node.Attrs.emplace_back(a.Name, std::move(v));
    }
    while (scan.Next() == TXmlScanner::xtStart) node.Children.push_back(ReadNode(scan));
    return node;
  }

  // An attribute of the column's s:datatype child, or of the AttributeType itself.
  const std::string* TypeAttr(const TNode& decl, const std::string& name) const {
    // The s:datatype child wins over the AttributeType when both carry the attribute, and null
    // means that neither does.
    if (const TNode* dt = decl.Child(FN.DataType))
      if (const std::string* v = dt->Attr(name)) return v;
    return decl.Attr(name);
  }

  void ReadSchema(const TNode& schema) {
    // The element type named "row" is taken wherever it stands; without one, the first element
    // type serves as the row type.
    const TNode* type = nullptr;
    for (const TNode& n : schema.Children) {
      if (n.Name != FN.ElementType) continue;
      if (n.Value("name") == "row") {
        type = &n;
        break;
      }
      if (!type) type = &n;
    }
    if (!type) throw TLoadError{"the schema declares no row type (" + FN.ElementType + ")"};
    // Declarations at schema level, for <s:attribute type='…'/> references.
    std::unordered_map<std::string_view, const TNode*> declared;
    // emplace keeps the first declaration when a name is repeated. The pointers go into
    // schema.Children, which does not change while this method runs.
    for (const TNode& n : schema.Children)
      if (n.Name == FN.AttributeType) declared.emplace(n.Value("name"), &n);
    struct TDecl {
      TColumnDef Def;
      TCol Col;
      long Number;
    };
    std::vector<TDecl> cols;
    bool allNumbered = true;
    for (const TNode& n : type->Children) {
      const TNode* decl;
      if (n.Name == FN.AttributeType) {
        decl = &n;
      } else if (n.Name == FN.Attribute) {
        // A reference is replaced by the declaration it names, so the code below treats inline and
        // referenced columns alike.
        auto it = declared.find(n.Value("type"));
        if (it == declared.end())
          throw TLoadError{"the row type refers to an undeclared column '" + std::string(n.Value("type")) + "'"};
        decl = it->second;
      } else {
        continue;  // s:extends, nested row types of child recordsets
      }
      TDecl d;
      TColumnDef& c = d.Def;
      const std::string xmlName(decl->Value("name"));
      if (xmlName.empty()) throw TLoadError{"a column of the schema has no name"};
      const std::string realName(decl->Value(FN.RsName));
      c.Name = realName.empty() ? xmlName : realName;
      // With name='c2' and rs:name='Unit Price' the column is called "Unit Price" and keeps "c2"
      // as XmlName. The rows carry "c2", and the writer takes it up again when the recordset is
      // saved.
      if (!realName.empty() && realName != xmlName) c.XmlName = xmlName;
      const bool fixed = isTrue(TypeAttr(*decl, FN.RsFixed));
      const bool isLong = isTrue(TypeAttr(*decl, FN.RsLong));
      const std::string* dtType = TypeAttr(*decl, FN.DtType);
      const std::string* dbType = TypeAttr(*decl, FN.RsDbType);
      c.Type = DataTypeFromXml(dtType ? *dtType : std::string_view(), dbType ? *dbType : std::string_view(), fixed,
                               isLong);
      c.LongData = isLong;
      c.DefinedSize = asInt(TypeAttr(*decl, FN.DtMaxLength));
      c.Precision = asInt(TypeAttr(*decl, FN.RsPrecision));
      c.NumericScale = asInt(TypeAttr(*decl, FN.RsScale));
      // A scale outside 0 to TDecimal::MaxScale is dropped to 0 and does not fail the load.
      if (c.NumericScale < 0 || c.NumericScale > TDecimal::MaxScale) c.NumericScale = 0;
      const std::string* maybeNull = TypeAttr(*decl, FN.RsMaybeNull);
      // A column is nullable unless rs:maybenull is present and not true; rs:nullable='true'
      // overrides even that. A schema that states neither gives a nullable column.
      c.Nullable = !(maybeNull && !isTrue(maybeNull)) || isTrue(decl->Attr(FN.RsNullable));
      c.Hidden = isTrue(decl->Attr(FN.RsHidden));
      c.KeyColumn = isTrue(decl->Attr(FN.RsKey));
      c.AutoIncrement = isTrue(decl->Attr(FN.RsAutoInc));
      c.RowId = isTrue(decl->Attr(FN.RsRowId));
      const std::string* number = decl->Attr(FN.RsNumber);
      // One column without a number makes the whole schema keep its document order, so the 0 that
      // asInt returns for it never takes part in sorting.
      if (!number) allNumbered = false;
      d.Number = asInt(number);
      d.Col.XmlName = xmlName;
      d.Col.Base64 = dtType && SameText(*dtType, "bin.base64");
      cols.push_back(std::move(d));
    }
    // The stable sort leaves columns with equal numbers in document order.
    if (allNumbered)  // ordinal order, whatever the document order
      std::stable_sort(cols.begin(), cols.end(), [](const TDecl& a, const TDecl& b) { return a.Number < b.Number; });
    // FColumns, FCols and the columns of the store are filled in the same order, so one index
    // serves all three. The row methods rely on this.
    for (TDecl& d : cols) {
      TCol& col = d.Col;
      col.Kind = CellKindOf(d.Def.Type);
      col.Eq = col.XmlName + "=";
      col.Fast = isName(col.XmlName);
      // Names shorter than seven characters leave the rest of Head and Mask zero from their
      // initialisers, so At ignores whatever follows the "=" in the text.
      const std::size_t head = std::min<std::size_t>(col.Eq.size(), 8);
      std::memcpy(&col.Head, col.Eq.data(), head);
      std::memset(&col.Mask, 0xFF, head);
      // The full 32-bit range holds unless the type is narrower. Only cells of kind Int32 are
      // checked against Lo and Hi.
      col.Lo = -2147483648LL, col.Hi = 2147483647LL;
      switch (d.Def.Type) {
        case adSmallInt: col.Lo = -32768, col.Hi = 32767; break;
        case adTinyInt: col.Lo = -128, col.Hi = 127; break;
        case adUnsignedTinyInt: col.Lo = 0, col.Hi = 255; break;
        case adUnsignedSmallInt: col.Lo = 0, col.Hi = 65535; break;
        default: break;
      }
      FColumns.push_back(std::move(d.Def));
      FCols.push_back(std::move(col));
    }
    // Comes after the loop because the keys are views into FCols: while that vector still grows,
    // its strings can move and leave the views dangling.
    for (std::size_t i = 0; i < FCols.size(); ++i) FByName.emplace(FCols[i].XmlName, static_cast<int>(i));
    FStore = std::make_shared<TRecordStore>(FColumns);
  }

  // --- rows ---

  void ReadData(TXmlScanner& scan, std::size_t textSize) {
    // Marks where the rows begin, so that Reserve can work out how much text the rows read so far
    // have taken.
    FDataStart = scan.Offset();
    FTextSize = textSize;
    const bool rowIsName = isName(FN.Row);
    for (;;) {
      // Shortcut for the usual case of one row directly after another. Anything else goes through
      // Next and the comparisons below.
      if (rowIsName && scan.NextIs(FN.Row)) {
        ReadRow(scan, NewRow(scan));
        continue;
      }
      if (scan.Next() != TXmlScanner::xtStart) break;
      const std::string_view name = scan.Name();
      if (name == FN.Row) {
        ReadRow(scan, NewRow(scan));
      } else if (name == FN.Insert) {
        // A pending insert becomes an ordinary row, in the place where it stands in the document.
        while (scan.Next() == TXmlScanner::xtStart) {
          if (scan.Name() == FN.Row)
            ReadRow(scan, NewRow(scan));
          else
            scan.SkipElement();
        }
      } else if (name == FN.Update) {
        // The original values, then the changed columns of the row that follows them.
        std::int64_t r = -1;
        // Both parts write into the same store row, so a changed value replaces the original and a
        // column missing from the second part keeps it. Original id='5' n='A' followed by n='B'
        // gives 5 and B.
        bool original = false, changed = false;
        while (scan.Next() == TXmlScanner::xtStart) {
          if (!original && scan.Name() == FN.Original) {
            original = true;
            bool first = true;
            while (scan.Next() == TXmlScanner::xtStart) {
              if (first && scan.Name() == FN.Row) {
                // The store row is made when the first of the two parts turns up, so an update
                // element without any row adds nothing.
                if (r < 0) r = NewRow(scan);
                ReadRow(scan, static_cast<std::uint32_t>(r));
                first = false;
              } else {
                scan.SkipElement();
              }
            }
          } else if (!changed && scan.Name() == FN.Row) {
            changed = true;
            if (r < 0) r = NewRow(scan);
            ReadRow(scan, static_cast<std::uint32_t>(r));
          } else {
            scan.SkipElement();
          }
        }
      } else {
        scan.SkipElement();  // rs:delete: rows deleted before the save are not part of the recordset
      }
    }
  }

  std::uint32_t NewRow(const TXmlScanner& scan) {
    // Runs once, just before row 1025 is appended. At that moment FRowNo equals the number of rows
    // in the store, which the averages in Reserve depend on.
    if (FRowNo == 1024) Reserve(scan);
    // Counted before the values are read, so that BadValue numbers the rows from 1.
    ++FRowNo;
    return FStore->AppendRow();
  }

  // After the first rows: room for as many more as the rest of the text
  // holds at their size, so that a long reply appends without regrowing.
  void Reserve(const TXmlScanner& scan) {
    const double done = static_cast<double>(scan.TagOffset() - FDataStart);
    // The length is a divisor in the next line.
    if (done <= 0) return;
    // If 1024 rows took 100000 characters and 900000 remain, this gives 1024 * (1 + 9) * 1.02 +
    // 16, about 10460 rows in all. The remainder runs to the end of the document, so whatever
    // follows the data section is counted too.
    const double rows = FRowNo * (1 + static_cast<double>(FTextSize - scan.TagOffset()) / done) * 1.02 + 16;
    FStore->Reserve(static_cast<std::size_t>(rows));
    for (int c = 0; c < FStore->ColumnCount(); ++c) {
      if (FStore->Kind(c) != TCellKind::String && FStore->Kind(c) != TCellKind::Bytes) continue;
      double bytes = 0;
      for (std::uint32_t r = 0; r < FStore->RowCount(); ++r)
        if (!FStore->IsNull(c, r)) bytes += static_cast<double>(FStore->Text(c, r).size());
      // Average text per row, nulls counting as nothing, times the expected number of rows. 20480
      // bytes in 1024 rows are 20 a row, so for 10460 rows about 213000 bytes are reserved.
      FStore->ReserveText(c, static_cast<std::size_t>(bytes / FRowNo * rows * 1.02) + 64);
    }
  }

  // The attributes of a row element just started, then its end.
  void ReadRow(TXmlScanner& scan, std::uint32_t r) {
    // A reference to the scanner's own cursor: moving p moves the scanner, which lets the quick
    // path and NextAttribute take turns on the same tag.
    const char*& p = scan.Cursor();
    const char* const end = scan.End();
    const int n = static_cast<int>(FCols.size());
    int expected = 0;
    for (;;) {
      const char* mark = p;
      if (p < end && (kXmlClass[static_cast<unsigned char>(*p)] & xcSpace)) {
        do ++p;
        while (p < end && (kXmlClass[static_cast<unsigned char>(*p)] & xcSpace));
        // The column after the last one first, then the two after it (nulls are left out).
        int c = expected < n && Expects(expected, p, end) ? expected : -1;
        // With five columns and expected = 3 the columns tried are 3, 4 and 0. The k < n condition
        // keeps a narrow table from testing the same column twice.
        for (int k = 1; c < 0 && k < 3 && k < n; ++k) {
          const int at = (expected + k) % n;
          if (Expects(at, p, end)) c = at;
        }
        if (c >= 0) {
          // Expects has already seen the quote behind "name=", so reading it here stays inside the
          // text.
          p += FCols[static_cast<std::size_t>(c)].Eq.size();
          const char q = *p++;
          ReadValue(scan, c, r, q);
          expected = c + 1 < n ? c + 1 : 0;
          if (scan.AfterValue()) break;
          continue;
        }
        // Gives the white space back, so that NextAttribute starts from where the last attribute
        // ended.
        p = mark;
      }
      TXmlAttribute a;
      if (!scan.NextAttribute(a)) break;
      // Reached when the attribute is none of the columns tried, for instance after a longer run
      // of nulls. Setting expected from the column found puts the quick path back in step.
      auto it = FByName.find(a.Name);
      if (it == FByName.end()) continue;  // not declared: ignored, as the format says
      SetCell(it->second, r, Text(a), a.Name);
      expected = it->second + 1 < n ? it->second + 1 : 0;
    }
    while (scan.Next() == TXmlScanner::xtStart) scan.SkipElement();  // child rows of nested recordsets
  }

  // Whether the attribute of column c (written "name=" and a quote) starts at p.
  bool Expects(int c, const char* p, const char* end) const {
    const TCol& col = FCols[static_cast<std::size_t>(c)];
    const std::size_t len = col.Eq.size();
    // The length must be strictly greater than len, because p[len] is read for the quote and At
    // relies on the same bound.
    return col.Fast && static_cast<std::size_t>(end - p) > len && col.At(p, end) && (p[len] == '\'' || p[len] == '"');
  }

  // The view points either into the document or into FScratch, so it is good only until the next
  // call.
  std::string_view Text(const TXmlAttribute& a) {
    if (a.Plain) return a.Raw;
    TXmlScanner::Decode(a.Raw, FScratch);
    return FScratch;
  }

  // The value after its opening quote q, converted on the way where it has
  // the usual form, else scanned and converted in general.
  void ReadValue(TXmlScanner& scan, int c, std::uint32_t r, char q) {
    const char*& p = scan.Cursor();
    const char* const end = scan.End();
    const TCol& col = FCols[static_cast<std::size_t>(c)];
    switch (col.Kind) {
      case TCellKind::Int32: {
        // Works on a copy of the cursor. p moves only once the whole value is accepted, so the
        // general path below always starts at the first character of the value.
        const char* s = p;
        const bool neg = s < end && *s == '-';
        if (neg) ++s;
        const char* digits = s;
        std::uint64_t u = 0;  // wraps harmlessly on a long run of digits, which goes the general way
        while (s < end && static_cast<unsigned char>(*s - '0') < 10) u = u * 10 + static_cast<unsigned>(*s++ - '0');
        // Needs at least one digit and the closing quote straight after the digits. Twelve digits
        // cannot overflow 64 bits, so u is exact whenever it is used.
        if (s > digits && s - digits <= 12 && s < end && *s == q) {
          const std::int64_t x = neg ? -static_cast<std::int64_t>(u) : static_cast<std::int64_t>(u);
          // A number out of range is not refused here: 300 in an adUnsignedTinyInt column drops to
          // SetCell, which reports it with row and attribute.
          if (x >= col.Lo && x <= col.Hi) {
            FStore->SetInt32(c, r, static_cast<std::int32_t>(x));
            p = s + 1;
            return;
          }
        }
        break;
      }
      case TCellKind::Date: {
        std::int64_t day;
        // The closing quote must stand at offset 19, so a value with fractions of a second or a
        // zone goes the general way. The length check comes first and covers every offset read
        // here.
        if (end - p > 19 && p[19] == q && p[10] == 'T' && p[13] == ':' && p[16] == ':' && civilDay(p, day)) {
          const int h = digit(p[11]) * 10 + digit(p[12]), m = digit(p[14]) * 10 + digit(p[15]),
                    sec = digit(p[17]) * 10 + digit(p[18]);
          if (h >= 0 && h <= 23 && m >= 0 && m <= 59 && sec >= 0 && sec <= 59) {
            const int secs = (h * 60 + m) * 60 + sec;
            // 12:30:00 gives 45000 seconds, passed on as 45000000 milliseconds. Midnight needs no
            // time part and is stored as the bare day number.
            FStore->SetDouble(c, r, secs == 0 ? static_cast<double>(day) : MakeDateTime(day, secs * 1000LL));
            p += 20;
            return;
          }
        } else if (end - p > 10 && p[10] == q && civilDay(p, day)) {
          FStore->SetDouble(c, r, static_cast<double>(day));
          p += 11;
          return;
        }
        break;
      }
      case TCellKind::String: {
        const char* s = p;
        for (;;) {
          while (s < end && !(kXmlClass[static_cast<unsigned char>(*s)] & xcValueStop)) ++s;
          // The other kind of quote is ordinary text inside the value, as the apostrophe in
          // "O'Brien" between double quotes. Any other stop character ends the quick path.
          if (s < end && *s != q && (*s == '\'' || *s == '"')) {
            ++s;
            continue;
          }
          break;
        }
        if (s < end && *s == q) {
          // Goes from the document to the store without a copy in between, as nothing in it needs
          // decoding.
          FStore->SetText(c, r, std::string_view(p, static_cast<std::size_t>(s - p)));
          p = s + 1;
          return;
        }
        break;
      }
      default:
        break;
    }
    TXmlAttribute a;
    scan.ScanValue(q, a);
    SetCell(c, r, Text(a), col.XmlName);
  }

  // Never returns, so the code after a failed parse in SetCell cannot go on with a value that was
  // not set.
  [[noreturn]] void BadValue(int c, std::string_view value, std::string_view attrName) const {
    const TColumnDef& col = FColumns[static_cast<std::size_t>(c)];
    throw TLoadError{"row " + std::to_string(FRowNo) + ": '" + std::string(value) + "' in attribute '" +
                     std::string(attrName) + "' is not a valid " + DataTypeName(col.Type) + " value"};
  }

  // Converts a value by the cell kind of its column and is the one place where a value is refused;
  // ReadValue merely takes short cuts to the same cells.
  void SetCell(int c, std::uint32_t r, std::string_view v, std::string_view attrName) {
    const TColumnDef& col = FColumns[static_cast<std::size_t>(c)];
    const TCol& info = FCols[static_cast<std::size_t>(c)];
    switch (info.Kind) {
      case TCellKind::Int32: {
        std::int64_t x;
        if (!ParseInt64(v, x) || x < info.Lo || x > info.Hi) BadValue(c, v, attrName);
        FStore->SetInt32(c, r, static_cast<std::int32_t>(x));
        break;
      }
      case TCellKind::Boolean: {
        // Kept as 1 or 0 in an integer cell. The writer's "True" and "False" are matched whatever
        // their case.
        if (SameText(v, "true") || v == "1" || v == "-1")
          FStore->SetInt32(c, r, 1);
        else if (SameText(v, "false") || v == "0")
          FStore->SetInt32(c, r, 0);
        else
          BadValue(c, v, attrName);
        break;
      }
      case TCellKind::Int64: {
        std::int64_t x;
        if (!ParseInt64(v, x)) BadValue(c, v, attrName);
        // These types live in signed 64-bit cells, which would take a negative number without
        // complaint, so their own limits are checked here.
        if (col.Type == adUnsignedInt && (x < 0 || x > 0xFFFFFFFFLL)) BadValue(c, v, attrName);
        if (col.Type == adUnsignedBigInt && x < 0) BadValue(c, v, attrName);
        FStore->SetInt64(c, r, x);
        break;
      }
      case TCellKind::Currency: {
        std::int64_t x;
        if (!ParseCurrency(v, x)) BadValue(c, v, attrName);
        FStore->SetInt64(c, r, x);
        break;
      }
      case TCellKind::Double: {
        double x;
        if (!ParseDouble(v, x)) BadValue(c, v, attrName);
        // A Single holds a float: beyond its range the value would be an
        // infinity, which no reader takes back.
        if (col.Type == adSingle && !std::isfinite(static_cast<float>(x))) BadValue(c, v, attrName);
        FStore->SetDouble(c, r, x);
        break;
      }
      case TCellKind::Date: {
        TDateTime d;
        if (!ParseXmlDateTime(TrimView(v), d)) BadValue(c, v, attrName);
        FStore->SetDouble(c, r, d);
        break;
      }
      case TCellKind::Decimal: {
        TDecimal d;
        std::string_view t = TrimView(v);
        // Text that is not accepted as a decimal gets a second chance as a double, and the value
        // is refused only when both fail.
        if (!TDecimal::TryFromString(t, d)) {
          double x;
          if (!ParseDouble(t, x)) BadValue(c, v, attrName);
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
        // The encoding was settled by the column's dt:type in ReadSchema; hex is assumed unless
        // that says bin.base64.
        bool ok = info.Base64 ? DecodeBase64(v, bytes) : DecodeHex(v, bytes);
        if (!ok) BadValue(c, v, attrName);
        FStore->SetText(c, r, bytes);
        break;
      }
      case TCellKind::Variant:
        // Stays a string, whatever the text looks like.
        FStore->SetVariant(c, r, Variant(v));
        break;
    }
  }

  TNames FN;
  std::vector<TColumnDef> FColumns;
  std::vector<TCol> FCols;
  std::unordered_map<std::string_view, int> FByName;  // attribute name → column (views into FCols)
  std::shared_ptr<TRecordStore> FStore;
  std::size_t FRowNo = 0;
  std::size_t FDataStart = 0, FTextSize = 0;
  std::string FScratch;
};

}  // namespace

// TLoadError is no std::exception and needs its own handler, and bad_alloc must come before its
// base class. Each of them ends in the null result at the bottom, and a successful load clears
// Reason.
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
  // Positions count from 1 and follow the current view, and RowAtPosition turns each into a row of
  // the store. This gives the sorted and filtered order without moving the cursor.
  for (int pos = 1; pos <= n; ++pos) {
    std::uint32_t row = static_cast<std::uint32_t>(Rs.RowAtPosition(pos));
    for (int c = 0; c < cols; ++c) values[static_cast<std::size_t>(c)] = store.Value(c, row);
    writer.AddRow(values);
  }
  return writer.Finish();
}
