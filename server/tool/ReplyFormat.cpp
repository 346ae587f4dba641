// Table and CSV renderings of a reply's recordset, read with the platform's
// XML recordset reader as the host reads it.
#include "server/tool/ReplyFormat.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/base/DateTime.h"
#include "platform/base/Variant.h"
#include "platform/data/XmlRecordset.h"

namespace {

// Lays out a reply's recordset as an aligned table or as CSV. FormatReplyData has ReadGrid turn
// the XML into a TGrid of finished strings with a numeric flag for each column, then passes the
// grid to Csv or Table. Table pads by DisplayWidth, not by bytes: it decodes the UTF-8 text and
// looks each code point up in two lists of TRange, whose ends both belong to the range.
struct TRange {
  char32_t First, Last;
};

// Code points counted as two columns. In searches the list from end to end, so the entries need no
// particular order.
constexpr TRange kWide[] = {
    {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF},   {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
    {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF},
    {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};
// Combining marks, zero-width characters and the like, which take no column. DisplayWidth tests
// this list before kWide.
constexpr TRange kZero[] = {{0x0300, 0x036F}, {0x200B, 0x200F}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}};

bool In(const TRange* begin, const TRange* end, char32_t c) {
  return std::any_of(begin, end, [c](const TRange& r) { return c >= r.First && c <= r.Last; });
}

// The code point at s[i] and its length; an invalid byte is itself, length 1.
char32_t Decode(std::string_view s, std::size_t i, std::size_t& length) {
  const auto b = static_cast<unsigned char>(s[i]);
  // The top bits of the first byte give the length: 0xE4 >> 4 is 14, so three bytes. 0 marks a
  // byte that cannot begin a character.
  length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (length == 0 || i + length > s.size()) {
    length = 1;
    return b;
  }
  // The mask keeps the payload bits of the first byte. For E4 B8 AD it is 0x0F, leaving 4; the
  // loop adds six bits a byte, giving 0x138 and then 0x4E2D.
  char32_t c = length == 1 ? b : b & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto t = static_cast<unsigned char>(s[i + k]);
    // A broken sequence uses up only its first byte, so a valid character right after it is still
    // decoded.
    if ((t & 0xC0) != 0x80) {
      length = 1;
      return b;
    }
    c = (c << 6) | (t & 0x3F);
  }
  return c;
}

// Decides alignment only: Table sets these columns flush right.
bool IsNumeric(TDataTypeEnum t) {
  switch (t) {
    case adSmallInt: case adInteger: case adSingle: case adDouble: case adCurrency: case adDecimal:
    case adTinyInt: case adUnsignedTinyInt: case adUnsignedSmallInt: case adUnsignedInt: case adBigInt:
    case adUnsignedBigInt: case adNumeric: case adVarNumeric:
      return true;
    default:
      return false;
  }
}

std::string ValueText(const Variant& v) {
  if (v.VarType() != varDate) return VarToStr(v);
  const TDateTime d = v.AsDateTime();
  // A whole number has no time of day, so midnight shows as the date alone, while a fraction of .5
  // adds 12:00:00.
  return FormatDateTime(d == std::floor(d) ? "yyyy-mm-dd" : "yyyy-mm-dd hh:nn:ss", d);
}

struct TGrid {
  std::vector<std::string> Names;
  std::vector<bool> Numeric;
  std::vector<std::vector<std::string>> Rows;
};

bool ReadGrid(const std::string& data, TGrid& grid) {
  TRecordsetPtr rs = LoadRecordsetFromXml(data, nullptr);
  if (!rs) return false;
  for (const TColumnDef& c : rs->Columns()) {
    grid.Names.push_back(c.Name);
    grid.Numeric.push_back(IsNumeric(c.Type));
  }
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    std::vector<std::string> row;
    // Table indexes each row by the number of column names, so a row must not have fewer cells
    // than that.
    for (int c = 0; c < rs->ColumnCount(); ++c) row.push_back(ValueText(rs->Value(c)));
    grid.Rows.push_back(std::move(row));
  }
  return true;
}

std::string CsvField(const std::string& s) {
  // Only fields that need quotes get them: a"b becomes "a""b", and plain text is returned
  // unchanged.
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string Csv(const TGrid& g) {
  std::string out;
  const auto line = [&out](const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) out += (i ? "," : "") + CsvField(cells[i]);
    out += "\r\n";
  };
  line(g.Names);
  for (const auto& r : g.Rows) line(r);
  return out;
}

std::string TableCell(std::string s) {
  // A line break or tab inside a value would spoil the alignment. The cast keeps UTF-8 bytes,
  // negative where char is signed, from being taken for control characters.
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return s;
}

std::string Table(const TGrid& g) {
  const std::size_t n = g.Names.size();
  std::vector<std::size_t> widths(n);
  std::vector<std::vector<std::string>> lines{g.Names};
  for (const auto& r : g.Rows) {
    lines.emplace_back();
    for (const std::string& cell : r) lines.back().push_back(TableCell(cell));
  }
  for (const auto& l : lines)
    for (std::size_t c = 0; c < n; ++c) widths[c] = std::max(widths[c], DisplayWidth(l[c]));
  std::string out;
  const auto emit = [&](const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t c = 0; c < n; ++c) {
      // The subtraction is unsigned and must not go below 0. It cannot, because widths[c] is the
      // largest width in the column and the rule's cells are exactly that wide.
      const std::string pad(widths[c] - DisplayWidth(cells[c]), ' ');
      line += (c ? "  " : "") + (g.Numeric[c] ? pad + cells[c] : cells[c] + pad);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  };
  emit(lines[0]);
  std::vector<std::string> rule;
  for (std::size_t w : widths) rule.emplace_back(w, '-');
  emit(rule);
  for (std::size_t i = 1; i < lines.size(); ++i) emit(lines[i]);
  out += "(" + std::to_string(g.Rows.size()) + " 行)\n";
  return out;
}

}  // namespace

bool ParseReplyFormat(std::string_view Name, TReplyFormat& Format) {
  // An unknown name leaves Format as it was.
  if (Name == "xml") Format = rfXml;
  else if (Name == "table") Format = rfTable;
  else if (Name == "csv") Format = rfCsv;
  else return false;
  return true;
}

std::size_t DisplayWidth(std::string_view Text) {
  std::size_t width = 0;
  // Decode sets length to at least 1, so the loop advances even over invalid bytes.
  for (std::size_t i = 0, length = 0; i < Text.size(); i += length) {
    const char32_t c = Decode(Text, i, length);
    if (In(std::begin(kZero), std::end(kZero), c)) continue;
    width += In(std::begin(kWide), std::end(kWide), c) ? 2 : 1;
  }
  return width;
}

std::string FormatReplyData(const std::string& Data, TReplyFormat Format) {
  TGrid grid;
  // XML is returned without being parsed. Data that cannot be read as a recordset also comes back
  // unchanged, whatever format was asked for.
  if (Format == rfXml || !ReadGrid(Data, grid)) return Data;
  return Format == rfCsv ? Csv(grid) : Table(grid);
}
