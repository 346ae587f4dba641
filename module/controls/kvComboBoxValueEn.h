// The module's value combo boxes: entries that carry a stored value beside
// the caption the user sees (Items: captions; Values: values, in the same
// order), read and set by value.
//
//  - TkvComboBoxValueW: the value combo box on the platform's combo box. It
//    adds a read-only mode that drops the user's mouse and key input before
//    anything processes it (opening, picking, typing, pasting by Ctrl+V;
//    copying with Ctrl+C, Alt+F4 and the caret keys still work), a drop-down
//    list as wide as its widest caption, and LoadItems, the hook through
//    which a descendant fills its entries when the empty list is opened.
//  - TkvComboBoxValueEn: search as you type. Its entries are listed from a
//    dataset it owns (SearchDataSet): one record gives one entry, the key
//    field's text its value, the display fields' texts its caption. In the
//    editable drop-down style, typing, Backspace, paste and cut re-run the
//    search: in query mode (ConnecttDBQuery, the default) the owner answers a
//    recordset for the text through OnQueryRecordset; in local mode the box
//    filters the records it holds (LocalRecordset) over the display fields,
//    matching the text as typed. The list then opens with the first match
//    highlighted while the typed text stays as typed; Enter takes the
//    highlighted entry. Setting a value that is not listed fetches its
//    record and puts its entry at the top.
//
// Notifications: OnChange when the user changes the text or the selection,
// and when SetValue moves the selection; OnClick when the user picks an
// entry. Both guards (SettingValue, SyncingValues) hold them back while the
// box sets or re-lists its own entries. The searchable box raises neither
// OnKeyPress nor the platform's completion for typed characters.
//
// The base dialog knows TkvComboBoxValueEn: it is empty for the required-
// field check when GetValue is empty, and a field's value is handed to it
// with SetValue (rows this unit adds to the dialog's class tables).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "module/controls/kvComboSearch.h"
#include "platform/controls/ComboBox.h"
#include "platform/data/Recordset.h"

class TADODataSet;

class TkvComboBoxValueW : public TCustomComboBox {
  KV_CLASS(TkvComboBoxValueW, TCustomComboBox)

 public:
  // No entries, no selection, 16 lines in the open list, no auto width.
  explicit TkvComboBoxValueW(TComponent* AOwner);
  ~TkvComboBoxValueW() override;

  // --- entries and values ---

  // The values (never null): Values[i] is the value of Items[i]. Assigning
  // copies the lines of the given list (null or itself: nothing).
  TStrings* Values() const { return FValues.get(); }
  void SetValues(TStrings* Value);

  // Fills the entries for a search text; here nothing, True.
  virtual bool LoadItems(const std::string& SearchText);
  // The value of entry Index: its line of Values when there is one and it is
  // not empty, else its caption (the caption serves as value); "" for an
  // index outside the entries.
  virtual std::string GetItemValue(int Index) const;
  // The current entry's line of Values, "" with no current entry. The
  // current entry is the selected one in the styles without edit part; with
  // one it is none for an empty text, the selected entry when its caption
  // is the text exactly, else the first whose caption is the text ignoring
  // letter case. EListError when Values has no line for it.
  virtual std::string GetValue() const;
  // Selects the entry carrying Value (compared exactly): the selected one if
  // it does, else the first that does, else none; raises OnChange when the
  // selection moved, nothing when it stayed.
  virtual void SetValue(const std::string& Value);

  // Empties the entries, the text and Values.
  void Clear() override;

  // --- read-only and the list ---

  // Drops the user's input listed in the file comment; the program still
  // sets values. The edit part follows (EM_SETREADONLY), also when its
  // window is made later.
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  // The opened list is made as wide as its widest caption (+10 pixels), never narrower than the box.
  bool DropDownAutoWidth() const { return FDropDownAutoWidth; }
  void SetDropDownAutoWidth(bool Value) { FDropDownAutoWidth = Value; }
  // Set: the next opening of an empty list first calls LoadItems("") and clears it.
  bool ReloadOnDropDown() const { return FReloadOnDropDown; }
  void SetReloadOnDropDown(bool Value) { FReloadOnDropDown = Value; }

  // True while SetValue runs (OnChange and OnClick of the user held back).
  bool SettingValue() const { return FSettingValue; }
  // True while the selection follows a change of Values and while a
  // descendant re-lists its entries (OnChange held back).
  bool SyncingValues() const { return FSyncingValues; }

  // Read-only: drops presses, double clicks and keys on the box's own window.
  void WndProc(TMessage& Message) override;

 protected:
  // Read-only: drops characters but Ctrl+C, the list keys (Page Up, Page
  // Down, Up, Down, F4) and system keys but Alt+F4 on the edit part and the list.
  void ComboWndProc(TMessage& Message, HWND ComboWnd, TWndProc ComboProc) override;
  // OnChange (unless a guard is set), then SetValue of the selected entry's value.
  void Change() override;
  // OnClick (unless SettingValue), then SetValue of the selected entry's value.
  void Click() override;
  // LoadItems("") for an empty list when ReloadOnDropDown, OnDropDown, then the auto width.
  void DropDown() override;
  // The edit part of a read-only box is made read-only.
  void CreateWnd() override;

  bool FSettingValue = false;
  bool FSyncingValues = false;

 private:
  // A new Values: SetValue(GetValue()) under SyncingValues.
  void ValuesChanged(TObject* Sender);

  std::unique_ptr<TStringList> FValues;
  bool FReadOnly = false;
  bool FDropDownAutoWidth = false;
  bool FReloadOnDropDown = false;
};

// Asks the owner for the records of a search: Mode 0 when the user typed or
// pasted Text (the whole text of the edit part), 1 when the box is to select
// the value Text. The recordset answered becomes SearchDataSet's content.
using TQueryRecordsetEvent = TEvent<void(const std::string& Text, int Mode, TRecordsetPtr& Recordset)>;

class TkvComboBoxValueEn : public TkvComboBoxValueW {
  KV_CLASS(TkvComboBoxValueEn, TkvComboBoxValueW)

 public:
  // Query mode, at most 100 records listed, an empty text, no records.
  explicit TkvComboBoxValueEn(TComponent* AOwner);
  ~TkvComboBoxValueEn() override;

  // The records the entries are listed from (owned by the box, never null).
  TADODataSet* SearchDataSet() const { return FSearchDataSet.get(); }
  // Name of the field whose text is an entry's value.
  const std::string& KeyField() const { return FSearch.KeyField(); }
  void SetKeyField(const std::string& Value) { FSearch.SetKeyField(Value); }
  // Names of the fields whose texts form a caption; in local mode the fields searched.
  const std::vector<std::string>& DisplayFields() const { return FSearch.DisplayFields(); }
  void SetDisplayFields(std::vector<std::string> Value) { FSearch.SetDisplayFields(std::move(Value)); }
  // True (default): the owner answers the records (OnQueryRecordset); False: the box filters LocalRecordset.
  bool ConnecttDBQuery() const { return FConnecttDBQuery; }
  void SetConnecttDBQuery(bool Value) { FConnecttDBQuery = Value; }
  // Most records listed (default 100); 1, 0 and less list one.
  int ViewRecordCount() const { return FSearch.ViewRecordCount(); }
  void SetViewRecordCount(int Value) { FSearch.SetViewRecordCount(Value); }
  // Raised only in query mode; unassigned: the box lists what SearchDataSet holds.
  TQueryRecordsetEvent OnQueryRecordset() const { return FOnQueryRecordset; }
  void SetOnQueryRecordset(TQueryRecordsetEvent Value) { FOnQueryRecordset = Value; }

  // The records of local mode: SearchDataSet is bound to them (null: closed)
  // and the next opening of the empty list lists them. SetValue in local
  // mode needs them.
  TRecordsetPtr LocalRecordset() const { return FLocalRecordset; }
  void SetLocalRecordset(TRecordsetPtr Value);

  // In local mode first filters the records for SearchText (every record
  // for ""), then re-lists the entries. True.
  bool LoadItems(const std::string& SearchText) override;
  // Selects the entry whose value is Value. In query mode the owner is first
  // asked for the records of the value (Mode 1); an unlisted value found in
  // SearchDataSet gets its entry at the top (once). Nothing for "", while
  // SettingValue, or in local mode without records; nothing changes for a
  // value SearchDataSet does not hold. EDatabaseError from a closed dataset.
  void SetValue(const std::string& Value) override;
  // Empties the entries and lists SearchDataSet's records from its first
  // (see ViewRecordCount); no selection afterwards. Moves the dataset's cursor.
  void ReloadItems();
  // Locates the record whose key is Value exactly; when no entry carries
  // that value (letter case ignored) its entry goes to the top; then the
  // entry carrying Value is selected. Nothing when no record has it.
  void SelectByValue(const std::string& Value);

 protected:
  // After the base's processing, a paste or cut in the editable drop-down
  // style re-runs the search (a paste asks the owner anew in query mode).
  void ComboWndProc(TMessage& Message, HWND ComboWnd, TWndProc ComboProc) override;
  // OnKeyDown; then Enter on an open list takes the highlighted entry's caption and value.
  void KeyDown(WORD& Key, TShiftState Shift) override;
  // The typing of the editable drop-down style (see TkvComboSearch::TypeKey);
  // other styles get their keys untouched. No OnKeyPress, no completion.
  void KeyPress(char& Key) override;

 private:
  // Mode 0 or 1 to the owner, in query mode, when the event is assigned.
  void QueryRecordset(const std::string& Text, int Mode);
  // The search after an edit by a typed key, the caret where it was after the edit.
  void Search();
  // Lists the matches of Text, opens the list with the first one highlighted, and shows Text again.
  void ShowMatches(const std::string& Text);
  // The trail bytes waiting in the queue for the edit part after Lead.
  std::string TakeTrailBytes(unsigned char Lead);

  std::unique_ptr<TADODataSet, TObjectDeleter> FSearchDataSet;
  TkvComboSearch FSearch;
  TRecordsetPtr FLocalRecordset;
  bool FConnecttDBQuery = true;
  TQueryRecordsetEvent FOnQueryRecordset;
};
