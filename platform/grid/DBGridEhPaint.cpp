// Painting of the data grid: the empty area, the title row, one row per
// record on screen (read through the data link without moving the cursor),
// the indicator and the grid lines. Only the rows on screen are visited.
#include "platform/base/ScopeGuard.h"
#include "platform/controls/Looks.h"
#include "platform/data/DataSet.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/grid/CheckBoxPainter.h"
#include "platform/grid/DBGridEh.h"
#include "platform/grid/GridDataLink.h"
#include "platform/grid/GridLayout.h"
#include "platform/grid/GridLooks.h"

namespace {

// Draws what a cell of the column shows by default: its text, or its check box.
void DrawCellContent(TCanvas* Canvas, const TRect& R, const TColumnEh& Column, const TColCellParamsEh& Params,
                     bool Enabled, bool Flat) {
  switch (Column.GetColumnType()) {
    case ctCheckboxes:
      // The state comes from the cell's parameters and not straight from the field, so what was
      // set there is what shows.
      DrawCheckBoxEh(Canvas, CheckBoxCellRect(R), Params.CheckboxState(), Enabled, Flat);
      return;
    // Only the background is painted for these; any picture is left to OnDrawColumnCell.
    case ctGraphicData:
      return;
    default: {
      if (Params.Text().empty()) return;
      TRect text = R;
      InflateRect(text, -TGridLooksEh::TextInsetX(), -TGridLooksEh::TextInsetY(Flat));
      // DT_NOPREFIX shows an ampersand in the data as it is instead of underlining the next
      // letter.
      std::uint32_t format = TLooks::AlignmentFlags(Params.Alignment()) | DT_NOPREFIX;
      // DT_VCENTER works only together with DT_SINGLELINE, so wrapped text starts at the top of
      // the cell.
      format |= Column.WordWrap() ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER;
      Canvas->DrawText(Params.Text(), text, format);
    }
  }
}

}  // namespace

// Fills the area outside the cells, then draws titles, rows and lines, all from one layout taken
// at the start. Each row first points the data link at its record, so columns and handlers read
// that record's values through the ordinary fields.
void TCustomDBGridEh::Paint() {
  TCanvas* c = Canvas();
  const TGridLayoutEh L = Layout();
  const TRect client = ClientRect();

  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  // Only the strips right of and below the content are filled; the cells fill their own
  // background, so no pixel there is painted twice and flickers.
  c->FillRect(Rect(L.ContentRight(), 0, client.Right, client.Bottom));
  c->FillRect(Rect(0, L.ContentBottom(), L.ContentRight(), client.Bottom));

  if (FOptions.Contains(dgTitles)) PaintTitles(L);

  // The fields read each row's record while it is painted; the cursor stays.
  TScopeGuard rowsDone([this] {
    // Runs on every way out of Paint, including an exception from a handler. Without it DrawRecNo
    // would keep answering a row number, and the fields would go on reading the last painted
    // record instead of the current one.
    FDrawRow = -1;
    FDrawRecNo = 0;
    FDrawState = {};
    FDataLink->SetActiveRecNo(0);
  });
  const int rows = L.ShownRows();
  for (int r = 0; r < rows; ++r) {
    const int recNo = FTopRecNo + r;
    // A record the link cannot reach ends the rows, for instance when a handler has shortened the
    // dataset meanwhile.
    if (!FDataLink->SetActiveRecNo(recNo)) break;
    PaintRow(L, r + L.TitleOffset(), recNo);
  }
  PaintLines(L);
}

void TCustomDBGridEh::PaintTitles(const TGridLayoutEh& L) {
  TCanvas* c = Canvas();
  const bool raised = FOptionsEh.Contains(dghFixed3D) && !FFlat;
  if (FOptions.Contains(dgIndicator)) TGridLooksEh::DrawFixedCell(c, L.CellRect(0, 0), FFixedColor, raised, false);
  // The spans cover the columns on screen, and s.Index is the position in Columns; the indicator
  // offset turns it into a grid column for CellRect.
  for (const TGridLayoutEh::TSpan& s : L.Spans()) {
    TColumnEh* column = FColumns->Items(s.Index);
    const TRect r = L.CellRect(s.Index + L.IndicatorOffset(), 0);
    const bool button = column->Title()->TitleButton();
    // Only button titles are drawn sunken, although MouseDown holds down any title.
    const bool pressed = button && FPressedTitle == s.Index && FTitleShownPressed;
    TGridLooksEh::DrawFixedCell(c, r, FFixedColor, raised, pressed);
    TRect text = r;
    InflateRect(text, -TGridLooksEh::TextInsetX(), -TGridLooksEh::TextInsetY(FFlat));
    const TSortMarkerEh marker = column->Title()->SortMarker();
    if (marker != smNoneEh) {
      TGridLooksEh::DrawSortMarker(c, Rect(text.Right - TGridLooksEh::SortMarkerWidth(), r.Top, text.Right, r.Bottom),
                                   marker);
      // The marker takes its width from the right end of the text area, so a long or right-aligned
      // caption does not run under it.
      text.Right -= TGridLooksEh::SortMarkerWidth();
    }
    c->Font()->Assign(FTitleFont.get());
    TRect t = text;
    c->DrawText(column->Title()->Caption(), t,
                TLooks::AlignmentFlags(column->Title()->Alignment()) | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
}

// Cells outside the current record get an empty state. In the current record dgRowSelect or
// dghRowHighlight marks the whole row gdSelected, while gdFocused goes to the selected column
// alone, and only with the focus in the grid.
TGridDrawState TCustomDBGridEh::CellState(int RecNo, int DataCol) const {
  TGridDrawState state;
  if (RecNo != CurrentRecNo()) return state;
  const int selected = SelectedIndex();
  if (DataCol == selected || FOptions.Contains(dgRowSelect) || FOptionsEh.Contains(dghRowHighlight))
    state.Include(gdSelected);
  if (DataCol == selected && Focused()) state.Include(gdFocused);
  return state;
}

void TCustomDBGridEh::PaintRow(const TGridLayoutEh& L, int Row, int RecNo) {
  TCanvas* c = Canvas();
  FDrawRow = Row;
  // Set before any cell is painted, as handlers ask DrawRecNo which record they are drawing.
  FDrawRecNo = RecNo;
  const bool current = RecNo == CurrentRecNo();
  if (FOptions.Contains(dgIndicator)) {
    const TRect r = L.CellRect(0, Row);
    TGridLooksEh::DrawFixedCell(c, r, FFixedColor, FOptionsEh.Contains(dghFixed3D) && !FFlat, false);
    if (current) TGridLooksEh::DrawIndicatorArrow(c, r);
  }
  const int selected = SelectedIndex();
  for (const TGridLayoutEh::TSpan& s : L.Spans()) {
    if (s.Index >= FColumns->Count()) break;  // a handler freed columns while the row was painted
    const TRect r = L.CellRect(s.Index + L.IndicatorOffset(), Row);
    PaintDataCell(r, FColumns->Items(s.Index), s.Index, CellState(RecNo, s.Index),
                  current && s.Index == selected);
  }
}

void TCustomDBGridEh::PaintDataCell(const TRect& R, TColumnEh* Column, int DataCol, TGridDrawState State,
                                    bool CurrentCell) {
  TCanvas* c = Canvas();
  // One object serves all cells, so FillColCellParams has to refill it first, or the colours of
  // the previous cell would carry over.
  TColCellParamsEh& p = *FCellParams;
  FDrawState = State;
  Column->FillColCellParams(&p);
  p.SetState(State);
  const bool showSelection = Focused() || FOptions.Contains(dgAlwaysShowSelection);
  // Without dghHighlightFocus and dgRowSelect the current cell keeps its normal colours and gets a
  // focus rectangle at the end instead; other selected cells in its row are still highlighted.
  const bool highlight = State.Contains(gdSelected) && showSelection &&
                         (!CurrentCell || FOptionsEh.Contains(dghHighlightFocus) || FOptions.Contains(dgRowSelect));
  if (highlight) {
    p.SetBackground(TGridLooksEh::HighlightColor());
    p.Font()->SetColor(TGridLooksEh::HighlightTextColor());
  }
  // The handler changes a local copy by reference, which is then written back. The highlight is
  // already in it, so a handler can override the selection colours, and the column's turn comes
  // after the grid's.
  TColor background = p.Background();
  if (FOnGetCellParams) FOnGetCellParams(this, Column, p.Font(), background, State);
  p.SetBackground(background);
  Column->GetColCellParams(false, &p);

  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(p.Background());
  c->Font()->Assign(p.Font());
  c->FillRect(R);
  DrawCellContent(c, R, *Column, p, Enabled(), FFlat);

  if (FOnDrawColumnCell) {
    // Drawing the content may have left another brush or font on the canvas; the handler is
    // promised the cell's own.
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(p.Background());
    c->Font()->Assign(p.Font());
    FOnDrawColumnCell(this, R, DataCol, Column, State);
  }
  // Drawn after the handler, so custom drawing does not cover it.
  if (State.Contains(gdFocused) && !FOptionsEh.Contains(dghHighlightFocus) && !FOptions.Contains(dgRowSelect))
    TLooks::DrawFocusRect(c, R);
}

void TCustomDBGridEh::DefaultDrawColumnCell(const TRect& Rect, int, TColumnEh* Column, TGridDrawState State) {
  if (Column == nullptr) return;
  // Uses its own parameters, because a handler calls this in the middle of PaintDataCell, where
  // the shared FCellParams is still in use. Their colours are not put on the canvas: text is drawn
  // with whatever brush and font the handler has set.
  TColCellParamsEh p;
  Column->FillColCellParams(&p);
  p.SetState(State);
  Column->GetColCellParams(false, &p);
  DrawCellContent(Canvas(), Rect, *Column, p, Enabled(), FFlat);
}

void TCustomDBGridEh::PaintLines(const TGridLayoutEh& L) {
  const bool cols = FOptions.Contains(dgColLines);
  const bool rows = FOptions.Contains(dgRowLines);
  if (!cols && !rows) return;
  TCanvas* c = Canvas();
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetColor(TGridLooksEh::LineColor(FFlat));
  const int right = L.ContentRight();
  const int bottom = L.ContentBottom();
  if (cols) {
    auto vline = [&](int x) {
      c->MoveTo(x, 0);
      c->LineTo(x, bottom);
    };
    if (FOptions.Contains(dgIndicator)) vline(TGridLooksEh::IndicatorWidth());
    // Each line stands at the right edge of its column, in the gap that CellRect leaves out.
    for (const TGridLayoutEh::TSpan& s : L.Spans()) vline(s.Right);
  }
  if (rows) {
    auto hline = [&](int y) {
      c->MoveTo(0, y);
      c->LineTo(right, y);
    };
    if (FOptions.Contains(dgTitles)) hline(TGridLooksEh::TitleHeight(*FTitleFont));
    // Each line lies just under its row: with DataTop 20, a pitch of 18 and a row height of 17 the
    // first is at 37 and the second at 55.
    for (int r = 0; r < L.ShownRows(); ++r) hline(L.DataTop() + r * L.RowPitch() + TGridLooksEh::RowHeight(*Font()));
  }
}
