// Where DrawText puts its text: the lines of a text in a rectangle under the
// platform's DrawText flags, measured with a font-metrics source. Kept apart
// from the canvas so that layout can be checked without drawing.
//
// Rules: without DT_NOPREFIX "&x" shows as "x" and "&&" as "&". Without
// DT_SINGLELINE the text breaks at CR, LF and CR LF; with DT_WORDBREAK a line
// also breaks where the next piece would pass the right edge: after blanks
// (which are dropped at the break) and before or after a double-width
// character; a run of other characters longer than the width is not split
// and runs past the edge (IsWideChar says which characters are double-width:
// East Asian text has no blanks, so its lines break between any two of them).
// DT_END_ELLIPSIS (and the other ellipsis flags) cuts
// each line that is too wide and ends it with "...". Vertical centring and
// bottom alignment apply to single lines only, as on the platform.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Geometry.h"

class TFont;
class TFontMetrics;

constexpr std::uint32_t DT_TOP = 0x00000000;
constexpr std::uint32_t DT_LEFT = 0x00000000;
constexpr std::uint32_t DT_CENTER = 0x00000001;
constexpr std::uint32_t DT_RIGHT = 0x00000002;
constexpr std::uint32_t DT_VCENTER = 0x00000004;
constexpr std::uint32_t DT_BOTTOM = 0x00000008;
constexpr std::uint32_t DT_WORDBREAK = 0x00000010;
constexpr std::uint32_t DT_SINGLELINE = 0x00000020;
constexpr std::uint32_t DT_EXPANDTABS = 0x00000040;
constexpr std::uint32_t DT_NOCLIP = 0x00000100;
constexpr std::uint32_t DT_CALCRECT = 0x00000400;
constexpr std::uint32_t DT_NOPREFIX = 0x00000800;
constexpr std::uint32_t DT_EDITCONTROL = 0x00002000;
constexpr std::uint32_t DT_PATH_ELLIPSIS = 0x00004000;
constexpr std::uint32_t DT_END_ELLIPSIS = 0x00008000;
constexpr std::uint32_t DT_MODIFYSTRING = 0x00010000;
constexpr std::uint32_t DT_WORD_ELLIPSIS = 0x00040000;

struct TTextLine {
  std::string Text;
  int X = 0;  // left edge of the line's text
  int Y = 0;  // top edge of the line
  int Width = 0;
};

struct TTextLayout {
  std::vector<TTextLine> Lines;
  int LineHeight = 0;
  // The rectangle that bounds the text: R's top-left, widest line, all lines (DT_CALCRECT's answer).
  TRect Extent;
  // DrawText's answer: the text's height, or for a vertically centred or
  // bottom-aligned single line the offset from R.Top to the bottom of the text.
  int Result = 0;
};

// Whether the code point is a double-width character of East Asian text (CJK
// ideographs and syllables, kana, full-width forms such as "＊", CJK
// punctuation): a line may break before and after each one.
bool IsWideChar(char32_t CodePoint);

// Lays out UTF-8 text in R. An empty text has no lines and a height of 0.
TTextLayout LayoutText(const TFontMetrics& Metrics, const TFont& Font, std::string_view Text, const TRect& R,
                       std::uint32_t Format);
