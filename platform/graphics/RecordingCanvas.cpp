// The recording canvas of the headless backend (see RecordingCanvas.h).
#include "platform/graphics/RecordingCanvas.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/FontMetrics.h"

// Turns each drawing primitive into an entry of a growing list instead of painting. Every
// primitive goes through one helper that copies the current tools and clip into the entry, after
// which the primitive fills in its own details. Queries then search that list, forwards for the
// order of drawing and backwards for what ended up on top.
KV_IMPLEMENT_CLASS(TRecordingCanvas) {}

// Tool settings are copied by value, so later changes to the brush, pen or font leave earlier
// entries alone. The returned reference is good only until the next entry is added, since the
// vector may reallocate; callers complete the entry at once.
TDrawCall& TRecordingCanvas::Add(TDrawKind Kind, const TRect& R) {
  TDrawCall c;
  c.Kind = Kind;
  c.Call = CurrentCall();
  c.Rect = R;
  c.BrushColor = Brush()->Color();
  c.BrushStyle = Brush()->Style();
  c.PenColor = Pen()->Color();
  c.PenWidth = Pen()->Width();
  c.PenStyle = Pen()->Style();
  c.Font = TFontSnapshot{Font()->Name(), Font()->Height(), Font()->Style(), Font()->Color(), Font()->Charset()};
  c.HasClip = FHasClip;
  c.ClipRect = FClip;
  FCalls.push_back(std::move(c));
  return FCalls.back();
}

void TRecordingCanvas::DoSetClip(const TRect* Clip) {
  FHasClip = Clip != nullptr;
  FClip = Clip != nullptr ? *Clip : TRect{};
}

TRect TDrawCall::Visible() const {
  if (!HasClip) return Rect;
  TRect r;
  if (!IntersectRect(r, Rect, ClipRect)) return TRect{};
  return r;
}

void TRecordingCanvas::DoFillRect(const TRect& R) { Add(dkFillRect, R); }

void TRecordingCanvas::DoFrameRect(const TRect& R) { Add(dkFrameRect, R); }

void TRecordingCanvas::DoRectangle(const TRect& R) { Add(dkRectangle, R); }

void TRecordingCanvas::DoLine(TPoint From, TPoint To) {
  // The end points are stored as given, so a line drawn leftwards has Right smaller than Left.
  TDrawCall& c = Add(dkLine, Rect(From.X, From.Y, To.X, To.Y));
  c.Pos = From;
}

void TRecordingCanvas::DoText(int X, int Y, const std::string& Text, const TRect* Clip, std::uint32_t Format) {
  // Measured with the metrics installed at this moment; installing another source later does not
  // alter the recorded width.
  const int width = FontMetrics().TextWidth(*Font(), Text);
  const int height = FontMetrics().LineHeight(*Font());
  TDrawCall& c = Add(dkText, Clip != nullptr ? *Clip : Bounds(X, Y, width, height));
  c.Pos = Point(X, Y);
  c.Text = Text;
  c.TextWidth = width;
  c.Clipped = Clip != nullptr;
  c.Format = Format;
}

void TRecordingCanvas::DoFrameControl(const TRect& R, std::uint32_t Type, std::uint32_t State) {
  TDrawCall& c = Add(dkFrameControl, R);
  c.Format = Type;
  c.State = State;
}

void TRecordingCanvas::DoDraw(const TRect& R, const TBitmap& Bitmap) {
  TDrawCall& c = Add(dkDraw, R);
  c.BitmapWidth = Bitmap.Width();
  c.BitmapHeight = Bitmap.Height();
}

// The pointers refer into FCalls, so further drawing or Clear can leave them dangling. FindText
// and Last have the same limit.
std::vector<const TDrawCall*> TRecordingCanvas::OfKind(TDrawKind Kind) const {
  std::vector<const TDrawCall*> r;
  for (const TDrawCall& c : FCalls)
    if (c.Kind == Kind) r.push_back(&c);
  return r;
}

std::vector<std::string> TRecordingCanvas::Texts() const {
  std::vector<std::string> r;
  for (const TDrawCall& c : FCalls)
    if (c.Kind == dkText) r.push_back(c.Text);
  return r;
}

const TDrawCall* TRecordingCanvas::FindText(std::string_view Text) const {
  for (const TDrawCall& c : FCalls)
    if (c.Kind == dkText && c.Text == Text) return &c;
  return nullptr;
}

const TDrawCall* TRecordingCanvas::Last(TDrawKind Kind) const {
  for (auto it = FCalls.rbegin(); it != FCalls.rend(); ++it)
    if (it->Kind == Kind) return &*it;
  return nullptr;
}

TColor TRecordingCanvas::FillColorAt(TPoint P, TColor Default) const {
  // Searches from the newest entry, so with a red fill drawn over a white one, a point inside both
  // answers red. Text, lines, frames and bitmaps are passed over, as is a rectangle with a bsClear
  // brush, because its inside stays unpainted.
  for (auto it = FCalls.rbegin(); it != FCalls.rend(); ++it) {
    const bool fills = it->Kind == dkFillRect || (it->Kind == dkRectangle && it->BrushStyle != bsClear);
    if (fills && PtInRect(it->Visible(), P)) return it->BrushColor;
  }
  return Default;
}
