// TBitmap: a small in-memory picture (pixels as 0x00BBGGRR colour values)
// that can be read from the bytes of a Windows bitmap file (.bmp, 8, 24 or
// 32 bits per pixel, uncompressed) and drawn on a canvas. Enough for glyphs,
// image lists and pictures loaded from a library's resources.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/Colors.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Events.h"

class TBitmap : public TPersistent {
  KV_CLASS(TBitmap, TPersistent)

 public:
  TBitmap() = default;

  int Width() const { return FWidth; }
  void SetWidth(int Value) { SetSize(Value, FHeight); }
  int Height() const { return FHeight; }
  void SetHeight(int Value) { SetSize(FWidth, Value); }
  // Resizes (negative sizes count as 0); kept pixels stay, new ones are black. Fires OnChange when the size changes.
  void SetSize(int Width, int Height);
  bool Empty() const { return FWidth == 0 || FHeight == 0; }

  // The pixel's colour value; 0 outside the bitmap.
  std::int32_t Pixel(int X, int Y) const;
  // Sets a pixel (outside the bitmap: ignored).
  void SetPixel(int X, int Y, std::int32_t Color);

  // Whether drawing leaves pixels of TransparentColor out.
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  // The colour treated as transparent: the bottom-left pixel, as the platform takes it; clNone when empty.
  TColor TransparentColor() const;

  // Replaces the picture with the bitmap-file bytes; false (picture
  // unchanged) for anything that is not an uncompressed 8-, 24- or 32-bit bitmap.
  bool LoadFromBmpData(const void* Data, std::size_t Size);
  // As LoadFromBmpData with a file's content; false when it cannot be read.
  bool LoadFromFile(const std::string& FileName);

  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }
  // Copies another TBitmap; other sources raise EConvertError.
  void Assign(TPersistent* Source) override;

 private:
  void Changed();

  int FWidth = 0;
  int FHeight = 0;
  std::vector<std::int32_t> FPixels;  // rows top to bottom
  bool FTransparent = false;
  TNotifyEvent FOnChange;
};
