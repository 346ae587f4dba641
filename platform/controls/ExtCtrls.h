// TBevel, TPicture and TImage: graphic controls without a window.
//
// A bevel is a line or a frame in the 3-D shadow and highlight colours
// (Shape), lowered or raised (Style); a bottom-line bevel is a two-pixel
// line along its lower edge. An image shows the bitmap of its picture,
// as it is, stretched to the image (Stretch) or centred in it (Center),
// with the bitmap's bottom-left colour left out when Transparent.
//
// A picture holds one bitmap. It is filled from the bytes of a bitmap file,
// from a file, or from a library's embedded bitmap resource by name (the
// platform's way of giving an image the module's "MAP_TOOLS"); form
// descriptions give it as `Picture.Data = {…}` — the bitmap-file bytes,
// optionally led by the class name the platform's writer puts first.
#pragma once
#include <memory>
#include <string>

#include "platform/controls/StdTypes.h"
#include "platform/forms/CustomControl.h"

class TBitmap;

class TBevel : public TGraphicControl {
  KV_CLASS(TBevel, TGraphicControl)

 public:
  explicit TBevel(TComponent* AOwner);

  TBevelShape Shape() const { return FShape; }
  void SetShape(TBevelShape Value);
  TBevelStyle Style() const { return FStyle; }
  void SetStyle(TBevelStyle Value);

 protected:
  void Paint() override;

 private:
  TBevelShape FShape = bsBox;
  TBevelStyle FStyle = bsLowered;
};

class TPicture : public TPersistent {
  KV_CLASS(TPicture, TPersistent)

 public:
  TPicture();
  ~TPicture() override;

  // The bitmap (never null; empty when the picture holds none).
  TBitmap* Bitmap() const { return FBitmap.get(); }
  void SetBitmap(TBitmap* Value);
  // Whether there is no picture.
  bool Empty() const;
  int Width() const;
  int Height() const;

  // Replaces the picture with the bitmap-file bytes; false (picture unchanged) when they are none.
  bool LoadFromBmpData(const void* Data, std::size_t Size);
  // Replaces the picture with a bitmap file; false when it cannot be read.
  bool LoadFromFile(const std::string& FileName);
  // Replaces the picture with the bitmap resource Name embedded into the
  // library Module (names compared without case); false when there is none
  // or it is not a bitmap.
  bool LoadFromResourceName(const std::string& Module, const std::string& Name);
  // Empties the picture.
  void Clear();

  // The description form of the picture: bitmap-file bytes, optionally led
  // by the class name and size the platform's writer puts first (skipped).
  // An empty value clears it; bytes that are no bitmap raise EConvertError
  // "Bitmap image is not valid".
  std::string Data() const { return FData; }
  void SetData(const std::string& Value);

  // Raised after every change of the picture.
  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }
  // Copies another picture or a bitmap; other sources raise EConvertError.
  void Assign(TPersistent* Source) override;

 private:
  void BitmapChanged(TObject* Sender);

  std::unique_ptr<TBitmap> FBitmap;
  std::string FData;
  TNotifyEvent FOnChange;
};

class TImage : public TGraphicControl {
  KV_CLASS(TImage, TGraphicControl)

 public:
  explicit TImage(TComponent* AOwner);
  ~TImage() override;

  // The picture (never null); assigning copies it.
  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* Value);
  // Scales the picture to the image's size.
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  // Leaves out the bitmap's transparent (bottom-left) colour.
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  // Centres an unstretched picture in the image.
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  // Takes the picture's size whenever the picture changes.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);

 protected:
  void Paint() override;

 private:
  void PictureChanged(TObject* Sender);

  std::unique_ptr<TPicture> FPicture;
  bool FStretch = false;
  bool FTransparent = false;
  bool FCenter = false;
  bool FAutoSize = false;
};
