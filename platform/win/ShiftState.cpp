// Shift states from key data, mouse key flags and the key state.
#include "platform/win/ShiftState.h"

#include "platform/rtl/Rtti.h"
#include "platform/win/Input.h"

// Builds shift-state sets by testing message bits and asking GetKeyState for what the message does
// not carry, and answers type information for the set and its items, built once on first use and
// kept.
const TTypeInfo* TypeInfoOf(TShiftStateItem*) {
  // The names follow the order of the enumerators in ShiftState.h; change both together.
  static const auto t = MakeEnumTypeInfo(
      "TShiftStateItem", {"ssShift", "ssAlt", "ssCtrl", "ssLeft", "ssRight", "ssMiddle", "ssDouble"});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TShiftState*) {
  static const auto t = MakeSetTypeInfo("TShiftState", TypeInfoOf(static_cast<TShiftStateItem*>(nullptr)));
  return t.get();
}

namespace {
// The high bit of the key state means held and makes the value negative, so the sign test ignores
// the toggle bit at the bottom.
bool down(int vk) { return GetKeyState(vk) < 0; }
}  // namespace

TShiftState KeyDataToShiftState(LPARAM KeyData) {
  TShiftState s;
  if (down(VK_SHIFT)) s.Include(ssShift);
  if (down(VK_CONTROL)) s.Include(ssCtrl);
  // Bit 29 of the key data is the context code: Alt held.
  if ((KeyData & (LPARAM(1) << 29)) != 0 || down(VK_MENU)) s.Include(ssAlt);
  return s;
}

TShiftState KeysToShiftState(WPARAM Keys) {
  TShiftState s;
  if (Keys & MK_SHIFT) s.Include(ssShift);
  if (Keys & MK_CONTROL) s.Include(ssCtrl);
  if (Keys & MK_LBUTTON) s.Include(ssLeft);
  if (Keys & MK_RBUTTON) s.Include(ssRight);
  if (Keys & MK_MBUTTON) s.Include(ssMiddle);
  // The MK_* flags have no bit for Alt.
  if (down(VK_MENU)) s.Include(ssAlt);
  return s;
}

TShiftState CurrentShiftState() {
  TShiftState s;
  if (down(VK_SHIFT)) s.Include(ssShift);
  if (down(VK_CONTROL)) s.Include(ssCtrl);
  if (down(VK_MENU)) s.Include(ssAlt);
  if (down(VK_LBUTTON)) s.Include(ssLeft);
  if (down(VK_RBUTTON)) s.Include(ssRight);
  if (down(VK_MBUTTON)) s.Include(ssMiddle);
  return s;
}
