// Pango metrics measure what the raster canvas draws: a line's width is the
// sum of its characters' cached widths and equals pango's width of the whole
// line; faces the machine lacks resolve to a CJK face; heights follow the
// platform's sign rule.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/backend/desktop/PangoFontMetrics.h"
#include "platform/base/Exceptions.h"
#include "platform/graphics/GraphicsObjects.h"

namespace {

std::unique_ptr<TFont> MakeFont(const std::string& name, int height, TFontStyles style = {}) {
  auto f = std::make_unique<TFont>();
  f->SetName(name);
  f->SetHeight(height);
  f->SetStyle(style);
  return f;
}

struct TWidthRow {
  const char* Name;
  const char* Face;
  int Height;
  TFontStyles Style;
  const char* Text;
};

class LineWidthTest : public ::testing::TestWithParam<TWidthRow> {};

// Both setups: the machine's fonts (Latin and CJK faces from different
// files) and the pinned file.
TEST_P(LineWidthTest, SumOfCharactersIsTheDrawnLineWidth) {
  const TWidthRow& row = GetParam();
  const auto fontPtr = MakeFont(row.Face, row.Height, row.Style);
  const TFont& font = *fontPtr;
  for (const TPangoFontMetrics* m : {&DesktopFontMetrics(), &PinnedFontMetrics()}) {
    EXPECT_EQ(m->TextWidth(font, row.Text), m->LineWidth(font, row.Text)) << m->FamilyList(font);
    // Measuring twice (now from the cache) gives the same.
    EXPECT_EQ(m->TextWidth(font, row.Text), m->TextWidth(font, row.Text));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LineWidthTest,
    ::testing::Values(TWidthRow{"LatinWords", "MS Sans Serif", -11, {}, "Hello World, fee days"},
                      TWidthRow{"KerningPairs", "Tahoma", -13, {}, "AVAVA Wo To."},
                      TWidthRow{"Ligatures", "Arial", -13, {}, "fi fl ffi office"},
                      TWidthRow{"ChineseWithSpaces", "宋体", -13, {}, "按月 结算 管理费"},
                      TWidthRow{"MixedInChineseFace", "宋体", -12, {}, "管理费 (Fee) 1,234.50"},
                      TWidthRow{"ChineseInLatinFace", "MS Sans Serif", -11, {}, "账套 A01 托管费"},
                      TWidthRow{"FullWidthPunctuation", "宋体", -13, {}, "＊账套编号：（一）"},
                      TWidthRow{"Bold", "宋体", -13, {fsBold}, "Bold 加粗 text"},
                      TWidthRow{"Italic", "MS Sans Serif", -13, {fsItalic}, "Italic 斜体"},
                      TWidthRow{"UnknownFace", "No Such Face", -13, {}, "x 没有 y"},
                      TWidthRow{"SpacesAroundIdeographs", "Tahoma", -13, {}, "  没有  x  有\xC2\xA0y\xE3\x80\x80z "},
                      TWidthRow{"OnlySpaces", "Tahoma", -13, {}, "   "},
                      TWidthRow{"CellHeight", "宋体", 17, {}, "Cell 高度"},
                      TWidthRow{"Combining", "MS Sans Serif", -13, {}, "cafe\xCC\x81 re\xCC\x81sume\xCC\x81"},
                      TWidthRow{"ControlCharacters", "宋体", -13, {}, "a\tb\r\nc"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(PangoFontMetricsTest, ControlCharactersCountNothingAndBadBytesShowAsReplacement) {
  const auto fontPtr = MakeFont("宋体", -13);
  const TFont& font = *fontPtr;
  const TPangoFontMetrics& m = PinnedFontMetrics();
  EXPECT_EQ(m.TextWidth(font, "a\tb\x01"), m.TextWidth(font, "ab"));
  EXPECT_EQ(m.TextWidth(font, ""), 0);
  EXPECT_EQ(m.TextWidth(font, "\x01\x02"), 0);
  // A stray byte, an overlong form and a lone surrogate are each one replacement character.
  const int replacement = m.TextWidth(font, "\xEF\xBF\xBD");
  EXPECT_GT(replacement, 0);
  EXPECT_EQ(m.TextWidth(font, "\xFF"), replacement);
  EXPECT_EQ(m.TextWidth(font, "\xE0\x81\x81"), replacement);
  EXPECT_EQ(m.TextWidth(font, "\xED\xA0\x80"), replacement);
}

TEST(PangoFontMetricsTest, HeightsFollowThePlatformsSignRule) {
  const TPangoFontMetrics& m = PinnedFontMetrics();
  // Negative: the character height; the line is taller by the face's leading.
  const auto em13Ptr = MakeFont("宋体", -13), em26Ptr = MakeFont("宋体", -26);
  const TFont &em13 = *em13Ptr, &em26 = *em26Ptr;
  EXPECT_GT(m.LineHeight(em13), 13);
  EXPECT_NEAR(m.LineHeight(em26), 2 * m.LineHeight(em13), 2);
  EXPECT_GT(m.Ascent(em13), 0);
  EXPECT_LT(m.Ascent(em13), m.LineHeight(em13));
  // Positive: the whole cell.
  for (int cell : {13, 17, 24}) EXPECT_NEAR(m.LineHeight(*MakeFont("宋体", cell)), cell, 1) << cell;
  // A wide ideograph at -13 is about 13 pixels wide, a Latin letter narrower.
  EXPECT_NEAR(m.TextWidth(em13, "费"), 13, 1);
  EXPECT_LT(m.TextWidth(em13, "i"), m.TextWidth(em13, "费"));
}

// Whether fontconfig says the family covers Simplified Chinese.
bool CoversChinese(const std::string& family) {
  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult r;
  FcPattern* match = FcFontMatch(nullptr, p, &r);
  FcLangSet* langs = nullptr;
  FcChar8* found = nullptr;
  bool covers = match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch &&
                family == reinterpret_cast<const char*>(found) &&
                FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch &&
                FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("zh-cn")) == FcLangEqual;
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(p);
  return covers;
}

TEST(PangoFontMetricsTest, ChineseFacesThisMachineLacksResolveToAChineseFace) {
  for (const char* face : {"宋体", "SimSun", "黑体", "楷体_GB2312", "方正舒体"}) {
    const std::string list = DesktopFontMetrics().FamilyList(*MakeFont(face, -13));
    const std::string first = list.substr(0, list.find(','));
    EXPECT_TRUE(CoversChinese(first)) << face << " -> " << list;
  }
  // A Latin face keeps a Latin primary face but lists a Chinese one next, for the ideographs.
  const std::string latin = DesktopFontMetrics().FamilyList(*MakeFont("MS Sans Serif", -11));
  ASSERT_NE(latin.find(','), std::string::npos) << latin;
  const std::string second = latin.substr(latin.find(',') + 1, latin.find(',', latin.find(',') + 1) - latin.find(',') - 1);
  EXPECT_TRUE(CoversChinese(second)) << latin;
  // The pinned setup knows one face only.
  EXPECT_EQ(PinnedFontMetrics().FamilyList(*MakeFont("宋体", -13)).rfind("WenQuanYi Micro Hei,", 0), 0u);
}

TEST(PangoFontMetricsTest, MissingFontFileIsAnError) {
  EXPECT_THROW(TPangoFontMetrics({"/nonexistent/font.ttf"}), Exception);
}

}  // namespace
