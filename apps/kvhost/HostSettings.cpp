// The host's settings file (see HostSettings.h).
#include "apps/kvhost/HostSettings.h"

#include <cstdio>
#include <fstream>

#include "apps/kvhost/HostPaths.h"
#include "host/kvlib/kvIniFile.h"
#include "platform/base/SysUtils.h"

namespace {

// Keeps the host's settings as an ini file that moves between disk and THostSettings.
// EnsureSettingsFile puts a commented first version in place, LoadSettings turns the file into a
// checked structure, and SaveSessionSettings writes back what the session changed. The section
// names below are shared by the writing and reading code, so both sides stay in step. Colours and
// the reminder switch are read here but not written back.
constexpr const char* kGrid = "GridColors";
constexpr const char* kWindow = "Window";
constexpr const char* kWorkspace = "Workspace";
constexpr const char* kLogin = "Login";
constexpr const char* kReminder = "Reminder";

// Only the sections a person edits by hand are written here. Window, Workspace and Login get their
// entries from SaveSessionSettings.
std::string firstRunText(const THostSettings& d) {
  return "; kvhost 的设置。程序第一次运行时写下本文件；改动在下次启动时生效。\n"
         "; Settings of kvhost, written at its first run; changes apply at the next start.\n"
         "\n"
         "[SysInfo]\n"
         "; 业务日期 = 数据库日期 + AccountDateStep 天（可为负数）\n"
         "AccountDateStep=0\n"
         "\n"
         "; 表格颜色：$00BBGGRR、十进制数或 clWindow 等颜色名\n"
         "[" + std::string(kGrid) + "]\n"
         "RowColor=" + ColorToString(d.RowColor) + "\n"
         "AltRowColor=" + ColorToString(d.AltRowColor) + "\n"
         "SelectColor=" + ColorToString(d.SelectColor) + "\n"
         "UnverifiedFontColor=" + ColorToString(d.UnverifiedFontColor) + "\n"
         "\n"
         "; 近期结算提醒：1 启动时有进入提醒期的结算日就显示，0 只从“模块”菜单打开\n"
         "[" + std::string(kReminder) + "]\n"
         "AtStartup=" + (d.RemindAtStartup ? "1" : "0") + "\n";
}

// IdentToColor's answer decides: when it is false, c is not looked at and the caller's default
// stands.
TColor readColor(const TkvIniFile& ini, const char* key, TColor fallback) {
  TColor c;
  return IdentToColor(Trim(ini.ReadString(kGrid, key, "")), c) ? c : fallback;
}

}  // namespace

bool EnsureSettingsFile(const std::string& FileName, std::string& Why) {
  if (FileExists(FileName)) return true;
  // The folder has to exist before the temporary file can be opened in it.
  if (!MakeFolders(ExtractFileDir(FileName), Why)) return false;
  // Through a temporary file and a rename, so a crash leaves no half-written file.
  const std::string temp = FileName + ".new";
  {
    // Truncating drops whatever an interrupted earlier run left under the temporary name.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << firstRunText(THostSettings());
    // Flushing brings out write errors while they can still be reported; a stream that never
    // opened fails here too. The inner block then closes the file before it is renamed.
    if (!out.flush()) {
      Why = "无法写入设置文件 " + FileName;
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), FileName.c_str()) != 0) {
    Why = "无法写入设置文件 " + FileName;
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

// Starts from the defaults in THostSettings and replaces a value only when the file's one passes
// its check.
THostSettings LoadSettings(const std::string& FileName) {
  THostSettings s;
  const TkvIniFile ini(FileName);
  s.RowColor = readColor(ini, "RowColor", s.RowColor);
  s.AltRowColor = readColor(ini, "AltRowColor", s.AltRowColor);
  s.SelectColor = readColor(ini, "SelectColor", s.SelectColor);
  s.UnverifiedFontColor = readColor(ini, "UnverifiedFontColor", s.UnverifiedFontColor);
  // A window smaller than this shows nothing useful; one kept from a larger screen still opens.
  const int width = ini.ReadInteger(kWindow, "Width", s.WindowWidth);
  const int height = ini.ReadInteger(kWindow, "Height", s.WindowHeight);
  // Each side is judged on its own: Width=300 with Height=900 gives 1100 by 900.
  if (width >= 400 && width <= 10000) s.WindowWidth = width;
  if (height >= 300 && height <= 10000) s.WindowHeight = height;
  s.AccountSet = ini.ReadInteger(kWorkspace, "AccountSet", 0);
  // Parsed into locals first, so the period is taken whole or not at all. An end before the begin
  // leaves both dates at 0, which means none.
  TDateTime from = 0, to = 0;
  // Dates are kept as yyyy-mm-dd, the platform's short date form.
  if (TryStrToDate(Trim(ini.ReadString(kWorkspace, "BeginDate", "")), from) &&
      TryStrToDate(Trim(ini.ReadString(kWorkspace, "EndDate", "")), to) && from <= to) {
    s.BeginDate = from;
    s.EndDate = to;
  }
  s.LastUser = Trim(ini.ReadString(kLogin, "LastUser", ""));
  s.RemindAtStartup = ini.ReadInteger(kReminder, "AtStartup", 1) != 0;
  return s;
}

// Only an EIniFileException becomes false; other exceptions reach the caller.
bool SaveSessionSettings(const std::string& FileName, const THostSettings& Settings) {
  try {
    TkvIniFile ini(FileName);
    ini.WriteInteger(kWindow, "Width", Settings.WindowWidth);
    ini.WriteInteger(kWindow, "Height", Settings.WindowHeight);
    // With no account set chosen, nothing is written and the entry from an earlier session
    // remains. The period and the last user below are treated alike.
    if (Settings.AccountSet > 0) ini.WriteInteger(kWorkspace, "AccountSet", Settings.AccountSet);
    if (Settings.BeginDate != 0 && Settings.EndDate != 0) {
      ini.WriteString(kWorkspace, "BeginDate", FormatDateTime("yyyy-mm-dd", Settings.BeginDate));
      ini.WriteString(kWorkspace, "EndDate", FormatDateTime("yyyy-mm-dd", Settings.EndDate));
    }
    if (!Settings.LastUser.empty()) ini.WriteString(kLogin, "LastUser", Settings.LastUser);
    return true;
  } catch (const EIniFileException&) {
    return false;
  }
}
