// TFrmKvHost: the host program's main window. From top to bottom: the menu
// bar (文件: 导出, 打印, 退出; 模块: 费用结算日设置, 近期结算提醒; 帮助: 关于), the client
// area, which holds the plug-in's window (made by its SHOW_QAVIN_PLUS, shown
// there without a frame of its own), and the status bar (user, database,
// business date).
//
// The menu works the plug-in's window by the names it publishes: 导出 runs
// the shown list's own export ("actExcel", which names the workbook after
// the account set and the period), 打印 the action of the window's print
// button ("btnPrint"). 模块 → 费用结算日设置 brings the plug-in's window
// back to the front, making it anew when it was closed; 模块 → 近期结算提醒
// shows the reminder window of the settlement dates due on the business
// date (host/kvremind), also when none are. Closing the main
// window (退出, Alt+F4, the close box, the plug-in's 关闭) ends the program.
#pragma once
#include <cstdint>
#include <string>

#include "platform/base/DateTime.h"
#include "platform/forms/Form.h"

class TAction;
class TActionList;
class TBasicAction;
class TCustomFrame;
class TKvMenuBar;
class TKvStatusBar;
class TMenuItem;
class TPanel;
class TPopupMenu;

// The plug-in's SHOW_QAVIN_PLUS.
using TShowQavinPlusProc = TCustomForm* (*)(const char16_t* AName, std::int32_t AValue, std::int32_t* AStatus);

// What the about box tells.
struct THostAbout {
  std::string Database;  // where the data lives
  std::string Settings;  // the settings file
  std::string Plugin;    // the plug-in's file
};

class TFrmKvHost : public TForm {
  KV_CLASS(TFrmKvHost, TForm)

 public:
  // The window's message that chooses an account set in the plug-in's window.
  static constexpr UINT WM_CHOOSEBOOK = WM_USER + 570;
  static constexpr WPARAM ChooseBookParam = 9999;

  explicit TFrmKvHost(TComponent* AOwner);
  // The bars, the menus on them and the status panels.
  void Create() override;
  // Frees the plug-in's window before anything of the main window goes.
  void BeforeDestruction() override;

  // How the plug-in's window is made, and the account set (0: none) and the
  // period (0: its own default) chosen in it when it is.
  void SetModule(TShowQavinPlusProc Show, int AccountSet, TDateTime BeginDate = 0, TDateTime EndDate = 0);
  // Fills the status bar.
  void SetStatus(const std::string& User, const std::string& Database, const std::string& BusinessDate);
  void SetAbout(const THostAbout& About) { FAbout = About; }
  // The business date the reminders are worked out for.
  TDateTime BusinessDate() const { return FBusinessDate; }
  void SetBusinessDate(TDateTime Value) { FBusinessDate = Value; }

  // Makes the plug-in's window when there is none (and chooses the account
  // set in it), shows it in the client area and focuses it. Answers it
  // (null when the plug-in gave none).
  TCustomForm* OpenModule();
  // The plug-in's window, null while there is none.
  TCustomForm* ModuleWindow() const { return FModule; }
  // The list shown in the plug-in's window (a frame publishing "actExcel"), or null.
  TCustomFrame* ModuleList() const;
  // The account set chosen in the plug-in's window (its picker "cbztbh"), 0 for none.
  int ChosenAccountSet() const;
  // Chooses the account set in the plug-in's window, as a host may (WM_USER + 570, 9999).
  void ChooseAccountSet(int AccountSet);
  // The period of the plug-in's date pickers ("dtBeginDate", "dtEndDate");
  // false when there are none.
  bool ChosenPeriod(TDateTime& BeginDate, TDateTime& EndDate) const;

  // --- published handlers ---
  void acExportExecute(TObject* Sender);
  void acExportUpdate(TObject* Sender);
  void acPrintExecute(TObject* Sender);
  void acPrintUpdate(TObject* Sender);
  void acExitExecute(TObject* Sender);
  void acModuleExecute(TObject* Sender);
  void acReminderExecute(TObject* Sender);
  void acAboutExecute(TObject* Sender);
  // Alt with a menu's hot key, or F10, opens the menu.
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);

  TPanel* pnlClient = nullptr;
  TActionList* ActionList1 = nullptr;
  TAction* acExport = nullptr;
  TAction* acPrint = nullptr;
  TAction* acExit = nullptr;
  TAction* acModule = nullptr;
  TAction* acReminder = nullptr;
  TAction* acAbout = nullptr;
  TPopupMenu* pmFile = nullptr;
  TPopupMenu* pmModule = nullptr;
  TPopupMenu* pmHelp = nullptr;
  TMenuItem* miExport = nullptr;
  TMenuItem* miPrint = nullptr;
  TMenuItem* miFileLine = nullptr;
  TMenuItem* miExit = nullptr;
  TMenuItem* miModule = nullptr;
  TMenuItem* miReminder = nullptr;
  TMenuItem* miAbout = nullptr;

  TKvMenuBar* MenuBar() const { return FMenuBar; }
  TKvStatusBar* StatusBar() const { return FStatusBar; }
  // Index of each status panel.
  enum { spUser, spDatabase, spBusinessDate };

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // The action the command runs in the plug-in's window, updated; null when there is none.
  TBasicAction* ExportAction() const;
  TBasicAction* PrintAction() const;

  TKvMenuBar* FMenuBar = nullptr;
  TKvStatusBar* FStatusBar = nullptr;
  TCustomForm* FModule = nullptr;
  TShowQavinPlusProc FShow = nullptr;
  int FAccountSet = 0;
  TDateTime FBeginDate = 0;
  TDateTime FEndDate = 0;
  TDateTime FBusinessDate = 0;
  THostAbout FAbout;
};
