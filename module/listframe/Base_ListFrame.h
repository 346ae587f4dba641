// TBaseListFrame: a reusable frame that shows the records of one dataset in
// a read-only grid and offers the usual record commands (new, view, edit,
// delete, verify, undo, cancel verification, refresh, find, close) as
// actions, popup-menu items and shortcuts. It knows nothing of the records:
// its owner supplies the dataset (OnRefresh), the names of the key fields
// (LookField) and the work of each command (the node events, which get the
// record's key value). A node event that reports success makes the frame
// reload the list and return to the affected record.
//
// The key value of a record is the value of its single key field, or a
// Variant array (bounds 0 … n−1) of the values of its n key fields; Null
// stands for no record.
//
// Optional modes, each switched by a property: multi-select (a check-box
// column "_Select", Ctrl and Shift clicks, the title click selecting all or
// none; OnCanSelect may refuse records), verification (the columns "state",
// "VC_LLR", "VC_FHR" and the verify commands), title sorting, a leading
// serial-number column and a column-visibility submenu "显示". The frame
// paints its cells itself, in the colours the host keeps in the shared
// settings block. Units: Base_ListFrame.cpp (core and reload),
// Base_ListFrameCommands.cpp, Base_ListFrameColumns.cpp,
// Base_ListFrameSelect.cpp (multi-select and verification),
// Base_ListFrameDraw.cpp (colours, painting, sorting, serial numbers),
// Base_ListFrameColumnMenu.cpp, Base_ListFrameFind.cpp (the find command
// with its filter-condition dialog, BaseListFrame_Select).
#pragma once
#include <memory>
#include <string>

#include "host/kvlib/VariantList.h"
#include "platform/base/Variant.h"
#include "platform/forms/Frame.h"
#include "platform/grid/GridTypes.h"
#include "platform/rtl/Set.h"
#include "platform/rtl/StringList.h"

class TAction;
class TActionList;
class TColCellParamsEh;
class TColumnEh;
class TCustomDBGridEh;
class TDataSet;
class TDataSource;
class TDBGridEh;
class TImageList;
class TMenu;
class TMenuItem;
class TPopupMenu;
class TRecordset;

enum TVerifyMode { vmUndo, vmUnVerify };
using TVerifyModes = TSet<TVerifyMode>;
const TTypeInfo* TypeInfoOf(TVerifyMode*);
const TTypeInfo* TypeInfoOf(TVerifyModes*);

// Supplies the dataset to show: ADataSet comes in as the one bound now
// (possibly none) and goes out as the one to show.
using TRefreshEvent = TEvent<void(TDataSet*& ADataSet)>;
// Creates a record: NodeID comes in Null and goes out as the new record's
// key; True when a record was created.
using TAddNodeEvent = TEvent<bool(Variant& NodeID)>;
// Works on the record with that key; True when the list must be reloaded.
using TEditNodeEvent = TEvent<bool(const Variant& NodeID)>;
// May refuse the selection of a record: CanSelect comes in True.
using TCanSelectEvent = TEvent<void(const Variant& NodeID, bool& CanSelect)>;
// Asked by descendants which selected records a command (act) may touch:
// ASelects comes in Null and goes out Null (none) or as an array whose
// element 0 is the count n and elements 1 … n the keys.
using TMultiSelectAction = TEvent<void(TObject* Sender, Variant& ASelects, const std::string& act)>;

class TBaseListFrame : public TFrame {
  KV_CLASS(TBaseListFrame, TFrame)

 public:
  explicit TBaseListFrame(TComponent* AOwner);
  // Frees DrawParams, SelectedKeys and KeyFieldList with the frame.
  ~TBaseListFrame() override;
  // After the description: no selection, hints from the actions' captions,
  // verification off with the modes [vmUnVerify].
  void Create() override;

  // --- the new virtual operations, in slot order ---
  // Turns multi-select on or off; the current value changes nothing. On:
  // the "_Select" column right after the serial-number column (or first),
  // one more frozen column, the grid's title-click and mouse-down hooks, and
  // the current record selected. Off: the selection, the column and the
  // frozen column go, and each hook only while it is still the frame's.
  virtual void WriteMultiSelect(bool Value);
  // Turns verification on (only while VerifyModes is not empty) or off; the
  // current value changes nothing. On: the column "state" after the
  // selection or serial-number column, "VC_LLR" and "VC_FHR" with the users
  // of the dictionary "用户列表", one more frozen column. Off: those columns
  // and the frozen column go. Either way acVerify, acUndo and acUnVerify are
  // shown as VerifyEnabled and VerifyModes say.
  virtual void WriteVerifyEnabled(bool Value);
  // Sets the verification commands besides verify: ignored while
  // verification is off or for the current set; the empty set turns
  // verification off (so VerifyEnabled must be set first).
  virtual void WriteVerifyModes(TVerifyModes Value);
  // Reloads the list through OnRefresh (nothing when it is unassigned) and
  // puts the cursor on the record with key NodeID, or back on the current
  // record when NodeID is Null; a key no longer there falls back to the
  // record number it had (capped at the count). Data controls and the screen
  // cursor are restored also when OnRefresh raises, and the error goes on.
  virtual void RefreshNode(const Variant& NodeID);

  // RefreshNode(Null): reload and stay on the current record if it is still there.
  void RefreshList();
  // The key value of the current record (of the record being painted while
  // the grid paints a row); Null without a bound, open, non-empty dataset or
  // without LookField. Read exactly from the recordset's row at the record
  // number (the grid's cursor stays) when KeyFromRecordset.
  Variant GetKeyValue();
  // The key value of the dataset's current record, from its fields;
  // EDatabaseError "Field 'X' not found" for a key field it lacks.
  Variant ReadKeyValue(TDataSet* ADataSet);
  // The same from a recordset's current row (exact values); EDatabaseError
  // for a key field it lacks.
  Variant ReadKeyValue(const TRecordset* ARecordset);
  // Whether keys of this open dataset must come from its recordset: only for
  // a recordset dataset whose key fields (or, without LookField, first field)
  // hold BCD values of more than 4 decimal places or are hidden columns.
  bool NeedsRecordsetKeys(TDataSet* ADataSet);
  // With multi-select on: drops the selected keys that the bound dataset no
  // longer has or that OnCanSelect now refuses (all of them without an open
  // dataset or LookField), keeping the others in their order. Moves the
  // dataset's cursor; OnCanSelect is asked from the last key to the first.
  void PruneSelection();

  // Sorts the ADO dataset of Grid's data source by the field (" ASC" unless
  // the last column with a sort marker says otherwise, reversed when that is
  // the field's own column) and marks the field's column alone; nothing for
  // an empty name or without an open ADO dataset. EDatabaseError for a field
  // the dataset lacks.
  void SortGridByField(TCustomDBGridEh* Grid, const std::string& FieldName);
  // The item at Path ("显示|名称": captions from the menu's root items down,
  // compared as the platform compares captions), its click handler set to
  // ClickHandler (none clears it). Missing items are appended (owned by the
  // menu) when Create, else the answer is null; null for no menu or an empty path.
  static TMenuItem* FindMenuPath(TMenu* Menu, const std::string& Path, bool Create, TNotifyEvent ClickHandler);

  // Whether a record's text T satisfies the condition Op (an operator code
  // "0" … "7": equals, does not equal, begins with, ends with, contains, does
  // not contain, greater, less) against V. Both are trimmed first, and with
  // IsDate their "-" removed, so dates written year-month-day compare as
  // digits. An empty V fails "begins with" and "contains" and passes "ends
  // with" and "does not contain"; greater and less read both as numbers and
  // fail when either is none; any other Op always holds.
  static bool MatchCondition(const std::string& Value, const std::string& Text, const std::string& Op, bool IsDate);
  // The codes (key-list entries) of the column's pick-list captions that
  // satisfy the condition, each followed by ";" ("0;1;"); "" when none does.
  static std::string MatchPickListKeys(const TColumnEh* Column, const std::string& Value, const std::string& Op);

  // The first grid column of that field (names compared without case); when
  // there is none and CreateIfMissing, a new last column of that field with a
  // centred title; otherwise null.
  TColumnEh* FindColumn(const std::string& FieldName, bool CreateIfMissing);
  // Applies a configuration string ("width=80;title=费用类别;align=left") to
  // the column; nothing for a null column or an empty string. Keys WIDTH,
  // TITLE, ALIGNMENT/ALIGN, WORDWRAP, CHECKBOX/CHECKBOXS, AUTOWIDTH, INDEX;
  // unknown keys, items without "=" or value and unreadable values are skipped.
  void ApplyColumnConfig(TColumnEh* Column, const std::string& Config);

  // Brings the frame to the front (or back); at the front it takes the
  // focus if it can and puts its action lists first among its form's, so
  // its shortcuts win over those of the frames behind it.
  void SetZOrder(bool TopMost) override;

  // --- published properties ---
  // A free identifier for the owner; the frame never reads it.
  const std::string& ID() const { return FID; }
  void SetID(const std::string& Value) { FID = Value; }
  // Whether the reload keeps the dataset's sort and title clicks sort the
  // list; setting goes through WriteSortEnabled.
  bool SortEnabled() const { return FSortEnabled; }
  void SetSortEnabled(bool Value) { WriteSortEnabled(Value); }
  // Whether acFind has its execute handler; setting installs or removes acFindExecute.
  bool FindEnabled() const;
  void SetFindEnabled(bool Value);
  // Whether the popup menu offers the column-visibility submenu "显示";
  // setting goes through WriteColVisibility.
  bool ColVisibility() const { return FColVisibility; }
  void SetColVisibility(bool Value) { WriteColVisibility(Value); }
  // True exactly while SelectedKeys exists; setting goes through WriteMultiSelect.
  bool MultiSelect() const { return SelectedKeys != nullptr; }
  void SetMultiSelect(bool Value) { WriteMultiSelect(Value); }
  // Whether a plain click toggles a record instead of replacing the selection (stored).
  bool MultiSelectEx() const { return FMultiSelectEx; }
  void SetMultiSelectEx(bool Value) { FMultiSelectEx = Value; }
  // Asked whether a record may be selected; the reload drops the keys it refuses.
  TCanSelectEvent OnCanSelect() const { return FOnCanSelect; }
  void SetOnCanSelect(TCanSelectEvent Value) { FOnCanSelect = Value; }
  // Stored only: descendants fire it to learn which selected records a command may touch.
  TMultiSelectAction MultiSelectAction() const { return FMultiSelectAction; }
  void SetMultiSelectAction(TMultiSelectAction Value) { FMultiSelectAction = Value; }
  // Names of the key fields. Setting trims blanks, turns "," and "|" into
  // ";", drops one leading and one trailing ";" and refills KeyFieldList; an
  // unchanged or (once trimmed) empty value leaves KeyFieldList as it was.
  const std::string& LookField() const { return FLookField; }
  void SetLookField(const std::string& Value);
  // Supplies the dataset at every reload.
  TRefreshEvent OnRefresh() const { return FOnRefresh; }
  void SetOnRefresh(TRefreshEvent Value) { FOnRefresh = Value; }
  // The work of the record commands (see the command handlers below).
  TAddNodeEvent OnAddNode() const { return FOnAddNode; }
  void SetOnAddNode(TAddNodeEvent Value) { FOnAddNode = Value; }
  TEditNodeEvent OnEditNode() const { return FOnEditNode; }
  void SetOnEditNode(TEditNodeEvent Value) { FOnEditNode = Value; }
  TEditNodeEvent OnDelNode() const { return FOnDelNode; }
  void SetOnDelNode(TEditNodeEvent Value) { FOnDelNode = Value; }
  // Setting a handler also shows acOpen and Nac_Sep1 and makes NacOpen the
  // popup menu's default item; clearing it hides nothing.
  TEditNodeEvent OnOpenNode() const { return FOnOpenNode; }
  void SetOnOpenNode(TEditNodeEvent Value);
  // Whether verification columns and commands are wanted; setting goes through WriteVerifyEnabled.
  bool VerifyEnabled() const { return FVerifyEnabled; }
  void SetVerifyEnabled(bool Value) { WriteVerifyEnabled(Value); }
  // The verification commands besides verify; setting goes through WriteVerifyModes.
  TVerifyModes VerifyModes() const { return FVerifyModes; }
  void SetVerifyModes(TVerifyModes Value) { WriteVerifyModes(Value); }
  TEditNodeEvent OnVerifyNode() const { return FOnVerifyNode; }
  void SetOnVerifyNode(TEditNodeEvent Value) { FOnVerifyNode = Value; }
  TEditNodeEvent OnUndoNode() const { return FOnUndoNode; }
  void SetOnUndoNode(TEditNodeEvent Value) { FOnUndoNode = Value; }
  TEditNodeEvent OnUnVerifyNode() const { return FOnUnVerifyNode; }
  void SetOnUnVerifyNode(TEditNodeEvent Value) { FOnUnVerifyNode = Value; }
  // Whether the leading serial-number column "_SerialNO" is shown; setting
  // goes through WriteShowSerialNO.
  bool bShowSerialNO() const { return FShowSerialNO; }
  void SetbShowSerialNO(bool Value) { WriteShowSerialNO(Value); }

  // Write accessors of SortEnabled, ColVisibility and bShowSerialNO; the
  // current value changes nothing.
  // On: every title acts as a button and GridTitleBtnClick sorts; off: neither.
  void WriteSortEnabled(bool Value);
  // On: ColumnMenuPopup takes over the popup menu's popup event (keeping the
  // one it replaces). Off: that event goes back unless SortEnabled, and the
  // item "显示" is hidden with the separator before it.
  void WriteColVisibility(bool Value);
  // On: the first column "_SerialNO" (序号, 30 pixels, centred), one more
  // frozen column, no indicator, and no title sorting (SortEnabled keeps its
  // value). Off: the column and the frozen column go.
  void WriteShowSerialNO(bool Value);

  // --- published handlers of the description ---
  // Double-click on a data row: the default popup item's command (NacEdit's, then NacOpen's).
  void GridListDblClick(TObject* Sender);
  // Paints a text cell (its text inset, aligned, wrapped or centred on one
  // line; the running number in "_SerialNO") or a check-box cell (a 13 × 13
  // box; disabled and unchecked in "_Select" for a record OnCanSelect
  // refuses) over the grid's own paint. Other cells stay as the grid drew them.
  void DBGridEh1DrawColumnCell(TObject* Sender, const TRect& Rect, int DataCol, TColumnEh* Column,
                               TGridDrawState State);
  // The colours of a cell, read from the shared settings block each time:
  // the select colour for highlighted rows (the selected records with
  // multi-select on, else the grid's selected cells; a bold serial number),
  // the alternate colour for even record numbers, the row colour otherwise;
  // black text, or the unverified colour for records whose "state" is not 1
  // while verification is on.
  void DBGridEh1GetCellParams(TObject* Sender, TColumnEh* Column, TFont* AFont, TColor& Background,
                              TGridDrawState State);
  // Ctrl+C puts the text the current cell shows on the clipboard; other keys go on to the grid.
  void DBGridEh1KeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  // The record commands. Add fires OnAddNode with a Null key and, on True,
  // reloads onto the key it gave back. The others fire their event with the
  // first selected key (multi-select on) or the current record's; with
  // multi-select on and nothing selected, open and edit take the current
  // record and the rest do nothing. A True answer reloads onto that key
  // (not for open). Without event or key nothing happens.
  void acAddExecute(TObject* Sender);
  void acOpenExecute(TObject* Sender);
  void acEditExecute(TObject* Sender);
  void acDelExecute(TObject* Sender);
  void acUndoExecute(TObject* Sender);
  void acVerifyExecute(TObject* Sender);
  void acUnVerifyExecute(TObject* Sender);
  // RefreshList.
  void acRefreshExecute(TObject* Sender);
  // The find command: offers the visible data columns (not check-box columns,
  // not columns without a dataset field) to the filter-condition dialog and,
  // after OK, deletes from the loaded dataset, from the last record to the
  // first, every record that fails one of the dialog's rows (they are joined
  // with AND); the wait window tells meanwhile. Nothing without records or
  // columns; Cancel changes nothing. The dialog is freed, the data controls
  // enabled and the wait window closed also when a delete raises, and the
  // error goes on. The next reload brings the full list back.
  void acFindExecute(TObject* Sender);
  // Closes the form that holds the frame, if there is one.
  void acCloseExecute(TObject* Sender);
  // Enables the sender (acOpen, acEdit, acDel) exactly when there are records,
  // it has an execute handler and, with multi-select on, something is selected.
  void acSelectUpdate(TObject* Sender);
  // Enables acFind exactly when there are records and it has an execute handler.
  void acFindUpdate(TObject* Sender);

  // --- grid and menu hooks, installed by the modes ---
  // The "_Select" cells: checked exactly for the selected records.
  void SelectColumnGetCellParams(TObject* Sender, bool EditMode, TColCellParamsEh* Params);
  // A click on the "_Select" title: clears the selection, or with nothing
  // selected selects every record OnCanSelect allows.
  void GridTitleClick(TColumnEh* Column);
  // A press on a data cell with multi-select on: "_Select" (any button) or
  // Ctrl+left toggles the record, Shift+left selects the range from the
  // anchor, other buttons clear the anchor, a plain left click selects the
  // record alone (toggles it with MultiSelectEx). OnCanSelect may refuse.
  void GridMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  // A click on a title while sorting is on: sorts by the column's field
  // (nothing for a column without one) and stays on the current record.
  void GridTitleBtnClick(TObject* Sender, int ACol, TColumnEh* Column);
  // The popup menu opens: the saved popup event first; then, with
  // ColVisibility, the submenu "显示" at the end (after a separator) with one
  // checked or unchecked item per grid column.
  void ColumnMenuPopup(TObject* Sender);
  // A column item of "显示": shows or hides its column; the last visible
  // column stays.
  void ColumnMenuItemClick(TObject* Sender);

  // --- published components of the description ---
  TDBGridEh* DBGridEh1 = nullptr;
  TDataSource* dsData = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* NacOpen = nullptr;
  TMenuItem* NacVerify = nullptr;
  TMenuItem* Nac_Sep1 = nullptr;
  TMenuItem* NacAdd = nullptr;
  TMenuItem* NacEdit = nullptr;
  TMenuItem* NacDel = nullptr;
  TMenuItem* NacUndo = nullptr;
  TMenuItem* Nac_SepCheck = nullptr;
  TMenuItem* NacUnVerify = nullptr;
  TMenuItem* Nac_Sep2 = nullptr;
  TMenuItem* NacRefresh = nullptr;
  TMenuItem* NacFind = nullptr;
  TActionList* ActionList1 = nullptr;
  TAction* acAdd = nullptr;
  TAction* acOpen = nullptr;
  TAction* acEdit = nullptr;
  TAction* acDel = nullptr;
  TAction* acUndo = nullptr;
  TAction* acVerify = nullptr;
  TAction* acUnVerify = nullptr;
  TAction* acRefresh = nullptr;
  TAction* acFind = nullptr;
  TAction* acClose = nullptr;
  TImageList* ImageList = nullptr;

  // --- members that are not published (owned by the frame) ---
  // The key field names, in step with LookField; delimiter ";".
  std::unique_ptr<TStringList> KeyFieldList;
  // The selected keys; exists only while multi-select is on.
  std::unique_ptr<TVariantList> SelectedKeys;
  // Record number of the anchor row of a range selection; −1 for none.
  int AnchorRecNo = -1;
  // The popup menu's popup handler that the column-visibility menu replaced.
  TNotifyEvent SavedOnPopup;
  // Cell parameters reused by the frame's own cell painting.
  std::unique_ptr<TColCellParamsEh> DrawParams;
  // Whether key values come from the recordset; worked out after every reload.
  bool KeyFromRecordset = false;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // Field names of the columns the frame makes itself.
  static constexpr const char* SerialField = "_SerialNO";
  static constexpr const char* SelectField = "_Select";
  static constexpr const char* StateField = "state";

  // Whether the column is the frame's own of that field name.
  static bool IsColumn(const TColumnEh* Column, const char* FieldName);
  // Whether OnCanSelect allows the key (True without a handler).
  bool CanSelect(const Variant& Key);
  // Removes the key from the selection if it is there, else adds it.
  void ToggleKey(const Variant& Key);
  // Adds the key unless it is selected already.
  void AddKey(const Variant& Key);
  // Adds the allowed keys of the records First … Last (Last < 0: to the
  // end) without moving the grid's cursor: through a read-only clone of an
  // ADO dataset's recordset with its filter (and its sort when Sorted), else
  // through the dataset itself, its position and controls restored also
  // when OnCanSelect raises.
  void SelectRecords(int First, int Last, bool Sorted);
  // The column's position + 1, or 0 without the column.
  int PositionAfter(const char* FieldName);
  // Shows acVerify, acUndo and acUnVerify as VerifyEnabled and VerifyModes say.
  void UpdateVerifyCommands();
  // Holds the mouse capture for the frame while it lives (when the frame has a window).
  class TMouseCaptureScope {
   public:
    explicit TMouseCaptureScope(TBaseListFrame* Frame);
    ~TMouseCaptureScope();
    TMouseCaptureScope(const TMouseCaptureScope&) = delete;
    TMouseCaptureScope& operator=(const TMouseCaptureScope&) = delete;

   private:
    TBaseListFrame* FFrame;
    bool FTaken = false;
  };

  // Fires a command's node event with its key: the first selected key with
  // multi-select on, else the current record's (also when nothing is
  // selected, if FallBackToCurrent); nothing without an event or a key. A
  // True answer reloads onto that key when Reload.
  void RunNodeCommand(const TEditNodeEvent& Event, bool FallBackToCurrent, bool Reload);
  // Whether a dataset is bound, open and has records.
  bool HasRecords() const;
  // Runs the default popup item's action, else its click handler, else Fallback.
  void RunMenuDefault(TMenuItem* Item, TAction* Fallback);

  std::string FID;
  bool FSortEnabled = false;
  bool FColVisibility = false;
  bool FMultiSelectEx = false;
  bool FVerifyEnabled = false;
  TVerifyModes FVerifyModes{vmUnVerify};
  bool FShowSerialNO = false;
  std::string FLookField;
  TCanSelectEvent FOnCanSelect;
  TMultiSelectAction FMultiSelectAction;
  TRefreshEvent FOnRefresh;
  TAddNodeEvent FOnAddNode;
  TEditNodeEvent FOnEditNode;
  TEditNodeEvent FOnDelNode;
  TEditNodeEvent FOnOpenNode;
  TEditNodeEvent FOnVerifyNode;
  TEditNodeEvent FOnUndoNode;
  TEditNodeEvent FOnUnVerifyNode;
  // The dataset a reload disabled, until it enables it again (cleared if it is freed meanwhile).
  TDataSet* FDisabledDataSet = nullptr;
};
