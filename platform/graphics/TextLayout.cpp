// DrawText's line breaking, ellipsis and alignment (see TextLayout.h).
#include "platform/graphics/TextLayout.h"

#include <algorithm>

#include "platform/graphics/FontMetrics.h"

namespace {

// Turns a text and a rectangle into positioned lines. The text first loses its "&" markers, is
// split at line ends, and on request is wrapped between pieces and shortened with "..."; only then
// is each final line measured and aligned. Widths come from the metrics passed in, so wrapping,
// shortening and alignment agree with each other. Work on characters goes through the UTF-8
// decoder so that no sequence is cut in half.
std::string StripPrefixes(std::string_view text) {
  std::string r;
  r.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A "&" that is the last character has nothing to mark and is kept.
    if (text[i] == '&' && i + 1 < text.size()) {
      ++i;  // "&&" keeps one "&", "&x" keeps "x"
    }
    r.push_back(text[i]);
  }
  return r;
}

// CR, LF and CR LF each end one paragraph. The last piece is added even when empty, so "a\n" gives
// "a" and "", and an empty text gives one empty paragraph.
std::vector<std::string> SplitParagraphs(const std::string& text) {
  std::vector<std::string> r;
  std::string cur;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      r.push_back(std::move(cur));
      cur.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur.push_back(c);
    }
  }
  r.push_back(std::move(cur));
  return r;
}

// Pieces between which a line may break: a run of blanks, one double-width
// character, or a run of other characters.
enum TPieceKind { pkBlanks, pkWide, pkWord };
struct TPiece {
  std::string Text;
  TPieceKind Kind;
};

std::vector<TPiece> SplitPieces(const std::string& text) {
  std::vector<TPiece> pieces;
  for (std::size_t pos = 0; pos < text.size();) {
    int length = 0;
    const char32_t c = DecodeUtf8(text, pos, length);
    const TPieceKind kind = c == ' ' ? pkBlanks : IsWideChar(c) ? pkWide : pkWord;
    const std::string_view ch(text.data() + pos, static_cast<std::size_t>(length));
    // Double-width characters are never joined, which allows a break between any two of them;
    // blanks and word characters extend the piece before them.
    if (kind != pkWide && !pieces.empty() && pieces.back().Kind == kind)
      pieces.back().Text.append(ch);
    else
      pieces.push_back(TPiece{std::string(ch), kind});
    pos += static_cast<std::size_t>(length);
  }
  return pieces;
}

void TrimTrailingBlanks(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

// Fills lines greedily, piece by piece. With 6-pixel characters and width 24, "aa bb" first
// collects "aa " (18); adding "bb" would make 30, so "aa" is stored without its blank and "bb"
// starts the next line. An empty paragraph has no pieces and still yields one empty line, which
// keeps blank lines visible.
std::vector<std::string> Wrap(const TFontMetrics& m, const TFont& font, const std::string& paragraph, int width) {
  std::vector<std::string> lines;
  std::string line;
  bool wrapped = false;  // the line began at a break: blanks at its start are dropped
  for (const TPiece& p : SplitPieces(paragraph)) {
    if (wrapped && line.empty() && p.Kind == pkBlanks) continue;
    // Measures the whole candidate line rather than adding piece widths, so it also holds for a
    // source whose widths do not simply add up.
    if (m.TextWidth(font, line + p.Text) <= width) {
      line += p.Text;
      continue;
    }
    if (p.Kind == pkBlanks) {  // the break eats the blanks
      TrimTrailingBlanks(line);
      lines.push_back(std::move(line));
      line.clear();
      wrapped = true;
      continue;
    }
    std::string trimmed = line;
    TrimTrailingBlanks(trimmed);
    // Nothing but blanks stands before the piece, so breaking here would only produce an empty
    // line. The blanks are dropped and the piece is kept whole.
    if (trimmed.empty()) {
      line = p.Text;  // too wide on its own line: it runs past the edge
    } else {
      lines.push_back(std::move(trimmed));
      line = p.Text;
    }
    wrapped = true;
  }
  // Blanks eaten at the last break leave no empty line behind.
  if (!(line.empty() && wrapped && !lines.empty())) lines.push_back(std::move(line));
  return lines;
}

std::string WithEllipsis(const TFontMetrics& m, const TFont& font, const std::string& line, int width) {
  if (m.TextWidth(font, line) <= width) return line;
  // Cut whole characters from the end until the text and "..." fit.
  std::vector<std::size_t> starts;
  for (std::size_t pos = 0; pos < line.size();) {
    // Byte offsets of the character starts, so that each cut below falls between characters.
    starts.push_back(pos);
    int length = 0;
    DecodeUtf8(line, pos, length);
    pos += static_cast<std::size_t>(length);
  }
  // Starts by dropping the last character and removes one more each round. With 6-pixel characters
  // and width 30, "abcdef" (36) is cut down to "ab...", which is exactly 30. When even the bare
  // dots are too wide they are returned anyway.
  for (std::size_t n = starts.size(); n-- > 0;) {
    std::string candidate = line.substr(0, starts[n]) + "...";
    if (m.TextWidth(font, candidate) <= width) return candidate;
  }
  return "...";
}

}  // namespace

// Half-width katakana, from 0xFF61, fall outside the ranges and count as narrow, while the
// full-width forms just before them are wide.
bool IsWideChar(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
         (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x2FFFD) ||
         (c >= 0x30000 && c <= 0x3FFFD);
}

TTextLayout LayoutText(const TFontMetrics& Metrics, const TFont& Font, std::string_view Text, const TRect& R,
                       std::uint32_t Format) {
  TTextLayout layout;
  layout.LineHeight = Metrics.LineHeight(Font);
  // A zero-size extent at the top left corner; an empty text returns with this and no lines.
  layout.Extent = Rect(R.Left, R.Top, R.Left, R.Top);
  if (Text.empty()) return layout;

  const std::string text = (Format & DT_NOPREFIX) != 0 ? std::string(Text) : StripPrefixes(Text);
  const bool single = (Format & DT_SINGLELINE) != 0;
  const int width = R.Width();
  std::vector<std::string> lines;
  // DT_SINGLELINE takes precedence over DT_WORDBREAK, and line ends then stay in the text as
  // ordinary characters.
  if (single) {
    lines.push_back(text);
  } else {
    for (const std::string& paragraph : SplitParagraphs(text)) {
      if ((Format & DT_WORDBREAK) == 0) {
        lines.push_back(paragraph);
        continue;
      }
      for (std::string& l : Wrap(Metrics, Font, paragraph, width)) lines.push_back(std::move(l));
    }
  }
  if ((Format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) != 0)
    for (std::string& l : lines) l = WithEllipsis(Metrics, Font, l, width);

  const int height = layout.LineHeight * static_cast<int>(lines.size());
  // Vertical alignment applies to single-line text only, and DT_VCENTER wins over DT_BOTTOM. A
  // 13-pixel line in a rectangle 25 high starts (25 - 13) / 2 = 6 below R.Top; a line taller than
  // the rectangle starts above it.
  int top = R.Top;
  if (single && (Format & DT_VCENTER) != 0)
    top = R.Top + (R.Height() - layout.LineHeight) / 2;
  else if (single && (Format & DT_BOTTOM) != 0)
    top = R.Bottom - layout.LineHeight;

  int widest = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    TTextLine line;
    // Has to come before the move below, which takes the string out of lines. It measures the
    // shortened text, so alignment counts the dots too.
    line.Width = Metrics.TextWidth(Font, lines[i]);
    line.Text = std::move(lines[i]);
    line.Y = top + static_cast<int>(i) * layout.LineHeight;
    if ((Format & DT_CENTER) != 0)
      line.X = R.Left + (width - line.Width) / 2;
    else if ((Format & DT_RIGHT) != 0)
      line.X = R.Right - line.Width;
    else
      line.X = R.Left;
    widest = std::max(widest, line.Width);
    layout.Lines.push_back(std::move(line));
  }
  layout.Extent = Rect(R.Left, R.Top, R.Left + widest, R.Top + height);
  // For a vertically aligned single line this is the distance from R.Top to the bottom of the
  // text, 6 + 13 = 19 in the example above; otherwise it is just the height of all lines.
  layout.Result = (single && (Format & (DT_VCENTER | DT_BOTTOM)) != 0) ? top - R.Top + height : height;
  return layout;
}
