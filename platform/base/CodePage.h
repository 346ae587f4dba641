// Code-page helpers: which multi-byte code page narrow strings are in (UTF-8,
// 65001, by default; the Chinese double-byte code page 936 can be chosen),
// how bytes of that code page are classified, where a character starts and
// how long it is, and conversion between UTF-8 and UTF-16 for the exported
// entry points that receive `const char16_t*`. Positions are byte positions.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

constexpr int CP_UTF8 = 65001;
constexpr int CP_GBK = 936;

int GetACP();  // the active code page of narrow strings
// Makes codePage (CP_UTF8 or CP_GBK) the active one; EConvertError for any other.
void SetACP(int codePage);

// Whether b starts a character of more than one byte (UTF-8 C2..F4, 936 81..FE).
bool IsLeadByte(unsigned char b, int codePage);
// Whether b can follow a lead byte (UTF-8 80..BF, 936 40..FE except 7F).
bool IsTrailByte(unsigned char b, int codePage);
bool IsDBCSLeadByte(unsigned char b);  // IsLeadByte in the active code page

enum TMbcsByteType { mbSingleByte, mbLeadByte, mbTrailByte };
// What the byte at the 1-based index is within s, read from the start of s;
// mbSingleByte for an index outside s.
TMbcsByteType ByteType(std::string_view s, std::size_t index, int codePage = GetACP());
// Length in bytes (1..4) of the character starting at byte p; 1 for a byte that
// starts no valid character, 0 when p is past the end. The bytes are read from
// p on, so p should be where a character starts (see CharStart).
std::size_t CharLength(std::string_view s, std::size_t p, int codePage = GetACP());
// Start (0-based) of the character that holds byte p, moving back over trail
// bytes to their lead byte; p itself when it is a character on its own, s.size()
// when p is past the end.
std::size_t CharStart(std::string_view s, std::size_t p, int codePage = GetACP());
// Number of characters in s (invalid bytes count one each).
std::size_t CharCount(std::string_view s, int codePage = GetACP());

// UTF-8 <-> UTF-16. Invalid UTF-8 bytes and lone surrogates become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);
std::string Utf16ToUtf8(const char16_t* s);  // zero-terminated; null gives ""
// Appends the UTF-8 bytes of one code point (up to U+10FFFF).
void AppendUtf8(std::string& Out, char32_t C);
