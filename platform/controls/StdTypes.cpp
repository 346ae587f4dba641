// Type descriptions of the standard controls' enumerations, so the property
// registry reads and writes them by identifier.
#include "platform/controls/StdTypes.h"

#include "platform/rtl/Rtti.h"

// Each function builds its description on the first call, keeps it in a static local and returns a
// pointer the caller does not own. The unnamed pointer parameter only selects the overload and is
// never read, so a typed null is enough to ask for a description. Identifiers are listed in the
// order of the enumerators in StdTypes.h, starting from zero, and the two lists have to be changed
// together.
const TTypeInfo* TypeInfoOf(TAlignment*) {
  static const auto t = MakeEnumTypeInfo("TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"});
  return t.get();
}

// Registered under the platform's name, TTextLayout, not under the C++ name of the enumeration.
const TTypeInfo* TypeInfoOf(TTextVerticalLayout*) {
  static const auto t = MakeEnumTypeInfo("TTextLayout", {"tlTop", "tlCenter", "tlBottom"});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TCheckBoxState*) {
  static const auto t = MakeEnumTypeInfo("TCheckBoxState", {"cbUnchecked", "cbChecked", "cbGrayed"});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TEditCharCase*) {
  static const auto t = MakeEnumTypeInfo("TEditCharCase", {"ecNormal", "ecUpperCase", "ecLowerCase"});
  return t.get();
}

// The order carries the numbering: csDropDownList is the third name and has the value 2.
const TTypeInfo* TypeInfoOf(TComboBoxStyle*) {
  static const auto t = MakeEnumTypeInfo(
      "TComboBoxStyle", {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable"});
  return t.get();
}

// Serves TBevelCut as well, which is an alias of the same type and so cannot have an overload of
// its own.
const TTypeInfo* TypeInfoOf(TPanelBevel*) {
  static const auto t = MakeEnumTypeInfo("TPanelBevel", {"bvNone", "bvLowered", "bvRaised", "bvSpace"});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TBevelShape*) {
  static const auto t = MakeEnumTypeInfo(
      "TBevelShape", {"bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine", "bsSpacer"});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TBevelStyle*) {
  static const auto t = MakeEnumTypeInfo("TBevelStyle", {"bsLowered", "bsRaised"});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TBitBtnKind*) {
  static const auto t = MakeEnumTypeInfo("TBitBtnKind", {"bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo",
                                                         "bkClose", "bkAbort", "bkRetry", "bkIgnore", "bkAll"});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TButtonLayout*) {
  static const auto t =
      MakeEnumTypeInfo("TButtonLayout", {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TDateTimeKind*) {
  static const auto t = MakeEnumTypeInfo("TDateTimeKind", {"dtkDate", "dtkTime"});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TDTDateFormat*) {
  static const auto t = MakeEnumTypeInfo("TDTDateFormat", {"dfShort", "dfLong"});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TDTDateMode*) {
  static const auto t = MakeEnumTypeInfo("TDTDateMode", {"dmComboBox", "dmUpDown"});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TOwnerDrawStateItem*) {
  // The two reserved names hold places 10 and 11, which keeps odComboBoxEdit at 12 as in the
  // enumeration.
  static const auto t = MakeEnumTypeInfo(
      "TOwnerDrawStateItem", {"odSelected", "odGrayed", "odDisabled", "odChecked", "odFocused", "odDefault",
                              "odHotLight", "odInactive", "odNoAccel", "odNoFocusRect", "odReserved1",
                              "odReserved2", "odComboBoxEdit"});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TOwnerDrawState*) {
  // The set is described through its element type, so the enumeration's description is fetched
  // first, built then if need be.
  static const auto t = MakeSetTypeInfo("TOwnerDrawState", TypeInfoOf(static_cast<TOwnerDrawStateItem*>(nullptr)));
  return t.get();
}
