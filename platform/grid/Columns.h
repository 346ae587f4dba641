// The columns of the data grid: TColumnEh (which field a column shows, how
// wide and how aligned it is, its title, pick and key lists, check boxes,
// visibility, its place among the columns and its own cell-parameter event),
// TColumnTitleEh (caption, alignment, sort marker, whether it acts as a
// button), the grid-wide defaults the titles fall back on (TColumnDefValuesEh)
// and the ordered collection TDBGridColumnsEh that owns the columns.
//
// A column belongs to its collection: freeing a column takes it out of the
// collection, freeing the collection frees its columns. Every change that
// shows on screen asks the grid to repaint.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/StdTypes.h"
#include "platform/forms/FormLoader.h"
#include "platform/grid/GridTypes.h"
#include "platform/rtl/Component.h"

class TColCellParamsEh;
class TCustomDBGridEh;
class TDBGridColumnsEh;
class TField;
class TStrings;
class TStringList;
class TColumnEh;

// Defaults of the column titles that a title follows until it is given its own value.
class TColumnDefValuesTitleEh : public TPersistent {
  KV_CLASS(TColumnDefValuesTitleEh, TPersistent)

 public:
  explicit TColumnDefValuesTitleEh(TCustomDBGridEh* Grid) : FGrid(Grid) {}

  // Whether titles act as buttons (default False); repaints the grid.
  bool TitleButton() const { return FTitleButton; }
  void SetTitleButton(bool Value);

 private:
  TCustomDBGridEh* FGrid;
  bool FTitleButton = false;
};

// The grid's default column settings.
class TColumnDefValuesEh : public TPersistent {
  KV_CLASS(TColumnDefValuesEh, TPersistent)

 public:
  explicit TColumnDefValuesEh(TCustomDBGridEh* Grid);
  ~TColumnDefValuesEh() override;

  TColumnDefValuesTitleEh* Title() const { return FTitle.get(); }

 private:
  std::unique_ptr<TColumnDefValuesTitleEh> FTitle;
};

class TColumnTitleEh : public TPersistent {
  KV_CLASS(TColumnTitleEh, TPersistent)

 public:
  explicit TColumnTitleEh(TColumnEh* Column) : FColumn(Column) {}

  TColumnEh* Column() const { return FColumn; }
  // The caption given, or until one is given the field's display label (the
  // field name when the dataset has no such field).
  std::string Caption() const;
  // Sets the caption (an empty text is a caption too); repaints the grid.
  void SetCaption(const std::string& Value);
  // Alignment of the caption (default taLeftJustify).
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  // The sort marker drawn at the right of the caption (default smNoneEh).
  TSortMarkerEh SortMarker() const { return FSortMarker; }
  void SetSortMarker(TSortMarkerEh Value);
  // Whether a click on the title raises the grid's OnTitleBtnClick: the value
  // given, or until one is given the grid's ColumnDefValues.Title.TitleButton.
  bool TitleButton() const;
  void SetTitleButton(bool Value);
  // Goes back to following the grid's default.
  void RestoreTitleButton();
  // Copies another title's settings; other sources go to TPersistent (EConvertError).
  void Assign(TPersistent* Source) override;

 private:
  void Changed();

  TColumnEh* FColumn;
  std::string FCaption;
  bool FCaptionAssigned = false;
  TAlignment FAlignment = taLeftJustify;
  TSortMarkerEh FSortMarker = smNoneEh;
  bool FTitleButton = false;
  bool FTitleButtonAssigned = false;
};

class TColumnEh : public TPersistent {
  KV_CLASS(TColumnEh, TPersistent)

 public:
  // Appends the new column to Collection (null: a column of no grid).
  explicit TColumnEh(TDBGridColumnsEh* Collection);
  // Leaves the collection (the grid repaints and picks another current column if needed).
  ~TColumnEh() override;
  // Frees the column (see the destructor); the pointer is dangling afterwards.
  void Free() { delete this; }

  TDBGridColumnsEh* Collection() const { return FCollection; }
  // The grid of the collection, or null.
  TCustomDBGridEh* Grid() const;

  // --- what it shows ---
  const std::string& FieldName() const { return FFieldName; }
  // Names the field (a name the dataset lacks is allowed: the cells stay empty); repaints.
  void SetFieldName(const std::string& Value);
  // The field of that name in the grid's open dataset, or null (no grid, no
  // open dataset, or no such field).
  TField* Field() const;
  // Names the given field (null clears the name).
  void SetField(TField* Value);
  // ctCheckboxes when Checkboxes is on; ctKeyPickList with both a key list and
  // a pick list; ctPickList with a pick list only; ctGraphicData for a picture
  // field; otherwise ctCommon.
  TColumnEhType GetColumnType() const;
  // The text the column shows for the record the grid is showing (the row
  // being painted, else the current record): for a key list, the pick-list
  // caption at the position of the key equal to the field's text ("" when no
  // key matches); otherwise the field's display text; "" without a field.
  std::string DisplayText() const;

  // --- size and look ---
  // Pixels (default 64; negative values count as 0); repaints.
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  // Limits for resizing by the user and for fitting widths (0: no limit).
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int Value);
  int MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int Value);
  // Alignment of the cell text (default taLeftJustify).
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TColumnTitleEh* Title() const { return FTitle.get(); }
  // Copies the given title's settings (null is ignored).
  void SetTitle(TColumnTitleEh* Value);
  // Whether long cell text breaks into lines at word boundaries (default False).
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // Whether cells show a check box instead of text (default False).
  bool Checkboxes() const { return FCheckboxes; }
  void SetCheckboxes(bool Value);
  // Whether the column takes part when the grid fits its columns to its width (default True).
  bool AutoFitColWidth() const { return FAutoFitColWidth; }
  void SetAutoFitColWidth(bool Value);
  // Hidden columns take no room and cannot become current (default True).
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

  // --- place ---
  // Position in the collection (-1 without one).
  int Index() const;
  // Moves the column to position Value; the columns between move up or down
  // by one. EListError outside 0 … Count−1; repaints.
  void SetIndex(int Value);

  // --- code lists ---
  // Captions, and the codes they stand for at the same positions: with both
  // filled a cell shows the caption of its field's code. Changes repaint.
  TStrings* PickList() const;
  void SetPickList(TStrings* Value);  // copies the lines (null is ignored)
  TStrings* KeyList() const;
  void SetKeyList(TStrings* Value);

  // --- cell parameters ---
  // Fills Params for the record the grid is showing: text (DisplayText),
  // alignment, check state (check-box columns with a field: the first key
  // means checked, the second unchecked, any other value greyed; without keys
  // the value read as a Boolean, unreadable greyed; Null, other columns and
  // columns without a field: unchecked), read-only state (no field, a
  // read-only field or grid), the grid's Color and Font, and the cell's draw
  // state, column, row and record number (outside painting: the current
  // record's, no state). Raises no event.
  void FillColCellParams(TColCellParamsEh* Params) const;
  // Raises the column's OnGetCellParams on Params (nothing when unassigned).
  void GetColCellParams(bool EditMode, TColCellParamsEh* Params);
  TGetColCellParamsEventEh OnGetCellParams() const { return FOnGetCellParams; }
  void SetOnGetCellParams(TGetColCellParamsEventEh Value) { FOnGetCellParams = Value; }

 private:
  friend class TDBGridColumnsEh;
  void Changed();
  void ListChanged(TObject* Sender);

  TDBGridColumnsEh* FCollection = nullptr;
  std::string FFieldName;
  int FWidth = 64;
  int FMinWidth = 0;
  int FMaxWidth = 0;
  TAlignment FAlignment = taLeftJustify;
  std::unique_ptr<TColumnTitleEh> FTitle;
  bool FWordWrap = false;
  bool FCheckboxes = false;
  bool FAutoFitColWidth = true;
  bool FVisible = true;
  std::unique_ptr<TStringList> FPickList;
  std::unique_ptr<TStringList> FKeyList;
  TGetColCellParamsEventEh FOnGetCellParams;
};

// Form descriptions fill it with `Columns = < item FieldName = 'L_ID' … end >`.
class TDBGridColumnsEh : public TPersistent, public IFormCollection {
  KV_CLASS(TDBGridColumnsEh, TPersistent)

 public:
  explicit TDBGridColumnsEh(TCustomDBGridEh* Grid) : FGrid(Grid) {}
  // Frees every column.
  ~TDBGridColumnsEh() override;

  TCustomDBGridEh* Grid() const { return FGrid; }
  // A new column at the end (field name empty, width 64); repaints.
  TColumnEh* Add();
  int Count() const { return static_cast<int>(FItems.size()); }
  // The column at Index (0 … Count−1); EListError outside.
  TColumnEh* Items(int Index) const;
  TColumnEh* operator[](int Index) const { return Items(Index); }
  // Position of the column, -1 when it is not one of these (or null).
  int IndexOf(const TColumnEh* Column) const;
  // Frees the column at Index; EListError outside.
  void Delete(int Index);
  // Frees every column.
  void Clear();
  // Visible columns, in order.
  std::vector<TColumnEh*> VisibleColumns() const;

  // The form loader's way in: Clear, and Add.
  void ClearFormItems() override { Clear(); }
  TPersistent* AddFormItem() override { return Add(); }

 private:
  friend class TColumnEh;
  void Changed();
  void Move(int CurIndex, int NewIndex);
  void Remove(TColumnEh* Column);

  TCustomDBGridEh* FGrid;
  std::vector<TColumnEh*> FItems;
};
