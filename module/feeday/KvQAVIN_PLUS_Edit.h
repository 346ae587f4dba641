// TFrmQAVIN_PLUS_Edit: the modal editor of one fee settlement day setting,
// opened by the record list in one of three modes: view, new, edit. A stored
// record is one settlement date of an account set and fee category, with its
// settlement method and reminder days. New mode takes more than one date:
// for the periodic methods (quarterly, monthly) a period, days of the month
// and a date mode, from which the server derives the dates; for the others
// one settlement date. The layout follows the chosen method: what it needs
// is marked "＊" and editable, the rest blank and read-only.
//
// In new mode a button 预览 beside OK lists the dates a periodic entry would
// create before they are saved (KvQAVIN_PLUS_Preview.h).
//
// Modes, layouts and loading are in KvQAVIN_PLUS_Edit.cpp; the checks and
// requests behind OK and 预览 in KvQAVIN_PLUS_EditSave.cpp.
#pragma once
#include <cstdint>
#include <string>

#include "module/dialogs/Base_DlgForm.h"

class TAction;
class TBitBtn;
class TCurrencyEdit;
class TkvCheckComboBox;
class TkvComboBook;
class TkvComboBoxValue;
class TkvfDateTimePicker;

// --- the entry routines of the record list ---

// Opens the editor in new mode for the account set AFundID (its number as
// text). True when a record was saved and the server's ID for it, then in
// NewID, is above 0; NewID is left as it was when the user cancels.
bool ShowAddDialog(const std::string& AFundID, Variant& NewID);
// Opens the record ARecordID in edit mode; True when the user saved with OK.
bool ShowEditDialog(const Variant& ARecordID);
// Opens the record ARecordID read-only; answers whether it ended with OK,
// which it cannot (OK is hidden).
bool ShowViewDialog(const Variant& ARecordID);

class TFrmQAVIN_PLUS_Edit : public TBaseDialogForm {
  KV_CLASS(TFrmQAVIN_PLUS_Edit, TBaseDialogForm)

 public:
  enum : std::uint8_t { modeView = 0, modeNew = 1, modeEdit = 2 };

  explicit TFrmQAVIN_PLUS_Edit(TComponent* AOwner);

  // 0 view, 1 new, 2 edit.
  std::uint8_t Mode() const { return FMode; }
  // The record's ID: 0 for a new record until it is saved, then the server's answer.
  std::int32_t RecordID() const { return FRecordID; }
  void SetRecordID(std::int32_t Value) { FRecordID = Value; }

  // Stores the mode and sets the titles, the buttons and the account-set
  // picker's mode (0 in view, 1 otherwise); the window caption becomes the title.
  void SetMode(std::uint8_t AMode);
  // View and edit, before loading: the period blanked and the labels of a
  // single stored date.
  void PrepareReadLayout();
  // Reads the record RecordID ("QAVIN_PLUS_VIEW") into the five controls;
  // nothing for 0. A refusal shows the server's message (title "获取交易记录").
  void LoadRecord();
  // What a change of the settlement method does in the current mode: the
  // layout in new mode, the key fields locked in edit mode, nothing in view mode.
  void ApplyMode();
  // New mode's layout for the chosen method: periodic (period, days, date
  // mode) or single date.
  void ApplyLayout();

  // --- behind OK ---
  // True when saving may go on; otherwise a message is shown and the focus
  // may have moved to the field at fault.
  bool CheckRules();
  // Whether the account set has records of the fee category on the date or
  // in the period ("QAVIN_PLUS_Check_Qavinsz_Data"); a refused check shows
  // the server's message and finds nothing.
  bool CheckOverlap();
  // Whether the account set has business data of the fee category in the
  // period ("QAVIN_PLUS_Check_Qavinsz_BusinessData"); a refused check shows
  // the server's message and finds nothing.
  bool CheckBusinessData(const std::string& AFundID, const std::string& AFylb, const std::string& ABeginDate,
                         const std::string& AEndDate);
  // The valid (trading) day the server gives for ADate, in AValidDate; ""
  // when the server refuses (its message is shown).
  void GetNextValidDay(const std::string& ADate, std::string& AValidDate);
  void GetPrevValidDay(const std::string& ADate, std::string& AValidDate);
  // Whether the preview can be asked for: new mode, a periodic method, at
  // least one day checked and a date mode chosen.
  bool CanPreview() const;
  // Asks the server which dates the periodic entry would create
  // ("QAVIN_PLUS_Preview": the add's request with every checked day, the
  // period's bounds moved as the add moves them) and shows them; a refusal
  // shows the server's message (title "预览结算日期"). Without an account set
  // or fee category the required-field message names it and nothing is sent.
  void PreviewDates();
  // Sends the add requests of new mode: one per checked day for the periodic
  // methods, one for the others. Answers the last result (the new record's
  // ID when 0 or more) and the message to show in AMessage.
  int AddRecords(std::string& AMessage);
  // The edit request: ARequest ("<param/>" when empty) with the record's
  // five changeable attributes. Always True.
  bool BuildEditRequest(std::string& ARequest);
  // Saves as the mode says; answers the result (0 or more: saved).
  int SaveRecord();

  // Whether a day entry ("1" … "30", "31" for the month end) falls on a date
  // between AStart and AEnd, both included, as whole days.
  static bool DayOccursInPeriod(const std::string& ADay, TDateTime AStart, TDateTime AEnd);

  // --- published handlers ---
  void FormCreate(TObject* Sender);
  void BBtnOKClick(TObject* Sender);
  void FormShow(TObject* Sender);
  void cbbJsfsChange(TObject* Sender);

  // --- published components, in declaration order ---
  TPanel* VerifyPanel = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* lblJsfs = nullptr;
  TLabel* lblStartDate = nullptr;
  TLabel* Label6 = nullptr;
  TLabel* lblEndDate = nullptr;
  TLabel* lblDay = nullptr;
  TLabel* lblRqms = nullptr;
  TkvComboBoxValue* cbbFylb = nullptr;
  TkvComboBoxValue* cbbJsfs = nullptr;
  TkvfDateTimePicker* endDate = nullptr;
  TkvComboBoxValue* cbbrqms = nullptr;
  TkvCheckComboBox* cbbDay = nullptr;
  TkvComboBook* cbbZtbh = nullptr;
  TLabel* lblJSRQ = nullptr;
  TkvfDateTimePicker* ddJSRQ = nullptr;
  TBevel* Bevel3 = nullptr;
  TkvfDateTimePicker* beginDate = nullptr;
  TCurrencyEdit* edtTxts = nullptr;

  // Beside the published controls, made at creation and owned by the form:
  // the button 预览 in the foot panel, left of OK, and its action, shown in
  // new mode only and enabled exactly when CanPreview.
  TBitBtn* btnPreview = nullptr;
  TAction* actPreview = nullptr;

 private:
  // Whether the chosen settlement method is quarterly or monthly.
  bool Periodic() const;
  // The date mode's value, "0" when none is chosen.
  std::string DateModeText() const;
  // The reminder days as the box shows them, trimmed.
  std::string ReminderText() const;
  // "该账套在该日期或日期期间已经存在费用类别为…的记录!"
  void ShowExistsMessage();
  // The period's bounds as the add requests carry them: moved to valid days
  // for the date modes 2 and 3 (asking the server), the pickers' texts otherwise.
  void PeriodTexts(std::string& AFrom, std::string& ATo);
  void actPreviewExecute(TObject* Sender);
  void actPreviewUpdate(TObject* Sender);
  // Asks for a valid day (next or previous) and shows a refusal.
  void ValidDay(const char* AMethod, const std::string& ADate, std::string& AValidDate);

  std::uint8_t FMode = modeView;
  std::int32_t FRecordID = 0;
};
