// Private to platform/win: character boundaries in the multi-byte code pages
// the edit and window text deal with (65001 UTF-8, 936 GBK), on top of the
// code-page helpers of platform/base. A byte that cannot start a character
// counts as a character of its own, so broken text is still walked one byte
// at a time.
#pragma once
#include <string_view>

namespace kv_win {

// The code page the window layer follows: CodePage if it is not 0, else the active ANSI one.
int EffectiveCodePage(int CodePage);
// Length a character starting with Lead has in the code page (1 for a single byte).
int LeadByteLength(int CodePage, unsigned char Lead);
// Whether Byte may stand at position Index (1 or more) of a character that began with Lead.
bool IsTrailByte(int CodePage, unsigned char Lead, int Index, unsigned char Byte);
// Length of the character that starts at Pos (0 at or past the end).
int CharLengthAt(int CodePage, std::string_view Text, int Pos);
// Start of the character that ends at Pos (0 for Pos 0).
int CharStartBefore(int CodePage, std::string_view Text, int Pos);
// Pos, or the start of the character that Pos falls inside; the end of the text past it.
int SnapToCharStart(int CodePage, std::string_view Text, int Pos);

}  // namespace kv_win
