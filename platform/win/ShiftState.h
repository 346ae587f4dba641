// Shift states: which of Shift, Alt and Ctrl and which mouse buttons are held,
// as key and mouse messages and the keyboard report them. They sit here, with
// the key state, so that shortcuts and actions can name them without the
// control layer.
#pragma once
#include "platform/rtl/Set.h"
#include "platform/win/Messages.h"

class TTypeInfo;

enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;
const TTypeInfo* TypeInfoOf(TShiftStateItem*);
const TTypeInfo* TypeInfoOf(TShiftState*);

// The shift state of a key message: Shift and Ctrl from the key state, Alt
// from bit 29 of its key data or the key state.
TShiftState KeyDataToShiftState(LPARAM KeyData);
// The shift state of a mouse message's key flags (MK_*), Alt from the key state.
TShiftState KeysToShiftState(WPARAM Keys);
// The shift state of the keyboard now (Shift, Ctrl, Alt and the mouse buttons).
TShiftState CurrentShiftState();
