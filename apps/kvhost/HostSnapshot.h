// kvhost --snapshot DIR: what a person would see, painted to PNG files
// without a display — the main window with the plug-in's list of the chosen
// account set and period, the editor the 新建 button opens (new mode), the
// find dialog of the list's find command, the preview of a monthly setting
// the editor's 预览 button opens, the changes of the list's current record
// (修改记录) and the reminder window 近期结算提醒 of the 模块 menu. The run
// uses the headless backend; the dialogs are caught as their modal loops
// start, painted and cancelled.
#pragma once
#include <string>
#include <vector>

class TFrmKvHost;
class TPangoFontMetrics;

// Paints the six pictures into Folder (made when missing) as
// kvhost-main.png, kvhost-editor-new.png, kvhost-find.png,
// kvhost-editor-preview.png, kvhost-history.png and kvhost-reminder.png
// (only the first with MainOnly) and answers their paths in that order. Message boxes the
// plug-in showed meanwhile are written to standard error. EHostError when a
// picture cannot be made or written.
std::vector<std::string> PaintSnapshots(TFrmKvHost* Main, const std::string& Folder, const TPangoFontMetrics* Fonts,
                                        bool MainOnly = false);
