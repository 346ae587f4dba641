// TPangoTextEngine: the pango side of the desktop text, shared by the font
// metrics and the raster canvas so that layout measures exactly what is
// drawn. Internal to the desktop library (it shows pango and fontconfig types).
//
// How a platform font becomes a pango font: its face is resolved once
// through fontconfig (Chinese faces such as 宋体 with the language zh-cn, so
// a face this machine lacks lands on a CJK font), and the pango family list
// is that resolved family, then the CJK family of the same kind, then the
// generic one. Each character is thereby drawn by a font that does not
// depend on its neighbours (save spaces, which pango sets in the font of the
// character before them, or after them at the start), kerning and ligatures
// are off and advances are hinted to whole pixels, so a text's width is the
// sum of its characters' widths, which are measured once per font and cached. Text outside the
// simple scripts (combining marks, right-to-left and Indic scripts, emoji
// sequences) is measured whole instead.
//
// Not thread-safe: the platform paints and measures on its UI thread.
#pragma once
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TFont;

// A character's advance and the font pango draws it with (an index into TPangoFace::FontSamples).
struct TPangoGlyph {
  int Advance = -1;  // -1: not measured yet
  int Font = 0;
};

// One platform font (face, height, bold, italic) set up for pango.
struct TPangoFace {
  std::string Name;  // the platform font it stands for
  int Height = 0;
  bool Bold = false, Italic = false;
  std::string Family;  // the pango family list
  PangoFontDescription* Desc = nullptr;
  int Ascent = 0;   // pixels above the baseline
  int Descent = 0;  // pixels below it
  std::array<TPangoGlyph, 128> Ascii;
  std::unordered_map<char32_t, TPangoGlyph> Others;
  // The fonts the face's characters were found in: a description and one character drawn in it.
  std::vector<std::pair<std::string, std::string>> FontSamples;
  // Advances of a space in one of those fonts: (font << 32 | code point).
  std::unordered_map<std::uint64_t, int> Spaces;
  ~TPangoFace();
};

class TPangoTextEngine {
 public:
  // FontFiles empty: the machine's fontconfig setup; else only those files.
  explicit TPangoTextEngine(const std::vector<std::string>& FontFiles);
  ~TPangoTextEngine();
  TPangoTextEngine(const TPangoTextEngine&) = delete;
  TPangoTextEngine& operator=(const TPangoTextEngine&) = delete;

  // The face for the font (made on first use, kept for the engine's life).
  TPangoFace& Face(const TFont& Font);
  // Width in pixels of the text on one line (see the file comment).
  int TextWidth(TPangoFace& Face, std::string_view Text);
  // A layout of one line of (cleaned) text in the face, with underline and
  // strike-out as the font says; owned by the engine, valid until the next call.
  PangoLayout* LineLayout(TPangoFace& Face, const TFont& Font, std::string_view Text);
  // Width in pixels of the whole line as pango lays it out and the canvas
  // draws it (Text cleaned as CleanText does).
  int LineWidth(TPangoFace& Face, std::string_view Text);
  // The family fontconfig picks for the face name (and language when Chinese).
  std::string ResolveFamily(const std::string& Name, bool Chinese, const char* Generic) const;

  // The text as it is drawn and measured: control characters dropped, bytes
  // that are not UTF-8 shown as U+FFFD.
  static std::string CleanText(std::string_view Text);

 private:
  const TPangoGlyph& Glyph(TPangoFace& Face, char32_t C, std::string_view Utf8);
  int SpaceAdvance(TPangoFace& Face, int Font, char32_t Space);
  // The shared layout's attributes: language, features, and the decorations given.
  void ApplyAttributes(bool Underline, bool StrikeOut);

  FcConfig* FConfig = nullptr;  // null: fontconfig's current one
  PangoFontMap* FFontMap = nullptr;
  PangoContext* FContext = nullptr;
  PangoLayout* FLayout = nullptr;
  PangoLanguage* FLanguage = nullptr;
  bool FUnderline = false, FStrikeOut = false;
  std::unordered_map<std::string, std::unique_ptr<TPangoFace>> FFaces;
  TPangoFace* FLastFace = nullptr;
};
