// Image lists: a row of same-sized pictures that actions, menus, tool bars
// and tree views refer to by index, drawn onto a canvas by index. Pictures
// come from bitmaps or, in form descriptions, from the `Bitmap` property: the
// bytes of a BMP file holding the pictures side by side (left to right, then
// row by row), each Width × Height pixels. A picture's transparent colour is
// its bottom-left pixel, as the platform's bitmaps take it.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Events.h"

class TCanvas;

class TCustomImageList : public TComponent {
  KV_CLASS(TCustomImageList, TComponent)

 public:
  explicit TCustomImageList(TComponent* AOwner);
  ~TCustomImageList() override;

  // Size of every picture; changing it drops the pictures (as the platform
  // does) and fires OnChange; values below 1 raise EInvalidOperation.
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  int Height() const { return FHeight; }
  void SetHeight(int Value);
  int Count() const { return static_cast<int>(FImages.size()); }
  // Whether pictures are drawn with their transparent colour left out (default true).
  bool Masked() const { return FMasked; }
  void SetMasked(bool Value) { FMasked = Value; }

  // Adds the picture cut into Width × Height pieces from the left (a
  // narrower rest is padded with the picture's transparent colour); answers
  // the index of the first piece, −1 for null or an empty picture. Fires OnChange.
  int Add(const TBitmap* Image);
  // As Add; MaskColor is the colour to leave out, honoured where it is the
  // picture's bottom-left pixel (otherwise the pieces are drawn opaque).
  int AddMasked(const TBitmap* Image, TColor MaskColor);
  // Adds every whole picture of a BMP strip (see the file comment); answers
  // how many; EConvertError for bytes that are not a readable bitmap.
  int AddBmpStrip(std::string_view BmpData);
  // Drops the picture at Index (EInvalidOperation outside); fires OnChange.
  void Delete(int Index);
  // Drops every picture; fires OnChange when there were any.
  void Clear();
  // The picture at Index; EInvalidOperation outside 0 … Count−1.
  const TBitmap& GetImage(int Index) const;
  // Copies the picture at Index into Image; false (Image unchanged) for a bad index or null.
  bool GetBitmap(int Index, TBitmap* Image) const;

  // Draws the picture at Index with its top-left at (X, Y); a disabled
  // picture is drawn in greys. Nothing for a bad index or a null canvas.
  void Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled = true) const;

  // The pictures as a form description stores them (see the file comment);
  // set while loading they are read in Loaded, once Width and Height are
  // known. Hex text (as "{…}" data may arrive) is decoded first.
  const std::string& Bitmap() const { return FBitmapData; }
  void SetBitmap(const std::string& Value);
  void Loaded() override;

  // Raised when pictures are added, dropped or resized.
  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }

 protected:
  virtual void Change();

 private:
  void AddPieces(const TBitmap& Image, bool Transparent);
  void ReadBitmapData();
  int FWidth = 16;
  int FHeight = 16;
  bool FMasked = true;
  std::vector<std::unique_ptr<TBitmap>> FImages;
  std::string FBitmapData;
  TNotifyEvent FOnChange;
};

// The image list of form descriptions: publishes Width, Height, Masked, Bitmap, OnChange.
class TImageList : public TCustomImageList {
  KV_CLASS(TImageList, TCustomImageList)

 public:
  explicit TImageList(TComponent* AOwner);
};
