// TBitBtn and TSpeedButton: buttons with a glyph beside the caption.
//
// The glyph is a strip of NumGlyphs equal pictures side by side — up,
// disabled, clicked, down — of which the button draws the one for its state
// (the first when the strip has no picture for it), transparent in the
// strip's bottom-left colour. Layout, Margin and Spacing place glyph and
// caption (see TLooks::LayoutGlyph).
//
// TBitBtn is a TButton; its Kind presets caption, modal result and
// Default/Cancel (bkClose closes the form instead). TSpeedButton has no
// window and takes no focus; with a GroupIndex it stays down, and the
// buttons of one parent sharing the index release each other.
#pragma once
#include <memory>

#include "platform/controls/Button.h"
#include "platform/controls/StdTypes.h"
#include "platform/forms/CustomControl.h"

class TBitmap;

class TBitBtn : public TButton {
  KV_CLASS(TBitBtn, TButton)

 public:
  explicit TBitBtn(TComponent* AOwner);
  ~TBitBtn() override;

  // bkCustom leaves everything as set; another kind sets Default, Cancel,
  // ModalResult and (unless a description already gave one) the caption.
  TBitBtnKind Kind() const { return FKind; }
  void SetKind(TBitBtnKind Value);
  // The glyph strip (never null); assigning copies the picture.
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

  // bkClose closes the form; other kinds click as a TButton does.
  void Click() override;

 protected:
  void PaintContent(TCanvas* Surface, const TRect& R) override;

 private:
  void GlyphChanged(TObject* Sender);

  TBitBtnKind FKind = bkCustom;
  std::unique_ptr<TBitmap> FGlyph;
  int FNumGlyphs = 1;
  TButtonLayout FLayout = blGlyphLeft;
  int FMargin = -1;
  int FSpacing = 4;
};

class TSpeedButton : public TGraphicControl {
  KV_CLASS(TSpeedButton, TGraphicControl)

 public:
  explicit TSpeedButton(TComponent* AOwner);
  ~TSpeedButton() override;

  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value);
  int NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int Value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  int Margin() const { return FMargin; }
  void SetMargin(int Value);
  int Spacing() const { return FSpacing; }
  void SetSpacing(int Value);
  // Flat buttons draw no frame while up.
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  // 0: a plain button. Otherwise the button stays down after a click and
  // releases the other buttons of its parent with the same index.
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  // Whether a grouped button is down (never for GroupIndex 0). Setting it on
  // releases the others of the group; setting it off is refused unless AllowAllUp.
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  // Whether a grouped button may be released by a second click.
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }

  // A grouped button changes Down first; then OnClick or the action.
  void Click() override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  void GlyphChanged(TObject* Sender);
  void ReleaseGroup();

  std::unique_ptr<TBitmap> FGlyph;
  int FNumGlyphs = 1;
  TButtonLayout FLayout = blGlyphLeft;
  int FMargin = -1;
  int FSpacing = 4;
  bool FFlat = false;
  int FGroupIndex = 0;
  bool FDown = false;
  bool FAllowAllUp = false;
  bool FPushed = false;  // the mouse is held down on it
};
