// What the export and print actions take from a grid, and the two files
// they make of it. ReadGridReport reads the visible columns' titles, widths
// and alignment and, for every record of the grid's dataset in the grid's
// order, the text each cell shows (pick-list captions for coded columns),
// keeping dates as dates and plain numbers as numbers. The dataset's cursor
// does not move. WriteXlsxReport writes that as a worksheet; WritePdfReport
// renders it as a paginated PDF.
#pragma once
#include <string>
#include <vector>

#include "platform/base/DateTime.h"
#include "platform/controls/StdTypes.h"

class TControl;
class TCustomDBGridEh;

struct TReportCell {
  enum TKind { rcText, rcNumber, rcDate, rcDateTime };
  TKind Kind = rcText;
  std::string Text;    // as the grid shows it (every kind)
  double Number = 0;   // rcNumber; rcDate and rcDateTime: the date-time
};

struct TGridReport {
  std::string Title;
  std::vector<std::string> Titles;      // one per visible column
  std::vector<int> Widths;              // pixels, as the grid shows them
  std::vector<TAlignment> Alignments;
  std::vector<std::vector<TReportCell>> Rows;
};

// The grid a source control stands for: the control itself when it is a
// grid, else the first grid among the components it owns and its children (a
// frame holding one); null when there is none.
TCustomDBGridEh* FindReportGrid(TControl* Source);
// The grid's visible columns and records under Title (see the file comment).
// A grid without an open dataset gives the titles and no rows.
TGridReport ReadGridReport(TCustomDBGridEh* Grid, const std::string& Title);

// Writes the report as an .xlsx workbook at Path: the title in the first row
// (when WithTitle) across the columns, the column titles under it, then one
// row per record; dates are date cells in "yyyy-mm-dd" (with "hh:mm:ss" when
// they have a time). EOSError/Exception with the reason when it cannot be written.
void WriteXlsxReport(const TGridReport& Report, const std::string& Path, bool WithTitle);

// Rows of the PDF report per page (every page repeats the title and the column titles).
constexpr int kReportRowsPerPage = 40;
// Renders the report as an A4 PDF at Path: on every page the title, the
// column titles and up to kReportRowsPerPage rows, columns scaled to the
// page width, the page number at the foot. Answers the number of pages
// (at least one). Exception with the reason when it cannot be written.
int WritePdfReport(const TGridReport& Report, const std::string& Path);

// A file name made safe to put into a folder: path separators ("/", "\"),
// "..", control characters and the characters : * ? " < > | are removed,
// blanks and dots at either end trimmed, and the name cut to 200 bytes at a
// character boundary; "export" when nothing is left.
std::string CleanReportFileName(const std::string& FileName);
