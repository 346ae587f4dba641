// Code-page helpers over any bytes, in UTF-8 and code page 936: walking a
// text character by character ends exactly at its end and meets every start
// that CharStart and ByteType report, and UTF-8/UTF-16 conversion is stable
// once invalid sequences have become U+FFFD.
#include "fuzz/FuzzSupport.h"
#include "platform/base/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view s = kvfuzz::Text(data, size);
  for (int cp : {CP_UTF8, CP_GBK}) {
    std::vector<bool> start(s.size() + 1, false);
    std::size_t count = 0;
    std::size_t p = 0;
    while (p < s.size()) {
      const std::size_t n = CharLength(s, p, cp);
      KV_FUZZ_EXPECT(n >= 1 && n <= 4 && p + n <= s.size());
      start[p] = true;
      for (std::size_t q = p; q < p + n; ++q) {
        KV_FUZZ_EXPECT(CharStart(s, q, cp) == p);
        const TMbcsByteType t = ByteType(s, q + 1, cp);
        KV_FUZZ_EXPECT(t == (q > p ? mbTrailByte : n > 1 ? mbLeadByte : mbSingleByte));
      }
      p += n;
      ++count;
    }
    KV_FUZZ_EXPECT(p == s.size());
    KV_FUZZ_EXPECT(count == CharCount(s, cp));
    KV_FUZZ_EXPECT(CharLength(s, s.size(), cp) == 0 && CharStart(s, s.size(), cp) == s.size());
  }

  const std::u16string wide = Utf8ToUtf16(s);
  const std::string narrow = Utf16ToUtf8(wide);
  KV_FUZZ_EXPECT(Utf8ToUtf16(narrow) == wide);
  KV_FUZZ_EXPECT(Utf16ToUtf8(Utf8ToUtf16(narrow)) == narrow);

  std::u16string units(size / 2, u'\0');
  for (std::size_t k = 0; k < units.size(); ++k) units[k] = char16_t(data[2 * k] | (data[2 * k + 1] << 8));
  const std::string fromWide = Utf16ToUtf8(units);
  KV_FUZZ_EXPECT(Utf16ToUtf8(Utf8ToUtf16(fromWide)) == fromWide);
  return 0;
}
