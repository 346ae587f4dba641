// The report as a paginated PDF (cairo): what the print action hands to the
// viewer or the printer.
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "host/kvfa/GridReport.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"

namespace {

// Draws the report with cairo in two passes, measured in points. WritePdfReport first scales the
// columns to the page, breaks the cells into lines and groups the rows into pages; only then does
// it draw, because the foot of every page shows the total number of pages. Measuring goes through
// textWidth, which depends on the font set on the context, so the layout has to run at the same
// size the cells are later drawn in.
constexpr double kPageW = 595.28, kPageH = 841.89, kMargin = 36;
constexpr double kTitleH = 28, kHeadH = 18, kRowH = 17, kLineH = 12, kFontSize = 9, kPad = 3;
constexpr const char* kFace = "WenQuanYi Micro Hei";
constexpr const char* kEllipsis = "\xE2\x80\xA6";  // …

// Uses the advance, not the inked width, so blanks at the end count too.
double textWidth(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  return ext.x_advance;
}

// Byte offsets after each whole character of text.
std::vector<std::size_t> charEnds(const std::string& text) {
  std::vector<std::size_t> ends;
  for (std::size_t i = 0; i < text.size();) {
    // Moves on by at least one byte so the loop ends even if no length is found; the min below
    // keeps a character cut off at the end from pointing past the text.
    i += std::max<std::size_t>(1, CharLength(text, i, CP_UTF8));
    ends.push_back(std::min(i, text.size()));
  }
  return ends;
}

// The longest start of text (whole characters) that fits width with the
// ellipsis after it; the text itself when it fits.
std::string ellipsized(cairo_t* cr, const std::string& text, double width) {
  if (textWidth(cr, text) <= width) return text;
  const std::vector<std::size_t> ends = charEnds(text);
  // The whole text is already known not to fit. With 10 characters of which 6 fit, mid runs 5
  // (fits), 7 (too wide), 6 (fits), and the search stops at lo 6, hi 7.
  std::size_t lo = 0, hi = ends.size();  // characters kept: lo fits, hi does not
  while (hi - lo > 1) {
    const std::size_t mid = (lo + hi) / 2;
    if (textWidth(cr, text.substr(0, ends[mid - 1]) + kEllipsis) <= width) lo = mid;
    else hi = mid;
  }
  // When not even one character fits beside it, the ellipsis is returned alone, whatever its
  // width.
  return (lo == 0 ? std::string() : text.substr(0, ends[lo - 1])) + kEllipsis;
}

// The text broken into lines that fit width: at blanks where a line has
// one, else between characters (Chinese text has no blanks); at most
// maxLines, the last one ellipsized when text is left over.
std::vector<std::string> wrapped(cairo_t* cr, const std::string& text, double width, std::size_t maxLines) {
  std::vector<std::string> lines;
  std::string rest = text;
  while (!rest.empty() && lines.size() < maxLines) {
    if (lines.size() + 1 == maxLines || textWidth(cr, rest) <= width) {
      lines.push_back(ellipsized(cr, rest, width));
      break;
    }
    const std::vector<std::size_t> ends = charEnds(rest);
    std::size_t fit = 1;  // at least one character a line, so the loop ends
    while (fit < ends.size() && textWidth(cr, rest.substr(0, ends[fit])) <= width) ++fit;
    std::size_t cut = ends[fit - 1];
    // The search starts at cut itself, so a blank right after the fitting part counts: "abc def"
    // with room for three characters gives "abc" and leaves "def". A blank at position 0 is passed
    // over, as it would make an empty line.
    const std::size_t blank = rest.rfind(' ', cut);
    if (blank != std::string::npos && blank > 0 && cut < rest.size()) cut = blank;
    lines.push_back(rest.substr(0, cut));
    rest = rest.substr(cut);
    const std::size_t next = rest.find_first_not_of(' ');
    // Blanks at the break are dropped so the next line starts with text; if nothing else is left,
    // rest becomes empty and the loop ends.
    rest.erase(0, next == std::string::npos ? rest.size() : next);
  }
  return lines;
}

void drawLine(cairo_t* cr, const std::string& text, double x, double baseline, double w, TAlignment a) {
  if (text.empty()) return;
  const double tw = textWidth(cr, text);
  double tx = x + kPad;
  if (a == taRightJustify) tx = x + w - kPad - tw;
  if (a == taCenter) tx = x + (w - tw) / 2;
  cairo_move_to(cr, tx, baseline);
  cairo_show_text(cr, text.c_str());
}

// One line in a box, vertically centred, ellipsized to the box.
void drawCellText(cairo_t* cr, const std::string& text, double x, double y, double w, double h, TAlignment a,
                  double fontSize) {
  // For a row 17 high and font size 9 the baseline lies 8.5 + 4.5 - 1 = 12 below the top.
  drawLine(cr, ellipsized(cr, text, w - 2 * kPad), x, y + h / 2 + fontSize / 2 - 1, w, a);
}

// A row as measured by the layout pass and reused for drawing; Cells has one entry per column.
struct TLaidRow {
  std::vector<std::vector<std::string>> Cells;  // lines per cell
  double Height = kRowH;
};

}  // namespace

int WritePdfReport(const TGridReport& Report, const std::string& Path) {
  cairo_surface_t* surface = cairo_pdf_surface_create(Path.c_str(), kPageW, kPageH);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    std::string why = cairo_status_to_string(cairo_surface_status(surface));
    // Cairo returns a surface object even on failure, so it is released here as well.
    cairo_surface_destroy(surface);
    throw Exception("Cannot create " + Path + ": " + why);
  }
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, Report.Title.c_str());
  if (!Report.Author.empty()) cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_AUTHOR, Report.Author.c_str());
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, kFace, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kFontSize);

  const double usable = kPageW - 2 * kMargin;
  double total = 0;
  // A width below 1 counts as 1, here and in the scaling, so total is 0 only when there are no
  // columns.
  for (int w : Report.Widths) total += std::max(w, 1);
  std::vector<double> widths;
  // Widths of 100 and 300 pixels share the usable 523.28 points as 130.82 and 392.46.
  for (int w : Report.Widths) widths.push_back(total > 0 ? usable * std::max(w, 1) / total : 0);

  // Lay every row out first: wrapped cells make their row taller.
  const double bodyH = kPageH - 2 * kMargin - kTitleH - kHeadH - kRowH;
  // The body is 706.89 high, which allows 58 lines; such a row is 17 + 57 * 12 = 701 high and
  // still fits on a page of its own.
  const std::size_t maxLines = static_cast<std::size_t>((bodyH - (kRowH - kLineH)) / kLineH);
  std::vector<TLaidRow> laid;
  laid.reserve(Report.Rows.size());
  for (const auto& cells : Report.Rows) {
    TLaidRow row;
    for (std::size_t c = 0; c < widths.size(); ++c) {
      const std::string text = c < cells.size() ? cells[c].Text : std::string();
      const double inner = widths[c] - 2 * kPad;
      const bool wrap = c < Report.WordWraps.size() && Report.WordWraps[c];
      row.Cells.push_back(wrap ? wrapped(cr, text, inner, maxLines) : std::vector<std::string>{ellipsized(cr, text, inner)});
      // Three lines give 17 + 24 = 41. An empty wrapped cell has no lines and would give 5, so the
      // max keeps the normal height.
      row.Height = std::max(row.Height, kRowH + kLineH * (static_cast<double>(row.Cells.back().size()) - 1));
    }
    laid.push_back(std::move(row));
  }
  // Pages: up to kReportRowsPerPage rows, as many as fit below the titles.
  std::vector<std::size_t> pageStarts{0};
  double used = 0;
  for (std::size_t r = 0, onPage = 0; r < laid.size(); ++r, ++onPage) {
    // Forty single-line rows take 680 of the 706.89 points, so the row limit applies first; with
    // taller rows the height does. The row that does not fit opens the next page.
    if (onPage == static_cast<std::size_t>(kReportRowsPerPage) || used + laid[r].Height > bodyH) {
      pageStarts.push_back(r);
      onPage = 0;
      used = 0;
    }
    used += laid[r].Height;
  }
  const int pages = static_cast<int>(pageStarts.size());
  for (int page = 0; page < pages; ++page) {
    double y = kMargin;
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_font_size(cr, 14);
    drawCellText(cr, Report.Title, kMargin, y, usable, kTitleH, taCenter, 14);
    y += kTitleH;
    // Back from the title's size, since the column titles and cells are measured and drawn at this
    // one.
    cairo_set_font_size(cr, kFontSize);
    double x = kMargin;
    for (std::size_t c = 0; c < widths.size(); ++c) {
      cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
      cairo_rectangle(cr, x, y, widths[c], kHeadH);
      // Keeps the rectangle as the current path, so the stroke below outlines what was just
      // filled.
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_set_line_width(cr, 0.5);
      cairo_stroke(cr);
      drawCellText(cr, Report.Titles[c], x, y, widths[c], kHeadH, taCenter, kFontSize);
      x += widths[c];
    }
    y += kHeadH;
    const std::size_t first = pageStarts[static_cast<std::size_t>(page)];
    const std::size_t last = page + 1 < pages ? pageStarts[static_cast<std::size_t>(page) + 1] : laid.size();
    for (std::size_t r = first; r < last; ++r) {
      const TLaidRow& row = laid[r];
      x = kMargin;
      for (std::size_t c = 0; c < widths.size(); ++c) {
        cairo_rectangle(cr, x, y, widths[c], row.Height);
        cairo_stroke(cr);
        // Based on kRowH, not on the row's height, so the lines start at the top of a tall row:
        // 12, 24 and 36 below it for three lines.
        double baseline = y + kRowH / 2 + kFontSize / 2 - 1;
        for (const std::string& line : row.Cells[c]) {
          drawLine(cr, line, x, baseline, widths[c], Report.Alignments[c]);
          baseline += kLineH;
        }
        x += widths[c];
      }
      y += row.Height;
    }
    drawCellText(cr, std::to_string(page + 1) + " / " + std::to_string(pages), kMargin, kPageH - kMargin, usable,
                 kRowH, taCenter, kFontSize);
    cairo_show_page(cr);
  }
  // An error stays with the context, so one check covers all the drawing, but it must be read
  // before the context is destroyed. Finishing the surface writes the rest of the file, hence the
  // second check after it.
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) throw Exception("Cannot write " + Path + ": " + cairo_status_to_string(status));
  return pages;
}
