// The small vocabulary every control shares: alignment, anchors, shift
// states, mouse buttons, cursors, modal results, close actions, control
// styles and states, the handler shapes of mouse and key events, and the
// internal control messages (CM_ and CN_) through which controls, their
// parents and their forms tell each other about changes. Enumerations carry
// their identifiers for the property registry, so form descriptions can write
// `Align = alClient` or `ModalResult = mrOk`.
#pragma once
#include <cstdint>

#include "platform/rtl/Events.h"
#include "platform/rtl/Set.h"
#include "platform/win/Messages.h"
#include "platform/win/ShiftState.h"

class TTypeInfo;
class TObject;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
const TTypeInfo* TypeInfoOf(TAlign*);

enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;
const TTypeInfo* TypeInfoOf(TAnchorKind*);
const TTypeInfo* TypeInfoOf(TAnchors*);

enum TMouseButton { mbLeft, mbRight, mbMiddle };
const TTypeInfo* TypeInfoOf(TMouseButton*);

// Cursors are integers with identifiers, as the platform numbers them.
enum TCursor : int {
  crDefault = 0,
  crNone = -1,
  crArrow = -2,
  crCross = -3,
  crIBeam = -4,
  crSizeNESW = -6,
  crSizeNS = -7,
  crSizeNWSE = -8,
  crSizeWE = -9,
  crUpArrow = -10,
  crHourGlass = -11,
  crDrag = -12,
  crNoDrop = -13,
  crHSplit = -14,
  crVSplit = -15,
  crMultiDrag = -16,
  crSQLWait = -17,
  crNo = -18,
  crAppStart = -19,
  crHelp = -20,
  crHandPoint = -21,
  crSizeAll = -22,
};
const TTypeInfo* TypeInfoOf(TCursor*);

// Modal results are integers with identifiers; any other value is allowed too.
enum TModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
  mrAll = 8,
  mrNoToAll = 9,
  mrYesToAll = 10,
  mrClose = 11,
};
const TTypeInfo* TypeInfoOf(TModalResult*);

enum TCloseAction { caNone, caHide, caFree, caMinimize };
const TTypeInfo* TypeInfoOf(TCloseAction*);

// Border of a form; panels and edits take bsNone and bsSingle of it (TBorderStyle).
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;
const TTypeInfo* TypeInfoOf(TFormBorderStyle*);

// What a control is and accepts (fixed by its class, set in its constructor).
enum TControlStyleItem {
  csAcceptsControls,  // may be a parent in a form description
  csCaptureMouse,     // holds the mouse while a button is down
  csClickEvents,      // a button press and release inside it is a click
  csFramed,
  csSetCaption,       // the caption starts as the component name
  csOpaque,           // paints its whole client area
  csDoubleClicks,     // a double click raises DblClick
  csFixedWidth,
  csFixedHeight,
  csNoStdEvents,      // mouse and key messages raise no standard events
  csReplicatable,
  csActionClient,     // linked to an action
  csMenuEvents,
  csParentBackground,
};
using TControlStyle = TSet<TControlStyleItem>;
const TTypeInfo* TypeInfoOf(TControlStyleItem*);
const TTypeInfo* TypeInfoOf(TControlStyle*);

// Transient states of a control.
enum TControlStateItem {
  csLButtonDown,
  csClicked,      // a left button went down inside; the release decides the click
  csPalette,
  csReadingState,
  csAlignmentNeeded,  // an alignment was asked for while it was disabled
  csFocusing,
  csCreating,     // the window is being created
  csPaintCopy,
  csCustomPaint,
  csDestroyingHandle,
  csDocking,
};
using TControlState = TSet<TControlStateItem>;

// Handler shapes of the platform.
using TMouseEvent = TEvent<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = TEvent<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = TEvent<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = TEvent<void(TObject* Sender, char& Key)>;
using TCloseEvent = TEvent<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = TEvent<void(TObject* Sender, bool& CanClose)>;
using TContextPopupEvent = TEvent<void(TObject* Sender, TPoint MousePos, bool& Handled)>;

// --- control messages ------------------------------------------------------
// Sent with Perform between a control, its parent and its form. WParam and
// LParam are noted where they carry something.

constexpr UINT CM_BASE = 0xB000;
constexpr UINT CM_ACTIVATE = CM_BASE + 0;
constexpr UINT CM_DEACTIVATE = CM_BASE + 1;
// WParam: key code (WORD); LParam: key data. A control that handles the
// dialog key (Cancel button on Esc, Default button on Enter) answers 1.
constexpr UINT CM_DIALOGKEY = CM_BASE + 5;
// LParam: TControl* of the control that got the focus; broadcast through the form.
constexpr UINT CM_FOCUSCHANGED = CM_BASE + 7;
constexpr UINT CM_PARENTFONTCHANGED = CM_BASE + 8;
constexpr UINT CM_PARENTCOLORCHANGED = CM_BASE + 9;
constexpr UINT CM_VISIBLECHANGED = CM_BASE + 11;
constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 12;
constexpr UINT CM_COLORCHANGED = CM_BASE + 13;
constexpr UINT CM_FONTCHANGED = CM_BASE + 14;
constexpr UINT CM_CURSORCHANGED = CM_BASE + 15;
constexpr UINT CM_TEXTCHANGED = CM_BASE + 18;
constexpr UINT CM_MOUSEENTER = CM_BASE + 19;
constexpr UINT CM_MOUSELEAVE = CM_BASE + 20;
constexpr UINT CM_SHOWINGCHANGED = CM_BASE + 25;
constexpr UINT CM_ENTER = CM_BASE + 26;
constexpr UINT CM_EXIT = CM_BASE + 27;
// WParam: key code; a control that wants Tab, arrows, Enter or Esc for itself answers 1.
constexpr UINT CM_WANTSPECIALKEY = CM_BASE + 30;
constexpr UINT CM_RELEASE = CM_BASE + 33;
constexpr UINT CM_SHOWHINTCHANGED = CM_BASE + 34;
constexpr UINT CM_PARENTSHOWHINTCHANGED = CM_BASE + 35;
constexpr UINT CM_TABSTOPCHANGED = CM_BASE + 40;
// WParam: TControl* inserted or removed; LParam: 1 inserted, 0 removed.
constexpr UINT CM_CONTROLLISTCHANGE = CM_BASE + 44;
// WParam: key code; LParam: TWinControl* that got the key. Answer 1 to eat it.
constexpr UINT CM_CHILDKEY = CM_BASE + 46;
// WParam: TControl* inserted or removed; LParam: 1 inserted, 0 removed.
constexpr UINT CM_CONTROLCHANGE = CM_BASE + 54;

// Notifications reflected to the control that caused them: a parent turns
// WM_COMMAND from a child window into CN_COMMAND to that child, and the
// message loop sends CN_KEYDOWN/CN_CHAR before a key message is dispatched.
constexpr UINT CN_BASE = 0xBC00;
constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;
constexpr UINT CN_NOTIFY = CN_BASE + WM_NOTIFY;
constexpr UINT CN_KEYDOWN = CN_BASE + WM_KEYDOWN;
constexpr UINT CN_KEYUP = CN_BASE + WM_KEYUP;
constexpr UINT CN_CHAR = CN_BASE + WM_CHAR;
constexpr UINT CN_SYSKEYDOWN = CN_BASE + WM_SYSKEYDOWN;
constexpr UINT CN_SYSCHAR = CN_BASE + WM_SYSCHAR;

