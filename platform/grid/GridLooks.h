// TGridLooksEh: how the data grid looks and measures — row and title
// heights, the indicator's width, text insets, the room of a sort marker,
// the grab zone of a column edge, the colours of lines and highlights — and
// the drawing of its fixed cells (titles, indicator), sort markers and the
// current-record arrow. The grid's layout, hit tests and painting ask here,
// so no pixel numbers live in the grid itself.
#pragma once
#include "platform/graphics/Colors.h"
#include "platform/base/Geometry.h"
#include "platform/grid/GridTypes.h"

class TCanvas;
class TFont;

class TGridLooksEh {
 public:
  // Width of the indicator column.
  static int IndicatorWidth() { return 11; }
  // Height of a data row (without its line) for the grid's font.
  static int RowHeight(const TFont& Font);
  // Height of the title row (without its line) for the title font.
  static int TitleHeight(const TFont& TitleFont);
  // Width of a grid line.
  static int LineWidth() { return 1; }
  // Text insets inside a cell: 2 pixels across, 2 down (1 in a flat grid).
  static int TextInsetX() { return 2; }
  static int TextInsetY(bool Flat) { return Flat ? 1 : 2; }
  // Room a sort marker takes at the right of a title.
  static int SortMarkerWidth() { return 12; }
  // Pixels on each side of a column's right edge in the title row that grab it for resizing.
  static int SizingMargin() { return 2; }
  // Narrowest a column gets by dragging its edge.
  static int MinDragWidth() { return 4; }

  static TColor LineColor(bool Flat) { return Flat ? clSilver : clBtnFace; }
  static TColor HighlightColor() { return clHighlight; }
  static TColor HighlightTextColor() { return clHighlightText; }

  // A title or indicator cell: filled with Color, raised when Raised (sunken when Pressed too).
  static void DrawFixedCell(TCanvas* Canvas, const TRect& R, TColor Color, bool Raised, bool Pressed);
  // A small triangle for the marker at the right end of R (vertically centred).
  static void DrawSortMarker(TCanvas* Canvas, const TRect& R, TSortMarkerEh Marker);
  // The arrow that marks the current record, centred in R.
  static void DrawIndicatorArrow(TCanvas* Canvas, const TRect& R);
};
