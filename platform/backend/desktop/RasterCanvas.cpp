// The raster canvas on cairo (see RasterCanvas.h).
#include "platform/backend/desktop/RasterCanvas.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/backend/desktop/PangoFontMetrics.h"
#include "platform/backend/desktop/PangoTextEngine.h"
#include "platform/base/Exceptions.h"
#include "platform/graphics/Bitmap.h"

namespace {

// The platform's cosmetic pen patterns, in pixels: on, off, on, off, …
struct TDashPattern {
  // Steps in use. The count is even in each pattern, so a wrap back to step 0 always goes from an
  // off step to an on step.
  int Count;
  // Run lengths in pixels, with even indexes lit and odd ones blank. Entries from Count on stay 0
  // and are not reached, since the walk wraps at Count.
  int Steps[6];
};
// The patterns are static, so the pointer stays valid for as long as a TPenWalk keeps it. Null
// stands for an unbroken line.
const TDashPattern* PatternOf(TPenStyle Style) {
  static constexpr TDashPattern dash{2, {18, 6}}, dot{2, {3, 3}}, dashDot{4, {9, 6, 3, 6}},
      dashDotDot{6, {9, 3, 3, 3, 3, 3}};
  switch (Style) {
    case psDash: return &dash;
    case psDot: return &dot;
    case psDashDot: return &dashDot;
    case psDashDotDot: return &dashDotDot;
    default: return nullptr;
  }
}

// Where a one-pixel pen is in its pattern; it runs on across the segments of one figure.
class TPenWalk {
 public:
  explicit TPenWalk(const TDashPattern* Pattern) : FPattern(Pattern) {}
  // Tells whether the current pixel is lit, then moves on by one pixel, so it must be called
  // exactly once per pixel, blank ones included. With the dot pattern {3, 3}, calls 1 to 3 give
  // true, 4 to 6 give false, and call 7 starts over.
  bool Next() {
    if (FPattern == nullptr) return true;
    // Read before the counters move, or the last pixel of each step would take the state of the
    // next one.
    const bool on = FStep % 2 == 0;
    if (++FDone == FPattern->Steps[FStep]) {
      FDone = 0;
      FStep = (FStep + 1) % FPattern->Count;
    }
    return on;
  }

 private:
  const TDashPattern* FPattern;
  int FStep = 0;
  int FDone = 0;
};

// clDefault has no colour of its own, so the caller says what it means in its place: window text
// for glyphs and hatch lines here.
std::int32_t Resolved(TColor Color, TColor Default) {
  if (Color == clDefault) Color = Default;
  return ColorToRGB(Color);
}

// The classic check mark: seven columns, three pixels tall, tops as below.
constexpr int kTickTops[7] = {2, 3, 4, 3, 2, 1, 0};

// A TBitmap as a cairo surface; the transparent colour gets alpha 0.
cairo_surface_t* SurfaceOf(const TBitmap& b) {
  // The caller owns the returned surface and must destroy it. Pixels are written straight into its
  // memory, hence the flush before and the mark_dirty after, which cairo requires around direct
  // access.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, b.Width(), b.Height());
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  const bool transparent = b.Transparent();
  const std::int32_t key = transparent ? ColorToRGB(b.TransparentColor()) : -1;
  for (int y = 0; y < b.Height(); ++y) {
    // The offset is computed as ptrdiff_t so that a tall image cannot overflow int. Rows are
    // stepped by cairo's stride, which may be larger than four bytes times the width.
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < b.Width(); ++x) {
      const std::int32_t c = b.Pixel(x, y);
      if (transparent && c == key) {
        // ARGB32 is premultiplied, so a clear pixel must have zero colour channels as well as zero
        // alpha.
        row[x] = 0;
        continue;
      }
      // The platform colour has red in its low byte and cairo's word has it in bits 16 to 23, so
      // the channels are repacked: red 0x0000FF becomes 0xFFFF0000. At full alpha premultiplying
      // changes nothing.
      row[x] = 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
               (static_cast<std::uint32_t>(GetGValue(c)) << 8) | static_cast<std::uint32_t>(GetBValue(c));
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

// An 8 × 8 tile of a hatch brush: the lines opaque, the rest clear.
cairo_pattern_t* HatchOf(TBrushStyle Style, std::int32_t Rgb) {
  // The caller destroys the returned pattern. The pattern holds its own reference to the tile,
  // which is why the tile can be released before returning.
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_surface_flush(tile);
  unsigned char* data = cairo_image_surface_get_data(tile);
  const int stride = cairo_image_surface_get_stride(tile);
  const std::uint32_t on = 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(Rgb)) << 16) |
                           (static_cast<std::uint32_t>(GetGValue(Rgb)) << 8) | GetBValue(Rgb);
  for (int y = 0; y < 8; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < 8; ++x) {
      bool set = false;
      // Straight lines sit in the last row or column of the tile, so when it repeats they fall on
      // 7, 15, 23 and so on.
      switch (Style) {
        case bsHorizontal: set = y == 7; break;
        case bsVertical: set = x == 7; break;
        case bsFDiagonal: set = x == y; break;
        case bsBDiagonal: set = x + y == 7; break;
        case bsCross: set = x == 7 || y == 7; break;
        case bsDiagCross: set = x == y || x + y == 7; break;
        default: break;
      }
      row[x] = set ? on : 0;
    }
  }
  cairo_surface_mark_dirty(tile);
  cairo_pattern_t* p = cairo_pattern_create_for_surface(tile);
  cairo_surface_destroy(tile);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
  // Without nearest sampling the lines would blur into the clear pixels when the canvas is scaled
  // by 2.
  cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
  return p;
}

}  // namespace

KV_IMPLEMENT_CLASS(TRasterCanvas) {}

TRasterCanvas::TRasterCanvas(int Width, int Height, int Scale, const TPangoFontMetrics* Fonts, TColor Background)
    : FWidth(std::max(0, Width)),
      FHeight(std::max(0, Height)),
      FScale(Scale >= 2 ? 2 : 1),
      FFonts(Fonts != nullptr ? Fonts : &DesktopFontMetrics()) {
  // Cairo never returns null here; a failure comes back as an error surface, so the status has to
  // be asked for.
  FSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, FWidth * FScale, FHeight * FScale);
  if (cairo_surface_status(FSurface) != CAIRO_STATUS_SUCCESS) {
    const std::string why = cairo_status_to_string(cairo_surface_status(FSurface));
    // The destructor does not run when a constructor throws, so the surface is released here,
    // after its message has been copied.
    cairo_surface_destroy(FSurface);
    throw Exception("Cannot make a picture of " + std::to_string(FWidth) + " x " + std::to_string(FHeight) + ": " + why);
  }
  FCr = cairo_create(FSurface);
  // From here on the drawing methods work in logical pixels. As the scale is a whole number,
  // integer rectangles cover whole device pixels and get no antialiased edges.
  cairo_scale(FCr, FScale, FScale);
  // With clNone as Background nothing is painted and the surface keeps the zero pixels cairo
  // creates it with.
  FillArea(Rect(0, 0, FWidth, FHeight), Background);
}

TRasterCanvas::~TRasterCanvas() {
  cairo_destroy(FCr);
  cairo_surface_destroy(FSurface);
}

TColor TRasterCanvas::DevicePixel(int X, int Y) const {
  if (X < 0 || Y < 0 || X >= FWidth * FScale || Y >= FHeight * FScale) return clNone;
  // Pending drawing must reach the memory before it is read directly.
  cairo_surface_flush(FSurface);
  const unsigned char* data = cairo_image_surface_get_data(FSurface);
  const int stride = cairo_image_surface_get_stride(FSurface);
  const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(Y) * stride)[X];
  const unsigned a = p >> 24;
  // Undoes the premultiplied alpha with rounding: v = 64 at a = 128 gives (64 * 255 + 64) / 128 =
  // 128. Alpha 0 would divide by zero and yields black instead.
  auto channel = [a](unsigned v) { return a == 0 ? 0 : static_cast<int>(std::min(255u, (v * 255 + a / 2) / a)); };
  return RGB(channel((p >> 16) & 0xFF), channel((p >> 8) & 0xFF), channel(p & 0xFF));
}

// The memory belongs to the surface, so the pointer is good only while the canvas lives. Call
// again after more drawing, since the flush is what brings the pixels up to date.
const unsigned char* TRasterCanvas::DeviceData() const {
  cairo_surface_flush(FSurface);
  return cairo_image_surface_get_data(FSurface);
}

int TRasterCanvas::DeviceStride() const { return cairo_image_surface_get_stride(FSurface); }

void TRasterCanvas::SavePng(const std::string& Path) const {
  cairo_surface_flush(FSurface);
  const cairo_status_t status = cairo_surface_write_to_png(FSurface, Path.c_str());
  if (status != CAIRO_STATUS_SUCCESS)
    throw Exception("Cannot write " + Path + ": " + cairo_status_to_string(status));
}

// Replaces whatever source was set before, a hatch pattern included. System colours are resolved
// by ColorToRGB, and cairo takes channels from 0 to 1.
void TRasterCanvas::SetSource(TColor Color) {
  const std::int32_t c = ColorToRGB(Color);
  cairo_set_source_rgb(FCr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// The base of the fills, frames and bevels. Right and Bottom are exclusive, and an empty rectangle
// or clNone draws nothing, so callers can pass degenerate strips without checking.
void TRasterCanvas::FillArea(const TRect& R, TColor Color) {
  if (IsRectEmpty(R) || Color == clNone) return;
  SetSource(Color);
  cairo_rectangle(FCr, R.Left, R.Top, R.Width(), R.Height());
  cairo_fill(FCr);
}

void TRasterCanvas::FillBrush(const TRect& R) {
  const TBrushStyle style = Brush()->Style();
  const TColor color = Brush()->Color();
  if (style == bsClear || IsRectEmpty(R) || color == clNone) return;
  if (style == bsSolid) {
    // A default brush colour means the window background for a solid fill, but the window text
    // colour for the lines of a hatch below.
    FillArea(R, color == clDefault ? clWindow : color);
    return;
  }
  cairo_pattern_t* hatch = HatchOf(style, Resolved(color, clWindowText));
  // The pattern is placed in canvas coordinates, not relative to R, so hatches of neighbouring
  // rectangles line up. The gaps between the lines leave what was there visible.
  cairo_set_source(FCr, hatch);
  cairo_rectangle(FCr, R.Left, R.Top, R.Width(), R.Height());
  cairo_fill(FCr);
  // The context holds its own reference to the current source, so dropping ours does not
  // invalidate it.
  cairo_pattern_destroy(hatch);
}

void TRasterCanvas::DoFillRect(const TRect& R) { FillBrush(R); }

void TRasterCanvas::DoFrameRect(const TRect& R) {
  if (Brush()->Style() == bsClear) return;
  const TColor c = Brush()->Color();
  FillArea(Rect(R.Left, R.Top, R.Right, R.Top + 1), c);
  FillArea(Rect(R.Left, R.Bottom - 1, R.Right, R.Bottom), c);
  // The side strips skip the first and last rows, which the strips above have painted. For a frame
  // one or two pixels tall they are empty and FillArea ignores them.
  FillArea(Rect(R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1), c);
  FillArea(Rect(R.Right - 1, R.Top + 1, R.Right, R.Bottom - 1), c);
}

// A figure in the pen: one-pixel pens by the pixel (the last point left out,
// patterns running on from segment to segment), wider ones stroked round.
void TRasterCanvas::PenPolyline(const TPoint* Points, int Count) {
  const TPen& pen = *Pen();
  if (pen.Style() == psClear || pen.Color() == clNone || Count < 2) return;
  // Wide pens are stroked unbroken: the dash patterns apply to one-pixel pens only.
  if (pen.Width() > 1) {
    SetSource(pen.Color());
    cairo_set_line_width(FCr, pen.Width());
    cairo_set_line_cap(FCr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(FCr, CAIRO_LINE_JOIN_ROUND);
    // Odd widths are centred on the middle of a pixel and even ones on a pixel edge, so straight
    // lines cover whole pixels. At y = 10, width 3 is centred on 10.5 and covers rows 9 to 11;
    // width 2 covers rows 9 and 10.
    const double half = pen.Width() % 2 == 1 ? 0.5 : 0.0;
    cairo_move_to(FCr, Points[0].X + half, Points[0].Y + half);
    for (int i = 1; i < Count; ++i) cairo_line_to(FCr, Points[i].X + half, Points[i].Y + half);
    cairo_stroke(FCr);
    return;
  }
  SetSource(pen.Color());
  // Created once for all segments, so a dash continues round a corner instead of restarting there.
  TPenWalk walk(PatternOf(pen.Style()));
  for (int i = 1; i < Count; ++i) {
    const TPoint a = Points[i - 1], b = Points[i];
    const int dx = std::abs(b.X - a.X), dy = std::abs(b.Y - a.Y);
    const int sx = a.X < b.X ? 1 : -1, sy = a.Y < b.Y ? 1 : -1;
    // Bresenham's line, with err holding the balance between the axes. From (0, 0) to (4, 2) it
    // visits (0, 0), (1, 0), (2, 1) and (3, 1), and stops on reaching (4, 2).
    int err = dx - dy, x = a.X, y = a.Y;
    // Runs of lit pixels along a row or column become one rectangle.
    int runX = 0, runY = 0, runLength = 0;
    // Adds the collected run to the path. A run going left or up starts at its far end, hence the
    // min: 4 pixels leftwards from x = 9 give a rectangle at x = 6. Clearing runLength makes a
    // second call harmless.
    auto flush = [&] {
      if (runLength == 0) return;
      if (dy == 0)
        cairo_rectangle(FCr, std::min(runX, runX + sx * (runLength - 1)), runY, runLength, 1);
      else if (dx == 0)
        cairo_rectangle(FCr, runX, std::min(runY, runY + sy * (runLength - 1)), 1, runLength);
      else
        cairo_rectangle(FCr, runX, runY, 1, 1);
      runLength = 0;
    };
    // The end point is not painted here; the next segment starts with it, so a joint is drawn
    // once. A segment of zero length paints nothing and does not advance the pattern.
    while (x != b.X || y != b.Y) {
      if (walk.Next()) {
        // On a slanted segment every pixel flushes the one before, so its runs are never longer
        // than 1, which the last branch of flush relies on.
        if (runLength == 0 || (dx != 0 && dy != 0)) {
          flush();
          runX = x;
          runY = y;
        }
        ++runLength;
      } else {
        flush();
      }
      const int e2 = 2 * err;
      if (e2 > -dy) {
        err -= dy;
        x += sx;
      }
      if (e2 < dx) {
        err += dx;
        y += sy;
      }
    }
    // Runs end with their segment, because flush uses this segment's direction; only the dash
    // pattern carries over.
    flush();
  }
  // The rectangles of all segments were gathered in one path and are filled together.
  cairo_fill(FCr);
}

// With a one-pixel pen the pixel at To stays unpainted, so swapping the ends changes the result.
void TRasterCanvas::DoLine(TPoint From, TPoint To) {
  const TPoint points[2] = {From, To};
  PenPolyline(points, 2);
}

void TRasterCanvas::DoRectangle(const TRect& R) {
  if (IsRectEmpty(R)) return;
  const TPen& pen = *Pen();
  if (pen.Style() == psClear) {
    // Without a pen the platform fills one pixel less at the right and bottom.
    FillBrush(Rect(R.Left, R.Top, R.Right - 1, R.Bottom - 1));
    return;
  }
  const int w = pen.Width();
  TRect inside = R, path = R;
  // The brush area starts where the pen's inner edge lies. With width 3 the pen covers Left - 1 to
  // Left + 1, and the inset is (3 + 1) / 2 = 2.
  InflateRect(inside, -(w == 1 ? 1 : (w + 1) / 2), -(w == 1 ? 1 : (w + 1) / 2));
  // An inside-frame pen keeps its whole width within R.
  if (w > 1 && pen.Style() == psInsideFrame) {
    // The path moves inwards by half the pen. With width 3 it runs at Left + 1 and covers Left to
    // Left + 2, and the brush then starts at Left + 3.
    InflateRect(path, -(w / 2), -(w / 2));
    inside = R;
    InflateRect(inside, -w, -w);
  }
  // The brush goes first so that the pen's outline lies on top wherever the two meet.
  FillBrush(inside);
  // Right and Bottom are exclusive, so the outline runs through Right - 1 and Bottom - 1. The
  // fifth point closes the figure: the pixel the polyline leaves out at its end is the one it
  // began with.
  const TPoint corners[5] = {Point(path.Left, path.Top), Point(path.Right - 1, path.Top),
                             Point(path.Right - 1, path.Bottom - 1), Point(path.Left, path.Bottom - 1),
                             Point(path.Left, path.Top)};
  PenPolyline(corners, 5);
  // In a 1 x 1 rectangle all corners coincide and the polyline paints nothing, so the single pixel
  // is filled here.
  if (w == 1 && R.Width() == 1 && R.Height() == 1) FillArea(R, pen.Color());
}

void TRasterCanvas::DoText(int X, int Y, const std::string& Text, const TRect* Clip, std::uint32_t) {
  const std::string text = TPangoTextEngine::CleanText(Text);
  if (text.empty()) return;
  TPangoTextEngine& engine = FFonts->Engine();
  TPangoFace& face = engine.Face(*Font());
  // Clip narrows the canvas's own clip for this one call; the restore brings the earlier clip
  // back.
  cairo_save(FCr);
  if (Clip != nullptr) {
    cairo_rectangle(FCr, Clip->Left, Clip->Top, Clip->Width(), Clip->Height());
    cairo_clip(FCr);
  }
  if (Brush()->Style() != bsClear)
    FillBrush(Bounds(X, Y, engine.TextWidth(face, text), face.Ascent + face.Descent));
  // Fetched after TextWidth, because the layout is valid only until the engine's next call.
  PangoLayout* layout = engine.LineLayout(face, *Font(), text);
  const std::int32_t c = Resolved(Font()->Color(), clWindowText);
  cairo_set_source_rgb(FCr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
  // The baseline stays where the face puts it, whatever fallback fonts the line uses.
  const double baseline = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
  // Pango puts the top of the layout at the current point, so Y is shifted by the difference of
  // the baselines. With an Ascent of 12 and a layout baseline of 14, drawing starts at Y - 2 and
  // the baseline lands on Y + 12.
  cairo_move_to(FCr, X, Y + face.Ascent - baseline);
  pango_cairo_show_layout(FCr, layout);
  cairo_restore(FCr);
}

// Draws a one-pixel bevel and shrinks R by it, so successive calls nest from the outside in. The
// top-right and bottom-left corner pixels take the BottomRight colour.
void TRasterCanvas::DrawEdges(TRect& R, TColor TopLeft, TColor BottomRight) {
  FillArea(Rect(R.Left, R.Top, R.Right - 1, R.Top + 1), TopLeft);
  FillArea(Rect(R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1), TopLeft);
  FillArea(Rect(R.Left, R.Bottom - 1, R.Right, R.Bottom), BottomRight);
  FillArea(Rect(R.Right - 1, R.Top, R.Right, R.Bottom - 1), BottomRight);
  InflateRect(R, -1, -1);
}

void TRasterCanvas::DrawCheckBox(const TRect& R, std::uint32_t State) {
  const bool inactive = (State & DFCS_INACTIVE) != 0;
  // The third state is a three-state box with the checked flag set; its mark is drawn in the
  // shadow colour on the button face.
  const bool greyed = (State & 0x1F) == DFCS_BUTTON3STATE && (State & DFCS_CHECKED) != 0;
  TRect r = R;
  if ((State & (DFCS_FLAT | DFCS_MONO)) != 0) {
    const TColor edge = (State & DFCS_MONO) != 0 ? clWindowFrame : clBtnShadow;
    DrawEdges(r, edge, edge);
  } else {
    DrawEdges(r, clBtnShadow, clBtnHighlight);
    DrawEdges(r, cl3DDkShadow, cl3DLight);
  }
  FillArea(r, inactive || greyed || (State & DFCS_PUSHED) != 0 ? clBtnFace : clWindow);
  if ((State & DFCS_CHECKED) == 0) return;
  // The mark, one pixel per step for the usual 13-pixel box, larger for larger boxes.
  const int k = std::max(1, std::min(R.Width(), R.Height()) / 13);
  // The mark is 7k x 7k: seven columns, with tops up to 4 plus a height of 3. In a 13-pixel box k
  // is 1 and it starts 3 pixels in from the left and top.
  const int x0 = R.Left + (R.Width() - 7 * k) / 2, y0 = R.Top + (R.Height() - 7 * k) / 2;
  SetSource(inactive || greyed ? clBtnShadow : clWindowText);
  for (int i = 0; i < 7; ++i) cairo_rectangle(FCr, x0 + i * k, y0 + kTickTops[i] * k, k, 3 * k);
  cairo_fill(FCr);
}

void TRasterCanvas::DrawRadio(const TRect& R, std::uint32_t State) {
  const double side = std::min(R.Width(), R.Height());
  const double cx = R.Left + R.Width() / 2.0, cy = R.Top + R.Height() / 2.0, radius = side / 2.0;
  const bool inactive = (State & DFCS_INACTIVE) != 0;
  cairo_save(FCr);
  cairo_arc(FCr, cx, cy, radius - 0.5, 0, 2 * 3.14159265358979);
  // The path is kept, so the ring below follows the same circle as the fill.
  SetSource(inactive ? clBtnFace : clWindow);
  cairo_fill_preserve(FCr);
  // The circle lies half a pixel inside the radius, so the ring stays within the control: for 13
  // pixels it reaches from 5.5 to 6.5.
  cairo_set_line_width(FCr, 1);
  SetSource(clBtnShadow);
  cairo_stroke(FCr);
  if ((State & DFCS_CHECKED) != 0) {
    cairo_arc(FCr, cx, cy, std::max(1.5, radius / 2.6), 0, 2 * 3.14159265358979);
    SetSource(inactive ? clBtnShadow : clWindowText);
    cairo_fill(FCr);
  }
  cairo_restore(FCr);
}

void TRasterCanvas::DoFrameControl(const TRect& R, std::uint32_t Type, std::uint32_t State) {
  // Only button controls are drawn; other types leave the canvas untouched.
  if (Type != DFC_BUTTON || IsRectEmpty(R)) return;
  switch (State & 0x1F) {
    case DFCS_BUTTONCHECK:
    case DFCS_BUTTON3STATE: DrawCheckBox(R, State); break;
    case DFCS_BUTTONRADIO: DrawRadio(R, State); break;
    case DFCS_BUTTONPUSH: {
      TRect r = R;
      // Pushed swaps the dark and light sides so the button looks sunken, and it wins over flat. A
      // flat button that is not pushed gets no edges, and the face fills all of R.
      if ((State & DFCS_PUSHED) != 0) {
        DrawEdges(r, cl3DDkShadow, clBtnHighlight);
        DrawEdges(r, clBtnShadow, clBtnFace);
      } else if ((State & DFCS_FLAT) == 0) {
        DrawEdges(r, clBtnHighlight, cl3DDkShadow);
        DrawEdges(r, clBtnFace, clBtnShadow);
      }
      FillArea(r, clBtnFace);
      break;
    }
    default: break;
  }
}

void TRasterCanvas::DoDraw(const TRect& R, const TBitmap& Bitmap) {
  cairo_surface_t* image = SurfaceOf(Bitmap);
  cairo_save(FCr);
  cairo_rectangle(FCr, R.Left, R.Top, R.Width(), R.Height());
  cairo_clip(FCr);
  cairo_translate(FCr, R.Left, R.Top);
  // Applied after the translation, so the bitmap's origin stays at R's top left and its size
  // stretches to R: 16 pixels drawn into 32 give a factor of 2.
  cairo_scale(FCr, static_cast<double>(R.Width()) / Bitmap.Width(), static_cast<double>(R.Height()) / Bitmap.Height());
  cairo_set_source_surface(FCr, image, 0, 0);
  // The filter belongs to the source pattern, so it can only be set once the surface is the
  // source. Nearest sampling keeps stretched pixels from mixing with transparent neighbours.
  cairo_pattern_set_filter(cairo_get_source(FCr), CAIRO_FILTER_NEAREST);
  cairo_paint(FCr);
  cairo_restore(FCr);
  cairo_surface_destroy(image);
}

void TRasterCanvas::DoSetClip(const TRect* Clip) {
  // cairo_clip can only narrow the current clip, so the old one is dropped first; otherwise a new
  // clip would be cut down by the last. Null leaves the whole surface open.
  cairo_reset_clip(FCr);
  if (Clip == nullptr) return;
  // Cairo accepts negative sizes and extends the rectangle the other way, so they are raised to 0,
  // which gives an empty clip that hides all drawing.
  cairo_rectangle(FCr, Clip->Left, Clip->Top, std::max(0, Clip->Width()), std::max(0, Clip->Height()));
  cairo_clip(FCr);
}
