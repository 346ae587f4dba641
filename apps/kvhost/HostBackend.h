// Which backend the host program runs on, chosen in one place: for
// --snapshot (and a headless run) the headless backend with the desktop's
// text measurement (real fonts, no display needed); otherwise real windows
// on the desktop.
#pragma once

struct THostOptions;
class TPangoFontMetrics;

// Installs the backend for the run. Answers whether real windows are shown.
// EHostError hxNoDisplay when windows are wanted but cannot be shown.
bool InstallHostBackend(const THostOptions& Options);
// The fonts the run draws with (the pinned file for --pinned-fonts, else the machine's).
const TPangoFontMetrics* HostFonts(const THostOptions& Options);
// Whether the process has a desktop to show windows on ($DISPLAY or $WAYLAND_DISPLAY).
bool HasDisplay();
// Paints what is waiting to be painted on the windows shown, now (nothing headless).
void PaintHostWindows();
