// The host's settings file ($XDG_CONFIG_HOME/kvqavin/kvhost.ini), which
// IniFilename names for the host and its plug-ins. The first run writes it
// with comments and every key the host reads:
//   [SysInfo]    AccountDateStep   days added to the database date for the business date
//   [GridColors] RowColor, AltRowColor, SelectColor, UnverifiedFontColor
//                colours of the plug-in's grids, handed over in the shared settings block
//   [Window]     Width, Height      the main window's size, kept at exit
//   [Workspace]  AccountSet         the account set chosen last, chosen again at start
//                BeginDate, EndDate the period chosen last (yyyy-mm-dd), chosen again at start
//   [Login]      LastUser           the user who logged in last, offered at the next login
//   [Reminder]   AtStartup          1: the reminder window 近期结算提醒 opens at start when
//                                   settlement dates are near; 0: only from the 模块 menu
// Colours are written as the platform writes them ("$00BBGGRR", a decimal
// number or an identifier such as clWindow). A value that cannot be read
// counts as missing: the default is used.
#pragma once
#include <string>

#include "platform/base/DateTime.h"
#include "platform/graphics/Colors.h"

struct THostSettings {
  // Grid colours: white rows, every second one a light blue-grey, a pale
  // blue highlight, red text for records not yet verified.
  TColor RowColor = static_cast<TColor>(0x00FFFFFF);
  TColor AltRowColor = static_cast<TColor>(0x00F7F3EE);
  TColor SelectColor = static_cast<TColor>(0x00F5DDBF);
  TColor UnverifiedFontColor = static_cast<TColor>(0x000000FF);
  int WindowWidth = 1100;
  int WindowHeight = 680;
  int AccountSet = 0;  // 0: none chosen yet
  // The period chosen last; 0 for none (both or neither are set).
  TDateTime BeginDate = 0;
  TDateTime EndDate = 0;
  std::string LastUser;
  bool RemindAtStartup = true;
};

// Writes the settings file with the defaults and comments when it does not
// exist (its folder made as needed); false with the reason in Why when it
// cannot be written. An existing file is left as it is.
bool EnsureSettingsFile(const std::string& FileName, std::string& Why);
// The settings in the file; defaults for what is missing or unreadable.
THostSettings LoadSettings(const std::string& FileName);
// Keeps the window size, the account set, the period and the last user;
// false when the file cannot be written.
bool SaveSessionSettings(const std::string& FileName, const THostSettings& Settings);
