// The backend choice of the host program (see HostBackend.h).
#include "apps/kvhost/HostBackend.h"

#include <cstdlib>

#include "apps/kvhost/HostError.h"
#include "apps/kvhost/HostOptions.h"
#include "platform/backend/desktop/DesktopBackend.h"
#include "platform/backend/desktop/DesktopServices.h"
#include "platform/backend/desktop/PangoFontMetrics.h"

// Chooses between headless drawing and real desktop windows from the run's options, and hands the
// same font choice to whichever is used. A false answer from InstallHostBackend means a headless
// run, while a desktop that cannot be opened leaves as an EHostError.
bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    // A variable set to an empty string counts as unset, so the loop goes on to the next name.
    if (v != nullptr && *v != '\0') return true;
  }
  return false;
}

const TPangoFontMetrics* HostFonts(const THostOptions& Options) {
  return Options.PinnedFonts ? &PinnedFontMetrics() : &DesktopFontMetrics();
}

bool InstallHostBackend(const THostOptions& Options) {
  if (!Options.SnapshotDir.empty() || Options.Headless) {
    // The headless backend is the default one; layout measures what the pictures draw.
    InstallFontMetrics(HostFonts(Options));
    return false;
  }
  if (!HasDisplay())
    throw EHostError(hxNoDisplay, "没有图形显示（DISPLAY 和 WAYLAND_DISPLAY 都未设置），无法显示窗口。"
                                  "可以用 kvhost --snapshot 文件夹 把窗口画成 PNG 图片。");
  TDesktopOptions desktop;
  desktop.Fonts = HostFonts(Options);
  std::string why;
  if (!InstallDesktopBackend(desktop, &why))
    throw EHostError(hxNoDisplay, "无法打开图形显示：" + why + "。可以用 kvhost --snapshot 文件夹 把窗口画成 PNG 图片。");
  return true;
}

void PaintHostWindows() {
  // Without a desktop backend the pointer is null and the call does nothing.
  if (TDesktopBackend* desktop = DesktopBackend()) desktop->PaintInvalid();
}
