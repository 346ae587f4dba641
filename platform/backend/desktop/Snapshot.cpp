// Snapshots of controls and screens, and the window frame forms get (see Snapshot.h).
#include "platform/backend/desktop/Snapshot.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/backend/desktop/DesktopServices.h"
#include "platform/backend/desktop/RasterCanvas.h"
#include "platform/controls/Looks.h"
#include "platform/forms/Backend.h"
#include "platform/forms/Form.h"
#include "platform/forms/WinControl.h"
#include "platform/win/Window.h"

namespace {

// The window frame of a form: a raised border, the caption bar in the
// active-caption colours with the caption in bold, and its title buttons.
void DrawWindowFrame(TCanvas* Canvas, TCustomForm* Form, const TRect& Frame) {
  // Coordinates here count from the form's outer corner, because PaintPlaced has already moved the
  // canvas origin there.
  const TRect outer = Rect(0, 0, Form->Width(), Form->Height());
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(clBtnFace);
  Canvas->FillRect(outer);
  TRect r = outer;
  TLooks::DrawRaisedFrame(Canvas, r, true);
  // Frame holds border thicknesses, not a position: Left is the side border and Top the distance
  // down to the client area. With Left 4 and Top 23, a form 200 wide gets a bar from (4, 4) to
  // (196, 22), one pixel above the client area.
  const int border = Frame.Left;
  const TRect bar = Rect(border, border, Form->Width() - border, Frame.Top - 1);
  // A frame with Top 0 puts the bar's bottom at -1, so such a form gets no caption and no buttons.
  if (IsRectEmpty(bar)) return;
  // Horizontal gradient, drawn as one-pixel columns.
  const std::int32_t from = ColorToRGB(clActiveCaption), to = ColorToRGB(clGradientActiveCaption);
  const int w = bar.Width();
  for (int x = 0; x < w; ++x) {
    // Linear blend of one colour channel: column 0 gives a and column w - 1 gives exactly b. From
    // 0 to 200 over 101 columns, column 50 gives 100. The max avoids a division by zero when the
    // bar is one pixel wide.
    auto mix = [&](int a, int b) { return a + (b - a) * x / std::max(1, w - 1); };
    Canvas->Brush()->SetColor(RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)),
                                  mix(GetBValue(from), GetBValue(to))));
    Canvas->FillRect(Rect(bar.Left + x, bar.Top, bar.Left + x + 1, bar.Bottom));
  }
  // Title buttons from the right: close, then maximise and minimise.
  const int side = bar.Height() - 4;
  // The right edge for the next button. Each call of button moves it left, so the calls must run
  // from right to left, and what remains at the end limits the caption text.
  int right = bar.Right - 2;
  auto button = [&](int kind) {
    // A button is two pixels wider than it is high: a bar 18 high gives side 14 and a button of 16
    // by 14.
    const TRect b = Rect(right - side - 2, bar.Top + 2, right, bar.Top + 2 + side);
    // Only the close button leaves a gap of two pixels to its left; maximise and minimise touch
    // each other.
    right = b.Left - (kind == 0 ? 2 : 0);
    const TRect face = TLooks::DrawButtonFace(Canvas, b, false, false);
    const int cx = (face.Left + face.Right) / 2, cy = (face.Top + face.Bottom) / 2;
    const int a = std::max(2, side / 4);
    switch (kind) {
      case 0:  // close: a cross, two pixels wide
        for (int d = 0; d < 2; ++d) {
          TLooks::DrawLine(Canvas, cx - a + d, cy - a, cx + a + d, cy + a, clBtnText);
          TLooks::DrawLine(Canvas, cx + a - 1 + d, cy - a, cx - a - 1 + d, cy + a, clBtnText);
        }
        break;
      case 1:  // maximise: a box with a thick top
        Canvas->Brush()->SetColor(clBtnText);
        Canvas->FrameRect(Rect(cx - a - 1, cy - a, cx + a + 1, cy + a + 1));
        Canvas->FillRect(Rect(cx - a - 1, cy - a, cx + a + 1, cy - a + 2));
        break;
      default:  // minimise: a bar at the bottom
        Canvas->Brush()->SetColor(clBtnText);
        Canvas->FillRect(Rect(cx - a, cy + a - 1, cx + a, cy + a + 1));
        break;
    }
  };
  const TBorderIcons icons = Form->BorderIcons();
  const bool tool = Form->BorderStyle() == bsToolWindow || Form->BorderStyle() == bsSizeToolWin;
  if (icons.Contains(biSystemMenu)) {
    button(0);
    // Either icon alone brings both buttons, and neither is drawn without the system menu.
    if (!tool && Form->BorderStyle() != bsDialog && (icons.Contains(biMaximize) || icons.Contains(biMinimize))) {
      button(1);
      button(2);
    }
  }
  // The caption's style, colour and height are set on a local font, so the form's own font keeps
  // its values.
  TFont caption;
  caption.Assign(Form->Font());
  caption.SetStyle(caption.Style() + fsBold);
  caption.SetColor(clCaptionText);
  caption.SetHeight(tool ? -11 : -12);
  Canvas->SetFont(&caption);
  // A clear brush lets the gradient show between the letters; it goes back to solid afterwards for
  // whatever is painted next.
  Canvas->Brush()->SetStyle(bsClear);
  TRect text = Rect(bar.Left + 4, bar.Top, right - 2, bar.Bottom);
  Canvas->DrawText(Form->Caption(), text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  Canvas->Brush()->SetStyle(bsSolid);
}

std::string FileNameOf(const std::string& name) {
  std::string out;
  // The cast matters where char is signed: without it the bytes of UTF-8 text from 0x80 up would
  // be negative, count as control characters and turn into underscores.
  for (char c : name) out += (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) ? '_' : c;
  if (out.empty() || out == "." || out == "..") out = "snapshot";
  return out;
}

// Paints Control with its top-left at At: a top-level form with its frame
// when Framed, the client area cut to its place.
void PaintPlaced(TRasterCanvas* Canvas, TControl* Control, TPoint At, bool Framed) {
  auto* form = dynamic_cast<TCustomForm*>(Control);
  // A form placed inside another control counts as an ordinary control here, with its full width
  // and height and no frame.
  const bool top = form != nullptr && form->Parent() == nullptr;
  const TRect client = top ? form->ClientRect() : Rect(0, 0, Control->Width(), Control->Height());
  const TPoint saved = Canvas->Origin();
  // The offset is added to the origin found on entry, and that origin is put back at the end, so
  // one call does not shift the next.
  Canvas->SetOrigin(Point(saved.X + At.X, saved.Y + At.Y));
  TPoint inside;
  if (top && Framed) {
    const TRect frame = Backend()->FormFrame(form->BorderStyle());
    DrawWindowFrame(Canvas, form, frame);
    inside = Point(frame.Left, frame.Top);
  }
  // The clip is narrowed only after the frame is drawn, since the frame lies outside the client
  // area. Restoring it keeps the next window of RenderScreen from being cut to this one.
  Canvas->SaveClip();
  Canvas->IntersectClipRect(Bounds(inside.X, inside.Y, client.Width(), client.Height()));
  Control->PaintTo(Canvas, inside.X, inside.Y);
  Canvas->RestoreClip();
  Canvas->SetOrigin(saved);
}

}  // namespace

std::unique_ptr<TRasterCanvas> RenderControl(TControl* Control, const TSnapshotOptions& Options) {
  if (Control == nullptr) return std::make_unique<TRasterCanvas>(0, 0, Options.Scale, Options.Fonts);
  // Declared at function level so that the scope, when wanted, lasts until the return and covers
  // all the painting; the optional leaves the installed metrics alone otherwise.
  std::optional<TFontMetricsScope> metrics;
  if (Options.InstallMetrics) metrics.emplace(Options.Fonts);
  auto* form = dynamic_cast<TCustomForm*>(Control);
  const bool framed = form != nullptr && form->Parent() == nullptr && Options.WindowFrame;
  const TRect client = form != nullptr && form->Parent() == nullptr ? form->ClientRect()
                                                                  : Rect(0, 0, Control->Width(), Control->Height());
  // With a frame the picture has the form's outer size, without one just the client size, matching
  // where PaintPlaced puts the client area.
  auto canvas = framed ? std::make_unique<TRasterCanvas>(form->Width(), form->Height(), Options.Scale, Options.Fonts)
                       : std::make_unique<TRasterCanvas>(client.Width(), client.Height(), Options.Scale, Options.Fonts);
  PaintPlaced(canvas.get(), Control, Point(0, 0), framed);
  return canvas;
}

std::unique_ptr<TRasterCanvas> RenderScreen(const TRect& Area, const TSnapshotOptions& Options) {
  std::optional<TFontMetricsScope> metrics;
  if (Options.InstallMetrics) metrics.emplace(Options.Fonts);
  auto canvas = std::make_unique<TRasterCanvas>(Area.Width(), Area.Height(), Options.Scale, Options.Fonts, clAppWorkSpace);
  const std::vector<HWND> windows = GetChildWindows(0);
  // Walked from the end, so that windows earlier in the list are painted later and cover those
  // behind them.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    TWinControl* c = FindControl(*it);
    if (c == nullptr || c->Parent() != nullptr || !IsWindowVisible(*it)) continue;
    auto* form = dynamic_cast<TCustomForm*>(c);
    // A framed form is placed by its outer corner, since PaintPlaced adds the frame's offset
    // itself; anything else is placed by the screen position of its client area. Subtracting
    // Area's corner then makes it relative to the picture: a window at x 130 with Area.Left 100
    // lands at 30.
    const TPoint at = form != nullptr && Options.WindowFrame ? Point(c->Left(), c->Top()) : c->ClientToScreen(Point(0, 0));
    PaintPlaced(canvas.get(), c, Point(at.X - Area.Left, at.Y - Area.Top), Options.WindowFrame);
  }
  return canvas;
}

void SnapshotControl(TControl* Control, const std::string& PngPath, const TSnapshotOptions& Options) {
  RenderControl(Control, Options)->SavePng(PngPath);
}

std::string SnapshotForTest(TControl* Control, const std::string& Name, const TSnapshotOptions& Options) {
  const char* dir = std::getenv("KV_SNAPSHOT_DIR");
  // An unset and an empty variable both switch snapshots off, before Control is touched.
  if (dir == nullptr || *dir == '\0') return std::string();
  // Makes missing parent folders too and accepts an existing folder; a failure throws
  // std::filesystem::filesystem_error.
  std::filesystem::create_directories(dir);
  // Names that differ only in replaced characters share a path: "a/b" and "a_b" both give a_b.png.
  const std::string path = (std::filesystem::path(dir) / (FileNameOf(Name) + ".png")).string();
  SnapshotControl(Control, path, Options);
  return path;
}
