// The device-independent part of TCanvas: state, the platform's drawing calls
// and their reduction to the backend's primitives (see Canvas.h).
#include "platform/graphics/Canvas.h"

#include "platform/base/ScopeGuard.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/FontMetrics.h"


// Turns drawing calls given in caller coordinates into backend primitives in surface coordinates,
// adding the origin on the way. The pen position stays in caller coordinates, while the clip is
// stored already moved, so a later change of origin does not shift it. FCall holds the name of the
// outermost call while it runs, so primitives reached through nested calls report that name. Clip
// changes reach the backend through ClipChanged.
KV_IMPLEMENT_CLASS(TCanvas) {
  b.Prop("Brush", &TCanvas::Brush, &TCanvas::SetBrush);
  b.Prop("Font", &TCanvas::Font, &TCanvas::SetFont);
  b.Prop("Pen", &TCanvas::Pen, &TCanvas::SetPen);
}

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()), FBrush(std::make_unique<TBrush>()), FPen(std::make_unique<TPen>()) {}

TCanvas::~TCanvas() = default;

// The canvas copies into the object it owns instead of replacing it, so pointers obtained from
// Font() stay valid.
void TCanvas::SetFont(TFont* Value) {
  if (Value != nullptr && Value != FFont.get()) FFont->Assign(Value);
}

void TCanvas::SetBrush(TBrush* Value) {
  if (Value != nullptr && Value != FBrush.get()) FBrush->Assign(Value);
}

void TCanvas::SetPen(TPen* Value) {
  if (Value != nullptr && Value != FPen.get()) FPen->Assign(Value);
}

void TCanvas::FillRect(const TRect& R) {
  if (FBrush->Style() == bsClear || IsRectEmpty(R)) return;
  TValueRestorer<const char*> call(FCall, CallName("FillRect"));
  DoFillRect(Moved(R));
}

void TCanvas::FrameRect(const TRect& R) {
  if (IsRectEmpty(R)) return;
  TValueRestorer<const char*> call(FCall, CallName("FrameRect"));
  DoFrameRect(Moved(R));
}

void TCanvas::Rectangle(const TRect& R) {
  TValueRestorer<const char*> call(FCall, CallName("Rectangle"));
  DoRectangle(Moved(R));
}

void TCanvas::LineTo(int X, int Y) {
  TValueRestorer<const char*> call(FCall, CallName("LineTo"));
  const TPoint to = Point(X, Y);
  // With origin (10, 5) and the pen at (0, 0), LineTo(4, 0) draws from (10, 5) to (14, 5) and
  // leaves the pen at (4, 0). A clear pen still moves.
  if (FPen->Style() != psClear) DoLine(Moved(FPenPos), Moved(to));
  FPenPos = to;
}

void TCanvas::TextOut(int X, int Y, const std::string& Text) {
  TValueRestorer<const char*> call(FCall, CallName("TextOut"));
  DoText(X + FOrigin.X, Y + FOrigin.Y, Text, nullptr, 0);
  FPenPos = Point(X + TextWidth(Text), Y);
}

void TCanvas::TextRect(const TRect& R, int X, int Y, const std::string& Text) {
  TValueRestorer<const char*> call(FCall, CallName("TextRect"));
  const TRect r = Moved(R);
  if (FBrush->Style() != bsClear && !IsRectEmpty(R)) DoFillRect(r);
  DoText(X + FOrigin.X, Y + FOrigin.Y, Text, &r, 0);
}

int TCanvas::DrawText(const std::string& Text, TRect& R, std::uint32_t Format) {
  TValueRestorer<const char*> call(FCall, CallName("DrawText"));
  // The layout is worked out in caller coordinates; the origin is added per line below, so the
  // extent handed back in R needs no correction.
  const TTextLayout layout = LayoutText(FontMetrics(), *FFont, Text, R, Format);
  if ((Format & DT_CALCRECT) != 0) {
    R = layout.Extent;
    return layout.Result;
  }
  const TRect clip = Moved(R);
  for (const TTextLine& line : layout.Lines)
    DoText(line.X + FOrigin.X, line.Y + FOrigin.Y, line.Text, (Format & DT_NOCLIP) != 0 ? nullptr : &clip,
           Format);
  return layout.Result;
}

TRect TCanvas::Moved(const TRect& R) const {
  TRect r = R;
  OffsetRect(r, FOrigin.X, FOrigin.Y);
  return r;
}

int TCanvas::TextWidth(const std::string& Text) const { return FontMetrics().TextWidth(*FFont, Text); }

int TCanvas::TextHeight(const std::string&) const { return FontMetrics().LineHeight(*FFont); }

TSize TCanvas::TextExtent(const std::string& Text) const { return TSize{TextWidth(Text), TextHeight(Text)}; }

bool TCanvas::DrawFrameControl(const TRect& R, std::uint32_t Type, std::uint32_t State) {
  TValueRestorer<const char*> call(FCall, CallName("DrawFrameControl"));
  DoFrameControl(Moved(R), Type, State);
  return true;
}

void TCanvas::Draw(int X, int Y, const TBitmap* Bitmap) {
  if (Bitmap == nullptr || Bitmap->Empty()) return;
  TValueRestorer<const char*> call(FCall, CallName("Draw"));
  // Uses the same primitive as StretchDraw, with a target exactly the bitmap's size.
  DoDraw(Moved(Bounds(X, Y, Bitmap->Width(), Bitmap->Height())), *Bitmap);
}

void TCanvas::StretchDraw(const TRect& R, const TBitmap* Bitmap) {
  if (Bitmap == nullptr || Bitmap->Empty() || IsRectEmpty(R)) return;
  TValueRestorer<const char*> call(FCall, CallName("StretchDraw"));
  DoDraw(Moved(R), *Bitmap);
}

void TCanvas::IntersectClipRect(const TRect& R) {
  const TRect r = Moved(R);
  if (FHasClip) {
    TRect both;
    // Without overlap the clip becomes an empty rectangle but FHasClip stays true: everything is
    // cut, which differs from having no clip.
    if (!::IntersectRect(both, FClip, r)) both = TRect{};
    FClip = both;
  } else {
    FClip = r;
    FHasClip = true;
  }
  ClipChanged();
}

// The flag is saved with the rectangle so that RestoreClip can also return to having no clip.
void TCanvas::SaveClip() { FSavedClips.push_back(TSavedClip{FHasClip, FClip}); }

void TCanvas::RestoreClip() {
  if (FSavedClips.empty()) return;
  const TSavedClip saved = FSavedClips.back();
  FSavedClips.pop_back();
  // The entry is popped before this test, so saves and restores stay paired even when the backend
  // need not be told.
  if (saved.HasClip == FHasClip && (!FHasClip || saved.Clip == FClip)) return;
  FHasClip = saved.HasClip;
  FClip = saved.Clip;
  ClipChanged();
}

TRect TCanvas::ClipRect() const {
  if (FHasClip) return FClip;
  // Half the span is 536870912, so the width, right minus left, still fits an int.
  constexpr int far = 1 << 29;
  return ::Rect(-far, -far, far, far);
}

void TCanvas::ResetClip() {
  // Saved clips go even when no clip is set now; a later RestoreClip then finds nothing to bring
  // back.
  FSavedClips.clear();
  if (!FHasClip) return;
  FHasClip = false;
  FClip = TRect{};
  ClipChanged();
}

// The backend receives a pointer to the live member, whose content later clip calls overwrite.
void TCanvas::ClipChanged() { DoSetClip(FHasClip ? &FClip : nullptr); }
