// The host's main window (see MainForm.h).
#include "apps/kvhost/MainForm.h"

#include <memory>

#include "apps/kvhost/AboutForm.h"
#include "apps/kvhost/MenuBar.h"
#include "apps/kvhost/StatusBar.h"
#include "host/kvfa/ComboBook.h"
#include "host/kvlib/kvDateTimePicker.h"
#include "host/kvremind/DueReminderForm.h"
#include "platform/actions/Action.h"
#include "platform/actions/Menus.h"
#include "platform/base/SysUtils.h"
#include "platform/controls/Panel.h"
#include "platform/controls/ToolBar.h"
#include "platform/forms/Frame.h"
#include "platform/win/MessageQueue.h"

// Hosts the plug-in's window inside the main window and lets the menu drive it. SetModule stores
// how to make that window, OpenModule makes or refocuses it, and the menu commands look up its
// components by name at the moment they are needed. FModule is the shared link: it is null until
// the window is made and again once it is destroyed, so the methods that reach into the window
// test it first. Export and print pass through to the plug-in's own actions, whose enabled state
// the host's actions mirror.
KV_IMPLEMENT_CLASS(TFrmKvHost) {
  b.Method<&TFrmKvHost::acExportExecute>("acExportExecute");
  b.Method<&TFrmKvHost::acExportUpdate>("acExportUpdate");
  b.Method<&TFrmKvHost::acPrintExecute>("acPrintExecute");
  b.Method<&TFrmKvHost::acPrintUpdate>("acPrintUpdate");
  b.Method<&TFrmKvHost::acExitExecute>("acExitExecute");
  b.Method<&TFrmKvHost::acModuleExecute>("acModuleExecute");
  b.Method<&TFrmKvHost::acReminderExecute>("acReminderExecute");
  b.Method<&TFrmKvHost::acAboutExecute>("acAboutExecute");
  b.Method<&TFrmKvHost::FormKeyDown>("FormKeyDown");
  b.Field("pnlClient", &TFrmKvHost::pnlClient);
  b.Field("ActionList1", &TFrmKvHost::ActionList1);
  b.Field("acExport", &TFrmKvHost::acExport);
  b.Field("acPrint", &TFrmKvHost::acPrint);
  b.Field("acExit", &TFrmKvHost::acExit);
  b.Field("acModule", &TFrmKvHost::acModule);
  b.Field("acReminder", &TFrmKvHost::acReminder);
  b.Field("acAbout", &TFrmKvHost::acAbout);
  b.Field("pmFile", &TFrmKvHost::pmFile);
  b.Field("pmModule", &TFrmKvHost::pmModule);
  b.Field("pmHelp", &TFrmKvHost::pmHelp);
  b.Field("miExport", &TFrmKvHost::miExport);
  b.Field("miPrint", &TFrmKvHost::miPrint);
  b.Field("miFileLine", &TFrmKvHost::miFileLine);
  b.Field("miExit", &TFrmKvHost::miExit);
  b.Field("miModule", &TFrmKvHost::miModule);
  b.Field("miReminder", &TFrmKvHost::miReminder);
  b.Field("miAbout", &TFrmKvHost::miAbout);
}

namespace {

// The action a tool button of the plug-in's window runs, or null.
TBasicAction* buttonAction(TComponent* window, const char* name) {
  auto* button = window != nullptr ? dynamic_cast<TToolButton*>(window->FindComponent(name)) : nullptr;
  return button != nullptr ? button->Action() : nullptr;
}

// Runs the action's update, so its state is the current one, and answers it.
TBasicAction* updated(TBasicAction* action) {
  if (action != nullptr) action->Update();
  return action;
}

// A null action counts as disabled. One that is not a TCustomAction has no enabled state to ask
// for, so it counts as enabled.
bool enabled(const TBasicAction* action) {
  auto* a = dynamic_cast<const TCustomAction*>(action);
  return a != nullptr ? a->Enabled() : action != nullptr;
}

}  // namespace

TFrmKvHost::TFrmKvHost(TComponent* AOwner) : TForm(AOwner) {}

void TFrmKvHost::Create() {
  inherited::Create();
  FStatusBar = new TKvStatusBar(this);
  FStatusBar->SetParent(this);
  // The panels are addressed by index, so the order of these calls must match spUser, spDatabase,
  // spBusinessDate.
  FStatusBar->AddPanel(220);
  FStatusBar->AddPanel(520);
  FStatusBar->AddPanel(160);
  FMenuBar = new TKvMenuBar(this);
  FMenuBar->SetParent(this);
  FMenuBar->AddMenu("文件(&F)", pmFile);
  FMenuBar->AddMenu("模块(&M)", pmModule);
  FMenuBar->AddMenu("帮助(&H)", pmHelp);
}

void TFrmKvHost::BeforeDestruction() {
  // Done while this object is still whole, so the removal still reaches Notification below, which
  // clears FModule.
  FreeObject(FModule);
  inherited::BeforeDestruction();
}

void TFrmKvHost::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  // The plug-in's window can be destroyed on its own, for example when closed. Clearing the
  // pointer keeps it from dangling and lets OpenModule make a new window.
  if (Operation == opRemove && AComponent == FModule) FModule = nullptr;
}

// Only stores the values; OpenModule applies them each time it makes the window, so call this
// first. Without a Show routine no window is made.
void TFrmKvHost::SetModule(TShowQavinPlusProc Show, int AccountSet, TDateTime BeginDate, TDateTime EndDate) {
  FShow = Show;
  FAccountSet = AccountSet;
  FBeginDate = BeginDate;
  FEndDate = EndDate;
}

void TFrmKvHost::SetStatus(const std::string& User, const std::string& Database, const std::string& BusinessDate) {
  // The status bar is made in Create, so this must not run earlier.
  FStatusBar->SetPanelText(spUser, "用户：" + User);
  FStatusBar->SetPanelText(spDatabase, "数据库：" + Database);
  FStatusBar->SetPanelText(spBusinessDate, "业务日期：" + BusinessDate);
}

// Making the window happens only while there is none; bringing it to the front and focusing it
// happens on every call.
TCustomForm* TFrmKvHost::OpenModule() {
  if (FModule == nullptr && FShow != nullptr) {
    std::int32_t status = 0;
    FModule = FShow(u"", 0, &status);
    // FModule stays null here, so the next call asks the plug-in again.
    if (FModule == nullptr) return nullptr;
    // Asks for the removal notice that Notification relies on to clear FModule.
    FModule->FreeNotification(this);
    // Shown inside the main window, it needs no frame of its own; showing
    // it (not Show, which would activate it as a window) builds its tree
    // and posts the message that opens its list.
    FModule->SetBorderStyle(bsNone);
    FModule->SetParent(pnlClient);
    FModule->SetAlign(alClient);
    FModule->SetVisible(true);
    // Before the posted message opens the list, so that it loads once, with these.
    ChooseAccountSet(FAccountSet);
    auto* from = dynamic_cast<TkvfDateTimePicker*>(FModule->FindComponent("dtBeginDate"));
    auto* to = dynamic_cast<TkvfDateTimePicker*>(FModule->FindComponent("dtEndDate"));
    // The period is set only when both pickers and both dates are there; otherwise the plug-in's
    // own period stands.
    if (from != nullptr && to != nullptr && FBeginDate != 0 && FEndDate != 0) {
      from->SetDateTime(FBeginDate);
      to->SetDateTime(FEndDate);
    }
  }
  // Before the main window is on screen the focus is left alone; a later call, with both showing,
  // moves it.
  if (FModule != nullptr && FModule->Showing() && Showing()) {
    FModule->BringToFront();
    if (TWinControl* first = FModule->FindNextControl(nullptr, true, true, false)) first->SetFocus();
  }
  return FModule;
}

TCustomFrame* TFrmKvHost::ModuleList() const {
  if (FModule == nullptr) return nullptr;
  // The window may own several frames, so the first one that is visible and has an export action
  // is taken as the current list.
  for (int i = 0; i < FModule->ComponentCount(); ++i)
    if (auto* frame = dynamic_cast<TCustomFrame*>(FModule->Components(i)))
      if (frame->Visible() && frame->FindComponent("actExcel") != nullptr) return frame;
  return nullptr;
}

int TFrmKvHost::ChosenAccountSet() const {
  auto* book = FModule != nullptr ? dynamic_cast<TkvComboBook*>(FModule->FindComponent("cbztbh")) : nullptr;
  int n = 0;
  // A missing picker, or text that is not a number, gives 0, the same as no choice.
  return book != nullptr && TryStrToInt(book->ValueText(), n) ? n : 0;
}

// SendMessage returns only after the window has handled the message, so OpenModule can count on
// the choice being made before the posted message opens the list. Zero or a negative number sends
// nothing.
void TFrmKvHost::ChooseAccountSet(int AccountSet) {
  if (FModule != nullptr && AccountSet > 0)
    SendMessage(FModule->Handle(), WM_CHOOSEBOOK, ChooseBookParam, static_cast<LPARAM>(AccountSet));
}

bool TFrmKvHost::ChosenPeriod(TDateTime& BeginDate, TDateTime& EndDate) const {
  auto* from = FModule != nullptr ? dynamic_cast<TkvfDateTimePicker*>(FModule->FindComponent("dtBeginDate")) : nullptr;
  auto* to = FModule != nullptr ? dynamic_cast<TkvfDateTimePicker*>(FModule->FindComponent("dtEndDate")) : nullptr;
  // Both pickers are required; on false the caller's variables are left untouched.
  if (from == nullptr || to == nullptr) return false;
  BeginDate = from->GetDate();
  EndDate = to->GetDate();
  return true;
}

// Looked up afresh on each call, since the visible list can change and the window can be closed
// between two commands.
TBasicAction* TFrmKvHost::ExportAction() const {
  TCustomFrame* list = ModuleList();
  return updated(list != nullptr ? dynamic_cast<TBasicAction*>(list->FindComponent("actExcel")) : nullptr);
}

TBasicAction* TFrmKvHost::PrintAction() const { return updated(buttonAction(FModule, "btnPrint")); }

void TFrmKvHost::acExportExecute(TObject*) {
  // ExportAction has just run the action's update, so the test sees the present state and not that
  // of the last menu refresh.
  if (TBasicAction* a = ExportAction(); enabled(a)) a->Execute();
}

void TFrmKvHost::acExportUpdate(TObject*) { acExport->SetEnabled(enabled(ExportAction())); }

void TFrmKvHost::acPrintExecute(TObject*) {
  if (TBasicAction* a = PrintAction(); enabled(a)) a->Execute();
}

void TFrmKvHost::acPrintUpdate(TObject*) { acPrint->SetEnabled(enabled(PrintAction())); }

void TFrmKvHost::acExitExecute(TObject*) { Close(); }

void TFrmKvHost::acModuleExecute(TObject*) { OpenModule(); }

// Uses the date stored by SetBusinessDate, which is 0 until that has been called.
void TFrmKvHost::acReminderExecute(TObject*) { ShowDueReminder(FBusinessDate, false, this); }

void TFrmKvHost::acAboutExecute(TObject*) {
  // ShowModal returns when the box is closed, and the pointer then frees it at the end of this
  // block.
  std::unique_ptr<TFrmKvAbout, TObjectDeleter> about(New<TFrmKvAbout>(this));
  about->Setup(FAbout);
  about->ShowModal();
}

void TFrmKvHost::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  // A key the menu bar has used is cleared so that it is not handled a second time.
  if (FMenuBar->HotKey(Key, Shift)) Key = 0;
}
