// TFrmDueReminder: the window 近期结算提醒 a host shows at start-up when
// settlement dates are near, and from its menu. It lists the fee settlement
// days whose reminder window — from L_TXTS days before the date up to the
// date — holds the business date, for every account set the user may see
// ("QAVIN_PLUS_Due"), by date: the date, how many days are left, the account
// set and its name, the fee category and the reminder days; today's dates in
// red. 刷新 asks again, 关闭 hides the window. One window per owner.
#pragma once
#include "platform/base/DateTime.h"
#include "platform/forms/Form.h"
#include "platform/grid/GridTypes.h"

class TADODataSet;
class TButton;
class TColumnEh;
class TDataSource;
class TDBGridEh;
class TFont;
class TLabel;
class TPanel;

class TFrmDueReminder : public TForm {
  KV_CLASS(TFrmDueReminder, TForm)

 public:
  explicit TFrmDueReminder(TComponent* AOwner);

  // Lists the dates due on ADate; answers how many, or -1 when the server
  // refused (its message shown, title "近期结算提醒"; the list is emptied).
  int LoadDue(TDateTime ADate);
  // The date of the last load, and the number of dates it listed (-1: refused).
  TDateTime DueDate() const { return FDate; }
  int DueCount() const { return FCount; }

  // --- published handlers ---
  void btnRefreshClick(TObject* Sender);
  void btnCloseClick(TObject* Sender);
  // Today's dates in red (not in the focused grid's highlighted row).
  void DBGridEh1GetCellParams(TObject* Sender, TColumnEh* Column, TFont* AFont, TColor& Background,
                              TGridDrawState State);

  // --- published components ---
  TPanel* PanelTop = nullptr;
  TLabel* lblSummary = nullptr;
  TDBGridEh* DBGridEh1 = nullptr;
  TPanel* PanelBottom = nullptr;
  TButton* btnRefresh = nullptr;
  TButton* btnClose = nullptr;
  TDataSource* dsData = nullptr;
  TADODataSet* ADODataSet1 = nullptr;

 private:
  TDateTime FDate = 0;
  int FCount = 0;
};

// The reminder window of AOwner (null: the application) — made at the first
// call, owned by AOwner and freed with it — loaded anew for the business date
// ADate and shown in front. With AOnlyWhenDue nothing is made or shown when
// nothing is due or the server refused. Answers the window shown, or null.
TFrmDueReminder* ShowDueReminder(TDateTime ADate, bool AOnlyWhenDue = false, TComponent* AOwner = nullptr);
