// kvhost --snapshot DIR: what a person would see, painted to PNG files
// without a display — the main window with the plug-in's list of the chosen
// account set and period, the editor the 新建 button
// opens (new mode) and the find dialog of the list's find command. The run
// uses the headless backend; the dialogs are caught as their modal loops
// start, painted and cancelled.
#pragma once
#include <string>
#include <vector>

class TFrmKvHost;
class TPangoFontMetrics;

// Paints the three pictures into Folder (made when missing) as
// kvhost-main.png, kvhost-editor-new.png and kvhost-find.png (only the first
// with MainOnly) and answers their paths in that order. Message boxes the
// plug-in showed meanwhile are written to standard error. EHostError when a
// picture cannot be made or written.
std::vector<std::string> PaintSnapshots(TFrmKvHost* Main, const std::string& Folder, const TPangoFontMetrics* Fonts,
                                        bool MainOnly = false);
