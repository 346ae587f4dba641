// Type descriptions of the grid's enumerations and sets, so the property
// registry reads and writes them by identifier.
#include "platform/grid/GridTypes.h"

#include "platform/rtl/Rtti.h"

// Each function builds one type description on its first call, keeps it in a local static and
// returns the same pointer from then on, so callers must not free it. The pointer parameter is
// never read; its type only picks the overload. A set's description is built from that of its
// element enumeration, which the nested call creates first if need be.
const TTypeInfo* TypeInfoOf(TDBGridOption*) {
  static const auto t = MakeEnumTypeInfo(
      "TDBGridOption", {"dgEditing", "dgTitles", "dgIndicator", "dgColumnResize", "dgColLines", "dgRowLines",
                        "dgTabs", "dgRowSelect", "dgAlwaysShowSelection", "dgConfirmDelete", "dgCancelOnExit"});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TDBGridOptions*) {
  static const auto t = MakeSetTypeInfo("TDBGridOptions", TypeInfoOf(static_cast<TDBGridOption*>(nullptr)));
  return t.get();
}

const TTypeInfo* TypeInfoOf(TDBGridEhOption*) {
  static const auto t = MakeEnumTypeInfo(
      "TDBGridEhOption", {"dghFixed3D", "dghHighlightFocus", "dghClearSelection", "dghRowHighlight"});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TDBGridEhOptions*) {
  static const auto t = MakeSetTypeInfo("TDBGridEhOptions", TypeInfoOf(static_cast<TDBGridEhOption*>(nullptr)));
  return t.get();
}

const TTypeInfo* TypeInfoOf(TGridDrawStateItem*) {
  static const auto t = MakeEnumTypeInfo("TGridDrawStateItem", {"gdSelected", "gdFocused", "gdFixed"});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TGridDrawState*) {
  static const auto t = MakeSetTypeInfo("TGridDrawState", TypeInfoOf(static_cast<TGridDrawStateItem*>(nullptr)));
  return t.get();
}

const TTypeInfo* TypeInfoOf(TSortMarkerEh*) {
  // The names follow the order of the enumerators, so down stands before up here; a new enumerator
  // needs its name at the same place.
  static const auto t = MakeEnumTypeInfo("TSortMarkerEh", {"smNoneEh", "smDownEh", "smUpEh"});
  return t.get();
}

const TTypeInfo* TypeInfoOf(TColumnEhType*) {
  static const auto t =
      MakeEnumTypeInfo("TColumnEhType", {"ctCommon", "ctPickList", "ctKeyPickList", "ctCheckboxes", "ctGraphicData"});
  return t.get();
}
