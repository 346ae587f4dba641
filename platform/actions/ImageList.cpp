// Image lists: pictures cut from bitmaps or BMP strips, drawn by index.
#include "platform/actions/ImageList.h"

#include "platform/base/Exceptions.h"
#include "platform/graphics/Canvas.h"

namespace {

// Empty or odd-length text is refused, so hexToBytes gets whole digit pairs only. A raw BMP file
// begins with the letters BM, and M is no hex digit, so file bytes are not mistaken for hex text.
bool isHexText(std::string_view s) {
  if (s.empty() || s.size() % 2 != 0) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

std::string hexToBytes(std::string_view s) {
  // Holds only for characters isHexText has accepted. Setting bit 0x20 folds capitals to small
  // letters, so "4D" gives 4 * 16 + 13 = 77.
  auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  std::string out;
  out.reserve(s.size() / 2);
  for (std::size_t i = 0; i + 1 < s.size(); i += 2) out += static_cast<char>(nibble(s[i]) * 16 + nibble(s[i + 1]));
  return out;
}

[[noreturn]] void badIndex(int index) {
  throw EInvalidOperation("Invalid ImageList index (" + std::to_string(index) + ")");
}

// The grey a disabled picture shows for a colour: its luminance, a little lighter.
std::int32_t greyOf(std::int32_t c) {
  int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  // The weights add up to 100, so the result stays within 0 to 255.
  int y = (r * 30 + g * 59 + b * 11) / 100;
  // Moves a third of the way to white: black becomes 85, white stays 255, and pure red goes from
  // 76 to 135.
  y = y + (255 - y) / 3;
  return y | (y << 8) | (y << 16);
}

}  // namespace

KV_IMPLEMENT_CLASS(TCustomImageList) {}

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomImageList::~TCustomImageList() { Destroying(); }

void TCustomImageList::SetWidth(int Value) {
  // Assigning the present size returns before the clear, so the pictures survive it.
  if (Value == FWidth) return;
  if (Value < 1) throw EInvalidOperation("Invalid image size");
  FWidth = Value;
  FImages.clear();
  Change();
}

void TCustomImageList::SetHeight(int Value) {
  if (Value == FHeight) return;
  if (Value < 1) throw EInvalidOperation("Invalid image size");
  FHeight = Value;
  FImages.clear();
  Change();
}

// Needs a non-empty image. With FWidth 16, an image 40 wide gives pieces at 0, 16 and 32, the last
// with 8 real columns and 8 of padding; rows below FHeight are cut off. OnChange is left to the
// callers, so that a strip of several rows does not raise it once per row.
void TCustomImageList::AddPieces(const TBitmap& Image, bool Transparent) {
  const std::int32_t pad = Image.Pixel(0, Image.Height() - 1);
  for (int left = 0; left < Image.Width(); left += FWidth) {
    auto piece = std::make_unique<TBitmap>();
    piece->SetSize(FWidth, FHeight);
    for (int y = 0; y < FHeight; ++y)
      for (int x = 0; x < FWidth; ++x) {
        bool inside = left + x < Image.Width() && y < Image.Height();
        piece->SetPixel(x, y, inside ? Image.Pixel(left + x, y) : pad);
      }
    // A padded rest must not take a stray pixel for its transparent colour.
    if (Image.Height() < FHeight) piece->SetPixel(0, FHeight - 1, pad);
    // The flag is fixed per piece here; changing Masked later affects only pictures added
    // afterwards.
    piece->SetTransparent(Transparent);
    FImages.push_back(std::move(piece));
  }
}

int TCustomImageList::Add(const TBitmap* Image) {
  if (Image == nullptr || Image->Empty()) return -1;
  const int first = Count();
  AddPieces(*Image, FMasked);
  Change();
  return first;
}

int TCustomImageList::AddMasked(const TBitmap* Image, TColor MaskColor) {
  if (Image == nullptr || Image->Empty()) return -1;
  const int first = Count();
  // The colour test alone decides transparency here; Masked is not consulted.
  AddPieces(*Image, Image->Pixel(0, Image->Height() - 1) == static_cast<std::int32_t>(MaskColor));
  Change();
  return first;
}

int TCustomImageList::AddBmpStrip(std::string_view BmpData) {
  TBitmap strip;
  if (!strip.LoadFromBmpData(BmpData.data(), BmpData.size()))
    throw EConvertError("Image list data is not a readable bitmap");
  TBitmap row;
  int added = 0;
  // Only full rows count: a strip 40 high with FHeight 16 gives rows at 0 and 16, and the last 8
  // lines are dropped.
  for (int top = 0; top + FHeight <= strip.Height(); top += FHeight) {
    // Rounds down to whole pictures, 70 becoming 64 at width 16, so AddPieces has nothing to pad.
    const int whole = strip.Width() / FWidth * FWidth;
    if (whole == 0) break;
    row.SetSize(whole, FHeight);
    for (int y = 0; y < FHeight; ++y)
      for (int x = 0; x < whole; ++x) row.SetPixel(x, y, strip.Pixel(x, top + y));
    AddPieces(row, FMasked);
    added += whole / FWidth;
  }
  if (added > 0) Change();
  return added;
}

void TCustomImageList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) badIndex(Index);
  FImages.erase(FImages.begin() + Index);
  Change();
}

void TCustomImageList::Clear() {
  if (FImages.empty()) return;
  FImages.clear();
  Change();
}

const TBitmap& TCustomImageList::GetImage(int Index) const {
  if (Index < 0 || Index >= Count()) badIndex(Index);
  return *FImages[static_cast<std::size_t>(Index)];
}

bool TCustomImageList::GetBitmap(int Index, TBitmap* Image) const {
  if (Image == nullptr || Index < 0 || Index >= Count()) return false;
  Image->Assign(FImages[static_cast<std::size_t>(Index)].get());
  return true;
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) const {
  if (Canvas == nullptr || Index < 0 || Index >= Count()) return;
  const TBitmap& image = *FImages[static_cast<std::size_t>(Index)];
  if (Enabled) {
    Canvas->Draw(X, Y, &image);
    return;
  }
  // Greys a scratch copy, so the stored picture keeps its colours for the next enabled draw.
  TBitmap grey;
  grey.Assign(const_cast<TBitmap*>(&image));
  for (int y = 0; y < grey.Height(); ++y)
    for (int x = 0; x < grey.Width(); ++x) grey.SetPixel(x, y, greyOf(grey.Pixel(x, y)));
  Canvas->Draw(X, Y, &grey);
}

void TCustomImageList::SetBitmap(const std::string& Value) {
  // The decoded bytes are kept, so Bitmap() answers binary data even when hex text was set.
  FBitmapData = isHexText(Value) ? hexToBytes(Value) : Value;
  if (!ComponentState().Contains(csLoading)) ReadBitmapData();
}

void TCustomImageList::Loaded() {
  TComponent::Loaded();
  ReadBitmapData();
}

void TCustomImageList::ReadBitmapData() {
  // Without data the pictures already in the list stay.
  if (FBitmapData.empty()) return;
  FImages.clear();
  AddBmpStrip(FBitmapData);
  // Needed for a strip without one whole picture: AddBmpStrip then stays silent although the list
  // has just been emptied.
  Change();
}

void TCustomImageList::Change() {
  if (ComponentState().Contains(csDestroying)) return;
  if (FOnChange) FOnChange(this);
}

KV_IMPLEMENT_CLASS(TImageList) {
  b.Prop("Width", &TImageList::Width, &TImageList::SetWidth);
  b.Prop("Height", &TImageList::Height, &TImageList::SetHeight);
  b.Prop("Masked", &TImageList::Masked, &TImageList::SetMasked);
  b.Prop("Bitmap", &TImageList::Bitmap, &TImageList::SetBitmap);
  b.Prop("OnChange", &TImageList::OnChange, &TImageList::SetOnChange);
}

TImageList::TImageList(TComponent* AOwner) : TCustomImageList(AOwner) {}
