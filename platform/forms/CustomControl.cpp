// TControlCanvas (drawing forwarded to a target, shifted) and the
// self-drawn control bases.
#include "platform/forms/CustomControl.h"

#include "platform/base/ScopeGuard.h"
#include "platform/graphics/Bitmap.h"

// Gives self-drawn controls a canvas to draw on. TControlCanvas keeps its own tools and clip and
// forwards each drawing call to a target canvas, shifted by an origin; without a target the calls
// do nothing. While a control is being painted, PaintWindow makes Canvas answer the surface it was
// given and then runs Paint; at other times Canvas answers the control's own TControlCanvas.
KV_IMPLEMENT_CLASS(TControlCanvas) {}

void TControlCanvas::SetTarget(TCanvas* Target, TPoint Origin) {
  // The old target gets its clip back while FTarget still points to it; clearing the flag next
  // prevents a second restore.
  if (FTarget != nullptr && FClipPassed) FTarget->RestoreClip();
  FClipPassed = false;
  ResetClip();
  FTarget = Target;
  FOrigin = Origin;
}

// At most one saved clip is outstanding on the target. The previous one is restored first, so a
// new clip replaces it instead of narrowing it further; null only restores.
void TControlCanvas::DoSetClip(const TRect* Clip) {
  if (FTarget == nullptr) return;
  if (FClipPassed) FTarget->RestoreClip();
  FClipPassed = Clip != nullptr;
  if (Clip == nullptr) return;
  FTarget->SaveClip();
  FTarget->IntersectClipRect(Shift(*Clip));
}

// With origin (10, 20), a rectangle from (0, 0) to (50, 30) becomes (10, 20) to (60, 50).
TRect TControlCanvas::Shift(const TRect& R) const {
  TRect r = R;
  OffsetRect(r, FOrigin.X, FOrigin.Y);
  return r;
}

// Runs before each drawing call, since the tools may have changed on either canvas. Callers have
// already checked FTarget for null.
void TControlCanvas::SyncTools() {
  FTarget->SetFont(Font());
  FTarget->SetBrush(Brush());
  FTarget->SetPen(Pen());
}

void TControlCanvas::DoFillRect(const TRect& R) {
  if (FTarget == nullptr) return;
  SyncTools();
  FTarget->FillRect(Shift(R));
}

void TControlCanvas::DoFrameRect(const TRect& R) {
  if (FTarget == nullptr) return;
  SyncTools();
  FTarget->FrameRect(Shift(R));
}

void TControlCanvas::DoRectangle(const TRect& R) {
  if (FTarget == nullptr) return;
  SyncTools();
  FTarget->Rectangle(Shift(R));
}

void TControlCanvas::DoLine(TPoint From, TPoint To) {
  if (FTarget == nullptr) return;
  SyncTools();
  FTarget->MoveTo(From.X + FOrigin.X, From.Y + FOrigin.Y);
  FTarget->LineTo(To.X + FOrigin.X, To.Y + FOrigin.Y);
}

void TControlCanvas::DoText(int X, int Y, const std::string& Text, const TRect* Clip, std::uint32_t) {
  if (FTarget == nullptr) return;
  SyncTools();
  if (Clip == nullptr) {
    FTarget->TextOut(X + FOrigin.X, Y + FOrigin.Y, Text);
    return;
  }
  // The text only: the background was filled by the call this line came from.
  FTarget->Brush()->SetStyle(bsClear);
  FTarget->TextRect(Shift(*Clip), X + FOrigin.X, Y + FOrigin.Y, Text);
  // Gives the target this canvas's brush style again, so the clear style does not outlast the
  // text.
  FTarget->Brush()->SetStyle(Brush()->Style());
}

void TControlCanvas::DoFrameControl(const TRect& R, std::uint32_t Type, std::uint32_t State) {
  if (FTarget == nullptr) return;
  SyncTools();
  FTarget->DrawFrameControl(Shift(R), Type, State);
}

void TControlCanvas::DoDraw(const TRect& R, const TBitmap& Bitmap) {
  if (FTarget == nullptr) return;
  SyncTools();
  // A 16 by 16 bitmap is drawn unscaled into a 16 by 16 rectangle, but stretched into a 32 by 16
  // one.
  if (R.Width() == Bitmap.Width() && R.Height() == Bitmap.Height())
    FTarget->Draw(R.Left + FOrigin.X, R.Top + FOrigin.Y, &Bitmap);
  else
    FTarget->StretchDraw(Shift(R), &Bitmap);
}

namespace {

// Runs a control's Paint on Surface in the control's font, with the control's
// Canvas answering Surface meanwhile (Slot).
template <class F>
void paintOn(TCanvas*& Slot, TCanvas* Surface, TFont* Font, F Paint) {
  if (Surface == nullptr) return;
  Surface->SetFont(Font);
  // Slot gets its earlier value back when the scope ends; the font set on Surface stays.
  TValueRestorer<TCanvas*> canvas(Slot, Surface);
  Paint();
}

}  // namespace

// --- TGraphicControl ------------------------------------------------------------------

KV_IMPLEMENT_CLASS(TGraphicControl) {}

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {}

// Called here, while the object is still a TGraphicControl and FCanvas exists; in the base
// destructor both would be gone.
TGraphicControl::~TGraphicControl() { Destroying(); }

TCanvas* TGraphicControl::Canvas() const {
  return FPaintCanvas != nullptr ? FPaintCanvas : FCanvas.get();
}

void TGraphicControl::Paint() {}

void TGraphicControl::PaintWindow(TCanvas* Surface) { paintOn(FPaintCanvas, Surface, Font(), [this] { Paint(); }); }

// --- TCustomControl ------------------------------------------------------------------------

KV_IMPLEMENT_CLASS(TCustomControl) {}

TCustomControl::TCustomControl(TComponent* AOwner)
    : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {}

TCustomControl::~TCustomControl() { Destroying(); }

TCanvas* TCustomControl::Canvas() const {
  return FPaintCanvas != nullptr ? FPaintCanvas : FCanvas.get();
}

void TCustomControl::Paint() {}

void TCustomControl::PaintWindow(TCanvas* Surface) { paintOn(FPaintCanvas, Surface, Font(), [this] { Paint(); }); }
