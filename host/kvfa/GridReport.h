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
  std::string Author;                   // who made it (the workbook's author); may be empty
  std::vector<std::string> Titles;      // one per visible column
  std::vector<int> Widths;              // pixels, as the grid shows them
  std::vector<TAlignment> Alignments;
  std::vector<bool> WordWraps;          // whether a column breaks long text into lines
  std::vector<std::vector<TReportCell>> Rows;
};

// The grid a source control stands for: the control itself when it is a
// grid, else the first grid among the components it owns and its children (a
// frame holding one); null when there is none.
TCustomDBGridEh* FindReportGrid(TControl* Source);
// The grid's visible columns and records under Title (see the file comment).
// A grid without an open dataset gives the titles and no rows.
TGridReport ReadGridReport(TCustomDBGridEh* Grid, const std::string& Title);

// Writes the report as an .xlsx workbook at Path, on one sheet named after
// the title (ReportSheetName): the title in the first row (when WithTitle)
// across the columns, the column titles under it, then one row per record,
// each column aligned (and wrapping) as in the grid; dates are date cells in "yyyy-mm-dd"
// (with "hh:mm:ss" when they have a time). The header row is frozen, carries
// an autofilter over the records and is repeated on every printed page; the
// sheet prints landscape on A4, one page wide. The document's title and
// author are the report's. EOSError/Exception with the reason when it cannot
// be written.
void WriteXlsxReport(const TGridReport& Report, const std::string& Path, bool WithTitle);
// The title as a sheet name: without the characters a sheet name may not
// hold ([ ] : * ? / \ and control characters) and apostrophes at its ends,
// cut to 31 characters; "Sheet1" when nothing is left.
std::string ReportSheetName(const std::string& Title);

// Rows of the PDF report per page at most (every page repeats the title and the column titles).
constexpr int kReportRowsPerPage = 40;
// Renders the report as an A4 PDF at Path, titled (and authored) as the
// report: on every page the title, the column titles and up to
// kReportRowsPerPage rows, as many as fit, columns scaled to the page width,
// the page number at the foot. A text longer than its cell ends with "…";
// in a column that wraps it breaks into lines (the row grows), and only what
// would not fit on a page is cut with "…". Answers the number of pages (at
// least one). Exception with the reason when it cannot be written.
int WritePdfReport(const TGridReport& Report, const std::string& Path);

// A file name made safe to put into a folder: path separators ("/", "\"),
// "..", control characters and the characters : * ? " < > | are removed,
// blanks and dots at either end trimmed, and the name cut to 200 bytes at a
// character boundary; "export" when nothing is left.
std::string CleanReportFileName(const std::string& FileName);
