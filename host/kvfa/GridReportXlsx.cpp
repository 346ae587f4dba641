// The report as an .xlsx workbook (libxlsxwriter): one sheet laid out for
// reading and printing.
#include <xlsxwriter.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "host/kvfa/GridReport.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"

// Turns a report held in memory into a finished workbook. The title, cut down to a legal sheet
// name, names the sheet; then an optional title row, the header and the data rows go in from top
// to bottom, placed by one running row counter. Cell formats are made on first use and shared by
// like cells. libxlsxwriter assembles the file when the workbook is closed, so properties, filter
// and page setup must come before that.
std::string ReportSheetName(const std::string& Title) {
  std::string name;
  int units = 0;  // UTF-16 units, as the spreadsheet counts them
  for (std::size_t i = 0; i < Title.size();) {
    std::size_t n = CharLength(Title, i, CP_UTF8);
    const std::string ch = Title.substr(i, n);
    i += n;
    if (ch.size() == 1 && (std::string_view("[]:*?/\\").find(ch[0]) != std::string_view::npos ||
                           static_cast<unsigned char>(ch[0]) < 0x20))
      continue;
    // A character of four UTF-8 bytes takes two UTF-16 units, a shorter one takes one. With 30
    // units used, a four-byte character would make 32, so the name ends before it instead of
    // splitting it.
    const int u = ch.size() == 4 ? 2 : 1;
    if (units + u > 31) break;
    units += u;
    name += ch;
  }
  // An apostrophe may not start or end the name.
  std::size_t b = name.find_first_not_of('\''), e = name.find_last_not_of('\'');
  // Trimmed after the cut, since cutting can leave an apostrophe at the end. A name of apostrophes
  // alone becomes empty and falls back to "Sheet1".
  name = b == std::string::npos ? std::string() : name.substr(b, e - b + 1);
  return name.empty() ? "Sheet1" : name;
}

namespace {

lxw_format_alignments xlsxAlignment(TAlignment a) {
  return a == taRightJustify ? LXW_ALIGN_RIGHT : a == taCenter ? LXW_ALIGN_CENTER : LXW_ALIGN_LEFT;
}

// The cell formats of a workbook, one per kind of cell, alignment and wrapping.
class TXlsxFormats {
 public:
  explicit TXlsxFormats(lxw_workbook* wb) : FWorkbook(wb) {}
  lxw_format* Cell(TReportCell::TKind kind, TAlignment a, bool wrap) {
    // The reference points into the map, where a new key starts as null, so assigning f also
    // stores it. The workbook owns the formats and frees them when closed.
    lxw_format*& f = FFormats[{kind, a, wrap}];
    if (f == nullptr) {
      f = workbook_add_format(FWorkbook);
      format_set_align(f, xlsxAlignment(a));
      if (wrap) format_set_text_wrap(f);
      if (kind == TReportCell::rcDate) format_set_num_format(f, "yyyy-mm-dd");
      if (kind == TReportCell::rcDateTime) format_set_num_format(f, "yyyy-mm-dd hh:mm:ss");
    }
    return f;
  }

 private:
  lxw_workbook* FWorkbook;
  std::map<std::tuple<TReportCell::TKind, TAlignment, bool>, lxw_format*> FFormats;
};

}  // namespace

void WriteXlsxReport(const TGridReport& Report, const std::string& Path, bool WithTitle) {
  lxw_workbook_options options = {};
  options.tmpdir = nullptr;
  lxw_workbook* wb = workbook_new_opt(Path.c_str(), &options);
  if (wb == nullptr) throw Exception("Cannot create " + Path);
  const std::string sheetName = ReportSheetName(Report.Title);
  lxw_worksheet* ws = workbook_add_worksheet(wb, sheetName.c_str());
  if (ws == nullptr) {
    workbook_close(wb);
    throw Exception("Cannot write " + Path + ": bad sheet name " + sheetName);
  }
  lxw_doc_properties properties = {};
  properties.title = const_cast<char*>(Report.Title.c_str());
  properties.author = const_cast<char*>(Report.Author.c_str());
  workbook_set_properties(wb, &properties);
  lxw_format* titleFmt = workbook_add_format(wb);
  format_set_bold(titleFmt);
  format_set_font_size(titleFmt, 14);
  format_set_align(titleFmt, LXW_ALIGN_CENTER);
  lxw_format* headFmt = workbook_add_format(wb);
  format_set_bold(headFmt);
  format_set_border(headFmt, LXW_BORDER_THIN);
  format_set_align(headFmt, LXW_ALIGN_CENTER);
  TXlsxFormats formats(wb);

  const lxw_col_t cols = static_cast<lxw_col_t>(Report.Titles.size());
  lxw_row_t row = 0;
  if (WithTitle) {
    if (cols > 1)
      worksheet_merge_range(ws, 0, 0, 0, cols - 1, Report.Title.c_str(), titleFmt);
    else
      worksheet_write_string(ws, 0, 0, Report.Title.c_str(), titleFmt);
    row = 1;
  }
  const lxw_row_t head = row;
  // Titles sets the number of columns; Widths and Alignments are indexed unchecked and must be at
  // least as long.
  for (lxw_col_t c = 0; c < cols; ++c) {
    worksheet_write_string(ws, row, c, Report.Titles[c].c_str(), headFmt);
    // Grid pixels to character widths of the default font.
    worksheet_set_column(ws, c, c, std::max(8.0, Report.Widths[c] / 7.0), nullptr);
  }
  ++row;
  for (const auto& cells : Report.Rows) {
    for (lxw_col_t c = 0; c < cols && c < cells.size(); ++c) {
      const TReportCell& cell = cells[c];
      lxw_format* f = formats.Cell(cell.Kind, Report.Alignments[c], c < Report.WordWraps.size() && Report.WordWraps[c]);
      if (cell.Kind == TReportCell::rcText) {
        if (!cell.Text.empty()) worksheet_write_string(ws, row, c, cell.Text.c_str(), f);
      } else {
        worksheet_write_number(ws, row, c, cell.Number, f);
      }
    }
    ++row;
  }
  if (cols > 0) {
    // The header stays in view and on every printed page; the data can be filtered by it.
    worksheet_freeze_panes(ws, head + 1, 0);
    // With a title and five data rows, head is 1 and row ends at 7, so the filter spans rows 1 to
    // 6, counted from 0. Without data it covers the header alone.
    worksheet_autofilter(ws, head, 0, std::max(head, row - 1), cols - 1);
    worksheet_repeat_rows(ws, head, head);
  }
  worksheet_set_paper(ws, 9);  // A4
  worksheet_set_landscape(ws);
  worksheet_fit_to_pages(ws, 1, 0);  // one page wide, as many tall as it takes
  // Errors in writing the file surface here. Closing frees the workbook even when it fails, so wb
  // and ws must not be used afterwards.
  lxw_error err = workbook_close(wb);
  if (err != LXW_NO_ERROR) throw Exception("Cannot write " + Path + ": " + lxw_strerror(err));
}

