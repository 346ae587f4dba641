// The pictures of kvhost --snapshot (see HostSnapshot.h).
#include "apps/kvhost/HostSnapshot.h"

#include <cstdio>
#include <functional>

#include "apps/kvhost/HostError.h"
#include "apps/kvhost/HostPaths.h"
#include "apps/kvhost/MainForm.h"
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
  } catch (const EHostError&) {
    reportBoxes();
    throw;
  } catch (const Exception& e) {
    reportBoxes();
    throw EHostError(hxFailed, "无法画出截图：" + e.Message());
  }
  reportBoxes();
  return {main, editor, find};
}
