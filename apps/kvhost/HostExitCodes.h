// The exit status of kvhost, one value per way a start can end, so that a
// script (or a test) can tell them apart. Plain constants: the launcher,
// which links none of the project's libraries, uses them too.
#pragma once

enum THostExitCode : int {
  hxDone = 0,             // the user closed the program, or the snapshots are written
  hxFailed = 1,           // an error nobody foresaw (its message was shown)
  hxUsage = 2,            // a bad command line
  hxNoDisplay = 3,        // no desktop to show the window on
  hxLibraryMissing = 4,   // a library of the program is missing or broken
  hxPluginMissing = 5,    // the plug-in cannot be loaded or lacks its entry point
  hxDataFolder = 6,       // the data folder or the database file cannot be written
  hxDatabaseLocked = 7,   // another program keeps the database locked
  hxNewerSchema = 8,      // the database was written by a newer build
  hxDatabase = 9,         // the database cannot be opened for another reason
  hxLoginFailed = 10,     // three failed logins, or no user who can log in
  hxLoginCancelled = 11,  // the user cancelled the login
};
