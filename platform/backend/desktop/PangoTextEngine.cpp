// Fonts, measuring and line layouts through pango (see PangoTextEngine.h).
#include "platform/backend/desktop/PangoTextEngine.h"

#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/base/Exceptions.h"
#include "platform/graphics/FontMetrics.h"
#include "platform/graphics/GraphicsObjects.h"

namespace {

// Face names of the platform's fonts and the kind of face that stands in for them.
struct TKnownFace {
  // Null in what Classify returns for a name outside the table.
  const char* Name;
  // The fontconfig generic family, used to find a substitute and as the last entry of the family
  // list.
  const char* Generic;
  // Makes ResolveFamily ask for a font that supports Chinese.
  bool Chinese;
};
constexpr TKnownFace kKnownFaces[] = {
    {"宋体", "serif", true},          {"新宋体", "serif", true},       {"SimSun", "serif", true},
    {"NSimSun", "serif", true},       {"仿宋", "serif", true},         {"仿宋_GB2312", "serif", true},
    {"FangSong", "serif", true},      {"楷体", "serif", true},         {"楷体_GB2312", "serif", true},
    {"KaiTi", "serif", true},         {"MingLiU", "serif", true},      {"PMingLiU", "serif", true},
    {"黑体", "sans-serif", true},     {"SimHei", "sans-serif", true},  {"微软雅黑", "sans-serif", true},
    {"Microsoft YaHei", "sans-serif", true}, {"幼圆", "sans-serif", true}, {"等线", "sans-serif", true},
    {"MS Sans Serif", "sans-serif", false}, {"Microsoft Sans Serif", "sans-serif", false},
    {"MS Shell Dlg", "sans-serif", false},  {"MS Shell Dlg 2", "sans-serif", false},
    {"Tahoma", "sans-serif", false},  {"Arial", "sans-serif", false},  {"Verdana", "sans-serif", false},
    {"Segoe UI", "sans-serif", false}, {"System", "sans-serif", false}, {"Times New Roman", "serif", false},
    {"MS Serif", "serif", false},     {"Courier New", "monospace", false}, {"Courier", "monospace", false},
    {"Fixedsys", "monospace", false}, {"Lucida Console", "monospace", false}, {"Consolas", "monospace", false},
};

// Compares byte by byte, ignoring case, and needs both names to end together: "simsun" equals
// "SimSun", but "Courier" does not equal "Courier New".
bool SameFaceName(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return i == a.size() && b[i] == '\0';
}

// The kind of face and whether it is a Chinese one; unknown names with
// non-ASCII letters count as Chinese (serif for the Song and Kai styles).
TKnownFace Classify(const std::string& name) {
  // The table comes first, so a listed name such as "SimSun" is Chinese although it is plain
  // ASCII.
  for (const TKnownFace& f : kKnownFaces)
    if (SameFaceName(name, f.Name)) return f;
  bool ascii = true;
  for (char c : name) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return TKnownFace{nullptr, "sans-serif", false};
  // The character may stand anywhere in the name: "华文楷体" contains 楷 and becomes a Chinese serif
  // face.
  for (const char* song : {"宋", "明", "仿", "楷"})
    if (name.find(song) != std::string::npos) return TKnownFace{nullptr, "serif", true};
  return TKnownFace{nullptr, "sans-serif", true};
}

// Characters whose shape and advance do not depend on their neighbours once
// kerning and ligatures are off: Latin, Greek, Cyrillic, punctuation and
// symbols, and the CJK blocks, without their combining marks.
bool IsSimple(char32_t c) {
  // The ranges decide which text TextWidth may add up character by character; a character that
  // shapes with its neighbours must stay out, or the sum departs from the drawn width. This gap,
  // 0300 to 036F, holds combining accents.
  if (c < 0x0300) return true;
  if (c >= 0x0370 && c <= 0x0482) return true;
  if (c >= 0x048A && c <= 0x052F) return true;
  if (c >= 0x1E00 && c <= 0x1FFF) return true;
  // Zero-width characters, joiners and direction marks just below 2010, and the separators and
  // direction controls from 2028 to 202F, stay out.
  if (c >= 0x2010 && c <= 0x2027) return true;
  if (c >= 0x2030 && c <= 0x205E) return true;
  if (c >= 0x2070 && c <= 0x2BFF) return true;
  if (c >= 0x3000 && c <= 0x3029) return true;
  // The gaps around this range leave out the combining tone marks 302A to 302F and the kana
  // voicing marks 3099 and 309A.
  if (c >= 0x3030 && c <= 0x3098) return true;
  if (c >= 0x309B && c <= 0x9FFF) return true;
  // Only precomposed Hangul syllables; the conjoining letters from 1100 on are shaped together.
  if (c >= 0xAC00 && c <= 0xD7A3) return true;
  if (c >= 0xF900 && c <= 0xFAFF) return true;
  if (c >= 0xFE30 && c <= 0xFE4F) return true;
  if (c >= 0xFF01 && c <= 0xFFEF) return true;
  if (c == 0xFFFD) return true;
  // Planes 2 and 3 hold further CJK characters. Emoji such as U+1F600 lie below them and get a
  // layout of the whole line.
  return c >= 0x20000 && c <= 0x3FFFD;
}

// Writes the shortest form, which NextChar relies on: 宋, U+5B8B, becomes E5 AE 8B. The caller must
// keep C at or below 10FFFF.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// One character of the text as drawn: 0 for a control character (left
// out), U+FFFD for bytes that are not the shortest UTF-8 of a code point.
char32_t NextChar(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  int length = 0;
  const char32_t c = DecodeUtf8(text, pos, length);
  pos += static_cast<std::size_t>(length);
  // Tabs and line breaks fall under this too, so a caller must skip 0 and not take it for the end
  // of the text.
  if (c < 0x20 || c == 0x7F) return 0;
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0xFFFD;
  // Encoding the character again and comparing the bytes exposes overlong forms: C1 81 read as "A"
  // differs from its proper byte 41 and yields U+FFFD.
  std::string canonical;
  AppendUtf8(canonical, c);
  return text.substr(start, pos - start) == canonical ? c : 0xFFFD;
}

// The spaces among the simple characters; pango gives them the font of their neighbour.
constexpr char32_t kSpaces[] = {0x0020, 0x00A0, 0x3000};
// The index also selects the counter in TextWidth's leading array, so a new kind of space needs
// the array sizes and loops there changed as well.
int SpaceIndex(char32_t c) {
  for (int i = 0; i < 3; ++i)
    if (kSpaces[i] == c) return i;
  return -1;
}

// U+FFFD in UTF-8.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Rules of the pinned setup: oblique and bold made from the regular face
// when the files have no such style, and outlines rather than embedded bitmaps.
constexpr const char* kPinnedRules = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <match target="font">
    <test name="slant" compare="eq"><const>roman</const></test>
    <test target="pattern" name="slant" compare="not_eq"><const>roman</const></test>
    <edit name="matrix" mode="assign">
      <times><name>matrix</name>
        <matrix><double>1</double><double>0.2</double><double>0</double><double>1</double></matrix>
      </times>
    </edit>
    <edit name="slant" mode="assign"><const>oblique</const></edit>
  </match>
  <match target="font">
    <test name="weight" compare="less_eq"><const>medium</const></test>
    <test target="pattern" name="weight" compare="more"><const>medium</const></test>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
    <edit name="weight" mode="assign"><const>bold</const></edit>
  </match>
  <match target="font">
    <edit name="embeddedbitmap" mode="assign"><bool>false</bool></edit>
  </match>
</fontconfig>
)";

// Kerning, ligatures and contextual forms off: see the file comment of the header.
constexpr const char* kFeatures = "kern 0, liga 0, clig 0, calt 0";

}  // namespace

TPangoFace::~TPangoFace() {
  if (Desc != nullptr) pango_font_description_free(Desc);
}

TPangoTextEngine::TPangoTextEngine(const std::vector<std::string>& FontFiles) {
  if (FontFiles.empty()) {
    FFontMap = pango_cairo_font_map_new();
  } else {
    // A freshly created configuration knows no fonts or rules, so matching sees only what is added
    // here.
    FConfig = FcConfigCreate();
    FcConfigParseAndLoadFromMemory(FConfig, reinterpret_cast<const FcChar8*>(kPinnedRules), FcTrue);
    for (const std::string& f : FontFiles)
      if (!FcConfigAppFontAddFile(FConfig, reinterpret_cast<const FcChar8*>(f.c_str()))) {
        // A constructor that throws gets no destructor call, so the configuration is released by
        // hand.
        FcConfigDestroy(FConfig);
        throw Exception("Cannot load the font file " + f);
      }
    // The FreeType kind is requested by name because the cast below needs a font map built on
    // fontconfig.
    FFontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(FFontMap), FConfig);
  }
  FContext = pango_font_map_create_context(FFontMap);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  // Hinted metrics give whole-pixel advances, so adding up single characters in TextWidth does not
  // gather fractions that a whole line would round differently.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  pango_cairo_context_set_font_options(FContext, options);
  cairo_font_options_destroy(options);
  // The platform's code page is a Chinese one: its texts take Chinese glyph forms.
  FLanguage = pango_language_from_string("zh-cn");
  pango_context_set_language(FContext, FLanguage);
  FLayout = pango_layout_new(FContext);
  // Gives the layout its language and font features from the start. LineWidth applies attributes
  // only to remove an underline or strike-out, so without this call the first measurements would
  // include kerning.
  ApplyAttributes(false, false);
}

TPangoTextEngine::~TPangoTextEngine() {
  // Released in the reverse order of creation: the layout uses the context, the context the font
  // map, and the map the configuration.
  FFaces.clear();
  g_object_unref(FLayout);
  g_object_unref(FContext);
  g_object_unref(FFontMap);
  if (FConfig != nullptr) FcConfigDestroy(FConfig);
}

// Returns the family fontconfig would really use for the request, or an empty string when it finds
// none.
std::string TPangoTextEngine::ResolveFamily(const std::string& Name, bool Chinese, const char* Generic) const {
  FcPattern* p = FcPatternCreate();
  // Without a name, as in the search for the CJK companion, the generic family and the language
  // decide alone.
  if (!Name.empty()) FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(Name.c_str()));
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(Generic));
  if (Chinese) FcPatternAddString(p, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
  // Fontconfig expects both substitutions before a match; they apply the configured aliases and
  // fill in unset properties.
  FcConfigSubstitute(FConfig, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(FConfig, p, &result);
  std::string family;
  FcChar8* s = nullptr;
  // The string found belongs to the match, so it is copied before the pattern is destroyed.
  if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &s) == FcResultMatch) family = reinterpret_cast<const char*>(s);
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(p);
  return family;
}

// Finds or builds the face for name, height, bold and italic. Faces are kept until the engine
// ends, and each sits behind its own pointer, so a returned reference survives later additions.
// Underline and strike-out are not part of the key, as LineLayout puts them on the layout.
TPangoFace& TPangoTextEngine::Face(const TFont& Font) {
  const bool bold = Font.Style().Contains(fsBold), italic = Font.Style().Contains(fsItalic);
  // Layout measures one font many times in a row.
  if (FLastFace != nullptr && FLastFace->Height == Font.Height() && FLastFace->Bold == bold &&
      FLastFace->Italic == italic && FLastFace->Name == Font.Name())
    return *FLastFace;
  std::string key = Font.Name();
  // The separator keeps name and height apart: name "A1" with height 2 would otherwise share a key
  // with name "A" and height 12.
  key += '\x1f';
  key += std::to_string(Font.Height());
  key += bold ? 'b' : '-';
  key += italic ? 'i' : '-';
  auto it = FFaces.find(key);
  if (it == FFaces.end()) {
    auto face = std::make_unique<TPangoFace>();
    face->Name = Font.Name();
    face->Height = Font.Height();
    face->Bold = bold;
    face->Italic = italic;
    const TKnownFace kind = Classify(Font.Name());
    const std::string primary = ResolveFamily(Font.Name(), kind.Chinese, kind.Generic);
    // A second family with Chinese glyphs follows the resolved one, so characters the first lacks
    // come from a face of the same kind.
    const std::string cjk = ResolveFamily(std::string(), true, kind.Generic);
    face->Family = primary;
    // Left out when the first family already is that face.
    if (!cjk.empty() && cjk != primary) face->Family += "," + cjk;
    face->Family += std::string(",") + kind.Generic;
    face->Desc = pango_font_description_new();
    pango_font_description_set_family(face->Desc, face->Family.c_str());
    pango_font_description_set_weight(face->Desc, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(face->Desc, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // Sets the size in the description and reads the metrics for it. The size of the last call is
    // the one the face keeps for measuring and drawing.
    auto measure = [&](int em) {
      pango_font_description_set_absolute_size(face->Desc, em * PANGO_SCALE);
      PangoFontMetrics* m = pango_context_get_metrics(FContext, face->Desc, FLanguage);
      face->Ascent = PANGO_PIXELS(pango_font_metrics_get_ascent(m));
      face->Descent = PANGO_PIXELS(pango_font_metrics_get_descent(m));
      pango_font_metrics_unref(m);
    };
    // A negative height is the character height (the em), a positive one the cell height.
    const int h = Font.Height() == 0 ? THeadlessFontMetrics::PixelHeight(Font) : std::abs(Font.Height());
    measure(h);
    // For a cell height the first measurement gives the ratio of cell to em, and the second uses
    // the corrected em. With height 20 and a measured cell of 25, the em becomes 20 × 20 / 25 =
    // 16. An em below 1 is raised to 1.
    if (Font.Height() > 0 && face->Ascent + face->Descent > 0)
      measure(std::max(1, static_cast<int>(std::lround(double(h) * h / (face->Ascent + face->Descent)))));
    it = FFaces.emplace(key, std::move(face)).first;
  }
  FLastFace = it->second.get();
  return *FLastFace;
}

// Setting attributes replaces the layout's whole list, so language and features go in again each
// time. The two flags record the state, which lets callers skip the work when nothing changes.
void TPangoTextEngine::ApplyAttributes(bool Underline, bool StrikeOut) {
  PangoAttrList* attrs = pango_attr_list_new();
  pango_attr_list_insert(attrs, pango_attr_language_new(FLanguage));
  pango_attr_list_insert(attrs, pango_attr_font_features_new(kFeatures));
  if (Underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (StrikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
  pango_layout_set_attributes(FLayout, attrs);
  // The layout holds its own reference, so only the one from creation is given up.
  pango_attr_list_unref(attrs);
  FUnderline = Underline;
  FStrikeOut = StrikeOut;
}

// Makes text that pango can take: control characters are dropped and malformed bytes become
// U+FFFD. The result can be longer than the input, since one bad byte turns into three.
std::string TPangoTextEngine::CleanText(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (std::size_t pos = 0; pos < Text.size();) {
    const std::size_t start = pos;
    const char32_t c = NextChar(Text, pos);
    if (c == 0) continue;
    out.append(c == 0xFFFD ? kReplacement : Text.substr(start, pos - start));
  }
  return out;
}

// Expects cleaned text. It leaves that text in the shared layout, which Glyph reads directly
// afterwards.
int TPangoTextEngine::LineWidth(TPangoFace& Face, std::string_view Text) {
  if (FUnderline || FStrikeOut) ApplyAttributes(false, false);
  pango_layout_set_font_description(FLayout, Face.Desc);
  pango_layout_set_text(FLayout, Text.data(), static_cast<int>(Text.size()));
  int w = 0, h = 0;
  pango_layout_get_size(FLayout, &w, &h);
  // Pango counts in 1024ths of a pixel; the macro rounds to the nearest whole one.
  return PANGO_PIXELS(w);
}

// Measures a character alone on its first use and answers from the cache afterwards. Utf8 must
// hold the bytes of C.
const TPangoGlyph& TPangoTextEngine::Glyph(TPangoFace& Face, char32_t C, std::string_view Utf8) {
  TPangoGlyph* slot = nullptr;
  if (C < 128) {
    slot = &Face.Ascii[C];
    // A negative advance marks an ASCII slot that has not been measured yet.
    if (slot->Advance >= 0) return *slot;
  } else {
    auto it = Face.Others.find(C);
    if (it != Face.Others.end()) return it->second;
  }
  // For U+FFFD the bytes may be the malformed ones from the text, so the proper encoding is
  // measured instead.
  const std::string_view text = C == 0xFFFD ? kReplacement : Utf8;
  TPangoGlyph glyph;
  glyph.Advance = LineWidth(Face, text);
  // Which font pango took for it, so spaces next to it can be measured in that font.
  std::string font;
  // Reads the runs of the layout that LineWidth has just filled, so no other measurement may come
  // between.
  if (PangoLayoutLine* line = pango_layout_get_line_readonly(FLayout, 0); line != nullptr && line->runs != nullptr) {
    const auto* run = static_cast<const PangoGlyphItem*>(line->runs->data);
    if (PangoFontDescription* d = pango_font_describe_with_absolute_size(run->item->analysis.font)) {
      char* name = pango_font_description_to_string(d);
      font = name;
      g_free(name);
      pango_font_description_free(d);
    }
  }
  auto known = std::find_if(Face.FontSamples.begin(), Face.FontSamples.end(),
                            [&](const auto& f) { return f.first == font; });
  // For a new font this is the current size of the list, which is exactly the index the entry
  // added next receives.
  glyph.Font = static_cast<int>(known - Face.FontSamples.begin());
  // The first character seen in a font is kept as the sample that SpaceAdvance measures its spaces
  // with.
  if (known == Face.FontSamples.end()) Face.FontSamples.emplace_back(font, std::string(text));
  if (slot != nullptr) return *slot = glyph;
  return Face.Others.emplace(C, glyph).first->second;
}

// A space alone might come from another font, so it is measured behind a character of the wanted
// one: if the sample is 8 wide and 12 with the space, the advance is 4. Font must be an index that
// Glyph gave for the same face.
int TPangoTextEngine::SpaceAdvance(TPangoFace& Face, int Font, char32_t Space) {
  // The font index fills the upper 32 bits and the character the lower ones, so no two pairs share
  // a key.
  const std::uint64_t key = (static_cast<std::uint64_t>(Font) << 32) | Space;
  auto it = Face.Spaces.find(key);
  if (it != Face.Spaces.end()) return it->second;
  // A copy, since the space is appended to it and the stored sample must stay as it is.
  std::string sample = Face.FontSamples[static_cast<std::size_t>(Font)].second;
  const int alone = LineWidth(Face, sample);
  AppendUtf8(sample, Space);
  const int advance = LineWidth(Face, sample) - alone;
  Face.Spaces.emplace(key, advance);
  return advance;
}

// Adds up cached advances in one pass over the text, which spares pango a layout for each call.
// Empty text gives 0.
int TPangoTextEngine::TextWidth(TPangoFace& Face, std::string_view Text) {
  int width = 0;
  int font = -1;              // the font of the last character that is not a space
  int leading[3] = {0, 0, 0};  // spaces before the first such character, by kind
  for (std::size_t pos = 0; pos < Text.size();) {
    const std::size_t start = pos;
    const char32_t c = NextChar(Text, pos);
    if (c == 0) continue;
    // One character that depends on its neighbours makes the sum useless, so it is dropped and the
    // whole text is laid out, including the part already counted.
    if (!IsSimple(c)) return LineWidth(Face, CleanText(Text));
    const int space = SpaceIndex(c);
    if (space >= 0) {
      // The font of a leading space is known only once a visible character follows, so until then
      // spaces are just counted.
      if (font < 0)
        ++leading[space];
      else
        width += SpaceAdvance(Face, font, c);
      continue;
    }
    const TPangoGlyph glyph = Glyph(Face, c, Text.substr(start, pos - start));
    // Runs for the first visible character only, as font is set right after. In "  A B" the two
    // leading spaces are added here in the font of A, and the later one takes that font too.
    if (font < 0)
      for (int i = 0; i < 3; ++i)
        if (leading[i] > 0) width += leading[i] * SpaceAdvance(Face, glyph.Font, kSpaces[i]);
    font = glyph.Font;
    width += glyph.Advance;
  }
  if (font < 0) {
    // Only spaces: each in the font pango finds for it.
    std::string utf8;
    // Counts by kind are enough, since the order of the spaces does not change the sum.
    for (int i = 0; i < 3; ++i) {
      if (leading[i] == 0) continue;
      utf8.clear();
      AppendUtf8(utf8, kSpaces[i]);
      width += leading[i] * Glyph(Face, kSpaces[i], utf8).Advance;
    }
  }
  return width;
}

// Returns the engine's one shared layout, not a copy: the next measurement or LineLayout call
// overwrites its text and font, so the caller must finish drawing first. The text goes to pango as
// it is and must already be clean.
PangoLayout* TPangoTextEngine::LineLayout(TPangoFace& Face, const TFont& Font, std::string_view Text) {
  const bool underline = Font.Style().Contains(fsUnderline), strikeOut = Font.Style().Contains(fsStrikeOut);
  // Attributes are rebuilt only when the decoration differs from what the layout carries;
  // LineWidth removes it again before measuring.
  if (underline != FUnderline || strikeOut != FStrikeOut) ApplyAttributes(underline, strikeOut);
  pango_layout_set_font_description(FLayout, Face.Desc);
  pango_layout_set_text(FLayout, Text.data(), static_cast<int>(Text.size()));
  return FLayout;
}
