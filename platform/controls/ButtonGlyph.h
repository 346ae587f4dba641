// TButtonGlyph: the glyph part that TBitBtn and TSpeedButton share — the
// glyph strip, how many pictures it holds, and where glyph and caption go
// (Layout, Margin, Spacing) — with the painting of both inside a button face.
//
// The strip holds NumGlyphs equal pictures side by side — up, disabled,
// clicked, down — of which the button draws the one for its state (the first
// when the strip has no picture for it), transparent in the strip's
// bottom-left colour. The buttons inherit it beside their control base and
// repaint when it tells them (GlyphChanged).
#pragma once
#include <memory>
#include <string>

#include "platform/base/Geometry.h"
#include "platform/controls/StdTypes.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Rtti.h"

class TCanvas;

class TButtonGlyph {
 public:
  // The glyph strip (never null); assigning copies the picture (null is ignored).
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value);
  // Pictures in the strip, 1 … 4 (other values are clamped).
  int NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int Value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  // Pixels from the edge to the glyph; -1 (default) centres glyph and caption together.
  int Margin() const { return FMargin; }
  void SetMargin(int Value);
  // Pixels between glyph and caption (default 4).
  int Spacing() const { return FSpacing; }
  void SetSpacing(int Value);

  // Publishes Glyph, Layout, Margin, NumGlyphs and Spacing for the button class C.
  template <class C>
  static void Publish(TClassBuilder<C>& b) {
    b.Prop("Glyph", &TButtonGlyph::Glyph, &TButtonGlyph::SetGlyph);
    b.Prop("Layout", &TButtonGlyph::Layout, &TButtonGlyph::SetLayout);
    b.Prop("Margin", &TButtonGlyph::Margin, &TButtonGlyph::SetMargin);
    b.Prop("NumGlyphs", &TButtonGlyph::NumGlyphs, &TButtonGlyph::SetNumGlyphs);
    b.Prop("Spacing", &TButtonGlyph::Spacing, &TButtonGlyph::SetSpacing);
  }

 protected:
  TButtonGlyph();
  ~TButtonGlyph();
  TButtonGlyph(const TButtonGlyph&) = delete;
  TButtonGlyph& operator=(const TButtonGlyph&) = delete;

  // A property or the strip's picture changed: the button repaints.
  virtual void GlyphChanged() = 0;
  // Glyph and Caption inside the face R, the picture the state (Enabled,
  // Pushed by the mouse, Down) calls for; a disabled caption is embossed.
  void PaintGlyph(TCanvas* Surface, const TRect& R, const std::string& Caption, bool Enabled, bool Pushed,
                  bool Down) const;

 private:
  void StripChanged(TObject* Sender);

  std::unique_ptr<TBitmap> FGlyph;
  int FNumGlyphs = 1;
  TButtonLayout FLayout = blGlyphLeft;
  int FMargin = -1;
  int FSpacing = 4;
};
