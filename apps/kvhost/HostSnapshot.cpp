// The pictures of kvhost --snapshot (see HostSnapshot.h).
#include "apps/kvhost/HostSnapshot.h"

#include <cstdio>
#include <functional>

#include "apps/kvhost/HostError.h"
#include "apps/kvhost/HostPaths.h"
#include "apps/kvhost/MainForm.h"
#include "host/kvlib/kvComboBox.h"
#include "host/kvlib/kvDateTimePicker.h"
#include "host/kvremind/DueReminderForm.h"
#include "platform/actions/Action.h"
#include "platform/backend/desktop/Snapshot.h"
#include "platform/backend/headless/Headless.h"
#include "platform/base/DateTime.h"
#include "platform/controls/ToolBar.h"
#include "platform/forms/Application.h"
#include "platform/forms/Frame.h"

namespace {

TBasicAction* buttonAction(TComponent* window, const char* name) {
  auto* button = dynamic_cast<TToolButton*>(window->FindComponent(name));
  TBasicAction* action = button != nullptr ? button->Action() : nullptr;
  if (action != nullptr) action->Update();
  return action;
}

// Runs Open, which shows a dialog modally; the dialog is painted to Path as
// its loop starts and cancelled. Answers whether a dialog came.
bool paintDialog(const std::string& Path, const TSnapshotOptions& Options, const std::function<void()>& Open) {
  bool painted = false;
  TModalHookScope hook([&](TCustomForm* Dialog) {
    Application()->ProcessMessages();
    SnapshotControl(Dialog, Path, Options);
    painted = true;
    Dialog->SetModalResult(mrCancel);
  });
  Open();
  return painted;
}

// Chooses the entry of that value in the dialog's value combo of that name.
void chooseValue(TComponent* Dialog, const char* Name, const std::string& Value) {
  if (auto* box = dynamic_cast<TkvComboBoxValue*>(Dialog->FindComponent(Name))) box->SetValue(Value);
}

// Runs the dialog's action of that name as its button would (nothing when it may not run).
void runAction(TComponent* Dialog, const char* Name) {
  auto* action = dynamic_cast<TBasicAction*>(Dialog->FindComponent(Name));
  if (action == nullptr) return;
  action->Update();
  action->Execute();
}

// The editor of a new monthly management-fee setting over the business year,
// days 5 and 月末 moved to the next trading day, and the preview its 预览
// button opens; the preview is painted to Path. Answers whether it came.
bool paintPreview(TBasicAction* Add, TDateTime BusinessDate, const std::string& Path, const TSnapshotOptions& Options) {
  bool painted = false;
  TModalHookScope hook([&](TCustomForm* Dialog) {
    Application()->ProcessMessages();
    if (Dialog->FindComponent("btnPreview") == nullptr) {
      // The preview the editor opened.
      SnapshotControl(Dialog, Path, Options);
      painted = true;
    } else {
      int year = 0, month = 0, day = 0;
      DecodeDate(BusinessDate, year, month, day);
      chooseValue(Dialog, "cbbFylb", "1");
      chooseValue(Dialog, "cbbJsfs", "2");
      if (auto* from = dynamic_cast<TkvfDateTimePicker*>(Dialog->FindComponent("beginDate")))
        from->SetDateTime(EncodeDate(year, 1, 1));
      if (auto* to = dynamic_cast<TkvfDateTimePicker*>(Dialog->FindComponent("endDate")))
        to->SetDateTime(EncodeDate(year, 12, 31));
      if (auto* days = dynamic_cast<TkvCheckComboBox*>(Dialog->FindComponent("cbbDay"))) days->SetValueText("5,31");
      chooseValue(Dialog, "cbbrqms", "2");
      runAction(Dialog, "actPreview");
    }
    Dialog->SetModalResult(mrCancel);
  });
  if (Add != nullptr) Add->Execute();
  return painted;
}

void reportBoxes() {
  for (const TMessageBoxRecord& box : HeadlessBackend()->MessageBoxes())
    std::fprintf(stderr, "kvhost：插件显示了消息框“%s”：%s\n", box.Caption.c_str(), box.Text.c_str());
  HeadlessBackend()->ClearMessageBoxes();
}

}  // namespace

std::vector<std::string> PaintSnapshots(TFrmKvHost* Main, const std::string& Folder, const TPangoFontMetrics* Fonts,
                                        bool MainOnly) {
  std::string why;
  if (!MakeFolders(Folder, why)) throw EHostError(hxFailed, why);
  TSnapshotOptions options;
  options.Fonts = Fonts;
  const std::string main = Folder + "/kvhost-main.png";
  const std::string editor = Folder + "/kvhost-editor-new.png";
  const std::string find = Folder + "/kvhost-find.png";
  const std::string preview = Folder + "/kvhost-editor-preview.png";
  const std::string history = Folder + "/kvhost-history.png";
  const std::string reminder = Folder + "/kvhost-reminder.png";
  try {
    Application()->ProcessMessages();
    TCustomForm* window = Main->ModuleWindow();
    if (window == nullptr) throw EHostError(hxPluginMissing, "插件没有给出窗口");
    SnapshotControl(Main, main, options);
    if (MainOnly) {
      reportBoxes();
      return {main};
    }

    TBasicAction* add = buttonAction(window, "btnAdd");
    if (!paintDialog(editor, options, [add] {
          if (add != nullptr) add->Execute();
        }))
      throw EHostError(hxFailed, "新建命令没有打开对话框（没有选中账套，或没有新建的权限）");

    TCustomFrame* list = Main->ModuleList();
    auto* findAction = list != nullptr ? dynamic_cast<TBasicAction*>(list->FindComponent("acFind")) : nullptr;
    // The list keeps its find command hidden; its handler is still the list frame's.
    const TNotifyEvent findHandler = findAction != nullptr ? findAction->OnExecute() : TNotifyEvent();
    if (!paintDialog(find, options, [&] {
          if (findHandler) findHandler(findAction);
        }))
      throw EHostError(hxFailed, "查找命令没有打开对话框");

    if (!paintPreview(add, Main->BusinessDate(), preview, options))
      throw EHostError(hxFailed, "新建对话框的预览按钮没有打开结算日期列表");

    auto* historyAction = list != nullptr ? dynamic_cast<TBasicAction*>(list->FindComponent("actHistory")) : nullptr;
    if (historyAction != nullptr) historyAction->Update();
    if (!paintDialog(history, options, [historyAction] {
          if (historyAction != nullptr) historyAction->Execute();
        }))
      throw EHostError(hxFailed, "修改记录命令没有打开列表（列表中没有记录）");

    TFrmDueReminder* due = ShowDueReminder(Main->BusinessDate(), false, Main);
    if (due == nullptr) throw EHostError(hxFailed, "近期结算提醒窗口没有打开");
    Application()->ProcessMessages();
    SnapshotControl(due, reminder, options);
    due->Close();
  } catch (const EHostError&) {
    reportBoxes();
    throw;
  } catch (const Exception& e) {
    reportBoxes();
    throw EHostError(hxFailed, "无法画出截图：" + e.Message());
  }
  reportBoxes();
  return {main, editor, find, preview, history, reminder};
}
