// Byte classification for UTF-8 and code page 936, character boundaries and
// UTF-8/UTF-16 conversion. UTF-8 boundaries are found by looking back over
// continuation bytes; code page 936 trail bytes overlap ASCII and lead bytes,
// so its boundaries are found by reading from the start of the string.
#include "platform/base/CodePage.h"

#include <atomic>

#include "platform/base/Exceptions.h"

namespace {

// Relaxed access is enough: threads share just this one number, and no other data is published
// through it.
std::atomic<int> activeCodePage{CP_UTF8};

// Length of the valid UTF-8 sequence at i, or 0 when the bytes there are not one.
std::size_t Utf8SequenceAt(std::string_view s, std::size_t i, char32_t* cp = nullptr) {
  // Needs i to be inside s, since the first byte is read unchecked.
  unsigned char b0 = (unsigned char)s[i];
  if (b0 < 0x80) {
    if (cp) *cp = b0;
    return 1;
  }
  std::size_t len;
  // The range allowed for the second byte; later bytes use 0x80 to 0xBF. The narrowed ranges
  // reject overlong forms after E0 and F0, surrogates after ED and values above U+10FFFF after F4.
  unsigned char lo = 0x80, hi = 0xBF;
  char32_t value;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, value = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, value = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, value = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the string is refused before its missing bytes are read.
  if (s.size() - i < len) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    unsigned char b = (unsigned char)s[i + k];
    if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return 0;
    // Each continuation byte adds six bits: E2 82 AC starts with 0x2, becomes 0x82 and ends as
    // 0x20AC.
    value = (value << 6) | (b & 0x3F);
  }
  if (cp) *cp = value;
  return len;
}

// Length of the code page 936 character at i: 2 for a lead byte with a trail byte after it.
std::size_t GbkLengthAt(std::string_view s, std::size_t i) {
  // A lead byte at the end of the string, or before a byte that cannot be a trail, counts as one
  // character of one byte.
  if (i + 1 < s.size() && IsLeadByte((unsigned char)s[i], CP_GBK) &&
      IsTrailByte((unsigned char)s[i + 1], CP_GBK))
    return 2;
  return 1;
}

}  // namespace

void AppendUtf8(std::string& Out, char32_t C) {
  // Encodes by size alone and does not check for surrogates or values above U+10FFFF; Utf16ToUtf8
  // replaces lone surrogates before calling. U+00E9 becomes C3 A9.
  if (C < 0x80) {
    Out += char(C);
  } else if (C < 0x800) {
    Out += char(0xC0 | (C >> 6));
    Out += char(0x80 | (C & 0x3F));
  } else if (C < 0x10000) {
    Out += char(0xE0 | (C >> 12));
    Out += char(0x80 | ((C >> 6) & 0x3F));
    Out += char(0x80 | (C & 0x3F));
  } else {
    Out += char(0xF0 | (C >> 18));
    Out += char(0x80 | ((C >> 12) & 0x3F));
    Out += char(0x80 | ((C >> 6) & 0x3F));
    Out += char(0x80 | (C & 0x3F));
  }
}

int GetACP() { return activeCodePage.load(std::memory_order_relaxed); }

void SetACP(int codePage) {
  // Checked before the store, so a refused code page leaves the active one in place.
  if (codePage != CP_UTF8 && codePage != CP_GBK)
    throw EConvertError("Code page " + std::to_string(codePage) + " is not supported");
  activeCodePage.store(codePage, std::memory_order_relaxed);
}

bool IsLeadByte(unsigned char b, int codePage) {
  if (codePage == CP_GBK) return b >= 0x81 && b <= 0xFE;
  return b >= 0xC2 && b <= 0xF4;
}

bool IsTrailByte(unsigned char b, int codePage) {
  // The trail range takes in ASCII letters and the backslash (0x5C), so a byte of such a value may
  // be half of a character.
  if (codePage == CP_GBK) return b >= 0x40 && b <= 0xFE && b != 0x7F;
  return b >= 0x80 && b <= 0xBF;
}

bool IsDBCSLeadByte(unsigned char b) { return IsLeadByte(b, GetACP()); }

std::size_t CharLength(std::string_view s, std::size_t p, int codePage) {
  if (p >= s.size()) return 0;
  if (codePage == CP_GBK) return GbkLengthAt(s, p);
  std::size_t n = Utf8SequenceAt(s, p);
  // An invalid byte has length 1, so a loop that steps by CharLength moves on until the end, where
  // the length is 0.
  return n == 0 ? 1 : n;
}

std::size_t CharStart(std::string_view s, std::size_t p, int codePage) {
  if (p >= s.size()) return s.size();
  if (codePage == CP_GBK) {
    // Reads characters from the start until one covers p; the time taken grows with p. In 81 41
    // 41, position 1 belongs to the character at 0, while position 2 starts its own.
    std::size_t i = 0;
    for (;;) {
      std::size_t n = GbkLengthAt(s, i);
      if (p < i + n) return i;
      i += n;
    }
  }
  // Back over at most three continuation bytes to a lead whose sequence covers p.
  for (std::size_t back = 0; back <= 3 && back <= p; ++back) {
    std::size_t start = p - back;
    unsigned char b = (unsigned char)s[start];
    if (back > 0 && !IsTrailByte(b, CP_UTF8)) {
      std::size_t n = Utf8SequenceAt(s, start);
      return n > back ? start : p;
    }
    if (back == 0 && !IsTrailByte(b, CP_UTF8)) return p;
  }
  return p;
}

TMbcsByteType ByteType(std::string_view s, std::size_t index, int codePage) {
  // The index counts from 1, and one outside the string answers mbSingleByte. In UTF-8 "aé",
  // indexes 1 to 3 give single, lead and trail.
  if (index < 1 || index > s.size()) return mbSingleByte;
  std::size_t p = index - 1;
  std::size_t start = CharStart(s, p, codePage);
  if (start != p) return mbTrailByte;
  return CharLength(s, p, codePage) > 1 ? mbLeadByte : mbSingleByte;
}

std::size_t CharCount(std::string_view s, int codePage) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < s.size(); i += CharLength(s, i, codePage)) ++count;
  return count;
}

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    char32_t c;
    std::size_t n = Utf8SequenceAt(s, i, &c);
    if (n == 0) {
      // Each bad byte gives its own replacement character, so a cut-off E2 82 yields two.
      out += u'\uFFFD';
      ++i;
      continue;
    }
    i += n;
    if (c >= 0x10000) {
      // Splits the 20 bits above 0x10000 into two surrogates: U+1F600 leaves 0xF600, which gives
      // D83D and DE00.
      c -= 0x10000;
      out += char16_t(0xD800 + (c >> 10));
      out += char16_t(0xDC00 + (c & 0x3FF));
    } else {
      out += char16_t(c);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
  std::string out;
  // Three bytes per unit is the most needed, as a surrogate pair takes four bytes for two units.
  out.reserve(s.size() * 3);
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    // Joins a high surrogate with the low one after it and skips the second unit; a surrogate
    // without its partner becomes U+FFFD.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::string Utf16ToUtf8(const char16_t* s) {
  return s ? Utf16ToUtf8(std::u16string_view(s)) : std::string();
}
