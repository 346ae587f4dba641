// Pictures of controls: paints a form, frame or any control tree through
// its PaintTo onto a raster canvas of its size and writes a PNG, so that a
// person (or a golden comparison) can look at a screen without a display.
//
// From a test, with the headless backend as usual:
//   SnapshotForTest(Form.get(), "ListFrame_Empty");
// writes $KV_SNAPSHOT_DIR/ListFrame_Empty.png when KV_SNAPSHOT_DIR is set and
// does nothing otherwise, so it can stay in a test. Link kvdesktop.
#pragma once
#include <memory>
#include <string>

#include "platform/base/Geometry.h"

class TControl;
class TPangoFontMetrics;
class TRasterCanvas;

struct TSnapshotOptions {
  // A top-level form gets a simple window frame around its client area,
  // with its caption and title buttons; off: the client area alone.
  bool WindowFrame = true;
  // 1 or 2 device pixels per logical pixel.
  int Scale = 1;
  // The fonts text is drawn with (null: DesktopFontMetrics()).
  const TPangoFontMetrics* Fonts = nullptr;
  // While painting, layout measures with Fonts too, so drawn lines fit; the
  // metrics installed before come back afterwards. Sizes the controls
  // took earlier from the installed metrics (auto-size labels) stay.
  bool InstallMetrics = true;
};

// The control painted on a new canvas: a top-level form with its frame as
// Options say, anything else at its own size. Null control: an empty canvas.
std::unique_ptr<TRasterCanvas> RenderControl(TControl* Control, const TSnapshotOptions& Options = {});
// The shown top-level windows (forms, drop-down lists, menus) as a screen
// shows them over Area (screen coordinates): on the desktop's colour, back
// to front, each at its place, forms with their frame as Options say, so a
// list or menu that passes its form shows where it passes.
std::unique_ptr<TRasterCanvas> RenderScreen(const TRect& Area, const TSnapshotOptions& Options = {});
// RenderControl written to PngPath; Exception "Cannot write …" when it cannot be.
void SnapshotControl(TControl* Control, const std::string& PngPath, const TSnapshotOptions& Options = {});
// When KV_SNAPSHOT_DIR is set: SnapshotControl to that folder (made when
// missing) as Name.png (characters that would change the folder become
// "_") and answers the path; otherwise does nothing and answers "".
std::string SnapshotForTest(TControl* Control, const std::string& Name, const TSnapshotOptions& Options = {});
