// Keyboard focus, mouse capture, the key state and the cursor position, and
// the conversion between screen and client coordinates. The headless backend
// sets key states and the cursor when it injects input; the forms layer may
// supply the client origin of its windows through a hook.
#pragma once
#include <functional>

#include "platform/win/Messages.h"

// Gives hWnd the keyboard focus (0: nobody): WM_KILLFOCUS (WParam: the new
// window) to the old focus, then WM_SETFOCUS (WParam: the old window) to the
// new one. Answers the previous focus; an invalid hWnd changes nothing and answers 0.
HWND SetFocus(HWND hWnd);
// The window with the keyboard focus, or 0.
HWND GetFocus();

// Sends mouse input to hWnd until released; the window losing the capture
// gets WM_CAPTURECHANGED (LParam: the new one). Answers the previous capture;
// an invalid hWnd changes nothing and answers 0.
HWND SetCapture(HWND hWnd);
// Ends the capture (WM_CAPTURECHANGED with LParam 0 to its window); false when there was none.
bool ReleaseCapture();
HWND GetCapture();

// The key's state: negative while it is down; bit 0 is its toggle (Caps
// Lock). VK_SHIFT, VK_CONTROL and VK_MENU are down when either of their
// left/right keys is. Unknown codes answer 0.
SHORT GetKeyState(int VirtKey);
// The same, as the platform's asynchronous query answers it.
SHORT GetAsyncKeyState(int VirtKey);
// Input injection: marks a key down or up; each press flips its toggle bit.
// Key messages taken from the queue do the same for their key (MessageQueue.h).
void SetKeyState(int VirtKey, bool Down);
// All keys up and untoggled (between tests).
void ResetKeyboardState();

// The cursor position in screen coordinates.
bool GetCursorPos(TPoint& Point);
// Moves the cursor (no mouse message is generated); always true.
bool SetCursorPos(int X, int Y);

// Asked first for the client origin of a window in screen coordinates;
// answers false to fall back on the window table's positions.
using TClientOriginHook = std::function<bool(HWND hWnd, TPoint& Origin)>;
// Installs the hook (empty: none) and answers the previous one.
TClientOriginHook SetClientOriginHook(TClientOriginHook Hook);
// Screen → client coordinates of hWnd; false (Point unchanged) for an invalid handle.
bool ScreenToClient(HWND hWnd, TPoint& Point);
// Client coordinates of hWnd → screen; false (Point unchanged) for an invalid handle.
bool ClientToScreen(HWND hWnd, TPoint& Point);
