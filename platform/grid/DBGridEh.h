// TDBGridEh: the self-drawn data grid. It shows the records of its data
// source's dataset in dataset order, one row per record, in columns
// (TColumnEh, Columns.h) that name fields; titles with sort markers sit above,
// an indicator column at the left marks the current record, and the first
// FrozenCols columns stay in place when the grid scrolls sideways.
//
// Rows follow the dataset: the grid keeps the current record on screen and
// reads the records of the rows it paints through its data link, without
// moving the dataset's cursor and without walking the dataset (a screen of
// a million records costs what a screen of a thousand does). While a data
// row is painted DrawRecNo answers its record number and the dataset's
// fields read that record.
//
// Painting a data cell: its parameters (text, colours, font, alignment,
// check state) are filled by the column, the highlight of the selection is
// applied, OnGetCellParams and then the column's OnGetCellParams may change
// the colours; the cell is filled with the background, the default content
// is drawn (the text, or a check box), and OnDrawColumnCell is raised with
// the canvas brush and font still set to the cell's colours.
//
// Mouse: a press on a data cell first makes its record current (any button)
// and its column the selected one, then raises OnMouseDown; the release of
// the left button raises OnTitleBtnClick (titles that act as buttons) and
// OnTitleClick on a title, OnCellClick on a data cell. With dgColumnResize a
// press on a title's right edge drags the column's width instead.
// Keys: arrows, Page Up/Down, Ctrl+Home/End move through the records; Left,
// Right, Home, End (and Tab with dgTabs) through the columns; Ctrl+Delete
// deletes the current record unless the grid is ReadOnly. OnKeyDown comes
// first and may take the key (set it to 0).
#pragma once
#include <memory>
#include <string>

#include "platform/forms/CustomControl.h"
#include "platform/grid/CellParams.h"
#include "platform/grid/Columns.h"
#include "platform/grid/GridTypes.h"

class TDataSet;
class TDataSource;
class TField;
class TGridDataLinkEh;
class TGridLayoutEh;

class TCustomDBGridEh : public TCustomControl {
  KV_CLASS(TCustomDBGridEh, TCustomControl)

 public:
  explicit TCustomDBGridEh(TComponent* AOwner);
  ~TCustomDBGridEh() override;

  // --- data ---
  // The data source the grid follows, or null.
  TDataSource* DataSource() const;
  // Follows the data source (null: none); the grid goes to the top and repaints.
  void SetDataSource(TDataSource* Value);
  // The data source's dataset, or null.
  TDataSet* DataSet() const;

  // --- columns ---
  // The columns, in display order (owned by the grid, never null).
  TDBGridColumnsEh* Columns() const { return FColumns.get(); }
  // Defaults the columns follow until given their own values (never null).
  TColumnDefValuesEh* ColumnDefValues() const { return FColumnDefValues.get(); }
  // The current column's index in Columns (-1 when there is no visible column).
  int SelectedIndex() const;
  // Makes the visible column at Value current and scrolls it into view; an
  // index outside Columns or of a hidden column changes nothing. Repaints.
  void SetSelectedIndex(int Value);
  // The current column's field, or null.
  TField* SelectedField() const;
  // Makes the first column showing that field current (nothing for null or a field no column shows).
  void SetSelectedField(TField* Value);

  // --- settings (each repaints when it changes) ---
  // A read-only grid deletes no record and reports its cells read-only.
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  // A flat look: fixed cells without raised edges, flat check boxes.
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  // See TDBGridOption and TDBGridEhOption (GridTypes.h) for what each option does.
  TDBGridOptions Options() const { return FOptions; }
  void SetOptions(TDBGridOptions Value);
  TDBGridEhOptions OptionsEh() const { return FOptionsEh; }
  void SetOptionsEh(TDBGridEhOptions Value);
  // The leading columns that do not scroll sideways (negative values count as 0).
  int FrozenCols() const { return FFrozenCols; }
  void SetFrozenCols(int Value);
  // Whether the columns that allow it are stretched or shrunk to fill the width.
  bool AutoFitColWidths() const { return FAutoFitColWidths; }
  void SetAutoFitColWidths(bool Value);
  // Fonts of the titles and of the footer (never null). While ParentFont is
  // on they follow the parent's font as the grid's own font does, each until
  // it is changed itself.
  TFont* TitleFont() const { return FTitleFont.get(); }
  void SetTitleFont(TFont* Value);  // copies (null is ignored)
  TFont* FooterFont() const { return FFooterFont.get(); }
  void SetFooterFont(TFont* Value);
  // Colour of the footer. The grid shows no footer row: the setting is kept for form descriptions.
  TColor FooterColor() const { return FFooterColor; }
  void SetFooterColor(TColor Value);
  // Colour of the title and indicator cells (default clBtnFace).
  TColor FixedColor() const { return FFixedColor; }
  void SetFixedColor(TColor Value);

  // --- geometry ---
  // The cell under (X, Y) in client coordinates (see TGridCoord); (-1, -1) when none.
  TGridCoord MouseCoord(int X, int Y) const;
  // The rectangle of a cell (coordinates as MouseCoord answers them) without
  // its lines; empty when the cell is not on screen.
  TRect CellRect(int ACol, int ARow) const;
  // Record number shown in the first data row (0 when there are no records).
  int TopRecNo() const;
  // Data rows that fit wholly on screen (at least 1).
  int VisibleRowCount() const;
  // While a data row is painted: the record number it shows (1-based, in the
  // dataset's current order); 0 at any other time.
  int DrawRecNo() const { return FDrawRecNo; }

  // Draws the default content of a data cell (text or check box) with the
  // canvas's current brush and font, as painting does before OnDrawColumnCell.
  // Meant for OnDrawColumnCell handlers; a null column draws nothing.
  void DefaultDrawColumnCell(const TRect& Rect, int DataCol, TColumnEh* Column, TGridDrawState State);

  // --- events (when each is raised: see the top of this file; shapes: GridTypes.h) ---
  TGetCellEhParamsEvent OnGetCellParams() const { return FOnGetCellParams; }
  void SetOnGetCellParams(TGetCellEhParamsEvent Value) { FOnGetCellParams = Value; }
  TDrawColumnEhCellEvent OnDrawColumnCell() const { return FOnDrawColumnCell; }
  void SetOnDrawColumnCell(TDrawColumnEhCellEvent Value) { FOnDrawColumnCell = Value; }
  TDBGridEhClickEvent OnTitleClick() const { return FOnTitleClick; }
  void SetOnTitleClick(TDBGridEhClickEvent Value) { FOnTitleClick = Value; }
  TTitleEhClickEvent OnTitleBtnClick() const { return FOnTitleBtnClick; }
  void SetOnTitleBtnClick(TTitleEhClickEvent Value) { FOnTitleBtnClick = Value; }
  TDBGridEhClickEvent OnCellClick() const { return FOnCellClick; }
  void SetOnCellClick(TDBGridEhClickEvent Value) { FOnCellClick = Value; }

  void WndProc(TMessage& Message) override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void Resize() override;
  void DoEnter() override;
  void DoExit() override;

  // Raise OnTitleClick, OnTitleBtnClick and OnCellClick.
  virtual void TitleClick(TColumnEh* Column);
  virtual void TitleBtnClick(int ACol, TColumnEh* Column);
  virtual void CellClick(TColumnEh* Column);

 private:
  friend class TGridDataLinkEh;
  friend class TColumnEh;
  friend class TColumnTitleEh;
  friend class TDBGridColumnsEh;
  friend class TColumnDefValuesTitleEh;

  // --- state changes ---
  void Changed();                        // a setting changed: repaint
  void ColumnsChanged();                 // columns added, moved, resized, hidden
  void ColumnMoved(int CurIndex, int NewIndex);
  void ColumnRemoved(int Index);         // the column at Index is about to leave
  void DataChanged();                    // the data link heard of a change
  void FontsChanged(TObject* Sender);
  bool IsDestroying() const;

  // --- rows and columns ---
  TGridLayoutEh Layout() const;
  void ScrollToCurrent();
  void ScrollColumnIntoView(int Index);
  int RecordCount() const;
  int CurrentRecNo() const;
  int NextVisibleColumn(int From, int Step) const;
  void MoveColumn(int Step, bool Wrap);
  void DeleteCurrentRecord();

  // --- painting ---
  void PaintTitles(const TGridLayoutEh& L);
  void PaintRow(const TGridLayoutEh& L, int Row, int RecNo);
  void PaintDataCell(const TRect& R, TColumnEh* Column, int DataCol, TGridDrawState State, bool CurrentCell);
  void PaintLines(const TGridLayoutEh& L);
  TGridDrawState CellState(int RecNo, int DataCol) const;

  std::unique_ptr<TGridDataLinkEh> FDataLink;
  std::unique_ptr<TDBGridColumnsEh> FColumns;
  std::unique_ptr<TColumnDefValuesEh> FColumnDefValues;
  std::unique_ptr<TFont> FTitleFont;
  std::unique_ptr<TFont> FFooterFont;
  std::unique_ptr<TColCellParamsEh> FCellParams;  // reused for every painted cell
  bool FReadOnly = false;
  bool FFlat = false;
  TDBGridOptions FOptions{dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines,
                          dgRowLines, dgTabs, dgConfirmDelete, dgCancelOnExit};
  TDBGridEhOptions FOptionsEh{dghFixed3D, dghHighlightFocus, dghClearSelection};
  int FFrozenCols = 0;
  bool FAutoFitColWidths = false;
  TColor FFooterColor = clWindow;
  TColor FFixedColor = clBtnFace;
  int FSelected = 0;  // index of the current column (kept valid by SelectedIndex)
  int FLeftCol = 0;   // first scrolled column displayed
  int FTopRecNo = 1;  // record number of the first data row
  int FDrawRecNo = 0;
  int FDrawRow = -1;              // grid row being painted, -1 outside painting
  TGridDrawState FDrawState;       // state of the data cell being painted
  bool FTakingParentFont = false;
  bool FTitleFontSet = false;
  bool FFooterFontSet = false;

  // Mouse gestures in progress.
  int FSizingColumn = -1;  // column whose width is being dragged
  int FSizingStartX = 0;
  int FSizingStartWidth = 0;
  int FPressedTitle = -1;  // column whose title is held down (left button)
  bool FTitleShownPressed = false;

  TGetCellEhParamsEvent FOnGetCellParams;
  TDrawColumnEhCellEvent FOnDrawColumnCell;
  TDBGridEhClickEvent FOnTitleClick;
  TTitleEhClickEvent FOnTitleBtnClick;
  TDBGridEhClickEvent FOnCellClick;
};

// The grid as form descriptions create it, with its properties and events published.
class TDBGridEh : public TCustomDBGridEh {
  KV_CLASS(TDBGridEh, TCustomDBGridEh)

 public:
  explicit TDBGridEh(TComponent* AOwner) : TCustomDBGridEh(AOwner) {}
};
