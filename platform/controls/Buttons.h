// TBitBtn and TSpeedButton: buttons with a glyph beside the caption; the
// glyph strip and its placement are their shared TButtonGlyph part.
//
// TBitBtn is a TButton; its Kind presets caption, modal result and
// Default/Cancel (bkClose closes the form instead). TSpeedButton has no
// window and takes no focus; with a GroupIndex it stays down, and the
// buttons of one parent sharing the index release each other.
#pragma once
#include "platform/controls/Button.h"
#include "platform/controls/ButtonGlyph.h"
#include "platform/controls/StdTypes.h"
#include "platform/forms/CustomControl.h"

class TBitBtn : public TButton, public TButtonGlyph {
  KV_CLASS(TBitBtn, TButton)

 public:
  explicit TBitBtn(TComponent* AOwner);
  ~TBitBtn() override;

  // bkCustom leaves everything as set; another kind sets Default, Cancel,
  // ModalResult and (unless a description already gave one) the caption.
  TBitBtnKind Kind() const { return FKind; }
  void SetKind(TBitBtnKind Value);

  // bkClose closes the form; other kinds click as a TButton does.
  void Click() override;

 protected:
  void PaintContent(TCanvas* Surface, const TRect& R) override;
  void GlyphChanged() override { Invalidate(); }

 private:
  TBitBtnKind FKind = bkCustom;
};

class TSpeedButton : public TGraphicControl, public TButtonGlyph {
  KV_CLASS(TSpeedButton, TGraphicControl)

 public:
  explicit TSpeedButton(TComponent* AOwner);
  ~TSpeedButton() override;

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
  void GlyphChanged() override { Invalidate(); }

 private:
  void ReleaseGroup();

  bool FFlat = false;
  int FGroupIndex = 0;
  bool FDown = false;
  bool FAllowAllUp = false;
  bool FPushed = false;  // the mouse is held down on it
};
