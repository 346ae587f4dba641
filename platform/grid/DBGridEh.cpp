// The data grid's state, data link, geometry and input. Painting is in
// DBGridEhPaint.cpp.
#include "platform/grid/DBGridEh.h"

#include <algorithm>

#include "platform/actions/Menus.h"
#include "platform/base/ScopeGuard.h"
#include "platform/data/DataSet.h"
#include "platform/forms/Application.h"
#include "platform/forms/Backend.h"
#include "platform/forms/PublishGroups.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/grid/GridDataLink.h"
#include "platform/grid/GridLayout.h"
#include "platform/grid/GridLooks.h"
#include "platform/rtl/Rtti.h"

// Keeps the grid's scroll position and selection and answers data changes, mouse and keys.
// Geometry is not stored: Layout() gathers options, fonts, column widths and scroll position into
// a new TGridLayoutEh at each call, so hit tests, scrolling and painting work from the same
// inputs. Keys and clicks move the dataset's cursor rather than the rows; DataChanged then lets
// ScrollToCurrent refit FTopRecNo around the current record. Columns are tracked by FSelected and
// FLeftCol, which have to be adjusted whenever columns move or leave. A mouse press stores a
// gesture (a width drag or a held title) that the later move and release read.
KV_IMPLEMENT_CLASS(TCustomDBGridEh) {}

KV_IMPLEMENT_CLASS(TDBGridEh) {
  kv_forms::PublishWinControl(b);
  // The grid's own.
  b.Prop("DataSource", &TCustomDBGridEh::DataSource, &TCustomDBGridEh::SetDataSource);
  // Published without a setter: the grid owns this one collection until it is destroyed, so it is
  // filled in place and not replaced.
  b.Prop("Columns", &TCustomDBGridEh::Columns, nullptr);
  b.Prop("ColumnDefValues", &TCustomDBGridEh::ColumnDefValues, nullptr);
  b.Prop("ReadOnly", &TCustomDBGridEh::ReadOnly, &TCustomDBGridEh::SetReadOnly);
  b.Prop("Flat", &TCustomDBGridEh::Flat, &TCustomDBGridEh::SetFlat);
  b.Prop("Options", &TCustomDBGridEh::Options, &TCustomDBGridEh::SetOptions);
  b.Prop("OptionsEh", &TCustomDBGridEh::OptionsEh, &TCustomDBGridEh::SetOptionsEh);
  b.Prop("FrozenCols", &TCustomDBGridEh::FrozenCols, &TCustomDBGridEh::SetFrozenCols);
  b.Prop("AutoFitColWidths", &TCustomDBGridEh::AutoFitColWidths, &TCustomDBGridEh::SetAutoFitColWidths);
  b.Prop("TitleFont", &TCustomDBGridEh::TitleFont, &TCustomDBGridEh::SetTitleFont);
  b.Prop("FooterFont", &TCustomDBGridEh::FooterFont, &TCustomDBGridEh::SetFooterFont);
  b.Prop("FooterColor", &TCustomDBGridEh::FooterColor, &TCustomDBGridEh::SetFooterColor);
  b.Prop("FixedColor", &TCustomDBGridEh::FixedColor, &TCustomDBGridEh::SetFixedColor);
  // Events.
  b.Prop("OnGetCellParams", &TCustomDBGridEh::OnGetCellParams, &TCustomDBGridEh::SetOnGetCellParams);
  b.Prop("OnDrawColumnCell", &TCustomDBGridEh::OnDrawColumnCell, &TCustomDBGridEh::SetOnDrawColumnCell);
  b.Prop("OnTitleClick", &TCustomDBGridEh::OnTitleClick, &TCustomDBGridEh::SetOnTitleClick);
  b.Prop("OnTitleBtnClick", &TCustomDBGridEh::OnTitleBtnClick, &TCustomDBGridEh::SetOnTitleBtnClick);
  b.Prop("OnCellClick", &TCustomDBGridEh::OnCellClick, &TCustomDBGridEh::SetOnCellClick);
}

TCustomDBGridEh::TCustomDBGridEh(TComponent* AOwner)
    : TCustomControl(AOwner),
      FDataLink(std::make_unique<TGridDataLinkEh>(this)),
      FColumns(std::make_unique<TDBGridColumnsEh>(this)),
      FColumnDefValues(std::make_unique<TColumnDefValuesEh>(this)),
      FTitleFont(std::make_unique<TFont>()),
      FFooterFont(std::make_unique<TFont>()),
      FCellParams(std::make_unique<TColCellParamsEh>()) {
  // Mouse capture keeps moves and the release coming when the pointer leaves the grid, which the
  // width drag and the held title depend on. csOpaque promises that Paint covers the whole client
  // area.
  SetControlStyle(ControlStyle() + csOpaque + csCaptureMouse + csClickEvents + csDoubleClicks);
  SetParentColor(false);
  SetTabStop(true);
  SetBounds(Left(), Top(), 320, 120);
  // Both fonts share one handler, which tells them apart by Sender. From here on a change to
  // either counts as set by hand unless FTakingParentFont is on.
  FTitleFont->SetOnChange(TNotifyEvent::Bind<&TCustomDBGridEh::FontsChanged>(this));
  FFooterFont->SetOnChange(TNotifyEvent::Bind<&TCustomDBGridEh::FontsChanged>(this));
}

// The order matters. Destroying() comes first so that notifications caused by the next two steps
// return early on IsDestroying(). The columns are freed by hand because members die in reverse
// order of declaration, which would otherwise destroy the fonts and FColumnDefValues before them.
// From the reset on FColumns is null, which SelectedIndex and Layout allow for.
TCustomDBGridEh::~TCustomDBGridEh() {
  Destroying();
  FDataLink->SetDataSource(nullptr);
  FColumns.reset();
}

bool TCustomDBGridEh::IsDestroying() const { return ComponentState().Contains(csDestroying); }

void TCustomDBGridEh::Changed() {
  if (!IsDestroying()) Invalidate();
}

void TCustomDBGridEh::FontsChanged(TObject* Sender) {
  // A font set by anyone but the parent-font copy keeps its own settings from then on.
  if (!FTakingParentFont) {
    if (Sender == FTitleFont.get()) FTitleFontSet = true;
    if (Sender == FFooterFont.get()) FFooterFontSet = true;
  }
  if (!IsDestroying()) {
    // Title and row heights come from the fonts, so a new font can change how many rows fit; the
    // top record is refitted before the repaint.
    ScrollToCurrent();
    Invalidate();
  }
}

// --- data ----------------------------------------------------------------------

TDataSource* TCustomDBGridEh::DataSource() const { return FDataLink->DataSource(); }

void TCustomDBGridEh::SetDataSource(TDataSource* Value) {
  if (Value == FDataLink->DataSource()) return;
  // The old scroll position means nothing in another dataset, so the view restarts at record 1;
  // DataChanged then scrolls on if the new current record lies further down.
  FTopRecNo = 1;
  FDataLink->SetDataSource(Value);
  DataChanged();
}

TDataSet* TCustomDBGridEh::DataSet() const { return FDataLink->DataSet(); }

int TCustomDBGridEh::RecordCount() const { return FDataLink->Active() ? FDataLink->RecordCount() : 0; }

// Record numbers start at 1, so -1 matches no row and callers can test for a current record with >
// 0.
int TCustomDBGridEh::CurrentRecNo() const { return FDataLink->Active() ? FDataLink->RecNo() : -1; }

void TCustomDBGridEh::DataChanged() {
  if (IsDestroying()) return;
  ScrollToCurrent();
  Invalidate();
}

// Moves the top record as little as needed to have the current record on a full row. With 100
// records, 10 rows and top 1, going to record 25 gives top 25 - 10 + 1 = 16, so rows 16 to 25
// show; going back to 12 then gives top 12.
void TCustomDBGridEh::ScrollToCurrent() {
  const int count = RecordCount();
  if (count <= 0) {
    FTopRecNo = 1;
    return;
  }
  const int page = Layout().PageRows();
  // The upper bound keeps the last page full: 100 records on 10 rows allow top 91 at most. When
  // all records fit, the inner max makes the bound 1, so it never falls below the lower one.
  int top = std::clamp(FTopRecNo, 1, std::max(1, count - page + 1));
  const int cur = CurrentRecNo();
  if (cur > 0) {
    if (cur < top)
      top = cur;
    else if (cur >= top + page)
      top = cur - page + 1;
  }
  FTopRecNo = top;
}

int TCustomDBGridEh::TopRecNo() const { return RecordCount() > 0 ? FTopRecNo : 0; }

int TCustomDBGridEh::VisibleRowCount() const { return Layout().PageRows(); }

// --- columns -------------------------------------------------------------------

void TCustomDBGridEh::ColumnsChanged() {
  if (IsDestroying()) return;
  // The first scrolled column stays behind the frozen ones and within the collection. The inner
  // max keeps the bounds in order, as std::clamp requires: with 3 frozen columns but only 2
  // columns in all, both bounds are 3.
  FLeftCol = std::clamp(FLeftCol, FFrozenCols, std::max(FFrozenCols, FColumns->Count() - 1));
  Invalidate();
}

// Shifts FSelected along with the columns between the two positions. With column 2 selected,
// moving column 0 to 4 makes it 1; moving column 4 to 1 makes it 3.
void TCustomDBGridEh::ColumnMoved(int CurIndex, int NewIndex) {
  // The current column stays the same column.
  if (FSelected == CurIndex)
    FSelected = NewIndex;
  else if (CurIndex < FSelected && FSelected <= NewIndex)
    --FSelected;
  else if (NewIndex <= FSelected && FSelected < CurIndex)
    ++FSelected;
  // The stored gestures hold column indexes, which would name other columns after the move, so
  // both are dropped.
  FPressedTitle = -1;
  FSizingColumn = -1;
}

// Runs while the column is still in the collection. If the selected column itself leaves,
// FSelected keeps its value and so names the next column; if there is none, SelectedIndex falls
// back to an earlier one.
void TCustomDBGridEh::ColumnRemoved(int Index) {
  if (FSelected > Index) --FSelected;
  if (FLeftCol > Index && FLeftCol > FFrozenCols) --FLeftCol;
  FPressedTitle = -1;
  FSizingColumn = -1;
}

// FSelected may be out of range or name a hidden column, so it is resolved at each call without
// being changed: first the nearest visible column from there to the right, then to the left. With
// columns 0 to 4 and FSelected 4 hidden, the answer is 3 if that is visible. Use this rather than
// FSelected to find the current column.
int TCustomDBGridEh::SelectedIndex() const {
  const int n = FColumns ? FColumns->Count() : 0;
  if (n == 0) return -1;
  const int from = std::clamp(FSelected, 0, n - 1);
  for (int i = from; i < n; ++i)
    if (FColumns->Items(i)->Visible()) return i;
  for (int i = from - 1; i >= 0; --i)
    if (FColumns->Items(i)->Visible()) return i;
  return -1;
}

void TCustomDBGridEh::SetSelectedIndex(int Value) {
  if (Value < 0 || Value >= FColumns->Count() || !FColumns->Items(Value)->Visible()) return;
  FSelected = Value;
  ScrollColumnIntoView(Value);
  Invalidate();
}

TField* TCustomDBGridEh::SelectedField() const {
  const int i = SelectedIndex();
  return i >= 0 ? FColumns->Items(i)->Field() : nullptr;
}

void TCustomDBGridEh::SetSelectedField(TField* Value) {
  if (Value == nullptr) return;
  for (int i = 0; i < FColumns->Count(); ++i) {
    TColumnEh* c = FColumns->Items(i);
    if (c->Visible() && c->Field() == Value) {
      SetSelectedIndex(i);
      return;
    }
  }
}

// From itself is not examined, so -1 with Step 1 finds the first visible column and Count() with
// Step -1 the last. Step must be 1 or -1.
int TCustomDBGridEh::NextVisibleColumn(int From, int Step) const {
  for (int i = From + Step; i >= 0 && i < FColumns->Count(); i += Step)
    if (FColumns->Items(i)->Visible()) return i;
  return -1;
}

// Scrolling left puts the column first. Scrolling right goes one column at a time and takes a new
// Layout() at each step, because the layout depends on FLeftCol. The loop stops at Index at the
// latest, so a column wider than the view ends up first instead of looping on.
void TCustomDBGridEh::ScrollColumnIntoView(int Index) {
  FLeftCol = std::max(FLeftCol, FFrozenCols);
  // Frozen columns do not scroll, and fitted widths leave nothing to scroll to.
  if (Index < FFrozenCols || FAutoFitColWidths) return;
  if (Index < FLeftCol) {
    FLeftCol = Index;
    return;
  }
  while (FLeftCol < Index && !Layout().FullyShown(Index)) ++FLeftCol;
}

// --- settings ------------------------------------------------------------------------

void TCustomDBGridEh::SetReadOnly(bool Value) {
  if (Value == FReadOnly) return;
  FReadOnly = Value;
  Changed();
}

void TCustomDBGridEh::SetFlat(bool Value) {
  if (Value == FFlat) return;
  FFlat = Value;
  Changed();
}

void TCustomDBGridEh::SetOptions(TDBGridOptions Value) {
  if (Value == FOptions) return;
  FOptions = Value;
  // Options such as dgTitles feed the layout and can change how many rows fit.
  ScrollToCurrent();
  Changed();
}

void TCustomDBGridEh::SetOptionsEh(TDBGridEhOptions Value) {
  if (Value == FOptionsEh) return;
  FOptionsEh = Value;
  Changed();
}

void TCustomDBGridEh::SetFrozenCols(int Value) {
  Value = std::max(Value, 0);
  if (Value == FFrozenCols) return;
  FFrozenCols = Value;
  // Scrolling starts after the frozen block: going from 0 to 2 frozen columns with FLeftCol 0
  // moves it to 2.
  FLeftCol = std::max(FLeftCol, FFrozenCols);
  Changed();
}

void TCustomDBGridEh::SetAutoFitColWidths(bool Value) {
  if (Value == FAutoFitColWidths) return;
  FAutoFitColWidths = Value;
  Changed();
}

void TCustomDBGridEh::SetTitleFont(TFont* Value) {
  // Assign copies into the grid's own font, whose change handler then marks it as set by hand and
  // repaints, so no Changed() is needed here.
  if (Value != nullptr && Value != FTitleFont.get()) FTitleFont->Assign(Value);
}

void TCustomDBGridEh::SetFooterFont(TFont* Value) {
  if (Value != nullptr && Value != FFooterFont.get()) FFooterFont->Assign(Value);
}

void TCustomDBGridEh::SetFooterColor(TColor Value) {
  if (Value == FFooterColor) return;
  FFooterColor = Value;
  Changed();
}

void TCustomDBGridEh::SetFixedColor(TColor Value) {
  if (Value == FFixedColor) return;
  FFixedColor = Value;
  Changed();
}

// --- geometry --------------------------------------------------------------------------

TGridLayoutEh TCustomDBGridEh::Layout() const {
  // Built from scratch at each call, so a layout held in a local goes stale as soon as a setting,
  // a column or the scroll position changes. Take a new one after such a change.
  TGridLayoutInputEh in;
  const TRect client = ClientRect();
  in.ClientWidth = client.Width();
  in.ClientHeight = client.Height();
  in.Titles = FOptions.Contains(dgTitles);
  in.Indicator = FOptions.Contains(dgIndicator);
  in.ColLines = FOptions.Contains(dgColLines);
  in.RowLines = FOptions.Contains(dgRowLines);
  in.IndicatorWidth = TGridLooksEh::IndicatorWidth();
  in.TitleHeight = TGridLooksEh::TitleHeight(*FTitleFont);
  in.RowHeight = TGridLooksEh::RowHeight(*Font());
  in.LineWidth = TGridLooksEh::LineWidth();
  // Null while the destructor frees the columns.
  if (FColumns) {
    in.Columns.reserve(std::size_t(FColumns->Count()));
    for (int i = 0; i < FColumns->Count(); ++i) {
      const TColumnEh* c = FColumns->Items(i);
      // Hidden columns are passed too, flagged as such, so that indexes in the layout are the same
      // as in Columns.
      in.Columns.push_back({c->Width(), c->MinWidth(), c->MaxWidth(), c->Visible(), c->AutoFitColWidth()});
    }
  }
  in.FrozenCols = FFrozenCols;
  in.LeftCol = FLeftCol;
  in.AutoFitColWidths = FAutoFitColWidths;
  const int count = RecordCount();
  // Records from the top one to the last: 50 records with top 46 leave 5 rows, however many would
  // fit.
  in.DataRows = count > 0 ? count - FTopRecNo + 1 : 0;
  return TGridLayoutEh(in);
}

TGridCoord TCustomDBGridEh::MouseCoord(int X, int Y) const { return Layout().HitTest(X, Y); }

TRect TCustomDBGridEh::CellRect(int ACol, int ARow) const { return Layout().CellRect(ACol, ARow); }

// --- input -------------------------------------------------------------------------------

void TCustomDBGridEh::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // Asks the dialog navigation to leave arrows and characters to the grid. Tab is claimed only
      // with dgTabs; otherwise it moves the focus to the next control.
      Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (FOptions.Contains(dgTabs) ? DLGC_WANTTAB : 0);
      return;
    case CM_FONTCHANGED:
      // Row heights follow the font, and with them how many rows fit.
      TCustomControl::WndProc(Message);
      ScrollToCurrent();
      return;
    case CM_PARENTFONTCHANGED:
      TCustomControl::WndProc(Message);
      // Titles and footer follow the parent's font as the cells do, until they are set themselves.
      if (ParentFont()) {
        // Tells FontsChanged that these copies are not the user's, else the first one would mark
        // the font as set and it would stop following the parent. The flag is restored when the
        // block ends.
        TValueRestorer<bool> takingParentFont(FTakingParentFont, true);
        if (!FTitleFontSet) FTitleFont->Assign(Font());
        if (!FFooterFontSet) FFooterFont->Assign(Font());
      }
      return;
    default:
      TCustomControl::WndProc(Message);
  }
}

void TCustomDBGridEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!Focused() && CanFocus() && GetParentForm(this) != nullptr) SetFocus();
  const TGridLayoutEh L = Layout();
  if (Button == mbLeft && !Shift.Contains(ssDouble) && FOptions.Contains(dgColumnResize)) {
    // Tested before the cell, because the sizing margin overlaps the titles and a press there must
    // not also hold a title down.
    const int c = L.SizingColumnAt(X, Y, TGridLooksEh::SizingMargin());
    if (c >= 0) {
      FSizingColumn = c;
      // The start position and width are kept so that MouseMove works out each width from the
      // press, and no error adds up over the moves.
      FSizingStartX = X;
      FSizingStartWidth = L.DisplayWidth(c);
      TCustomControl::MouseDown(Button, Shift, X, Y);
      return;
    }
  }
  // Grid coordinates count the title row and the indicator column. With both shown, cell (3, 3) is
  // Columns item 2, and with top record 21 its record is 21 + 3 - 1 = 23. A press on the indicator
  // gives dataCol -1: it changes the record but not the column.
  const TGridCoord cell = L.HitTest(X, Y);
  const int dataCol = cell.X - L.IndicatorOffset();
  if (cell.Y >= 0 && cell.Y < L.TitleOffset()) {
    if (Button == mbLeft && dataCol >= 0) {
      FPressedTitle = dataCol;
      FTitleShownPressed = true;
      Invalidate();
    }
  } else if (cell.Y >= 0) {
    // The clicked record becomes current before anyone hears of the press.
    if (TDataSet* ds = FDataLink->Active() ? DataSet() : nullptr) ds->SetRecNo(FTopRecNo + cell.Y - L.TitleOffset());
    if (dataCol >= 0) SetSelectedIndex(dataCol);
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomDBGridEh::MouseMove(TShiftState Shift, int X, int Y) {
  if (FSizingColumn >= 0 && FSizingColumn < FColumns->Count()) {
    TColumnEh* c = FColumns->Items(FSizingColumn);
    // A column 80 wide pressed at X 200 and dragged to 230 becomes 110. The lower limit is the
    // larger of the general drag minimum and the column's own; MaxWidth counts only above 0 and,
    // being applied last, wins over both.
    int w = std::max(FSizingStartWidth + X - FSizingStartX, std::max(TGridLooksEh::MinDragWidth(), c->MinWidth()));
    if (c->MaxWidth() > 0) w = std::min(w, c->MaxWidth());
    c->SetWidth(w);
  } else if (FPressedTitle >= 0) {
    const TGridLayoutEh L = Layout();
    const TGridCoord cell = L.HitTest(X, Y);
    // The title looks pressed only while the pointer is over it, and comes back if the pointer
    // returns before the release.
    const bool over = L.TitleOffset() == 1 && cell.Y == 0 && cell.X - L.IndicatorOffset() == FPressedTitle;
    if (over != FTitleShownPressed) {
      FTitleShownPressed = over;
      Invalidate();
    }
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomDBGridEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The end of a width drag raises no title or cell click.
  if (FSizingColumn >= 0) {
    FSizingColumn = -1;
    TCustomControl::MouseUp(Button, Shift, X, Y);
    return;
  }
  if (Button == mbLeft) {
    const TGridLayoutEh L = Layout();
    const TGridCoord cell = L.HitTest(X, Y);
    const int dataCol = cell.X - L.IndicatorOffset();
    const int pressed = FPressedTitle;
    // Cleared before any handler runs, so a repaint from inside one no longer finds the title held
    // down.
    FPressedTitle = -1;
    if (pressed >= 0) {
      Invalidate();
      // Releasing elsewhere cancels the click. The count is tested again since columns may have
      // gone since the press.
      if (cell.Y == 0 && L.TitleOffset() == 1 && dataCol == pressed && pressed < FColumns->Count()) {
        TColumnEh* column = FColumns->Items(pressed);
        if (column->Title()->TitleButton()) TitleBtnClick(pressed, column);
        // The first handler may have freed the column.
        if (FColumns->IndexOf(column) >= 0) TitleClick(column);
      }
    } else if (cell.Y >= L.TitleOffset() && dataCol >= 0 && dataCol < FColumns->Count()) {
      CellClick(FColumns->Items(dataCol));
    }
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCustomDBGridEh::TitleClick(TColumnEh* Column) {
  if (FOnTitleClick) FOnTitleClick(Column);
}

void TCustomDBGridEh::TitleBtnClick(int ACol, TColumnEh* Column) {
  if (FOnTitleBtnClick) FOnTitleBtnClick(this, ACol, Column);
}

void TCustomDBGridEh::CellClick(TColumnEh* Column) {
  if (FOnCellClick) FOnCellClick(Column);
}

void TCustomDBGridEh::MoveColumn(int Step, bool Wrap) {
  const int next = NextVisibleColumn(SelectedIndex(), Step);
  if (next >= 0) {
    SetSelectedIndex(next);
    return;
  }
  TDataSet* ds = FDataLink->Active() ? DataSet() : nullptr;
  if (!Wrap || ds == nullptr || ds->IsEmpty()) return;
  // Tab past the last column goes on in the next record, Shift+Tab back in the previous one.
  const int rec = ds->RecNo();
  // At the last record going forward, or the first going back, the selection stays where it is.
  if (Step > 0 ? rec >= ds->RecordCount() : rec <= 1) return;
  // The search starts just outside the collection on the side being entered: from -1 going
  // forward, from Count() going back.
  const int first = NextVisibleColumn(Step > 0 ? -1 : FColumns->Count(), Step);
  if (Step > 0)
    ds->Next();
  else
    ds->Prior();
  // The record move can run handlers that change the columns; SetSelectedIndex ignores an index
  // that no longer fits.
  if (first >= 0) SetSelectedIndex(first);
}

void TCustomDBGridEh::DeleteCurrentRecord() {
  TDataSet* ds = FDataLink->Active() ? DataSet() : nullptr;
  // Checked before the question, so the user is not asked about a deletion that cannot happen.
  if (FReadOnly || ds == nullptr || ds->IsEmpty()) return;
  if (FOptions.Contains(dgConfirmDelete) &&
      Application()->MessageBox("Delete record?", "Confirm", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
    return;
  ds->Delete();
}

void TCustomDBGridEh::KeyDown(WORD& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key == 0) return;
  // Null while the link is inactive: the record keys then do nothing, but the column keys still
  // work.
  TDataSet* ds = FDataLink->Active() ? DataSet() : nullptr;
  const bool ctrl = Shift.Contains(ssCtrl);
  switch (Key) {
    case VK_UP:
      if (ds) ds->Prior();
      break;
    case VK_DOWN:
      if (ds) ds->Next();
      break;
    case VK_PRIOR:
      // A page is the number of rows that fit wholly, so a partly shown row at the bottom is not
      // skipped.
      if (ds) ds->MoveBy(-VisibleRowCount());
      break;
    case VK_NEXT:
      if (ds) ds->MoveBy(VisibleRowCount());
      break;
    case VK_HOME:
      if (ctrl) {
        if (ds) ds->First();
      } else if (int first = NextVisibleColumn(-1, 1); first >= 0) {
        SetSelectedIndex(first);
      }
      break;
    case VK_END:
      if (ctrl) {
        if (ds) ds->Last();
      } else if (int last = NextVisibleColumn(FColumns->Count(), -1); last >= 0) {
        SetSelectedIndex(last);
      }
      break;
    case VK_LEFT:
      MoveColumn(-1, false);
      break;
    case VK_RIGHT:
      MoveColumn(1, false);
      break;
    case VK_TAB:
      if (FOptions.Contains(dgTabs)) MoveColumn(Shift.Contains(ssShift) ? -1 : 1, true);
      break;
    case VK_DELETE:
      if (ctrl) DeleteCurrentRecord();
      break;
    default:
      break;
  }
}

void TCustomDBGridEh::Resize() {
  TCustomControl::Resize();
  if (IsDestroying()) return;
  // A new height changes how many rows fit, which could leave the current record below the edge.
  ScrollToCurrent();
  Invalidate();
}

void TCustomDBGridEh::DoEnter() {
  // The selection highlight and the focus rectangle depend on Focused(), so gaining or losing the
  // focus needs a repaint.
  Invalidate();
  TCustomControl::DoEnter();
}

void TCustomDBGridEh::DoExit() {
  Invalidate();
  TCustomControl::DoExit();
}
