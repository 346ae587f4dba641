// TCanvas: the abstract drawing surface controls paint on. It owns a font, a
// brush and a pen, keeps the pen position, and turns the platform's drawing
// calls (FillRect, TextRect, DrawText with its flags, check-box frames, …)
// into a few primitives that a backend implements: the headless backend
// records them (TRecordingCanvas), a desktop backend rasterises them.
// Text layout uses the installed font metrics (FontMetrics.h).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/base/ScopeGuard.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/graphics/TextLayout.h"

// DrawFrameControl types and states.
constexpr std::uint32_t DFC_CAPTION = 1;
constexpr std::uint32_t DFC_MENU = 2;
constexpr std::uint32_t DFC_SCROLL = 3;
constexpr std::uint32_t DFC_BUTTON = 4;
constexpr std::uint32_t DFCS_BUTTONCHECK = 0x0000;
constexpr std::uint32_t DFCS_BUTTONRADIO = 0x0004;
constexpr std::uint32_t DFCS_BUTTON3STATE = 0x0008;
constexpr std::uint32_t DFCS_BUTTONPUSH = 0x0010;
constexpr std::uint32_t DFCS_INACTIVE = 0x0100;
constexpr std::uint32_t DFCS_PUSHED = 0x0200;
constexpr std::uint32_t DFCS_CHECKED = 0x0400;
constexpr std::uint32_t DFCS_TRANSPARENT = 0x0800;
constexpr std::uint32_t DFCS_HOT = 0x1000;
constexpr std::uint32_t DFCS_FLAT = 0x4000;
constexpr std::uint32_t DFCS_MONO = 0x8000;

class TBitmap;

class TCanvas : public TPersistent {
  KV_CLASS(TCanvas, TPersistent)

 public:
  TCanvas();
  ~TCanvas() override;

  TFont* Font() const { return FFont.get(); }
  // Copies the given font into the canvas's own (null is ignored); likewise brush and pen.
  void SetFont(TFont* Value);
  TBrush* Brush() const { return FBrush.get(); }
  void SetBrush(TBrush* Value);
  TPen* Pen() const { return FPen.get(); }
  void SetPen(TPen* Value);
  TPoint PenPos() const { return FPenPos; }
  void SetPenPos(TPoint Value) { FPenPos = Value; }
  // Where the caller's (0, 0) lies on the surface: every drawing call is
  // shifted by it before it reaches the primitives, so a parent can paint a
  // child at the child's position on one canvas. Starts at (0, 0).
  TPoint Origin() const { return FOrigin; }
  void SetOrigin(TPoint Value) { FOrigin = Value; }

  // Clipping: nothing is drawn outside the clip rectangle. A new canvas has
  // none. IntersectClipRect narrows the clip to R (caller coordinates, moved
  // by the origin); SaveClip pushes the current clip and RestoreClip pops it
  // (a RestoreClip with nothing saved does nothing). A control that paints
  // past its bounds is cut by the clip its parent set.
  void IntersectClipRect(const TRect& R);
  void SaveClip();
  void RestoreClip();
  // Whether a clip is set, and the clip in surface coordinates (the whole
  // plane, as far as a TRect goes, when none is set).
  bool HasClip() const { return FHasClip; }
  TRect ClipRect() const;

  // Fills R with the brush; nothing with a clear brush or an empty R.
  void FillRect(const TRect& R);
  // A one-pixel border just inside R in the brush colour.
  void FrameRect(const TRect& R);
  // A border in the pen (none when clear) around an inside filled with the brush (none when clear).
  void Rectangle(const TRect& R);
  void Rectangle(int X1, int Y1, int X2, int Y2) { Rectangle(::Rect(X1, Y1, X2, Y2)); }
  // Moves the pen without drawing.
  void MoveTo(int X, int Y) { FPenPos = Point(X, Y); }
  // A line from the pen position to (X, Y) in the pen (none when clear); the pen moves there.
  void LineTo(int X, int Y);
  // Text with its top-left at (X, Y) in the font, unclipped; the pen moves to its right end.
  void TextOut(int X, int Y, const std::string& Text);
  // Fills R with the brush (unless clear) and draws the text at (X, Y), clipped to R.
  void TextRect(const TRect& R, int X, int Y, const std::string& Text);
  // Draws the text in R as the flags say (see TextLayout.h) and answers its
  // height; with DT_CALCRECT draws nothing and sets R to the text's extent.
  int DrawText(const std::string& Text, TRect& R, std::uint32_t Format);
  // Pixels of the text on one line in the canvas font.
  int TextWidth(const std::string& Text) const;
  // Height of one line in the canvas font (whatever the text).
  int TextHeight(const std::string& Text) const;
  TSize TextExtent(const std::string& Text) const;
  // Draws a frame control: for DFC_BUTTON with DFCS_BUTTONCHECK a check box
  // in R, checked (DFCS_CHECKED), greyed (DFCS_INACTIVE) and flat or 3-D
  // (DFCS_FLAT). Answers true.
  bool DrawFrameControl(const TRect& R, std::uint32_t Type, std::uint32_t State);
  // Draws the bitmap with its top-left at (X, Y); nothing for null or an empty bitmap.
  void Draw(int X, int Y, const TBitmap* Bitmap);
  // Draws the bitmap scaled into R; nothing for null or an empty bitmap.
  void StretchDraw(const TRect& R, const TBitmap* Bitmap);

 protected:
  // The primitives a backend draws. Brush, pen and font are read from the
  // canvas at the time of the call; CurrentCall() names the public call
  // ("FillRect", "DrawText", …) they come from.
  virtual void DoFillRect(const TRect& R) = 0;
  virtual void DoFrameRect(const TRect& R) = 0;
  virtual void DoRectangle(const TRect& R) = 0;
  virtual void DoLine(TPoint From, TPoint To) = 0;
  // One line of text with its top-left at (X, Y), clipped to *Clip unless null.
  virtual void DoText(int X, int Y, const std::string& Text, const TRect* Clip, std::uint32_t Format) = 0;
  virtual void DoFrameControl(const TRect& R, std::uint32_t Type, std::uint32_t State) = 0;
  virtual void DoDraw(const TRect& R, const TBitmap& Bitmap) = 0;
  // The clip changed: Clip is the new one in surface coordinates, null when
  // none is set. Primitives that follow are cut to it by the backend.
  virtual void DoSetClip(const TRect* Clip) { (void)Clip; }
  const char* CurrentCall() const { return FCall; }
  // Drops the clip and every saved one, as a fresh surface has none.
  void ResetClip();

 private:
  // The name primitives are recorded under: the outermost public call's.
  const char* CallName(const char* Name) const { return *FCall != '\0' ? FCall : Name; }

  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TBrush> FBrush;
  std::unique_ptr<TPen> FPen;
  TRect Moved(const TRect& R) const;
  TPoint Moved(TPoint P) const { return Point(P.X + FOrigin.X, P.Y + FOrigin.Y); }

  void ClipChanged();

  TPoint FPenPos;
  TPoint FOrigin;
  bool FHasClip = false;
  TRect FClip;
  struct TSavedClip {
    bool HasClip;
    TRect Clip;
  };
  std::vector<TSavedClip> FSavedClips;
  const char* FCall = "";
};

// The paint bracket: until the end of the scope Canvas draws with its (0, 0)
// moved by Offset and cut to Clip (given in the moved coordinates); the
// origin and the clip are put back at the end, also when painting fails.
//   auto bracket = PaintBracket(*Canvas, Point(X, Y), ClientRect());
[[nodiscard]] inline auto PaintBracket(TCanvas& Canvas, TPoint Offset, const TRect& Clip) {
  const TPoint saved = Canvas.Origin();
  Canvas.SaveClip();
  Canvas.SetOrigin(Point(saved.X + Offset.X, saved.Y + Offset.Y));
  Canvas.IntersectClipRect(Clip);
  return TScopeGuard([&Canvas, saved] {
    Canvas.SetOrigin(saved);
    Canvas.RestoreClip();
  });
}
