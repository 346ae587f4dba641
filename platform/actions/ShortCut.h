// Keyboard shortcuts in the platform's encoding: the virtual-key code in the
// low byte, with scShift, scCtrl and scAlt added for the modifiers (Insert =
// 45, Ctrl+F = 16454), and their texts as menus show them ("Ctrl+F", "Ins").
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/win/ShiftState.h"

using TShortCut = std::uint16_t;

constexpr TShortCut scNone = 0;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

// The shortcut of a virtual key with modifier flags (scShift | scCtrl | scAlt);
// a key above 0xFF answers 0 (no shortcut).
constexpr TShortCut ShortCutOf(std::uint16_t Key, TShortCut Modifiers) {
  return Key > 0xFF ? scNone : static_cast<TShortCut>(Key | (Modifiers & (scShift | scCtrl | scAlt)));
}
// The virtual key of a shortcut, without its modifiers.
constexpr std::uint16_t ShortCutKey(TShortCut AShortCut) { return AShortCut & 0xFF; }

// The shortcut of a key as a key-down message carries it: Shift, Ctrl and
// Alt of Shift count, mouse buttons do not; a key above 0xFF answers 0.
TShortCut ShortCut(WORD Key, TShiftState Shift);
// Splits a shortcut into its key and its Shift/Ctrl/Alt state.
void ShortCutToKey(TShortCut AShortCut, WORD& Key, TShiftState& Shift);

// The text of a shortcut: modifiers "Shift+", "Ctrl+", "Alt+" in that order,
// then the key's name ("F5", "Ins", "Del", "Enter", "A"); "" for 0 and for a
// key without a name.
std::string ShortCutToText(TShortCut AShortCut);
// The shortcut a text names (modifiers and key names compared without regard
// to case, blanks around the text ignored); 0 for an empty or unknown text.
TShortCut TextToShortCut(std::string_view Text);
