// Reading a grid into a report, and the names of its files. The workbook
// is written in GridReportXlsx.cpp, the printout in GridReportPdf.cpp.
#include "host/kvfa/GridReport.h"

#include <algorithm>

#include "platform/base/Exceptions.h"
#include "platform/base/ScopeGuard.h"
#include "platform/base/SysUtils.h"
#include "platform/data/DataSet.h"
#include "platform/grid/Columns.h"
#include "platform/grid/DBGridEh.h"
#include "platform/rtl/StringList.h"

// --- reading the grid ------------------------------------------------------------------

TCustomDBGridEh* FindReportGrid(TControl* Source) {
  if (Source == nullptr) return nullptr;
  if (auto* g = dynamic_cast<TCustomDBGridEh*>(Source)) return g;
  // Owned components are looked at one level deep and before the child controls, which are
  // searched recursively, so an owned grid wins over one nested among the children.
  for (int i = 0; i < Source->ComponentCount(); ++i)
    if (auto* g = dynamic_cast<TCustomDBGridEh*>(Source->Components(i))) return g;
  if (auto* w = dynamic_cast<TWinControl*>(Source))
    for (int i = 0; i < w->ControlCount(); ++i)
      if (TCustomDBGridEh* g = FindReportGrid(w->Controls(i))) return g;
  return nullptr;
}

namespace {

// Reads the column at the record currently set for display, so ReadGridReport must call
// SetDisplayRecNo first. Text is filled in every case; Kind stays rcText for null fields, coded
// columns and types not listed in the switch.
TReportCell cellOf(TColumnEh* column) {
  TReportCell cell;
  cell.Text = column->DisplayText();
  TField* f = column->Field();
  if (f == nullptr || f->IsNull()) return cell;
  // A coded column shows captions: its text is what counts.
  if (column->KeyList()->Count() > 0 && column->PickList()->Count() > 0) return cell;
  switch (f->DataType()) {
    case ftDate:
    case ftDateTime:
    case ftTimeStamp: {
      TDateTime d = f->AsDateTime();
      // A date-time at exactly midnight counts as a plain date: 45000.0 gives rcDate, 45000.5
      // gives rcDateTime.
      cell.Kind = (f->DataType() == ftDate || TimeOf(d) == 0) ? TReportCell::rcDate : TReportCell::rcDateTime;
      cell.Number = d;
      break;
    }
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
      cell.Kind = TReportCell::rcNumber;
      cell.Number = f->AsFloat();
      break;
    default:
      break;
  }
  return cell;
}

}  // namespace

TGridReport ReadGridReport(TCustomDBGridEh* Grid, const std::string& Title) {
  TGridReport r;
  r.Title = Title;
  if (Grid == nullptr) return r;
  // Holds the visible columns in the order of Titles, Widths, Alignments and WordWraps, so a
  // cell's index in its row is also its index in those lists.
  std::vector<TColumnEh*> columns;
  for (int i = 0; i < Grid->Columns()->Count(); ++i) {
    TColumnEh* c = Grid->Columns()->Items(i);
    if (!c->Visible()) continue;
    columns.push_back(c);
    r.Titles.push_back(c->Title()->Caption());
    r.Widths.push_back(c->Width());
    r.Alignments.push_back(c->Alignment());
    r.WordWraps.push_back(c->WordWrap());
  }
  TDataSet* ds = Grid->DataSet();
  if (ds == nullptr || !ds->Active()) return r;
  // Each record is read through the fields' display record, so the cursor
  // (and whatever the user looks at) stays where it is.
  TScopeGuard backToCursor([ds] { ds->SetDisplayRecNo(0); });
  const int count = ds->RecordCount();
  r.Rows.reserve(static_cast<std::size_t>(count));
  // Display records count from 1; 0 is what the guard passes to return to the cursor.
  for (int recNo = 1; recNo <= count; ++recNo) {
    // A record that cannot be shown ends the reading, so there may be fewer rows than count.
    if (!ds->SetDisplayRecNo(recNo)) break;
    std::vector<TReportCell> row;
    row.reserve(columns.size());
    for (TColumnEh* c : columns) row.push_back(cellOf(c));
    r.Rows.push_back(std::move(row));
  }
  return r;
}

// --- file names -----------------------------------------------------------------------------------

std::string CleanReportFileName(const std::string& FileName) {
  std::string s = StringReplace(FileName, "..", "", rfReplaceAll);
  std::string out;
  for (char ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    // The unsigned value matters: bytes of UTF-8 characters are 0x80 and above and must pass, but
    // as signed chars they would be negative and fall below 0x20.
    if (c < 0x20 || c == 0x7F) continue;
    if (std::string_view("/\\:*?\"<>|").find(ch) != std::string_view::npos) continue;
    out += ch;
  }
  // Removing characters may have joined two dots again.
  while (out.find("..") != std::string::npos) out = StringReplace(out, "..", "", rfReplaceAll);
  std::size_t b = out.find_first_not_of(" ."), e = out.find_last_not_of(" .");
  out = b == std::string::npos ? std::string() : out.substr(b, e - b + 1);
  if (out.size() > 200) {
    // Byte 200 is the first one dropped. While it is a UTF-8 continuation byte the cut moves back,
    // so a three-byte character at bytes 198 to 200 goes as a whole and 198 bytes remain.
    std::size_t cut = 200;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  return out.empty() ? "export" : out;
}
