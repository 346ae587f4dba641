// The command line of kvhost:
//   kvhost [--db FILE] [--login] [--snapshot DIR [--pinned-fonts]] [--first-paint]
// --db opens another database file than the embedded default; --login asks
// for user and password even where the operating system's user would be
// signed in without; --snapshot paints the main window, the editor in new
// mode and the find dialog to PNG files in DIR instead of showing them
// (no display needed); --pinned-fonts shows and paints text with the font
// file the project pins, so that pictures and layouts are alike on every
// machine;
// --first-paint ends the program once the main window is painted (with
// --snapshot: once its picture is written), for measuring the start.
#pragma once
#include <string>

struct THostOptions {
  std::string Database;     // "" for the embedded default
  bool Login = false;
  std::string SnapshotDir;  // "" for a normal run
  bool PinnedFonts = false;
  bool FirstPaint = false;
  // Runs without windows on the headless backend (implied by --snapshot; no
  // command-line switch: for programs and tests that drive kvhost in-process).
  bool Headless = false;
};

// Parses argv into Options. Answers -1 to go on; otherwise the exit status:
// 0 after --help or --version (printed to standard output), 2 for bad usage
// (one line on standard error with a hint to --help).
int ParseHostOptions(int argc, char** argv, THostOptions& Options);
