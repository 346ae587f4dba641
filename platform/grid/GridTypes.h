// The vocabulary of the data grid: its option sets, the draw state of a
// cell, sort markers, the kinds of columns, a grid cell coordinate and the
// handler shapes of the grid's and the columns' events. Enumerations carry
// their identifiers for the property registry, so form descriptions can write
// `Options = [dgTitles, dgIndicator]` or `OptionsEh = [dghFixed3D]`.
#pragma once
#include "platform/graphics/Colors.h"
#include "platform/base/Geometry.h"
#include "platform/rtl/Events.h"
#include "platform/rtl/Set.h"

class TTypeInfo;
class TObject;
class TFont;
class TColumnEh;
class TColCellParamsEh;

// Options of the grid. dgEditing and dgCancelOnExit are kept for form
// descriptions: the datasets of this platform are browsed, never edited in
// place, so there is no editor to open and no inserted record to cancel.
enum TDBGridOption {
  dgEditing,
  dgTitles,               // a title row above the records
  dgIndicator,            // a narrow column left of the data that marks the current record
  dgColumnResize,         // dragging a title's right edge resizes the column
  dgColLines,             // a line right of every cell
  dgRowLines,             // a line below every row
  dgTabs,                 // Tab and Shift+Tab move between the columns
  dgRowSelect,            // the whole current row is the selection
  dgAlwaysShowSelection,  // the selection is highlighted also while the grid has no focus
  dgConfirmDelete,        // Ctrl+Delete asks before it deletes the current record
  dgCancelOnExit,
};
using TDBGridOptions = TSet<TDBGridOption>;
const TTypeInfo* TypeInfoOf(TDBGridOption*);
const TTypeInfo* TypeInfoOf(TDBGridOptions*);

// Further options of the grid.
enum TDBGridEhOption {
  dghFixed3D,          // title and indicator cells drawn raised (unless the grid is Flat)
  dghHighlightFocus,   // the focused cell is filled in the highlight colour, not only framed
  dghClearSelection,   // kept for form descriptions: the grid keeps no selection of its own to clear
  dghRowHighlight,     // every cell of the current row is drawn selected
};
using TDBGridEhOptions = TSet<TDBGridEhOption>;
const TTypeInfo* TypeInfoOf(TDBGridEhOption*);
const TTypeInfo* TypeInfoOf(TDBGridEhOptions*);

// State of a cell being drawn: selected (current cell, or the current row
// with dgRowSelect or dghRowHighlight), focused (the current cell while the
// grid has the focus), fixed (titles and the indicator).
enum TGridDrawStateItem { gdSelected, gdFocused, gdFixed };
using TGridDrawState = TSet<TGridDrawStateItem>;
const TTypeInfo* TypeInfoOf(TGridDrawStateItem*);
const TTypeInfo* TypeInfoOf(TGridDrawState*);

// The sort marker of a column title: none, ascending (smUpEh, a triangle
// pointing up) or descending (smDownEh, pointing down).
enum TSortMarkerEh { smNoneEh, smDownEh, smUpEh };
const TTypeInfo* TypeInfoOf(TSortMarkerEh*);

// How a column shows its cells: the field's text (ctCommon; also a column
// whose field the dataset lacks), the field's text with a pick list for
// choosing (ctPickList), the pick-list caption of the field's code
// (ctKeyPickList), a check box (ctCheckboxes) or picture data (ctGraphicData,
// drawn as the background only).
enum TColumnEhType { ctCommon, ctPickList, ctKeyPickList, ctCheckboxes, ctGraphicData };
const TTypeInfo* TypeInfoOf(TColumnEhType*);

// A cell of the grid as MouseCoord answers it: X counts the indicator column
// (0 when it is shown) and then the columns by their index in Columns; Y
// counts the title row (0 when it is shown) and then the rows on screen.
// (-1, -1) is no cell.
struct TGridCoord {
  int X = -1;
  int Y = -1;
  bool operator==(const TGridCoord&) const = default;
};

// Handler shapes.
// Before a data cell is drawn: the colours it is filled and written with.
using TGetCellEhParamsEvent =
    TEvent<void(TObject* Sender, TColumnEh* Column, TFont* AFont, TColor& Background, TGridDrawState State)>;
// After a data cell has been drawn by default: DataCol is the column's index in Columns.
using TDrawColumnEhCellEvent =
    TEvent<void(TObject* Sender, const TRect& Rect, int DataCol, TColumnEh* Column, TGridDrawState State)>;
// A click on a title or a data cell of the column.
using TDBGridEhClickEvent = TEvent<void(TColumnEh* Column)>;
// A click on a title that acts as a button: ACol is the column's index in Columns.
using TTitleEhClickEvent = TEvent<void(TObject* Sender, int ACol, TColumnEh* Column)>;
// A column's own say on the parameters of one of its cells.
using TGetColCellParamsEventEh = TEvent<void(TObject* Sender, bool EditMode, TColCellParamsEh* Params)>;
