// TGridLayoutEh: where the cells of the data grid are for one state of it —
// the indicator, the title row, the displayed columns (frozen ones first,
// then the scrolled ones from the first scrolled column on, widths fitted
// when asked) and the rows that show records — and which cell a point hits.
// Made from a plain description of the grid (TGridLayoutInputEh), so
// painting and hit tests agree and the geometry needs no window.
#pragma once
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/grid/GridTypes.h"

struct TGridLayoutInputEh {
  struct TColumn {
    int Width = 0;
    int MinWidth = 0;
    int MaxWidth = 0;  // 0: no limit
    bool Visible = true;
    bool AutoFit = true;
  };
  int ClientWidth = 0;
  int ClientHeight = 0;
  bool Titles = true;
  bool Indicator = true;
  bool ColLines = true;
  bool RowLines = true;
  int IndicatorWidth = 0;
  int TitleHeight = 0;  // without the line
  int RowHeight = 0;    // without the line
  int LineWidth = 1;
  std::vector<TColumn> Columns;
  int FrozenCols = 0;
  int LeftCol = 0;         // index of the first scrolled column shown
  bool AutoFitColWidths = false;
  int DataRows = 0;        // records from the top row on (0 when none)
};

class TGridLayoutEh {
 public:
  // A displayed column: its index in the columns and its cell's left and right edges (the line follows).
  struct TSpan {
    int Index = 0;
    int Left = 0;
    int Right = 0;
  };

  explicit TGridLayoutEh(const TGridLayoutInputEh& In);

  const std::vector<TSpan>& Spans() const { return FSpans; }
  // The span of the column with that index, or null when it is not displayed.
  const TSpan* SpanOf(int Index) const;
  // The column's width after fitting (its own width when not fitted).
  int DisplayWidth(int Index) const;
  // 1 when the indicator is shown (grid column 0), else 0.
  int IndicatorOffset() const { return FIn.Indicator ? 1 : 0; }
  // 1 when the title row is shown (grid row 0), else 0.
  int TitleOffset() const { return FIn.Titles ? 1 : 0; }
  // Left edge of the first data column.
  int DataLeft() const;
  // Top edge of the first data row.
  int DataTop() const;
  // Height of a data row with its line.
  int RowPitch() const { return FIn.RowHeight + HLine(); }
  // Data rows that fit wholly (at least 1, so that a tiny grid still follows its cursor).
  int PageRows() const;
  // Data rows that show a record and touch the client area.
  int ShownRows() const;
  // Right edge of the last displayed cell with its line (DataLeft when none).
  int ContentRight() const;
  // Bottom edge of the last shown row with its line (DataTop when none).
  int ContentBottom() const { return DataTop() + ShownRows() * RowPitch(); }

  // The cell under (X, Y) in client coordinates, lines counting to the cell
  // left of and above them; (-1, -1) outside every cell (also below the last record).
  TGridCoord HitTest(int X, int Y) const;
  // Whether (X, Y) is on the right edge of a displayed column in the title row;
  // answers that column's index, or -1.
  int SizingColumnAt(int X, int Y, int Margin) const;
  // The rectangle of a cell without its lines; empty when it is not shown.
  TRect CellRect(int ACol, int ARow) const;
  // Whether the column's whole cell lies inside the client width.
  bool FullyShown(int Index) const;

 private:
  int VLine() const { return FIn.ColLines ? FIn.LineWidth : 0; }
  int HLine() const { return FIn.RowLines ? FIn.LineWidth : 0; }

  TGridLayoutInputEh FIn;
  std::vector<int> FWidths;
  std::vector<TSpan> FSpans;
};
