// The deterministic headless font metrics and the switch to another source (see FontMetrics.h).
#include "platform/graphics/FontMetrics.h"

#include <atomic>
#include <cstdlib>

#include "platform/graphics/GraphicsObjects.h"
#include "platform/graphics/TextLayout.h"

namespace {

// Measures text by a fixed arithmetic rule and keeps one process-wide slot for a replacement
// source. Measuring walks the UTF-8 text one decoded character at a time and adds up a width for
// each. A null slot means the built-in source, so measuring works before anything is installed; an
// installed source must stay alive until it is replaced.
const THeadlessFontMetrics& Headless() {
  static const auto* m = new THeadlessFontMetrics;  // never destroyed: late destructors measure too
  return *m;
}

std::atomic<const TFontMetrics*> installed{nullptr};

}  // namespace

char32_t DecodeUtf8(std::string_view Text, std::size_t Pos, int& Length) {
  Length = 0;
  if (Pos >= Text.size()) return 0;
  const auto b0 = static_cast<unsigned char>(Text[Pos]);
  int n = 1;
  char32_t cp = b0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    cp = b0 & 0x07;
  }
  // ASCII, stray continuation bytes, 0xC0, 0xC1 and 0xF5 upward still have n = 1 here, and a
  // sequence cut off by the end of the text is treated like them. Length is 1, not 0, so loops
  // that add it still advance.
  if (n == 1 || Pos + n > Text.size()) {
    Length = 1;
    return b0;
  }
  for (int i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(Text[Pos + i]);
    if ((b & 0xC0) != 0x80) {
      Length = 1;
      return b0;
    }
    // Each continuation byte adds six low bits: E4 B8 AD goes from 0x4 through 0x138 to 0x4E2D.
    cp = (cp << 6) | (b & 0x3F);
  }
  Length = n;
  return cp;
}

int THeadlessFontMetrics::PixelHeight(const TFont& Font) {
  const int h = std::abs(Font.Height());
  return h == 0 ? 11 : h;
}

int THeadlessFontMetrics::TextWidth(const TFont& Font, std::string_view Text) const {
  const int h = PixelHeight(Font);
  // Rounded up: h = 11 gives 6, so "ab" is 12 pixels wide.
  const int narrow = (h + 1) / 2;
  int width = 0;
  for (std::size_t pos = 0; pos < Text.size();) {
    int length = 0;
    const char32_t c = DecodeUtf8(Text, pos, length);
    pos += static_cast<std::size_t>(length);
    if (c < 0x20 || c == 0x7F) continue;
    width += IsWideChar(c) ? h : narrow;
  }
  return width;
}

int THeadlessFontMetrics::LineHeight(const TFont& Font) const { return PixelHeight(Font) + Leading; }

const TFontMetrics& FontMetrics() {
  const TFontMetrics* m = installed.load();
  return m != nullptr ? *m : Headless();
}

const TFontMetrics* SetFontMetrics(const TFontMetrics* Metrics) { return installed.exchange(Metrics); }
