// Reading a grid into a report, and the .xlsx (libxlsxwriter) and PDF
// (cairo) renderings of it.
#include "host/kvfa/GridReport.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>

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
  for (int i = 0; i < Source->ComponentCount(); ++i)
    if (auto* g = dynamic_cast<TCustomDBGridEh*>(Source->Components(i))) return g;
  if (auto* w = dynamic_cast<TWinControl*>(Source))
    for (int i = 0; i < w->ControlCount(); ++i)
      if (TCustomDBGridEh* g = FindReportGrid(w->Controls(i))) return g;
  return nullptr;
}

namespace {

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
  std::vector<TColumnEh*> columns;
  for (int i = 0; i < Grid->Columns()->Count(); ++i) {
    TColumnEh* c = Grid->Columns()->Items(i);
    if (!c->Visible()) continue;
    columns.push_back(c);
    r.Titles.push_back(c->Title()->Caption());
    r.Widths.push_back(c->Width());
    r.Alignments.push_back(c->Alignment());
  }
  TDataSet* ds = Grid->DataSet();
  if (ds == nullptr || !ds->Active()) return r;
  // Each record is read through the fields' display record, so the cursor
  // (and whatever the user looks at) stays where it is.
  TScopeGuard backToCursor([ds] { ds->SetDisplayRecNo(0); });
  const int count = ds->RecordCount();
  r.Rows.reserve(static_cast<std::size_t>(count));
  for (int recNo = 1; recNo <= count; ++recNo) {
    if (!ds->SetDisplayRecNo(recNo)) break;
    std::vector<TReportCell> row;
    row.reserve(columns.size());
    for (TColumnEh* c : columns) row.push_back(cellOf(c));
    r.Rows.push_back(std::move(row));
  }
  return r;
}

// --- .xlsx ------------------------------------------------------------------------------------

void WriteXlsxReport(const TGridReport& Report, const std::string& Path, bool WithTitle) {
  lxw_workbook_options options = {};
  options.tmpdir = nullptr;
  lxw_workbook* wb = workbook_new_opt(Path.c_str(), &options);
  if (wb == nullptr) throw Exception("Cannot create " + Path);
  lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
  lxw_format* titleFmt = workbook_add_format(wb);
  format_set_bold(titleFmt);
  format_set_font_size(titleFmt, 14);
  format_set_align(titleFmt, LXW_ALIGN_CENTER);
  lxw_format* headFmt = workbook_add_format(wb);
  format_set_bold(headFmt);
  format_set_border(headFmt, LXW_BORDER_THIN);
  format_set_align(headFmt, LXW_ALIGN_CENTER);
  lxw_format* dateFmt = workbook_add_format(wb);
  format_set_num_format(dateFmt, "yyyy-mm-dd");
  lxw_format* dateTimeFmt = workbook_add_format(wb);
  format_set_num_format(dateTimeFmt, "yyyy-mm-dd hh:mm:ss");

  const lxw_col_t cols = static_cast<lxw_col_t>(Report.Titles.size());
  lxw_row_t row = 0;
  if (WithTitle) {
    if (cols > 1)
      worksheet_merge_range(ws, 0, 0, 0, cols - 1, Report.Title.c_str(), titleFmt);
    else
      worksheet_write_string(ws, 0, 0, Report.Title.c_str(), titleFmt);
    row = 1;
  }
  for (lxw_col_t c = 0; c < cols; ++c) {
    worksheet_write_string(ws, row, c, Report.Titles[c].c_str(), headFmt);
    // Grid pixels to character widths of the default font.
    worksheet_set_column(ws, c, c, std::max(8.0, Report.Widths[c] / 7.0), nullptr);
  }
  ++row;
  for (const auto& cells : Report.Rows) {
    for (lxw_col_t c = 0; c < cols && c < cells.size(); ++c) {
      const TReportCell& cell = cells[c];
      switch (cell.Kind) {
        case TReportCell::rcNumber:
          worksheet_write_number(ws, row, c, cell.Number, nullptr);
          break;
        case TReportCell::rcDate:
          worksheet_write_number(ws, row, c, cell.Number, dateFmt);
          break;
        case TReportCell::rcDateTime:
          worksheet_write_number(ws, row, c, cell.Number, dateTimeFmt);
          break;
        default:
          if (!cell.Text.empty()) worksheet_write_string(ws, row, c, cell.Text.c_str(), nullptr);
          break;
      }
    }
    ++row;
  }
  lxw_error err = workbook_close(wb);
  if (err != LXW_NO_ERROR) throw Exception("Cannot write " + Path + ": " + lxw_strerror(err));
}

// --- PDF --------------------------------------------------------------------------------------

namespace {

constexpr double kPageW = 595.28, kPageH = 841.89, kMargin = 36;
constexpr double kTitleH = 28, kHeadH = 18, kRowH = 17, kFontSize = 9;
constexpr const char* kFace = "WenQuanYi Micro Hei";

// Cairo and fontconfig keep font caches for the life of the process; once a
// report has used them they are released at exit, so leak checkers of the
// host and its tests see only real leaks.
struct TFontCaches {
  bool Used = false;
  ~TFontCaches() {
    if (!Used) return;
    cairo_debug_reset_static_data();
    FcFini();
  }
};

TFontCaches& fontCaches() {
  static TFontCaches caches;
  return caches;
}

void drawCellText(cairo_t* cr, const std::string& text, double x, double y, double w, double h, TAlignment a) {
  if (text.empty()) return;
  cairo_save(cr);
  cairo_rectangle(cr, x + 1, y, w - 2, h);
  cairo_clip(cr);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  double tx = x + 3;
  if (a == taRightJustify) tx = x + w - 3 - ext.x_advance;
  if (a == taCenter) tx = x + (w - ext.x_advance) / 2;
  cairo_move_to(cr, tx, y + h / 2 + kFontSize / 2 - 1);
  cairo_show_text(cr, text.c_str());
  cairo_restore(cr);
}

}  // namespace

int WritePdfReport(const TGridReport& Report, const std::string& Path) {
  fontCaches().Used = true;
  cairo_surface_t* surface = cairo_pdf_surface_create(Path.c_str(), kPageW, kPageH);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    std::string why = cairo_status_to_string(cairo_surface_status(surface));
    cairo_surface_destroy(surface);
    throw Exception("Cannot create " + Path + ": " + why);
  }
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, kFace, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);

  const double usable = kPageW - 2 * kMargin;
  double total = 0;
  for (int w : Report.Widths) total += std::max(w, 1);
  std::vector<double> widths;
  for (int w : Report.Widths) widths.push_back(total > 0 ? usable * std::max(w, 1) / total : 0);

  const int rows = static_cast<int>(Report.Rows.size());
  const int pages = std::max(1, (rows + kReportRowsPerPage - 1) / kReportRowsPerPage);
  for (int page = 0; page < pages; ++page) {
    double y = kMargin;
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_font_size(cr, 14);
    drawCellText(cr, Report.Title, kMargin, y, usable, kTitleH, taCenter);
    y += kTitleH;
    cairo_set_font_size(cr, kFontSize);
    double x = kMargin;
    for (std::size_t c = 0; c < widths.size(); ++c) {
      cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
      cairo_rectangle(cr, x, y, widths[c], kHeadH);
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_set_line_width(cr, 0.5);
      cairo_stroke(cr);
      drawCellText(cr, Report.Titles[c], x, y, widths[c], kHeadH, taCenter);
      x += widths[c];
    }
    y += kHeadH;
    const int first = page * kReportRowsPerPage, last = std::min(rows, first + kReportRowsPerPage);
    for (int r = first; r < last; ++r) {
      x = kMargin;
      for (std::size_t c = 0; c < widths.size(); ++c) {
        cairo_rectangle(cr, x, y, widths[c], kRowH);
        cairo_stroke(cr);
        const auto& cells = Report.Rows[static_cast<std::size_t>(r)];
        if (c < cells.size()) drawCellText(cr, cells[c].Text, x, y, widths[c], kRowH, Report.Alignments[c]);
        x += widths[c];
      }
      y += kRowH;
    }
    drawCellText(cr, std::to_string(page + 1) + " / " + std::to_string(pages), kMargin, kPageH - kMargin, usable,
                 kRowH, taCenter);
    cairo_show_page(cr);
  }
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) throw Exception("Cannot write " + Path + ": " + cairo_status_to_string(status));
  return pages;
}

// --- file names -----------------------------------------------------------------------------------

std::string CleanReportFileName(const std::string& FileName) {
  std::string s = StringReplace(FileName, "..", "", rfReplaceAll);
  std::string out;
  for (char ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) continue;
    if (std::string_view("/\\:*?\"<>|").find(ch) != std::string_view::npos) continue;
    out += ch;
  }
  // Removing characters may have joined two dots again.
  while (out.find("..") != std::string::npos) out = StringReplace(out, "..", "", rfReplaceAll);
  std::size_t b = out.find_first_not_of(" ."), e = out.find_last_not_of(" .");
  out = b == std::string::npos ? std::string() : out.substr(b, e - b + 1);
  if (out.size() > 200) {
    std::size_t cut = 200;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  return out.empty() ? "export" : out;
}
