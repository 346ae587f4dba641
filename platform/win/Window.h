// Windows as the window manager keeps them: handles, class names, parents and
// children, text, position, visibility, and the window procedure chain.
//
// A window procedure is a method pointer (code + object, comparable), so a
// control binds its own member as procedure. Replacing a window's procedure
// answers the previous one; the new procedure passes what it does not handle
// on with CallWindowProc, and DefWindowProc ends the chain with the default
// behaviour of the window's class: every window stores its text; "EDIT"
// windows edit it (see EditModel.h); "COMBOBOX" and "LISTBOX" windows keep
// the small state listed at DefWindowProc. Windows live on the thread that
// created them (other threads may only post to them); SendMessage calls the
// procedure on the calling thread.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Events.h"
#include "platform/win/Messages.h"

using TWndProc = TEvent<LRESULT(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)>;
using TWndProcFunction = LRESULT (*)(void* Data, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

// A plain function as window procedure; it receives Data first.
TWndProc MakeWndProc(TWndProcFunction Proc, void* Data = nullptr);

// LParam of WM_CREATE: what CreateWindowEx was given.
struct TCreateStruct {
  void* Param = nullptr;
  HWND Parent = 0;
  int ID = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  const char* WindowName = "";
  const char* ClassName = "";
};

// LParam of WM_WINDOWPOSCHANGING / WM_WINDOWPOSCHANGED.
struct TWindowPos {
  HWND hwnd = 0;
  HWND hwndInsertAfter = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  UINT flags = 0;
};

// Makes ClassName a superclass of the standard class BaseClassName ("EDIT",
// "COMBOBOX", "LISTBOX", "BUTTON"): its windows get that class's default
// behaviour. Names compare without regard to case; an unknown base gives the
// generic behaviour.
void RegisterWindowClass(std::string_view ClassName, std::string_view BaseClassName);

// Creates a window of the class, child of Parent (0: a top-level window),
// at (X, Y) in the parent's client coordinates (screen coordinates for a
// top-level window), with the procedure WndProc (unassigned: DefWindowProc).
// Sends WM_CREATE (LParam: a TCreateStruct*); an answer of -1 destroys the
// window again and answers 0. An invalid Parent answers 0.
HWND CreateWindowEx(DWORD ExStyle, std::string_view ClassName, std::string_view WindowName,
                    DWORD Style, int X, int Y, int Width, int Height, HWND Parent, int ID,
                    TWndProc WndProc, void* Param = nullptr);
// Destroys the children (last first, recursively), then the window itself;
// each gets WM_DESTROY and then WM_NCDESTROY. Focus and capture held by a
// destroyed window are dropped without messages. False for an invalid handle.
bool DestroyWindow(HWND hWnd);
// Whether hWnd names a live window (true also during its WM_DESTROY).
bool IsWindow(HWND hWnd);
// The parent window, or 0 for a top-level or invalid window.
HWND GetParent(HWND hWnd);
// Moves the window under a new parent (0: top level), at the bottom of the
// new siblings; answers the old parent, or 0 when either handle is invalid
// or the new parent is the window or one of its descendants.
HWND SetParent(HWND hWndChild, HWND hWndNewParent);
// The direct children in z-order, top first (creation order unless moved).
std::vector<HWND> GetChildWindows(HWND hWndParent);
// Whether hWnd is Parent itself or a descendant of it.
bool IsChild(HWND hWndParent, HWND hWnd);
// The class name as created ("" for an invalid handle).
std::string GetClassName(HWND hWnd);
int GetDlgCtrlID(HWND hWnd);

// GWL_STYLE, GWL_EXSTYLE, GWL_ID, GWLP_USERDATA; 0 for an invalid handle or index.
LONG_PTR GetWindowLongPtr(HWND hWnd, int Index);
// Stores the value and answers the previous one; 0 and no change for an invalid handle or index.
// (An edit's read-only state follows EM_SETREADONLY, not a changed GWL_STYLE.)
LONG_PTR SetWindowLongPtr(HWND hWnd, int Index, LONG_PTR Value);

// The window's procedure (unassigned for an invalid handle).
TWndProc GetWindowProc(HWND hWnd);
// Installs a new procedure and answers the previous one, which the new one
// calls with CallWindowProc. Unassigned Proc means DefWindowProc.
TWndProc SetWindowProc(HWND hWnd, TWndProc Proc);
// Calls PrevProc (DefWindowProc when unassigned).
LRESULT CallWindowProc(TWndProc PrevProc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// The end of every procedure chain: the class's default behaviour.
//  - all windows: WM_SETTEXT (LParam: const char*, null = ""), WM_GETTEXT
//    (WParam: buffer size with the terminating 0, LParam: char*; answers the
//    bytes copied, never splitting a character), WM_GETTEXTLENGTH; WM_CLOSE destroys the window.
//  - "EDIT": the editing of EditModel.h through WM_CHAR, WM_KEYDOWN (Delete,
//    Left, Right, Home, End, with Shift extending; Shift+Delete, Shift+Insert,
//    Ctrl+Insert), WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR, EM_SETSEL, EM_GETSEL,
//    EM_REPLACESEL, EM_SETREADONLY, EM_LIMITTEXT, EM_GETLIMITTEXT, WM_GETDLGCODE;
//    every change of the text sends WM_COMMAND(MAKEWPARAM(ID, EN_CHANGE), hWnd) to the parent.
//  - "COMBOBOX": CB_SETDROPPEDWIDTH/CB_GETDROPPEDWIDTH (never narrower than
//    the window), CB_SHOWDROPDOWN/CB_GETDROPPEDSTATE (opening and closing
//    send CBN_DROPDOWN / CBN_CLOSEUP to the parent), CB_SETCURSEL/CB_GETCURSEL
//    (kept as given; the items are the control's own business).
//  - "LISTBOX": LB_SETCURSEL/LB_GETCURSEL, LB_SETTOPINDEX/LB_GETTOPINDEX kept as given.
// Anything else answers 0.
LRESULT DefWindowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Calls the window's procedure at once and answers its result; 0 for an invalid handle.
LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam = 0, LPARAM lParam = 0);

// Sends WM_SETTEXT; false for an invalid handle.
bool SetWindowText(HWND hWnd, std::string_view Text);
// The text through WM_GETTEXTLENGTH and WM_GETTEXT ("" for an invalid handle).
std::string GetWindowText(HWND hWnd);
int GetWindowTextLength(HWND hWnd);

// Moves, sizes and re-stacks the window as the flags allow (SWP_NOMOVE,
// SWP_NOSIZE, SWP_NOZORDER; InsertAfter HWND_TOP, HWND_BOTTOM or a sibling),
// shows or hides it (SWP_SHOWWINDOW, SWP_HIDEWINDOW), and sends
// WM_WINDOWPOSCHANGING (unless SWP_NOSENDCHANGING), WM_NCCALCSIZE when
// SWP_FRAMECHANGED, then WM_WINDOWPOSCHANGED, each with a TWindowPos* as LParam.
// False for an invalid handle.
bool SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT Flags);
// SetWindowPos without re-stacking.
bool MoveWindow(HWND hWnd, int X, int Y, int Width, int Height, bool Repaint = true);
// The window's rectangle in its parent's client coordinates (screen
// coordinates for a top-level window); false for an invalid handle.
bool GetWindowBounds(HWND hWnd, TRect& Bounds);
// The window's rectangle in screen coordinates.
bool GetWindowRect(HWND hWnd, TRect& R);
// (0, 0, width, height).
bool GetClientRect(HWND hWnd, TRect& R);

// SW_HIDE hides, every other command shows; sends WM_SHOWWINDOW when the
// state changes. Answers whether the window was visible before.
bool ShowWindow(HWND hWnd, int CmdShow);
// Whether the window and all its parents are visible.
bool IsWindowVisible(HWND hWnd);
// Enables or disables the window (WM_ENABLE when it changes); answers whether it was disabled before.
bool EnableWindow(HWND hWnd, bool Enable);
bool IsWindowEnabled(HWND hWnd);

// Number of live windows of this process (for leak checks in tests).
int WindowCount();
