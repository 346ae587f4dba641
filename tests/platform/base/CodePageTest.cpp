// Code-page helpers with real UTF-8 and GBK (code page 936) bytes: lead and
// trail classification, the start and length of the character at a byte,
// and UTF-8 <-> UTF-16 conversion including invalid input.
#include <gtest/gtest.h>

#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"

namespace {

struct TBoundaryRow {
  const char* Name;
  int CodePage;
  std::string Bytes;
  std::vector<std::size_t> Starts;  // CharStart of each byte
  std::vector<std::size_t> Lengths;  // CharLength at each byte (checked where a character starts)
};

void PrintTo(const TBoundaryRow& r, std::ostream* os) { *os << r.Name; }

class CharBoundaries : public ::testing::TestWithParam<TBoundaryRow> {};

TEST_P(CharBoundaries, StartAndLengthAtEveryByte) {
  const TBoundaryRow& r = GetParam();
  ASSERT_EQ(r.Starts.size(), r.Bytes.size());
  for (std::size_t p = 0; p < r.Bytes.size(); ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(CharStart(r.Bytes, p, r.CodePage), r.Starts[p]);
    if (r.Starts[p] == p) {
      EXPECT_EQ(CharLength(r.Bytes, p, r.CodePage), r.Lengths[p]);
    }
    TMbcsByteType expected = r.Starts[p] != p       ? mbTrailByte
                             : r.Lengths[p] > 1     ? mbLeadByte
                                                    : mbSingleByte;
    EXPECT_EQ(ByteType(r.Bytes, p + 1, r.CodePage), expected);
  }
  EXPECT_EQ(CharStart(r.Bytes, r.Bytes.size(), r.CodePage), r.Bytes.size());
  EXPECT_EQ(CharLength(r.Bytes, r.Bytes.size(), r.CodePage), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CharBoundaries,
    ::testing::Values(
        // "a中b": 中 is E4 B8 AD.
        TBoundaryRow{"Utf8Cjk", CP_UTF8, "a\xE4\xB8\xAD" "b", {0, 1, 1, 1, 4}, {1, 3, 1, 1, 1}},
        // U+1F600 takes four bytes.
        TBoundaryRow{"Utf8FourBytes", CP_UTF8, "\xF0\x9F\x98\x80!", {0, 0, 0, 0, 4}, {4, 1, 1, 1, 1}},
        // A stray continuation byte and a cut-off sequence are single bytes.
        TBoundaryRow{"Utf8Invalid", CP_UTF8, "\x80" "a\xE4\xB8", {0, 1, 2, 3}, {1, 1, 1, 1}},
        // Overlong and surrogate forms are not characters.
        TBoundaryRow{"Utf8Overlong", CP_UTF8, "\xC0\x80\xED\xA0\x80", {0, 1, 2, 3, 4}, {1, 1, 1, 1, 1}},
        // "a中文" in GBK: 中 D6 D0, 文 CE C4.
        TBoundaryRow{"GbkCjk", CP_GBK, "a\xD6\xD0\xCE\xC4", {0, 1, 1, 3, 3}, {1, 2, 1, 2, 1}},
        // 丂 is 81 40: the trail byte looks like '@' and must not be taken for one.
        TBoundaryRow{"GbkAsciiTrail", CP_GBK, "\x81\x40\x40", {0, 0, 2}, {2, 1, 1}},
        // 啊啊 B0 A1 B0 A1: a trail byte in the lead range still belongs to the pair before it.
        TBoundaryRow{"GbkTrailInLeadRange", CP_GBK, "\xB0\xA1\xB0\xA1", {0, 0, 2, 2}, {2, 1, 2, 1}},
        // A lead byte at the end, or before a byte that cannot trail, stands alone.
        TBoundaryRow{"GbkCutOff", CP_GBK, "\xD6\x7F\xD6", {0, 1, 2}, {1, 1, 1}}),
    [](const ::testing::TestParamInfo<TBoundaryRow>& info) { return std::string(info.param.Name); });

TEST(CodePage, ByteClasses) {
  EXPECT_TRUE(IsLeadByte(0xE4, CP_UTF8));
  EXPECT_FALSE(IsLeadByte(0xC1, CP_UTF8));
  EXPECT_FALSE(IsLeadByte('a', CP_UTF8));
  EXPECT_TRUE(IsTrailByte(0xBF, CP_UTF8));
  EXPECT_FALSE(IsTrailByte(0xC0, CP_UTF8));
  EXPECT_TRUE(IsLeadByte(0x81, CP_GBK));
  EXPECT_FALSE(IsLeadByte(0x80, CP_GBK));
  EXPECT_FALSE(IsLeadByte(0xFF, CP_GBK));
  EXPECT_TRUE(IsTrailByte(0x40, CP_GBK));
  EXPECT_FALSE(IsTrailByte(0x7F, CP_GBK));
  EXPECT_FALSE(IsTrailByte(0x3F, CP_GBK));
}

TEST(CodePage, ActiveCodePageIsUtf8UnlessChosen) {
  ASSERT_EQ(GetACP(), CP_UTF8);
  const std::string gbk = "\xD6\xD0";
  EXPECT_EQ(CharLength(gbk, 0), 1u);  // not UTF-8
  SetACP(CP_GBK);
  EXPECT_TRUE(IsDBCSLeadByte(0x81));
  EXPECT_EQ(CharLength(gbk, 0), 2u);
  EXPECT_EQ(CharStart(gbk, 1), 0u);
  EXPECT_EQ(CharCount("a\xD6\xD0\xCE\xC4"), 3u);
  EXPECT_THROW(SetACP(1252), EConvertError);
  EXPECT_EQ(GetACP(), CP_GBK);
  SetACP(CP_UTF8);
  EXPECT_FALSE(IsDBCSLeadByte(0x81));
  EXPECT_EQ(CharCount("a\xE4\xB8\xAD\xF0\x9F\x98\x80"), 3u);
}

TEST(CodePage, Utf16Conversion) {
  const std::string utf8 = "a\xE4\xB8\xAD\xF0\x9F\x98\x80\xC3\xA9";  // a 中 😀 é
  const std::u16string utf16 = u"a\u4E2D\U0001F600\u00E9";
  EXPECT_EQ(Utf8ToUtf16(utf8), utf16);
  EXPECT_EQ(Utf16ToUtf8(utf16), utf8);
  EXPECT_EQ(Utf16ToUtf8(utf16.c_str()), utf8);
  EXPECT_EQ(Utf16ToUtf8(static_cast<const char16_t*>(nullptr)), "");
  EXPECT_EQ(Utf8ToUtf16(""), u"");
  EXPECT_EQ(Utf8ToUtf16("\xFF" "a\xE4\xB8"), u"\uFFFDa\uFFFD\uFFFD");
  EXPECT_EQ(Utf8ToUtf16("\xC0\x80"), u"\uFFFD\uFFFD");
  const char16_t lone[] = {0xD800, u'x', 0xDC00, 0};
  EXPECT_EQ(Utf16ToUtf8(lone), "\xEF\xBF\xBDx\xEF\xBF\xBD");
}

}  // namespace
