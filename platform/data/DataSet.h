// TDataSet: the platform's dataset over a recordset view. It opens on a
// recordset (field definitions for every column, field objects for the
// visible ones), walks it with the platform's dataset rules (Next at the last
// record sets Eof and stays there; Delete lands on the following record or
// the new last one), locates, filters, keeps bookmarks and tells its data
// sources what changed, except while controls are disabled: then the linked
// controls hear nothing until the last EnableControls, which sends one refresh.
//
// Errors raise EDatabaseError with the platform's messages, prefixed with the
// dataset's name when it has one ("ADODataSet1: Field 'X' not found").
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/DataTypes.h"
#include "platform/data/Fields.h"
#include "platform/data/Recordset.h"
#include "platform/rtl/Component.h"

class TDataSource;

class TDataSet : public TComponent {
  KV_CLASS(TDataSet, TComponent)

 public:
  explicit TDataSet(TComponent* AOwner);
  ~TDataSet() override;

  // --- opening ---
  bool Active() const { return FState != dsInactive; }
  // Opens or closes; while a form description is being read the value waits for Loaded.
  void SetActive(bool Value);
  // Opens on the bound recordset (EDatabaseError without one): field
  // definitions and fields are made, the filter applied when Filtered, the
  // cursor put on the first record; fires AfterOpen, links get ActiveChanged.
  void Open();
  // Frees the fields; fires BeforeClose/AfterClose, links get ActiveChanged.
  void Close();
  TDataSetState State() const { return FState; }
  void Loaded() override;

  // --- structure ---
  TFields* Fields() const { return FFields.get(); }
  TFieldDefs* FieldDefs() const { return FFieldDefs.get(); }
  int FieldCount() const { return FFields->Count(); }
  // The field of that name (without case), or null (hidden columns have none).
  TField* FindField(std::string_view Name) const;
  // The same, raising EDatabaseError "Field 'X' not found" when there is none.
  TField* FieldByName(std::string_view Name) const;

  // --- navigation (EDatabaseError on a closed dataset) ---
  void First();  // Bof set
  void Last();   // Eof set
  void Next();   // at the last record: Eof set, the record stays
  void Prior();  // at the first record: Bof set, the record stays
  // Moves up to distance records; answers how many it moved.
  int MoveBy(int Distance);
  bool Bof() const;  // True when closed or empty
  bool Eof() const;
  bool IsEmpty() const;  // True when closed
  int RecordCount() const;
  // 1-based number of the current record in the current sort and filter; -1
  // when closed or empty; while SetDisplayRecNo holds a record (a control
  // painting a row), that record's number. Setting it outside 1 … RecordCount
  // does nothing.
  int RecNo() const;
  // The cursor's record number, whatever record is being displayed.
  int CursorRecNo() const;
  void SetRecNo(int Value);

  // Moves to the first record (in the current order) whose fields named in
  // KeyFields ("F1;F2") equal KeyValues (one value, or a Variant array with one
  // element per field). loCaseInsensitive: text compares without case;
  // loPartialKey: text keys match as prefixes. Found: the record becomes
  // current, True. EDatabaseError for an unknown field or a wrong number of values.
  bool Locate(std::string_view KeyFields, const Variant& KeyValues, TLocateOptions Options);
  // The ResultFields' values ("A;B": a Variant array) of the record Locate
  // would find, Null when none; the cursor does not move.
  Variant Lookup(std::string_view KeyFields, const Variant& KeyValues, std::string_view ResultFields);

  // --- bookmarks ---
  // The current record's bookmark, Empty when there is none.
  TBookmark GetBookmark() const;
  // Makes the bookmarked record current; EDatabaseError when it is not a
  // valid bookmark of this dataset's records (deleted, filtered out, foreign).
  void GotoBookmark(const TBookmark& ABookmark);
  void FreeBookmark(TBookmark& ABookmark) { ABookmark = TBookmark(); }
  bool BookmarkValid(const TBookmark& ABookmark) const;
  // -1, 0 or 1 by the records' order; Empty sorts first.
  int CompareBookmarks(const TBookmark& A, const TBookmark& B) const;
  TBookmark Bookmark() const { return GetBookmark(); }
  void SetBookmark(const TBookmark& Value) { GotoBookmark(Value); }

  // Deletes the current record from the recordset (and so from every clone);
  // the following record becomes current, or the new last one. EDatabaseError
  // on an empty or closed dataset, or a read-only recordset.
  void Delete();

  // --- filter ---
  const std::string& Filter() const { return FFilter; }
  // While Filtered, the new criteria apply at once and the cursor goes first;
  // invalid criteria raise EDatabaseError and the previous filter stays.
  void SetFilter(const std::string& Value);
  bool Filtered() const { return FFiltered; }
  void SetFiltered(bool Value);

  // --- linked controls ---
  // Nested: controls hear nothing until the matching last EnableControls,
  // which sends one refresh (and the state change, if the state changed).
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return FDisableCount > 0; }

  // --- reading records without moving the cursor (for data links) ---
  // Makes the fields read the record at that number until cleared with 0;
  // false (and nothing changes) when the number is outside the records.
  bool SetDisplayRecNo(int Value);
  int DisplayRecNo() const { return FDisplayRecNo; }
  // A field's value at a record number, Null outside the records.
  Variant ValueAt(int ARecNo, const TField* Field) const;

  // --- events ---
  TDataSetNotifyEvent AfterOpen() const { return FAfterOpen; }
  void SetAfterOpen(TDataSetNotifyEvent Value) { FAfterOpen = Value; }
  TDataSetNotifyEvent BeforeClose() const { return FBeforeClose; }
  void SetBeforeClose(TDataSetNotifyEvent Value) { FBeforeClose = Value; }
  TDataSetNotifyEvent AfterClose() const { return FAfterClose; }
  void SetAfterClose(TDataSetNotifyEvent Value) { FAfterClose = Value; }
  TDataSetNotifyEvent BeforeScroll() const { return FBeforeScroll; }
  void SetBeforeScroll(TDataSetNotifyEvent Value) { FBeforeScroll = Value; }
  TDataSetNotifyEvent AfterScroll() const { return FAfterScroll; }
  void SetAfterScroll(TDataSetNotifyEvent Value) { FAfterScroll = Value; }
  TDataSetNotifyEvent BeforeDelete() const { return FBeforeDelete; }
  void SetBeforeDelete(TDataSetNotifyEvent Value) { FBeforeDelete = Value; }
  TDataSetNotifyEvent AfterDelete() const { return FAfterDelete; }
  void SetAfterDelete(TDataSetNotifyEvent Value) { FAfterDelete = Value; }

 protected:
  // The field type a column gets (datasets over other sources decide otherwise).
  virtual TFieldType FieldTypeOf(const TColumnDef& Column) const;
  // Size of the field definition of a column (BCD: its decimal places).
  virtual int FieldSizeOf(const TColumnDef& Column, TFieldType Type) const;
  // Called by Open before the filter is applied and the cursor goes first.
  virtual void PrepareCursor() {}
  // Binds the recordset the next Open uses (the current one stays until then).
  void BindRecordset(TRecordsetPtr Recordset) { FRecordset = std::move(Recordset); }
  const TRecordsetPtr& BoundRecordset() const { return FRecordset; }
  // Raises EDatabaseError (name-prefixed) with the message.
  [[noreturn]] void DatabaseError(const std::string& Message) const;
  void CheckActive() const;
  // Tells the data sources (unless controls are disabled).
  void DataEvent(TDataEvent Event, std::intptr_t Info = 0);
  // A change of the records or their order: cursor flags settle, links refresh.
  void DataSetChanged();

 private:
  friend class TField;
  friend class TDataSource;
  Variant FieldValue(const TField* Field) const;
  void CreateFields();
  void DestroyFields();
  void SetState(TDataSetState Value);
  void ClearDisplay() {
    FDisplayRecNo = 0;
    FDisplayRow = -1;
  }
  // 1-based position of the current record, first moving off a record that
  // was deleted through another view of the same rows; 0 when empty.
  int SettlePosition();
  // After the filter changed: the first record, scroll events, one refresh.
  void FirstOfNewView();
  std::vector<int> KeyColumns(std::string_view KeyFields) const;
  std::vector<Variant> KeyList(const Variant& KeyValues, std::size_t ACount) const;
  void Fire(const TDataSetNotifyEvent& E) {
    if (E) E(this);
  }

  TRecordsetPtr FRecordset;
  // The columns of the key fields last located on, for the rows they belong to.
  mutable std::uint64_t FKeyRows = 0;
  mutable std::string FKeyFields;
  mutable std::vector<int> FKeyColumns;
  TDataSetState FState = dsInactive;
  std::unique_ptr<TFields> FFields;
  std::unique_ptr<TFieldDefs> FFieldDefs;
  std::vector<TDataSource*> FDataSources;
  bool FBof = true, FEof = true;
  std::string FFilter;
  bool FFiltered = false;
  bool FStreamedActive = false;
  int FDisableCount = 0;
  TDataSetState FDisableState = dsInactive;
  int FDisplayRecNo = 0;
  std::int64_t FDisplayRow = -1;
  TDataEvent FEnableEvent = deDataSetChange;
  TDataSetNotifyEvent FAfterOpen, FBeforeClose, FAfterClose, FBeforeScroll, FAfterScroll, FBeforeDelete,
      FAfterDelete;
};

// What a data-aware control derives from to follow a dataset through a data
// source: the link is told when the dataset opens or closes (ActiveChanged),
// when its records or their order change (DataSetChanged), when the cursor
// moves (DataSetScrolled, with the distance) and when the fields change
// (LayoutChanged). The defaults pass on to DataSetChanged and then to
// RecordChanged(nullptr), so a control may override only what it needs.
class TDataLink {
 public:
  TDataLink();
  virtual ~TDataLink();
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;

  TDataSource* DataSource() const { return FDataSource; }
  // Links to the data source (or unlinks with null); ActiveChanged follows when
  // the dataset's openness differs from before.
  void SetDataSource(TDataSource* Value);
  // The data source's dataset, or null.
  TDataSet* DataSet() const;
  // Whether the data source is enabled and its dataset open.
  bool Active() const { return FActive; }

  // Records of the dataset, for a control that shows a window of them: their
  // number, the cursor's record number, and — while ActiveRecNo is set —
  // field values read from that record instead of the cursor's. SetActiveRecNo
  // answers false (nothing changes) outside the records; 0 goes back to the cursor.
  int RecordCount() const;
  int RecNo() const;
  bool SetActiveRecNo(int Value);
  int ActiveRecNo() const;

 protected:
  virtual void ActiveChanged() {}
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled(int /*Distance*/) { DataSetChanged(); }
  virtual void RecordChanged(TField* /*Field*/) {}
  virtual void LayoutChanged() { DataSetChanged(); }

 private:
  friend class TDataSource;
  void UpdateState();
  void DataEvent(TDataEvent Event, std::intptr_t Info);
  TDataSource* FDataSource = nullptr;
  bool FActive = false;
};

class TDataSource : public TComponent {
  KV_CLASS(TDataSource, TComponent)

 public:
  explicit TDataSource(TComponent* AOwner);
  ~TDataSource() override;

  TDataSet* DataSet() const { return FDataSet; }
  // Follows another dataset (or none); the links hear ActiveChanged when that
  // changes whether they see an open dataset.
  void SetDataSet(TDataSet* Value);
  // A disabled source passes nothing on; enabling it again updates the links.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  // The dataset's state; dsInactive without one.
  TDataSetState State() const;

  // Fires when the records change or the cursor moves (Field: the changed field, or null).
  TDataChangeEvent OnDataChange() const { return FOnDataChange; }
  void SetOnDataChange(TDataChangeEvent Value) { FOnDataChange = Value; }
  // Fires when the dataset opens or closes.
  TNotifyEvent OnStateChange() const { return FOnStateChange; }
  void SetOnStateChange(TNotifyEvent Value) { FOnStateChange = Value; }

 private:
  friend class TDataSet;
  friend class TDataLink;
  void DataEvent(TDataEvent Event, std::intptr_t Info);
  void UpdateLinks();
  TDataSet* FDataSet = nullptr;
  bool FEnabled = true;
  std::vector<TDataLink*> FLinks;
  TDataChangeEvent FOnDataChange;
  TNotifyEvent FOnStateChange;
};
