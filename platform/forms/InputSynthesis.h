// Input synthesis: a user's mouse and keys turned into the platform's
// messages the way the system does it. It is the one path for both kinds of
// input: a desktop backend calls it with the native events of its windows,
// and the headless injection of tests (Headless::Click, KeyDown, TypeText …)
// wraps it.
//
//  - Mouse input comes at a point of a window: a top-level window as the
//    native system reports it (or, for tests, any window), the point in its
//    client coordinates. The window holding the capture gets it, the point
//    converted to its client area; otherwise the deepest visible, enabled
//    window under the point. Input for a window that is disabled, or has a
//    disabled parent (a form behind a modal dialog), is dropped: the entry
//    answers false.
//  - A press on a form that is not active activates it first, as the window
//    manager does; popups (drop-down lists, menus) never activate.
//  - The modifier keys of Shift are held down while the message is handled,
//    unless they are down already; mouse messages carry the MK_ flags of the
//    modifiers and of the buttons held, and the cursor moves to the point.
//  - The wheel goes to the capture, else the focus, as keys do.
//  - Keys go to the window with the focus, or the active form's window when
//    no control has it: WM_KEYDOWN / WM_KEYUP, or their WM_SYS forms with Alt
//    (and for F10 and Alt itself), with the key-data bits (repeat count 1,
//    bit 29 while Alt is down, bits 30 and 31 on release).
//  - Each entry handles what it posted before it returns, so the key state
//    is that of each message as it is handled. Call it on the user-interface
//    thread, outside window procedures.
#pragma once
#include <string_view>

#include "platform/base/Geometry.h"
#include "platform/forms/ControlTypes.h"

namespace InputSynthesis {

// Whether input can reach the window: it and all its parents are enabled (false for an invalid handle).
bool InputEnabled(HWND Window);

// A button goes down (Down) or up at Point of Window.
bool MouseDown(HWND Window, TPoint Point, TMouseButton Button, TShiftState Shift);
bool MouseUp(HWND Window, TPoint Point, TMouseButton Button, TShiftState Shift);
// The second press of a double click: WM_LBUTTONDBLCLK (…) in place of the down.
bool MouseDoubleClick(HWND Window, TPoint Point, TMouseButton Button, TShiftState Shift);
// The mouse moves to Point of Window.
bool MouseMove(HWND Window, TPoint Point, TShiftState Shift);
// The wheel turns by Delta (120 a notch, positive away from the user) with
// the mouse at Point of Window: WM_MOUSEWHEEL (WParam: the MK_ flags low,
// Delta high; LParam: the screen point) to the window holding the capture,
// else the one with the focus, else the one under the point.
bool MouseWheel(HWND Window, TPoint Point, int Delta, TShiftState Shift);

// The window key input goes to now: the focus, else the active form's window; 0 when none.
HWND KeyTarget();
// The modifier keys of Shift go down first (those not down already), then
// the key. False when no window can take keys or it is disabled.
bool KeyDown(WORD Key, TShiftState Shift);
// The key goes up, then the modifier keys of Shift. False when no window can take keys.
bool KeyUp(WORD Key, TShiftState Shift);
// Types UTF-8 text: one WM_CHAR per byte, all bytes of one character queued
// together (so a control can take the rest of a multi-byte character with
// PeekMessage), handled after each character. False when no window can take
// keys (the characters typed so far stay typed).
bool TypeText(std::string_view Text);

// The user moved or resized the top-level window to Bounds (screen
// coordinates, a form's frame included): the control owns its bounds, so its
// SetBounds moves the window (a window of no control just moves). False for
// an invalid handle.
bool WindowMovedByUser(HWND Window, const TRect& Bounds);

}  // namespace InputSynthesis
