// TRasterCanvas: a TCanvas that draws pixels, on a cairo image surface.
// Coordinates are logical pixels; with Scale 2 every logical pixel is 2 × 2
// device pixels (the whole surface is scaled, so forms keep the coordinates
// of their descriptions and text is drawn at the finer resolution).
//
// It draws as the platform's screen does: fills and frames in the brush,
// one-pixel lines that leave out their last pixel (the platform's pen
// patterns for dashes and dots), wider lines round-capped, rectangles with
// a pen-inside-brush, bitmaps with their transparent colour left out, check
// boxes, radio buttons and push-button faces of DrawFrameControl in the
// system colours, and text through pango. Text with a solid brush gets its
// line's cell filled behind it, as the platform's opaque text does.
//
// Layout (DrawText's lines, TextWidth) asks the installed font metrics:
// install the same TPangoFontMetrics this canvas draws with (see
// DesktopServices.h) so that measured and drawn text agree.
#pragma once
#include <string>

#include "platform/graphics/Canvas.h"

class TPangoFontMetrics;
struct _cairo;
struct _cairo_surface;

class TRasterCanvas : public TCanvas {
  KV_CLASS(TRasterCanvas, TCanvas)

 public:
  // A surface of Width × Height logical pixels (negative sizes count as 0)
  // at Scale 1 or 2 (other values are taken as the nearer of them), filled
  // with Background; text is drawn with Fonts (null: DesktopFontMetrics()).
  // Exception "Cannot make a picture of …" when cairo cannot hold that many pixels.
  TRasterCanvas(int Width, int Height, int Scale = 1, const TPangoFontMetrics* Fonts = nullptr,
                TColor Background = clWhite);
  ~TRasterCanvas() override;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  int Scale() const { return FScale; }
  const TPangoFontMetrics& Fonts() const { return *FFonts; }

  // The colour of the device pixel (X, Y) (0 ≤ X < Width × Scale); clNone outside.
  TColor DevicePixel(int X, int Y) const;
  // The colour at logical (X, Y): the top-left of its device pixels; clNone outside.
  TColor PixelAt(int X, int Y) const { return DevicePixel(X * FScale, Y * FScale); }
  // Writes the device pixels to a PNG file; Exception "Cannot write …" when it fails.
  void SavePng(const std::string& Path) const;
  // The device pixels with all drawing done, for a screen to show: rows of
  // DeviceStride() bytes, each pixel a native-endian 0xAARRGGBB word (opaque).
  const unsigned char* DeviceData() const;
  int DeviceStride() const;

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
  void SetSource(TColor Color);
  void FillArea(const TRect& R, TColor Color);
  void FillBrush(const TRect& R);
  void PenPolyline(const TPoint* Points, int Count);
  void DrawCheckBox(const TRect& R, std::uint32_t State);
  void DrawRadio(const TRect& R, std::uint32_t State);
  void DrawEdges(TRect& R, TColor TopLeft, TColor BottomRight);

  int FWidth = 0;
  int FHeight = 0;
  int FScale = 1;
  const TPangoFontMetrics* FFonts = nullptr;
  _cairo_surface* FSurface = nullptr;
  _cairo* FCr = nullptr;
};
