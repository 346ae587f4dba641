// TRecordingCanvas: the headless canvas. It draws nothing and keeps every
// primitive a drawing call produced, with the rectangle, colours, pen, font,
// text and clip in force at that moment, so tests can ask what was painted
// where. Queries about pixels (FillColorAt, Visible) honour the clip: a call
// cut away by the clip is recorded but covers nothing.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Canvas.h"

enum TDrawKind { dkFillRect, dkFrameRect, dkRectangle, dkLine, dkText, dkFrameControl, dkDraw };

struct TFontSnapshot {
  std::string Name;
  int Height = 0;
  TFontStyles Style;
  TColor Color = clBlack;
  TFontCharset Charset = DEFAULT_CHARSET;
};

struct TDrawCall {
  TDrawKind Kind = dkFillRect;
  std::string Call;  // the public canvas call it came from: "FillRect", "DrawText", …
  // Fill, frame, rectangle, frame control and bitmap: the rectangle drawn.
  // Text: the clipping rectangle, or the text's own extent when unclipped.
  // Line: Left/Top the start, Right/Bottom the end.
  TRect Rect;
  TPoint Pos;           // text: top-left of the line; line: the start
  std::string Text;     // text only
  int TextWidth = 0;    // text only, by the installed metrics
  bool Clipped = false;  // text only
  std::uint32_t Format = 0;  // DrawText flags of a text line; DFC_ type of a frame control
  std::uint32_t State = 0;   // DFCS_ state of a frame control
  TColor BrushColor = clWhite;
  TBrushStyle BrushStyle = bsSolid;
  TColor PenColor = clBlack;
  int PenWidth = 1;
  TPenStyle PenStyle = psSolid;
  TFontSnapshot Font;
  int BitmapWidth = 0, BitmapHeight = 0;  // bitmap only
  // The canvas clip in force (surface coordinates); HasClip false when none.
  bool HasClip = false;
  TRect ClipRect;

  // The part of Rect that reaches the surface (Rect cut to the clip; empty when nothing does).
  TRect Visible() const;

  bool IsCheckBox() const { return Kind == dkFrameControl && Format == DFC_BUTTON && (State & 0x1F) == DFCS_BUTTONCHECK; }
  bool Checked() const { return (State & DFCS_CHECKED) != 0; }
  bool Inactive() const { return (State & DFCS_INACTIVE) != 0; }
  bool Flat() const { return (State & DFCS_FLAT) != 0; }
};

class TRecordingCanvas : public TCanvas {
  KV_CLASS(TRecordingCanvas, TCanvas)

 public:
  TRecordingCanvas() = default;

  const std::vector<TDrawCall>& Calls() const { return FCalls; }
  int Count() const { return static_cast<int>(FCalls.size()); }
  void Clear() { FCalls.clear(); }

  // The recorded calls of one kind, in drawing order.
  std::vector<const TDrawCall*> OfKind(TDrawKind Kind) const;
  // Every text line drawn, in order.
  std::vector<std::string> Texts() const;
  // The first text call whose text is exactly Text, or null.
  const TDrawCall* FindText(std::string_view Text) const;
  // The last call of the kind, or null.
  const TDrawCall* Last(TDrawKind Kind) const;
  // The colour of the last fill (FillRect, TextRect, Rectangle) covering P, or Default when none does.
  TColor FillColorAt(TPoint P, TColor Default = clNone) const;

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
  TDrawCall& Add(TDrawKind Kind, const TRect& R);

  std::vector<TDrawCall> FCalls;
  bool FHasClip = false;
  TRect FClip;
};
