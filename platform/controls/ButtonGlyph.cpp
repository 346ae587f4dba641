// The glyph part of the glyph buttons: properties and painting.
#include "platform/controls/ButtonGlyph.h"

#include <algorithm>

#include "platform/controls/ControlsInternal.h"
#include "platform/controls/Looks.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/TextLayout.h"

namespace {

// Which picture of the strip a state shows.
int glyphIndexFor(bool Enabled, bool Pushed, bool Down, int NumGlyphs) {
  // The order of the tests is the priority: disabled, then down, then pushed. A state without a
  // picture falls through, so with 3 pictures a button that is down shows picture 2 while pushed
  // and picture 0 otherwise.
  if (!Enabled && NumGlyphs > 1) return 1;
  if (Down && NumGlyphs > 3) return 3;
  if (Pushed && NumGlyphs > 2) return 2;
  return 0;
}

}  // namespace

TButtonGlyph::TButtonGlyph() : FGlyph(std::make_unique<TBitmap>()) {
  // Changes made directly to the bitmap that Glyph returns also reach GlyphChanged this way. The
  // handler is bound to this object's address.
  FGlyph->SetOnChange(TNotifyEvent::Bind<&TButtonGlyph::StripChanged>(this));
}

TButtonGlyph::~TButtonGlyph() = default;

void TButtonGlyph::StripChanged(TObject*) { GlyphChanged(); }

void TButtonGlyph::SetGlyph(TBitmap* Value) {
  // Copies into the existing bitmap, so the OnChange handler and pointers from Glyph stay valid;
  // the repaint relies on that handler.
  if (Value != nullptr && Value != FGlyph.get()) FGlyph->Assign(Value);
}

void TButtonGlyph::SetNumGlyphs(int Value) {
  // Clamped before the comparison, so setting 9 on a strip of 4 changes nothing and causes no
  // repaint.
  Value = std::clamp(Value, 1, 4);
  if (FNumGlyphs == Value) return;
  FNumGlyphs = Value;
  GlyphChanged();
}

void TButtonGlyph::SetLayout(TButtonLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  GlyphChanged();
}

void TButtonGlyph::SetMargin(int Value) {
  // Any negative margin becomes -1, the centred layout.
  Value = std::max(Value, -1);
  if (FMargin == Value) return;
  FMargin = Value;
  GlyphChanged();
}

void TButtonGlyph::SetSpacing(int Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  GlyphChanged();
}

void TButtonGlyph::PaintGlyph(TCanvas* Surface, const TRect& R, const std::string& Caption, bool Enabled,
                              bool Pushed, bool Down) const {
  int gw = 0, gh = 0;
  kv_controls::GlyphSize(FGlyph.get(), FNumGlyphs, gw, gh);
  TSize text{0, 0};
  if (!Caption.empty()) {
    TRect extent = Rect(0, 0, 0, 0);
    // DT_CALCRECT only measures: it writes the text's size into extent and draws nothing. An empty
    // caption keeps the size 0 by 0.
    Surface->DrawText(Caption, extent, DT_SINGLELINE | DT_CALCRECT);
    text = TSize{extent.Width(), extent.Height()};
  }
  TPoint glyphPos;
  TRect textRect;
  // Fills in glyphPos and textRect from the two sizes measured above, so it must run before either
  // part is drawn.
  TLooks::LayoutGlyph(R, TSize{gw, gh}, text, FLayout, FMargin, FSpacing, glyphPos, textRect);
  kv_controls::DrawGlyph(Surface, FGlyph.get(), FNumGlyphs, glyphIndexFor(Enabled, Pushed, Down, FNumGlyphs),
                         glyphPos.X, glyphPos.Y);
  if (Caption.empty()) return;
  const unsigned flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  Surface->Brush()->SetStyle(bsClear);
  if (Enabled)
    Surface->DrawText(Caption, textRect, flags);
  else
    TLooks::DrawDisabledText(Surface, Caption, textRect, flags);
  Surface->Brush()->SetStyle(bsSolid);
}
