// Bases of the self-drawn controls: TGraphicControl (no window; painted on
// its parent's surface, mouse messages come through the parent) and
// TCustomControl (with a window). Both offer Canvas and a virtual Paint.
// While a control paints, Canvas is the surface it paints on, with (0, 0) at
// the control's top-left, and its font starts as the control's; at other
// times it is the control's own canvas, which measures text (in whatever
// font the control gives it, as `Canvas()->SetFont(Font())`) and draws nowhere.
//
// TControlCanvas is that canvas: it forwards drawing to a target canvas
// shifted by an origin, through the target's public calls (so a recording
// target records the shifted shapes, under the names of the calls that
// carry them), or drops it when there is no target. Its clip reaches the
// target too, inside the clip the target has already (the control's bounds).
#pragma once
#include <memory>

#include "platform/forms/WinControl.h"
#include "platform/graphics/Canvas.h"

class TControlCanvas : public TCanvas {
  KV_CLASS(TControlCanvas, TCanvas)

 public:
  TControlCanvas() = default;

  // Where drawing goes: Target (null: nowhere), this canvas's (0, 0) at
  // Origin of the target. The old target gets its own clip back; this
  // canvas starts without a clip of its own.
  void SetTarget(TCanvas* Target, TPoint Origin = {});
  TCanvas* Target() const { return FTarget; }
  TPoint Origin() const { return FOrigin; }

 protected:
  void DoFillRect(const TRect& R) override;
  void DoFrameRect(const TRect& R) override;
  void DoRectangle(const TRect& R) override;
  void DoLine(TPoint From, TPoint To) override;
  void DoText(int X, int Y, const std::string& Text, const TRect* Clip, std::uint32_t Format) override;
  void DoFrameControl(const TRect& R, std::uint32_t Type, std::uint32_t State) override;
  void DoDraw(const TRect& R, const TBitmap& Bitmap) override;
  void DoSetClip(const TRect* Clip) override;

 private:
  TRect Shift(const TRect& R) const;
  void SyncTools();

  TCanvas* FTarget = nullptr;
  TPoint FOrigin;
  bool FClipPassed = false;  // the target holds a clip of ours on top of its own
};

class TGraphicControl : public TControl {
  KV_CLASS(TGraphicControl, TControl)

 public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;

  // The surface being painted on while Paint runs, else the control's own canvas (never null).
  TCanvas* Canvas() const;

 protected:
  // Draws the control on Canvas in client coordinates; the base draws nothing.
  virtual void Paint();
  // Copies the font into the surface, then runs Paint on it.
  void PaintWindow(TCanvas* Surface) override;

 private:
  std::unique_ptr<TControlCanvas> FCanvas;
  TCanvas* FPaintCanvas = nullptr;
};

class TCustomControl : public TWinControl {
  KV_CLASS(TCustomControl, TWinControl)

 public:
  explicit TCustomControl(TComponent* AOwner);
  ~TCustomControl() override;

  // The surface being painted on while Paint runs, else the control's own canvas (never null).
  TCanvas* Canvas() const;

 protected:
  // Draws the control on Canvas in client coordinates; the base draws nothing.
  virtual void Paint();
  // Copies the font into the surface, then runs Paint on it.
  void PaintWindow(TCanvas* Surface) override;

 private:
  std::unique_ptr<TControlCanvas> FCanvas;
  TCanvas* FPaintCanvas = nullptr;
};
