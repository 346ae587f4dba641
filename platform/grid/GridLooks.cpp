// The data grid's looks: metrics from the installed font metrics, and the
// drawing of fixed cells, sort markers and the indicator arrow with plain
// canvas calls (so the recording canvas shows them).
#include "platform/grid/GridLooks.h"

#include "platform/controls/Looks.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/FontMetrics.h"

namespace {
constexpr int kCellPadding = 4;  // text line height plus this is a row
constexpr int kMarkerHalf = 3;   // a marker triangle is 2 * 3 + 1 pixels wide
}  // namespace

int TGridLooksEh::RowHeight(const TFont& Font) { return FontMetrics().LineHeight(Font) + kCellPadding; }

int TGridLooksEh::TitleHeight(const TFont& TitleFont) { return FontMetrics().LineHeight(TitleFont) + kCellPadding; }

void TGridLooksEh::DrawFixedCell(TCanvas* Canvas, const TRect& R, TColor Color, bool Raised, bool Pressed) {
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(Color);
  Canvas->FillRect(R);
  if (!Raised) return;
  TRect edge = R;
  if (Pressed)
    TLooks::DrawEdge3D(Canvas, edge, clBtnShadow, clBtnHighlight);
  else
    TLooks::DrawEdge3D(Canvas, edge, clBtnHighlight, clBtnShadow);
}

void TGridLooksEh::DrawSortMarker(TCanvas* Canvas, const TRect& R, TSortMarkerEh Marker) {
  if (Marker == smNoneEh || IsRectEmpty(R)) return;
  const int cx = R.Right - SortMarkerWidth() / 2;
  const int top = R.Top + (R.Height() - (kMarkerHalf + 1)) / 2;
  Canvas->Pen()->SetStyle(psSolid);
  Canvas->Pen()->SetColor(clBtnShadow);
  for (int i = 0; i <= kMarkerHalf; ++i) {
    // Ascending widens downwards (a point at the top); descending narrows.
    const int half = Marker == smUpEh ? i : kMarkerHalf - i;
    Canvas->MoveTo(cx - half, top + i);
    Canvas->LineTo(cx + half + 1, top + i);
  }
}

void TGridLooksEh::DrawIndicatorArrow(TCanvas* Canvas, const TRect& R) {
  if (IsRectEmpty(R)) return;
  const int left = R.Left + (R.Width() - (kMarkerHalf + 1)) / 2;
  const int cy = R.Top + R.Height() / 2;
  Canvas->Pen()->SetStyle(psSolid);
  Canvas->Pen()->SetColor(clWindowText);
  for (int i = 0; i <= kMarkerHalf; ++i) {
    const int half = kMarkerHalf - i;
    Canvas->MoveTo(left + i, cy - half);
    Canvas->LineTo(left + i, cy + half + 1);
  }
}
