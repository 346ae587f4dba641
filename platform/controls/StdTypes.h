// The enumerations the standard controls share (text alignment, check-box
// states, edit case, combo-box styles, bevels, bitmap-button kinds and
// layouts, date-picker kinds and formats, owner-draw states) and the handler
// shapes of owner-drawn lists. Each enumeration carries its identifiers for
// the property registry, so form descriptions can write `Alignment =
// taRightJustify` or `Style = csDropDownList`.
#pragma once
#include "platform/forms/ControlTypes.h"
#include "platform/base/Geometry.h"
#include "platform/rtl/Set.h"

class TTypeInfo;
class TWinControl;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
const TTypeInfo* TypeInfoOf(TAlignment*);

// Vertical placement of a label's text. The platform calls this type
// TTextLayout; that name is taken here by the text-layout result of the
// graphics layer, so the enumeration carries a longer name with the same identifiers.
enum TTextVerticalLayout { tlTop, tlCenter, tlBottom };
const TTypeInfo* TypeInfoOf(TTextVerticalLayout*);

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
const TTypeInfo* TypeInfoOf(TCheckBoxState*);

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
const TTypeInfo* TypeInfoOf(TEditCharCase*);

// Combo-box styles in the platform's numbering: 0 and 1 have an edit part, 2 to 4 do not.
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
const TTypeInfo* TypeInfoOf(TComboBoxStyle*);

// Bevel cut of a panel's inner and outer edge.
enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };
using TBevelCut = TPanelBevel;
const TTypeInfo* TypeInfoOf(TPanelBevel*);

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
const TTypeInfo* TypeInfoOf(TBevelShape*);

enum TBevelStyle { bsLowered, bsRaised };
const TTypeInfo* TypeInfoOf(TBevelStyle*);

// Preset bitmap buttons: each kind brings a caption, a modal result and Default/Cancel.
enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };
const TTypeInfo* TypeInfoOf(TBitBtnKind*);

// Where a button's glyph stands relative to its caption.
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
const TTypeInfo* TypeInfoOf(TButtonLayout*);

enum TDateTimeKind { dtkDate, dtkTime };
const TTypeInfo* TypeInfoOf(TDateTimeKind*);
enum TDTDateFormat { dfShort, dfLong };
const TTypeInfo* TypeInfoOf(TDTDateFormat*);
enum TDTDateMode { dmComboBox, dmUpDown };
const TTypeInfo* TypeInfoOf(TDTDateMode*);

// State of an item an owner-drawn list paints.
enum TOwnerDrawStateItem {
  odSelected,
  odGrayed,
  odDisabled,
  odChecked,
  odFocused,
  odDefault,
  odHotLight,
  odInactive,
  odNoAccel,
  odNoFocusRect,
  odReserved1,
  odReserved2,
  odComboBoxEdit,  // the item is painted in the box's face, not in the list
};
using TOwnerDrawState = TSet<TOwnerDrawStateItem>;
const TTypeInfo* TypeInfoOf(TOwnerDrawStateItem*);
const TTypeInfo* TypeInfoOf(TOwnerDrawState*);

// Handler shapes of owner-drawn lists.
using TDrawItemEvent = TEvent<void(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = TEvent<void(TWinControl* Control, int Index, int& Height)>;
