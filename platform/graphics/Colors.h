// Colours as the platform's colour values: 0x00BBGGRR for a direct colour,
// 0x80000000 | index for a system colour (resolved through a replaceable
// table), and the two special values clNone and clDefault. Colour identifiers
// ("clBtnFace") are known to the property registry, so form descriptions and
// SetPropValue accept them as well as numbers.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

class TTypeInfo;

constexpr std::int32_t SystemColor(int index) { return static_cast<std::int32_t>(0x80000000u | unsigned(index)); }

enum TColor : std::int32_t {
  clBlack = 0x000000,
  clMaroon = 0x000080,
  clGreen = 0x008000,
  clOlive = 0x008080,
  clNavy = 0x800000,
  clPurple = 0x800080,
  clTeal = 0x808000,
  clGray = 0x808080,
  clSilver = 0xC0C0C0,
  clRed = 0x0000FF,
  clLime = 0x00FF00,
  clYellow = 0x00FFFF,
  clBlue = 0xFF0000,
  clFuchsia = 0xFF00FF,
  clAqua = 0xFFFF00,
  clLtGray = 0xC0C0C0,
  clDkGray = 0x808080,
  clWhite = 0xFFFFFF,
  clMoneyGreen = 0xC0DCC0,
  clSkyBlue = 0xF0CAA6,
  clCream = 0xF0FBFF,
  clMedGray = 0xA4A0A0,
  clNone = 0x1FFFFFFF,
  clDefault = 0x20000000,

  clScrollBar = SystemColor(0),
  clBackground = SystemColor(1),
  clActiveCaption = SystemColor(2),
  clInactiveCaption = SystemColor(3),
  clMenu = SystemColor(4),
  clWindow = SystemColor(5),
  clWindowFrame = SystemColor(6),
  clMenuText = SystemColor(7),
  clWindowText = SystemColor(8),
  clCaptionText = SystemColor(9),
  clActiveBorder = SystemColor(10),
  clInactiveBorder = SystemColor(11),
  clAppWorkSpace = SystemColor(12),
  clHighlight = SystemColor(13),
  clHighlightText = SystemColor(14),
  clBtnFace = SystemColor(15),
  clBtnShadow = SystemColor(16),
  clGrayText = SystemColor(17),
  clBtnText = SystemColor(18),
  clInactiveCaptionText = SystemColor(19),
  clBtnHighlight = SystemColor(20),
  cl3DDkShadow = SystemColor(21),
  cl3DLight = SystemColor(22),
  clInfoText = SystemColor(23),
  clInfoBk = SystemColor(24),
  clHotLight = SystemColor(26),
  clGradientActiveCaption = SystemColor(27),
  clGradientInactiveCaption = SystemColor(28),
  clMenuHighlight = SystemColor(29),
  clMenuBar = SystemColor(30),
};

// Type description for the property registry (identifiers above, any value accepted).
const TTypeInfo* TypeInfoOf(TColor*);

// Number of system colour indexes (0 … SystemColorCount − 1).
constexpr int SystemColorCount = 31;

// The colour value with these components (0…255 each).
constexpr TColor RGB(int R, int G, int B) {
  return static_cast<TColor>((R & 0xFF) | ((G & 0xFF) << 8) | ((B & 0xFF) << 16));
}
constexpr int GetRValue(std::int32_t Color) { return Color & 0xFF; }
constexpr int GetGValue(std::int32_t Color) { return (Color >> 8) & 0xFF; }
constexpr int GetBValue(std::int32_t Color) { return (Color >> 16) & 0xFF; }

// The 0x00BBGGRR value of a colour: system colours through the table (an
// index outside it gives 0), others unchanged (clNone and clDefault included).
std::int32_t ColorToRGB(TColor Color);
// The table's entry for a system colour index (0 for an index outside it).
std::int32_t GetSysColor(int Index);
// Replaces one entry of the table (an index outside it is ignored).
void SetSysColor(int Index, std::int32_t RGBValue);
// Restores the built-in table (the light default scheme).
void ResetSysColors();

// "clBtnFace" for a named colour, else "$00BBGGRR" as the platform writes hex numbers.
std::string ColorToString(TColor Color);
// Accepts an identifier ("clWindow", case ignored), a decimal number or a
// "$"/"0x" hex number; false when Text is none of these.
bool IdentToColor(std::string_view Text, TColor& Color);
// As IdentToColor; EConvertError "'X' is not a valid colour" when it is not.
TColor StringToColor(std::string_view Text);
