// Type descriptions of the control enumerations.
#include "platform/forms/ControlTypes.h"

#include "platform/rtl/Rtti.h"

// Builds the runtime descriptions through which the control enumerations and sets are known by
// their identifiers. The type of the pointer parameter alone picks the overload; the pointer is
// never read, so a null one will do. A description is made on the first call, stays in a
// function-local static until the program ends, and is handed out as a pointer the caller must not
// delete. Plain enumerations list names only, integer types pair names with values, and sets build
// on their element's description.
const TTypeInfo* TypeInfoOf(TAlign*) {
  static const auto t =
      MakeEnumTypeInfo("TAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"});
  return t.get();
}

// Names go in without values, so they must keep the order of the enum declaration: akRight is 2
// there and third here.
const TTypeInfo* TypeInfoOf(TAnchorKind*) {
  static const auto t = MakeEnumTypeInfo("TAnchorKind", {"akLeft", "akTop", "akRight", "akBottom"});
  return t.get();
}

// Fetching the element's description completes its static before this one, so at exit it is
// destroyed after the set that refers to it.
const TTypeInfo* TypeInfoOf(TAnchors*) {
  static const auto t = MakeSetTypeInfo("TAnchors", TypeInfoOf(static_cast<TAnchorKind*>(nullptr)));
  return t.get();
}

const TTypeInfo* TypeInfoOf(TMouseButton*) {
  static const auto t = MakeEnumTypeInfo("TMouseButton", {"mbLeft", "mbRight", "mbMiddle"});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TCursor*) {
  // Position cannot give these values: they run downwards from 0 and skip -5, between crIBeam (-4)
  // and crSizeNESW (-6).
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

// TBorderStyle is an alias of this enumeration, so it resolves to this same overload.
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
