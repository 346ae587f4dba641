// TBitmap and its reader for bitmap-file bytes (see Bitmap.h).
#include "platform/graphics/Bitmap.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

// Decodes a bitmap file held in memory into 24-bit colour values stored top row first, and keeps
// that picture with its size and transparency flag. LoadFromFile only gathers bytes;
// LoadFromBmpData checks the headers, then the palette, then converts row by row using the
// little-endian readers here. Size, flag and whole-picture changes end in Changed, after the
// fields are set, so an OnChange handler sees the finished state.
std::uint32_t U16(const unsigned char* p) { return p[0] | (p[1] << 8); }
// The top byte is widened to unsigned before its shift, since 0x80 or more shifted by 24 would not
// fit a signed int. The bytes 78 56 34 12 give 0x12345678.
std::uint32_t U32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

KV_IMPLEMENT_CLASS(TBitmap) {
  b.Prop("Height", &TBitmap::Height, &TBitmap::SetHeight);
  b.Prop("Transparent", &TBitmap::Transparent, &TBitmap::SetTransparent);
  b.Prop("Width", &TBitmap::Width, &TBitmap::SetWidth);
}

void TBitmap::Changed() {
  if (FOnChange) FOnChange(this);
}

void TBitmap::SetSize(int Width, int Height) {
  Width = std::max(0, Width);
  Height = std::max(0, Height);
  if (Width == FWidth && Height == FHeight) return;
  // A pixel's index depends on the width, so the buffer is rebuilt rather than resized: going from
  // 3 to 4 columns moves pixel (0, 1) from index 3 to index 4.
  std::vector<std::int32_t> pixels(static_cast<std::size_t>(Width) * Height, 0);
  for (int y = 0; y < std::min(Height, FHeight); ++y)
    for (int x = 0; x < std::min(Width, FWidth); ++x) pixels[y * Width + x] = FPixels[y * FWidth + x];
  FPixels = std::move(pixels);
  FWidth = Width;
  FHeight = Height;
  Changed();
}

std::int32_t TBitmap::Pixel(int X, int Y) const {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return 0;
  return FPixels[Y * FWidth + X];
}

// Keeps only the low 24 bits and does not call Changed, so OnChange stays silent for single
// pixels.
void TBitmap::SetPixel(int X, int Y, std::int32_t Color) {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return;
  FPixels[Y * FWidth + X] = Color & 0xFFFFFF;
}

void TBitmap::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  Changed();
}

TColor TBitmap::TransparentColor() const {
  if (Empty()) return clNone;
  return static_cast<TColor>(Pixel(0, FHeight - 1));
}

bool TBitmap::LoadFromBmpData(const void* Data, std::size_t Size) {
  const auto* p = static_cast<const unsigned char*>(Data);
  if (p == nullptr || Size < 54 || p[0] != 'B' || p[1] != 'M') return false;
  const std::uint32_t offset = U32(p + 10);
  const std::uint32_t headerSize = U32(p + 14);
  if (headerSize < 40 || 14 + headerSize > Size) return false;
  const auto width = static_cast<std::int32_t>(U32(p + 18));
  const auto rawHeight = static_cast<std::int32_t>(U32(p + 22));
  const std::uint32_t bits = U16(p + 28);
  const std::uint32_t compression = U32(p + 30);
  // Top-down bitmaps have a negative height.
  const bool bottomUp = rawHeight > 0;
  // Widened to 64 bits first, because the lowest 32-bit value has no positive counterpart. A
  // stored height of -2 means two rows, top row first.
  const std::int64_t height = bottomUp ? rawHeight : -static_cast<std::int64_t>(rawHeight);
  if (width <= 0 || height <= 0 || width > 32768 || height > 32768) return false;
  if (compression != 0 && !(compression == 3 && bits == 32)) return false;
  if (bits != 8 && bits != 24 && bits != 32) return false;
  // Rows are padded to a multiple of four bytes: 3 pixels of 24 bits take 9 bytes, and (72 + 31) /
  // 32 * 4 gives 12.
  const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  // The offset is tested first so that the subtraction cannot wrap below zero.
  if (offset > Size || stride * static_cast<std::size_t>(height) > Size - offset) return false;
  std::vector<std::int32_t> palette;
  if (bits == 8) {
    std::uint32_t colours = U32(p + 46);
    if (colours == 0 || colours > 256) colours = 256;
    const std::size_t at = 14 + headerSize;
    // The palette must end before the pixel data starts; as offset is already within Size, this
    // also bounds the reads below.
    if (at + colours * 4 > offset) return false;
    for (std::uint32_t i = 0; i < colours; ++i) {
      const unsigned char* c = p + at + i * 4;
      palette.push_back(RGB(c[2], c[1], c[0]));
    }
  }
  std::vector<std::int32_t> pixels(static_cast<std::size_t>(width) * height);
  for (std::int64_t row = 0; row < height; ++row) {
    const unsigned char* src = p + offset + stride * static_cast<std::size_t>(row);
    // In a bottom-up file of height 2, row 0 lands on y = 1.
    const std::int64_t y = bottomUp ? height - 1 - row : row;
    for (std::int32_t x = 0; x < width; ++x) {
      std::int32_t colour = 0;
      if (bits == 8) {
        const unsigned index = src[x];
        colour = index < palette.size() ? palette[index] : 0;
      } else {
        const unsigned char* px = src + x * (bits / 8);
        colour = RGB(px[2], px[1], px[0]);
      }
      pixels[static_cast<std::size_t>(y) * width + x] = colour;
    }
  }
  // Fields are touched only after every check has passed, which is what leaves the old picture
  // intact on failure.
  FPixels = std::move(pixels);
  FWidth = width;
  FHeight = static_cast<int>(height);
  Changed();
  return true;
}

bool TBitmap::LoadFromFile(const std::string& FileName) {
  std::ifstream in(FileName, std::ios::binary);
  if (!in) return false;
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return LoadFromBmpData(bytes.data(), bytes.size());
}

void TBitmap::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    // Assigning a bitmap to itself changes nothing and fires nothing. Otherwise the pixels and
    // flag are copied, while this object keeps its own OnChange handler.
    if (b == this) return;
    FWidth = b->FWidth;
    FHeight = b->FHeight;
    FPixels = b->FPixels;
    FTransparent = b->FTransparent;
    Changed();
    return;
  }
  inherited::Assign(Source);
}
