// Shortcut texts: the names of the keys and modifiers as menus show them.
#include "platform/actions/ShortCut.h"

#include <array>
#include <string>

#include "platform/base/SysUtils.h"
#include "platform/win/Messages.h"

namespace {

// Converts between a shortcut's packed number and its menu text. Both text directions rest on
// keyName: ShortCutToText calls it once, while TextToShortCut has no reverse table and tries it on
// each key code until a name matches. A key added to the name table therefore becomes printable
// and readable together, but its name must be unique, since the lowest code wins.
struct TKeyName {
  std::uint16_t Key;
  const char* Name;
};

// Keys whose name is not their own character.
constexpr std::array<TKeyName, 31> kKeyNames{{
    {VK_BACK, "BkSp"},         {VK_TAB, "Tab"},         {VK_RETURN, "Enter"},
    {VK_ESCAPE, "Esc"},        {VK_SPACE, "Space"},     {VK_PRIOR, "PgUp"},
    {VK_NEXT, "PgDn"},         {VK_END, "End"},         {VK_HOME, "Home"},
    {VK_LEFT, "Left"},         {VK_UP, "Up"},           {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},         {VK_INSERT, "Ins"},      {VK_DELETE, "Del"},
    {VK_MULTIPLY, "Num *"},    {VK_ADD, "Num +"},       {VK_SUBTRACT, "Num -"},
    {VK_DECIMAL, "Num ."},     {VK_DIVIDE, "Num /"},    {VK_OEM_1, ";"},
    {VK_OEM_PLUS, "="},        {VK_OEM_COMMA, ","},     {VK_OEM_MINUS, "-"},
    {VK_OEM_PERIOD, "."},      {VK_OEM_2, "/"},         {VK_OEM_3, "`"},
    {VK_OEM_4, "["},           {VK_OEM_5, "\\"},        {VK_OEM_6, "]"},
    {VK_OEM_7, "'"},
}};

struct TModifier {
  TShortCut Flag;
  const char* Text;  // with the trailing "+"
};
// The array order is the order in printed text; parsing accepts the modifiers in any order.
constexpr std::array<TModifier, 3> kModifiers{{{scShift, "Shift+"}, {scCtrl, "Ctrl+"}, {scAlt, "Alt+"}}};

// An empty result means the key has no name, which both callers treat as no match.
std::string keyName(std::uint16_t key) {
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, char(key));
  // F1 to F24 have consecutive codes, so VK_F1 + 4 gives "F5".
  if (key >= VK_F1 && key < VK_F1 + 24) return "F" + std::to_string(key - VK_F1 + 1);
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return "Num " + std::to_string(key - VK_NUMPAD0);
  for (const TKeyName& k : kKeyNames)
    if (k.Key == key) return k.Name;
  return {};
}

}  // namespace

TShortCut ShortCut(WORD Key, TShiftState Shift) {
  TShortCut modifiers = 0;
  if (Shift.Contains(ssShift)) modifiers |= scShift;
  if (Shift.Contains(ssCtrl)) modifiers |= scCtrl;
  if (Shift.Contains(ssAlt)) modifiers |= scAlt;
  return ShortCutOf(Key, modifiers);
}

void ShortCutToKey(TShortCut AShortCut, WORD& Key, TShiftState& Shift) {
  Key = ShortCutKey(AShortCut);
  // Starts from an empty set, so nothing the caller had in Shift survives.
  Shift = TShiftState();
  if (AShortCut & scShift) Shift.Include(ssShift);
  if (AShortCut & scCtrl) Shift.Include(ssCtrl);
  if (AShortCut & scAlt) Shift.Include(ssAlt);
}

std::string ShortCutToText(TShortCut AShortCut) {
  std::string name = keyName(ShortCutKey(AShortCut));
  // Without a key name the modifiers are dropped too, so a bare scCtrl gives "" rather than
  // "Ctrl+".
  if (name.empty()) return {};
  std::string text;
  for (const TModifier& m : kModifiers)
    if (AShortCut & m.Flag) text += m.Text;
  return text + name;
}

TShortCut TextToShortCut(std::string_view Text) {
  std::string_view rest = TrimView(Text);
  // For "Ctrl+Shift+F" the first pass takes Ctrl, the second Shift and the third finds nothing,
  // leaving "F" and 0x6046.
  TShortCut modifiers = 0;
  // Modifiers come first; a lone "+" or "-" key must not be taken for one.
  for (bool found = true; found;) {
    found = false;
    for (const TModifier& m : kModifiers) {
      std::string_view prefix(m.Text);
      // The strict size test keeps a prefix with nothing after it: "Ctrl+" stays whole, matches no
      // key name and ends as scNone.
      if (rest.size() > prefix.size() && StartsText(prefix, rest)) {
        modifiers |= m.Flag;
        rest = TrimView(rest.substr(prefix.size()));
        found = true;
      }
    }
  }
  if (rest.empty()) return scNone;
  for (std::uint16_t key = 1; key <= 0xFF; ++key) {
    std::string name = keyName(key);
    if (!name.empty() && SameText(name, rest)) return ShortCutOf(key, modifiers);
  }
  return scNone;
}
