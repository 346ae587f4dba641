// Type descriptions of the control enumerations and the shift-state helpers.
#include "platform/forms/ControlTypes.h"

#include "platform/rtl/Rtti.h"
#include "platform/win/Input.h"

const TTypeInfo* TypeInfoOf(TAlign*) {
  static const auto t =
      MakeEnumTypeInfo("TAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TAnchorKind*) {
  static const auto t = MakeEnumTypeInfo("TAnchorKind", {"akLeft", "akTop", "akRight", "akBottom"});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TAnchors*) {
  static const auto t = MakeSetTypeInfo("TAnchors", TypeInfoOf(static_cast<TAnchorKind*>(nullptr)));
  return t.get();
}

const TTypeInfo* TypeInfoOf(TShiftStateItem*) {
  static const auto t = MakeEnumTypeInfo(
      "TShiftStateItem", {"ssShift", "ssAlt", "ssCtrl", "ssLeft", "ssRight", "ssMiddle", "ssDouble"});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TShiftState*) {
  static const auto t = MakeSetTypeInfo("TShiftState", TypeInfoOf(static_cast<TShiftStateItem*>(nullptr)));
  return t.get();
}

const TTypeInfo* TypeInfoOf(TMouseButton*) {
  static const auto t = MakeEnumTypeInfo("TMouseButton", {"mbLeft", "mbRight", "mbMiddle"});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TCursor*) {
  static const auto t = MakeIntIdentTypeInfo(
      "TCursor", {{"crDefault", crDefault},     {"crNone", crNone},         {"crArrow", crArrow},
                  {"crCross", crCross},         {"crIBeam", crIBeam},       {"crSizeNESW", crSizeNESW},
                  {"crSizeNS", crSizeNS},       {"crSizeNWSE", crSizeNWSE}, {"crSizeWE", crSizeWE},
                  {"crUpArrow", crUpArrow},     {"crHourGlass", crHourGlass}, {"crDrag", crDrag},
                  {"crNoDrop", crNoDrop},       {"crHSplit", crHSplit},     {"crVSplit", crVSplit},
                  {"crMultiDrag", crMultiDrag}, {"crSQLWait", crSQLWait},   {"crNo", crNo},
                  {"crAppStart", crAppStart},   {"crHelp", crHelp},         {"crHandPoint", crHandPoint},
                  {"crSizeAll", crSizeAll}});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TModalResult*) {
  static const auto t = MakeIntIdentTypeInfo(
      "TModalResult", {{"mrNone", mrNone},   {"mrOk", mrOk},       {"mrCancel", mrCancel},
                       {"mrAbort", mrAbort}, {"mrRetry", mrRetry}, {"mrIgnore", mrIgnore},
                       {"mrYes", mrYes},     {"mrNo", mrNo},       {"mrAll", mrAll},
                       {"mrNoToAll", mrNoToAll}, {"mrYesToAll", mrYesToAll}, {"mrClose", mrClose}});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TCloseAction*) {
  static const auto t = MakeEnumTypeInfo("TCloseAction", {"caNone", "caHide", "caFree", "caMinimize"});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TFormBorderStyle*) {
  static const auto t = MakeEnumTypeInfo(
      "TFormBorderStyle", {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TControlStyleItem*) {
  static const auto t = MakeEnumTypeInfo(
      "TControlStyleItem",
      {"csAcceptsControls", "csCaptureMouse", "csClickEvents", "csFramed", "csSetCaption", "csOpaque",
       "csDoubleClicks", "csFixedWidth", "csFixedHeight", "csNoStdEvents", "csReplicatable",
       "csActionClient", "csMenuEvents", "csParentBackground"});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TControlStyle*) {
  static const auto t = MakeSetTypeInfo("TControlStyle", TypeInfoOf(static_cast<TControlStyleItem*>(nullptr)));
  return t.get();
}

namespace {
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
