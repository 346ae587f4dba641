// TFramQAVIN_PLUS_List: the list of fee settlement day records, a list frame
// that SHOW_QAVIN_PLUS_LIST places inside a control of its caller. It does not
// know its filters: it asks its parameter source for them whenever it needs
// them (at every load, add and export), so a change of the caller's filters
// takes effect at the next reload.
//
// Records (L_ID key, L_ZTBH account set, L_FYLB fee category, L_JSFS
// settlement method, D_JSRQ date, L_TXTS reminder days, state, VC_LLR) come
// from "QAVIN_PLUS_LIST" into ADODataSet1; five columns show them, the coded
// ones by caption. View, add and edit open the record editor; delete asks
// MultiSelectAction (set by whoever hosts the list) which selected records
// may go, asks the user and sends one "QAVIN_PLUS_Del" per record; actExcel
// exports the grid under a file name that carries the account set and the
// period. The list offers no find.
//
// Beside these, its popup menu offers 修改记录 (the changes of the current
// record, read-only) and 导出日历 (the listed settlement dates as an
// iCalendar file for a calendar program, saved where the host asks).
#pragma once
#include <string>

#include "module/listframe/Base_ListFrame.h"

class TADODataSet;

// The parameter source: called with the parameter element as text (empty to
// start one), it adds its attributes to it and answers True, or answers False
// when it has no parameters yet (no account set chosen).
using TGetParamsEvent = TEvent<bool(std::string& AParams)>;

class TFramQAVIN_PLUS_List : public TBaseListFrame {
  KV_CLASS(TFramQAVIN_PLUS_List, TBaseListFrame)

 public:
  explicit TFramQAVIN_PLUS_List(TComponent* AOwner);
  // After the base frame: BCD off, the five columns with their code tables
  // (account sets from the dictionary "用户账套", "0" 公用账套 first),
  // LookField L_ID, the node events, sorting and multi-select on.
  void Create() override;

  // The parameter source (unassigned: the list loads, adds and exports nothing).
  TGetParamsEvent OnGetParams() const { return FOnGetParams; }
  void SetOnGetParams(TGetParamsEvent Value) { FOnGetParams = Value; }

  // The export's file name (without extension) for a parameter element: "费用结算日["
  // B "_" E "]" without an account-set name, else "费用结算日_" FundID "_" name
  // "_[" B "_" E "]", the dates as "yyyy-mm-dd". The name comes from
  // "GetZTMC_List_Trade"; a refusal shows the server's message and leaves it out.
  std::string ExportFileName(const std::string& AParams);

  // --- the node events ---
  // OnRefresh: asks the source and loads "QAVIN_PLUS_LIST" into ADODataSet1,
  // which ADataSet then names; a refusal shows the server's message and keeps
  // the rows. Without parameters ADataSet is left alone.
  void LoadRecords(TDataSet*& ADataSet);
  // OnOpenNode and OnEditNode: the editor on the record NodeID.
  bool OpenRecord(const Variant& NodeID);
  bool EditRecord(const Variant& NodeID);
  // OnAddNode: the editor in new mode for the first account set of the
  // source's FundID; NodeID then holds the new record's key. False without parameters.
  bool AddRecord(Variant& NodeID);
  // OnDelNode: deletes the records MultiSelectAction allows for "delete"
  // (NodeID is not used) after the user confirmed, one request each, stopping
  // at the first refusal. True when at least one was deleted.
  bool DeleteRecords(const Variant& NodeID);

  // Shows the changes of the current record; nothing without one.
  void ShowRecordHistory();
  // Asks the server for the listed settlement dates as an iCalendar file
  // ("QAVIN_PLUS_ICS" with the parameter element), asks the host where it goes
  // (ExportFileName + ".ics") and writes it there; nothing without parameters
  // or when the user cancels. A refusal or a file that cannot be written is
  // reported (title "导出日历"). Answers the file written, "" when none.
  std::string ExportCalendar();

  // --- published handlers ---
  // Writes the grid to Excel under ExportFileName, titled "费用结算日"; nothing without parameters.
  void actExcelExecute(TObject* Sender);

  // --- published components ---
  TADODataSet* ADODataSet1 = nullptr;
  TAction* actExcel = nullptr;
  TAction* actPrint = nullptr;
  TAction* actCopy = nullptr;
  TAction* actCopyTo = nullptr;
  TAction* actImport = nullptr;
  TAction* actFZCF = nullptr;

  // Made at creation, owned by the frame, in ActionList1 and at the end of
  // PopupMenu1 after a separator: 修改记录 and 导出日历, enabled while the list
  // shows records.
  TAction* actHistory = nullptr;
  TAction* actCalendar = nullptr;

 private:
  void actHistoryExecute(TObject* Sender);
  void actCalendarExecute(TObject* Sender);
  void RecordsShownUpdate(TObject* Sender);
  // A named menu item at the end of PopupMenu1, for the action (none: a separator).
  void AddMenuItem(const char* AName, TAction* AAction);
  // Asks the source for the parameter element; False (AParams empty) without one.
  bool GetParams(std::string& AParams);

  TGetParamsEvent FOnGetParams;
};
