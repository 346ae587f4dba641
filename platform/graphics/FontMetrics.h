// Text measurement. Layout (DrawText word wrap, text widths, a combo box's
// auto-width) asks the installed metrics source; the headless backend's
// deterministic source is the default, so tests compute expected pixels by a
// simple rule, and a desktop backend supplies real metrics through its services.
//
// The headless rule, with h = |Font.Height| (0 counts as 11):
//  - a double-width character (IsWideChar of TextLayout.h: CJK ideographs and
//    syllables, kana, full-width forms such as "＊", CJK punctuation) is h pixels wide;
//  - every other character is (h + 1) / 2 pixels wide; control characters are 0;
//  - a line is h + 2 pixels high (a fixed leading of 2).
// Style and face do not change the figures.
#pragma once
#include <cstddef>
#include <string_view>

class TFont;

class TFontMetrics {
 public:
  virtual ~TFontMetrics() = default;
  // Width in pixels of UTF-8 text set on one line in the font.
  virtual int TextWidth(const TFont& Font, std::string_view Text) const = 0;
  // Height in pixels of one line of text in the font.
  virtual int LineHeight(const TFont& Font) const = 0;
};

class THeadlessFontMetrics : public TFontMetrics {
 public:
  static constexpr int Leading = 2;
  int TextWidth(const TFont& Font, std::string_view Text) const override;
  int LineHeight(const TFont& Font) const override;
  // h of the rule above.
  static int PixelHeight(const TFont& Font);
};

// The installed metrics source: the backend's (its services, see
// platform/forms/Backend.h), the headless one before any is installed.
const TFontMetrics& FontMetrics();
// Installs a source (not owned; null restores the headless one) and answers
// the previous one (null when it was the headless one). Called by the forms
// layer when a backend is installed.
const TFontMetrics* SetFontMetrics(const TFontMetrics* Metrics);

// Decodes the UTF-8 character at Pos: its code point and byte length (an
// invalid byte answers its own value with length 1; 0 at the end).
char32_t DecodeUtf8(std::string_view Text, std::size_t Pos, int& Length);
