// Bitmap files made by the tests: BMP bytes for image lists and their hex
// text as form descriptions carry it.
#pragma once
#include <cstdint>
#include <string>

namespace kv_test {

inline void PutLE(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A 24-bit bottom-up BMP file whose pixel (x, y) has the colour colourAt(x, y) (0x00BBGGRR).
template <class F>
std::string MakeBmp(int w, int h, F colourAt) {
  const int stride = (w * 3 + 3) / 4 * 4;
  std::string out = "BM";
  PutLE(out, 54 + stride * h, 4);
  PutLE(out, 0, 4);
  PutLE(out, 54, 4);
  PutLE(out, 40, 4);
  PutLE(out, w, 4);
  PutLE(out, h, 4);
  PutLE(out, 1, 2);
  PutLE(out, 24, 2);
  for (int i = 0; i < 6; ++i) PutLE(out, 0, 4);
  for (int y = h - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < w; ++x) {
      std::uint32_t c = colourAt(x, y);
      row += static_cast<char>((c >> 16) & 0xFF);
      row += static_cast<char>((c >> 8) & 0xFF);
      row += static_cast<char>(c & 0xFF);
    }
    row.resize(stride, '\0');
    out += row;
  }
  return out;
}

// Four 3 × 2 pictures side by side, picture i filled with colour 0x10 * (i + 1).
inline std::string FourPictureStrip() {
  return MakeBmp(12, 2, [](int x, int) { return std::uint32_t(0x10 * (x / 3 + 1)); });
}

// The bytes as upper-case hex digits.
inline std::string ToHex(const std::string& bytes) {
  const char* digits = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

}  // namespace kv_test
