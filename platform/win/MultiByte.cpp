// Character boundaries for the window layer's multi-byte text (see MultiByte.h).
#include "platform/win/MultiByte.h"

#include "platform/base/CodePage.h"

namespace kv_win {

int EffectiveCodePage(int CodePage) { return CodePage != 0 ? CodePage : GetACP(); }

int LeadByteLength(int CodePage, unsigned char Lead) {
  if (!IsLeadByte(Lead, CodePage)) return 1;
  if (CodePage != CP_UTF8) return 2;
  // Tested from the highest range down, so 0xE4 fails the first test and gives 3.
  return Lead >= 0xF0 ? 4 : Lead >= 0xE0 ? 3 : 2;
}

bool IsTrailByte(int CodePage, unsigned char Lead, int Index, unsigned char Byte) {
  // The :: is needed to reach the code-page helper, since this function hides its name; the helper
  // takes the byte first.
  if (!::IsTrailByte(Byte, CodePage)) return false;
  if (CodePage != CP_UTF8) return Index == 1;
  if (Index != 1) return true;
  // The second byte rules out overlong and out-of-range UTF-8 forms.
  if (Lead == 0xE0) return Byte >= 0xA0;
  // ED A0 80 would encode the surrogate U+D800, which UTF-8 does not allow.
  if (Lead == 0xED) return Byte <= 0x9F;
  if (Lead == 0xF0) return Byte >= 0x90;
  if (Lead == 0xF4) return Byte <= 0x8F;
  return true;
}

int CharLengthAt(int CodePage, std::string_view Text, int Pos) {
  // Checked while Pos is still signed; a negative one cast to size_t would become huge.
  if (Pos < 0 || Pos >= static_cast<int>(Text.size())) return 0;
  return static_cast<int>(CharLength(Text, static_cast<std::size_t>(Pos), CodePage));
}

int CharStartBefore(int CodePage, std::string_view Text, int Pos) {
  if (Pos <= 0) return 0;
  if (Pos > static_cast<int>(Text.size())) Pos = static_cast<int>(Text.size());
  // Pos - 1 is the last byte of the preceding character, whereas SnapToCharStart asks about Pos
  // itself: in "ab", Pos 1 gives 0 here and 1 there.
  return static_cast<int>(CharStart(Text, static_cast<std::size_t>(Pos - 1), CodePage));
}

int SnapToCharStart(int CodePage, std::string_view Text, int Pos) {
  if (Pos <= 0) return 0;
  if (Pos >= static_cast<int>(Text.size())) return static_cast<int>(Text.size());
  return static_cast<int>(CharStart(Text, static_cast<std::size_t>(Pos), CodePage));
}

}  // namespace kv_win
