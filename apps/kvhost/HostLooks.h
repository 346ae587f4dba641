// How the host window's own bars look: the pixel numbers of the menu bar and
// the status bar, in one place, as the platform keeps its in TLooks.
#pragma once

struct THostLooks {
  // Space left and right of a menu caption, and above and below it.
  static int MenuItemPadding() { return 8; }
  static int MenuBarMargin() { return 3; }
  // Inner margin of a status panel's text, the gap between panels.
  static int StatusTextMargin() { return 4; }
  static int StatusPanelGap() { return 2; }
  // Space above and below the status bar's text.
  static int StatusBarMargin() { return 4; }
};
