// Colour identifiers, the system-colour table and text conversions (see Colors.h).
#include "platform/graphics/Colors.h"

#include <array>
#include <atomic>
#include <climits>
#include <cstdlib>

#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/rtl/Rtti.h"

namespace {

// The light default scheme of the platform's desktop, index by index.
constexpr std::array<std::int32_t, SystemColorCount> kDefaultSysColors = {
    RGB(200, 200, 200),  // scroll bar
    RGB(0, 0, 0),        // background
    RGB(153, 180, 209),  // active caption
    RGB(191, 205, 219),  // inactive caption
    RGB(240, 240, 240),  // menu
    RGB(255, 255, 255),  // window
    RGB(100, 100, 100),  // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(0, 0, 0),        // caption text
    RGB(180, 180, 180),  // active border
    RGB(244, 247, 252),  // inactive border
    RGB(171, 171, 171),  // application workspace
    RGB(51, 153, 255),   // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(240, 240, 240),  // button face
    RGB(160, 160, 160),  // button shadow
    RGB(109, 109, 109),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(67, 78, 84),     // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(105, 105, 105),  // 3-D dark shadow
    RGB(227, 227, 227),  // 3-D light
    RGB(0, 0, 0),        // info text
    RGB(255, 255, 225),  // info background
    RGB(0, 0, 0),        // (unused index 25)
    RGB(0, 102, 204),    // hot light
    RGB(185, 209, 234),  // gradient active caption
    RGB(215, 228, 242),  // gradient inactive caption
    RGB(51, 153, 255),   // menu highlight
    RGB(240, 240, 240),  // menu bar
};

// The table is built on first use, which makes it available to other static initialisers, and it
// is never deleted, so code running at program exit can still read it. Each entry is atomic by
// itself; nothing locks the table as a whole.
std::array<std::atomic<std::int32_t>, SystemColorCount>& SysColors() {
  static auto* table = [] {
    auto* t = new std::array<std::atomic<std::int32_t>, SystemColorCount>;
    for (int i = 0; i < SystemColorCount; ++i) (*t)[i].store(kDefaultSysColors[i]);
    return t;
  }();
  return *table;
}


}  // namespace

// The pointer parameter only selects the overload and is not read, which is why callers here pass
// null. The type info is built once and the same pointer is returned afterwards.
const TTypeInfo* TypeInfoOf(TColor*) {
  static const auto t = MakeIntIdentTypeInfo(
      "TColor",
      {{"clBlack", clBlack},
       {"clMaroon", clMaroon},
       {"clGreen", clGreen},
       {"clOlive", clOlive},
       {"clNavy", clNavy},
       {"clPurple", clPurple},
       {"clTeal", clTeal},
       {"clGray", clGray},
       {"clSilver", clSilver},
       {"clRed", clRed},
       {"clLime", clLime},
       {"clYellow", clYellow},
       {"clBlue", clBlue},
       {"clFuchsia", clFuchsia},
       {"clAqua", clAqua},
       {"clLtGray", clLtGray},
       {"clDkGray", clDkGray},
       {"clWhite", clWhite},
       {"clMoneyGreen", clMoneyGreen},
       {"clSkyBlue", clSkyBlue},
       {"clCream", clCream},
       {"clMedGray", clMedGray},
       {"clNone", clNone},
       {"clDefault", clDefault},
       {"clScrollBar", clScrollBar},
       {"clBackground", clBackground},
       {"clActiveCaption", clActiveCaption},
       {"clInactiveCaption", clInactiveCaption},
       {"clMenu", clMenu},
       {"clWindow", clWindow},
       {"clWindowFrame", clWindowFrame},
       {"clMenuText", clMenuText},
       {"clWindowText", clWindowText},
       {"clCaptionText", clCaptionText},
       {"clActiveBorder", clActiveBorder},
       {"clInactiveBorder", clInactiveBorder},
       {"clAppWorkSpace", clAppWorkSpace},
       {"clHighlight", clHighlight},
       {"clHighlightText", clHighlightText},
       {"clBtnFace", clBtnFace},
       {"clBtnShadow", clBtnShadow},
       {"clGrayText", clGrayText},
       {"clBtnText", clBtnText},
       {"clInactiveCaptionText", clInactiveCaptionText},
       {"clBtnHighlight", clBtnHighlight},
       {"cl3DDkShadow", cl3DDkShadow},
       {"cl3DLight", cl3DLight},
       {"clInfoText", clInfoText},
       {"clInfoBk", clInfoBk},
       {"clHotLight", clHotLight},
       {"clGradientActiveCaption", clGradientActiveCaption},
       {"clGradientInactiveCaption", clGradientInactiveCaption},
       {"clMenuHighlight", clMenuHighlight},
       {"clMenuBar", clMenuBar}});
  return t.get();
}

std::int32_t GetSysColor(int Index) {
  // An index outside the table gives 0, which cannot be told apart from an entry that is really
  // black.
  if (Index < 0 || Index >= SystemColorCount) return 0;
  return SysColors()[Index].load();
}

void SetSysColor(int Index, std::int32_t RGBValue) {
  if (Index < 0 || Index >= SystemColorCount) return;
  // Masking to 24 bits keeps stored values non-negative, so a resolved system colour cannot be
  // mistaken for another system-colour identifier.
  SysColors()[Index].store(RGBValue & 0xFFFFFF);
}

void ResetSysColors() {
  // Entries are put back one at a time, so another thread reading meanwhile may see a mix of old
  // and default colours.
  for (int i = 0; i < SystemColorCount; ++i) SysColors()[i].store(kDefaultSysColors[i]);
}

std::int32_t ColorToRGB(TColor Color) {
  // A negative value has its top bit set and carries a table index in the low byte. For example,
  // 0x80000005 selects entry 5, by default white (0xFFFFFF). Other values are returned unchanged.
  if (Color < 0) return GetSysColor(Color & 0xFF);
  return Color;
}

// Prefers a name from the identifier list and falls back to "$" with eight hex digits, a form
// IdentToColor reads back to the same value.
std::string ColorToString(TColor Color) {
  std::string ident;
  if (TypeInfoOf(static_cast<TColor*>(nullptr))->ValueToIdent(Color, ident)) return ident;
  static const char hex[] = "0123456789ABCDEF";
  std::string r = "$";
  // Taken as unsigned so that the shifts bring in zeros: -1 becomes "$FFFFFFFF", and 0x00123456
  // keeps its leading zeros as "$00123456".
  const auto v = static_cast<std::uint32_t>(Color);
  for (int shift = 28; shift >= 0; shift -= 4) r.push_back(hex[(v >> shift) & 15]);
  return r;
}

// Tries the names first, then a number in decimal or with a "$" or "0x" prefix. Color is written
// only on success, so a caller's value survives a false result.
bool IdentToColor(std::string_view Text, TColor& Color) {
  const TTypeInfo* type = TypeInfoOf(static_cast<TColor*>(nullptr));
  for (const auto& [name, value] : type->Idents) {
    if (SameText(name, Text)) {
      Color = static_cast<TColor>(value);
      return true;
    }
  }
  std::string digits(Text);
  int base = 10;
  std::size_t start = 0;
  if (!digits.empty() && digits[0] == '$') {
    base = 16;
    start = 1;
  } else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    start = 2;
  }
  // Catches empty text and a lone "$". A bare "0x" is too short to count as a prefix; it is parsed
  // as decimal and rejected below because the "x" is left over.
  if (start >= digits.size()) return false;
  char* end = nullptr;
  const long long v = std::strtoll(digits.c_str() + start, &end, base);
  // The whole text must be used up: "12ab" stops at "a" and fails, as does text with no digits.
  if (end == digits.c_str() + start || *end != '\0') return false;
  // Accepts both the signed and the unsigned 32-bit range. Longer numbers fail here too, since
  // strtoll then returns its own limit, which lies outside.
  if (v < INT32_MIN || v > 0xFFFFFFFFLL) return false;
  // Going through unsigned keeps the 32-bit pattern, so "-1" and "$FFFFFFFF" give the same colour.
  Color = static_cast<TColor>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v & 0xFFFFFFFF)));
  return true;
}

// The throwing form of IdentToColor, for callers that have no fallback colour; the initial value
// of c is not returned on failure.
TColor StringToColor(std::string_view Text) {
  TColor c{};
  if (!IdentToColor(Text, c)) throw EConvertError("'" + std::string(Text) + "' is not a valid colour");
  return c;
}
