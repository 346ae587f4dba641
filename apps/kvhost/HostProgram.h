// One run of the host program, its steps in the order they must happen:
//  1. the settings file (made at the first run) becomes IniFilename;
//  2. the backend: real windows, or headless for --snapshot;
//  3. the business server opened and its transport installed;
//  4. the user signed in;
//  5. the shared settings block made and its grid colours written;
//  6. the plug-in loaded by file name (LoadLibrary) and SHOW_QAVIN_PLUS found;
//  7. the main window made with the plug-in's window in it, the account set
//     chosen, the reminder window 近期结算提醒 over it when settlement dates
//     are near (unless the settings say not to), and then either the message
//     loop until the user closes it, or the pictures of --snapshot (no
//     reminder at start there, nor for --first-paint).
// Everything is undone in the reverse order, the windows before the library
// that made them. Every error a person can meet ends the run as an
// EHostError: its message is shown and its code is the exit status.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "apps/kvhost/HostOptions.h"
#include "apps/kvhost/HostSettings.h"
#include "platform/base/DateTime.h"
#include "platform/win/DynLib.h"

class THostSharedBlock;
class TFrmKvHost;
struct THostConnection;

class THostProgram {
 public:
  explicit THostProgram(THostOptions Options);
  // Undoes whatever the run got to, in reverse order.
  ~THostProgram();
  THostProgram(const THostProgram&) = delete;
  THostProgram& operator=(const THostProgram&) = delete;

  // Runs the steps and the loop (or the pictures) and answers the exit
  // status; a failing step has reported its message by then.
  int Run();

  // Steps 1 to 7 up to the main window shown, without the loop; for tests
  // that drive the program in-process. EHostError when a step fails.
  void Start();
  // What the end of the message loop does: keeps the window's size, the
  // account set chosen and the user in the settings file (not for --snapshot).
  void Stop();
  TFrmKvHost* MainWindow() const { return FMain; }
  const THostSettings& Settings() const { return FSettings; }
  // The pictures --snapshot wrote (after Run).
  const std::vector<std::string>& Snapshots() const { return FSnapshots; }

 private:
  void OpenSettings();
  void LoadPlugin();
  void MakeMainWindow();
  // The account set to choose at start: the one kept in the settings when
  // the user still sees it, else the first fund account set he sees; 0 for none.
  int StartingAccountSet() const;
  // The database date plus the settings' day step, whole days.
  TDateTime BusinessDate() const;
  void WarnAboutMissingLibraries() const;

  THostOptions FOptions;
  THostSettings FSettings;
  std::string FSettingsFile;
  bool FDesktop = false;
  std::unique_ptr<THostConnection> FConnection;
  std::unique_ptr<THostSharedBlock> FBlock;
  HMODULE FPlugin = nullptr;
  TFrmKvHost* FMain = nullptr;
  std::vector<std::string> FSnapshots;
};
