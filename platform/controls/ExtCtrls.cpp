// TBevel, TPicture and TImage.
#include "platform/controls/ExtCtrls.h"

#include <fstream>
#include <iterator>

#include "platform/base/Exceptions.h"
#include "platform/controls/Looks.h"
#include "platform/forms/PublishGroups.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtl/Resources.h"

// Publishes and implements a bevel that draws a 3-D line or frame, a holder for one bitmap, and a
// control that shows that bitmap. Bitmap bytes from a description, a file or a resource all go
// through TPicture::LoadFromBmpData, which fills the bitmap and keeps the bytes for Data. A change
// of the picture then runs through BitmapChanged to the picture's OnChange handler, which the
// image binds to its own PictureChanged to resize and repaint. The setters of both controls ignore
// an unchanged value and otherwise ask for a repaint, so drawing happens in Paint.
KV_IMPLEMENT_CLASS(TBevel) {
  b.Prop("Align", &TControl::Align, &TControl::SetAlign);
  b.Prop("Anchors", &TControl::Anchors, &TControl::SetAnchors);
  b.Prop("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint);
  b.Prop("Shape", &TBevel::Shape, &TBevel::SetShape);
  b.Prop("ShowHint", &TControl::ShowHint, &TControl::SetShowHint);
  b.Prop("Style", &TBevel::Style, &TBevel::SetStyle);
  b.Prop("Visible", &TControl::Visible, &TControl::SetVisible);
}

KV_IMPLEMENT_CLASS(TPicture) {
  b.Prop("Bitmap", &TPicture::Bitmap, &TPicture::SetBitmap);
  b.Prop("Data", &TPicture::Data, &TPicture::SetData);
}

KV_IMPLEMENT_CLASS(TImage) {
  kv_forms::PublishPlacement(b);
  kv_forms::PublishMouseEvents(b);
  b.Prop("AutoSize", &TImage::AutoSize, &TImage::SetAutoSize);
  b.Prop("Center", &TImage::Center, &TImage::SetCenter);
  b.Prop("Picture", &TImage::Picture, &TImage::SetPicture);
  b.Prop("Stretch", &TImage::Stretch, &TImage::SetStretch);
  b.Prop("Transparent", &TImage::Transparent, &TImage::SetTransparent);
}

// --- TBevel ------------------------------------------------------------------------

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 50, 50); }

void TBevel::SetShape(TBevelShape Value) {
  if (FShape == Value) return;
  FShape = Value;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Invalidate();
}

void TBevel::Paint() {
  TCanvas* canvas = Canvas();
  const TRect r = ClientRect();
  // Lowered: shadow first, highlight one pixel further; raised the other way round.
  const TColor first = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
  const TColor second = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
  const int w = r.Width(), h = r.Height();
  switch (FShape) {
    case bsBox: {
      // DrawEdge3D shrinks the rectangle it is given, so it gets a copy of the constant client
      // rectangle.
      TRect box = r;
      TLooks::DrawEdge3D(canvas, box, first, second);
      break;
    }
    case bsFrame: {
      // Two one-pixel rectangles offset by one pixel make the groove: a 50 by 50 bevel gives outer
      // 0,0,49,49 and inner 1,1,50,50. The outer one is drawn last, so its colour wins where the
      // two cross.
      TRect outer = Rect(r.Left, r.Top, r.Right - 1, r.Bottom - 1);
      TRect inner = Rect(r.Left + 1, r.Top + 1, r.Right, r.Bottom);
      TLooks::DrawEdge3D(canvas, inner, second, second);
      TLooks::DrawEdge3D(canvas, outer, first, first);
      break;
    }
    case bsTopLine:
      TLooks::DrawLine(canvas, 0, 0, w, 0, first);
      TLooks::DrawLine(canvas, 0, 1, w, 1, second);
      break;
    case bsBottomLine:
      TLooks::DrawLine(canvas, 0, h - 2, w, h - 2, first);
      TLooks::DrawLine(canvas, 0, h - 1, w, h - 1, second);
      break;
    case bsLeftLine:
      TLooks::DrawLine(canvas, 0, 0, 0, h, first);
      TLooks::DrawLine(canvas, 1, 0, 1, h, second);
      break;
    case bsRightLine:
      TLooks::DrawLine(canvas, w - 2, 0, w - 2, h, first);
      TLooks::DrawLine(canvas, w - 1, 0, w - 1, h, second);
      break;
    case bsSpacer:
      break;
  }
}

// --- TPicture ---------------------------------------------------------------------------

TPicture::TPicture() : FBitmap(std::make_unique<TBitmap>()) {
  // A change the bitmap reports itself, for instance after being edited through Bitmap(), is
  // passed on as a change of the picture.
  FBitmap->SetOnChange(TNotifyEvent::Bind<&TPicture::BitmapChanged>(this));
}

// Defined here because the header only forward-declares TBitmap, and unique_ptr needs the complete
// type to delete it.
TPicture::~TPicture() = default;

void TPicture::BitmapChanged(TObject*) {
  if (FOnChange) FOnChange(this);
}

// Null is ignored rather than emptying the picture; Clear does that. The stored bytes belong to
// the former bitmap and are dropped, so Data answers an empty string afterwards.
void TPicture::SetBitmap(TBitmap* Value) {
  if (Value == nullptr || Value == FBitmap.get()) return;
  FBitmap->Assign(Value);
  FData.clear();
  BitmapChanged(this);
}

bool TPicture::Empty() const { return FBitmap->Empty(); }
int TPicture::Width() const { return FBitmap->Width(); }
int TPicture::Height() const { return FBitmap->Height(); }

bool TPicture::LoadFromBmpData(const void* Data, std::size_t Size) {
  if (!FBitmap->LoadFromBmpData(Data, Size)) return false;
  // The bytes are stored only once the bitmap has accepted them, so a refused load leaves FData
  // alone and raises no OnChange.
  FData.assign(static_cast<const char*>(Data), Size);
  BitmapChanged(this);
  return true;
}

bool TPicture::LoadFromFile(const std::string& FileName) {
  // Binary mode keeps the bytes free of line-end translation. A file that does not open returns
  // before the current picture is touched.
  std::ifstream in(FileName, std::ios::binary);
  if (!in) return false;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return LoadFromBmpData(bytes.data(), bytes.size());
}

bool TPicture::LoadFromResourceName(const std::string& Module, const std::string& Name) {
  const TResource* res = FindResource(Module, Name);
  if (res == nullptr) return false;
  return LoadFromBmpData(res->Data, res->Size);
}

void TPicture::Clear() {
  FBitmap->SetSize(0, 0);
  FData.clear();
  BitmapChanged(this);
}

void TPicture::SetData(const std::string& Value) {
  if (Value.empty()) {
    Clear();
    return;
  }
  std::string_view bytes = Value;
  // The platform's writer puts the graphic's class name (led by its length)
  // and then the size of the bitmap (four bytes) before the file bytes.
  if (bytes.substr(0, 2) != "BM" && !bytes.empty()) {
    // With the byte 7, "TBitmap", four size bytes and then "BM", nameLength is 7, so eight bytes
    // are dropped here and four more on the next step, leaving the file bytes at the front. Bytes
    // that fit neither pattern go to the loader as they are.
    const std::size_t nameLength = static_cast<unsigned char>(bytes[0]);
    if (bytes.size() > 1 + nameLength && bytes.substr(1, 1) == "T") bytes.remove_prefix(1 + nameLength);
    // The length test has to come before substr(4, 2), which throws when the offset lies past the
    // end.
    if (bytes.substr(0, 2) != "BM" && bytes.size() > 4 && bytes.substr(4, 2) == "BM") bytes.remove_prefix(4);
  }
  if (!LoadFromBmpData(bytes.data(), bytes.size())) throw EConvertError("Bitmap image is not valid");
}

void TPicture::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TPicture*>(Source)) {
    FBitmap->Assign(p->FBitmap.get());
    // A picture source hands over its bytes along with its bitmap, so Data stays usable in the
    // copy; a plain bitmap source has none to give.
    FData = p->FData;
    BitmapChanged(this);
    return;
  }
  if (auto* bmp = dynamic_cast<TBitmap*>(Source)) {
    SetBitmap(bmp);
    return;
  }
  TPersistent::Assign(Source);
}

// --- TImage -------------------------------------------------------------------------------

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>()) {
  // A picture holds a single OnChange handler and the image occupies it; setting another one cuts
  // off resizing and repainting.
  FPicture->SetOnChange(TNotifyEvent::Bind<&TImage::PictureChanged>(this));
  SetBounds(0, 0, 105, 105);
}

TImage::~TImage() = default;

void TImage::PictureChanged(TObject*) {
  // An empty picture keeps the present size, so clearing it does not collapse the image to
  // nothing.
  if (FAutoSize && !FPicture->Empty()) SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
  Invalidate();
}

void TImage::SetPicture(TPicture* Value) {
  // No repaint is asked for here, because Assign raises the picture's OnChange, which leads to
  // PictureChanged.
  if (Value != nullptr && Value != FPicture.get()) FPicture->Assign(Value);
}

void TImage::SetStretch(bool Value) {
  if (FStretch == Value) return;
  FStretch = Value;
  Invalidate();
}

void TImage::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  Invalidate();
}

void TImage::SetCenter(bool Value) {
  if (FCenter == Value) return;
  FCenter = Value;
  Invalidate();
}

void TImage::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  // Switching on applies the size of the picture already held; switching off keeps the current
  // bounds.
  if (Value) PictureChanged(this);
}

void TImage::Paint() {
  TBitmap* bmp = FPicture->Bitmap();
  if (bmp->Empty()) return;
  TCanvas* canvas = Canvas();
  // The bitmap's own flag decides what drawing leaves out: a copy carries the image's.
  TBitmap copy;
  // The flag is changed on a copy so that painting leaves the picture's own bitmap as it was. The
  // copy is declared outside this block because bmp points to it until the drawing below is done.
  if (bmp->Transparent() != FTransparent) {
    copy.Assign(bmp);
    copy.SetTransparent(FTransparent);
    bmp = &copy;
  }
  if (FStretch) {
    canvas->StretchDraw(ClientRect(), bmp);
  } else {
    int x = 0, y = 0;
    if (FCenter) {
      // A 105-pixel-wide image with a 32-pixel-wide bitmap gives x = 36. A bitmap wider than the
      // image gives a negative x, so it overhangs both sides about equally.
      x = (Width() - bmp->Width()) / 2;
      y = (Height() - bmp->Height()) / 2;
    }
    canvas->Draw(x, y, bmp);
  }
}
