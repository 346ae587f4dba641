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
//
// Windows without a parent are top-level: forms, the application window and
// popups. A popup (WS_POPUP without WS_CHILD) created with a parent handle
// has that window as its owner instead: it stays top-level, dies with its
// owner and is answered by GetWindow(GW_OWNER). Top-level windows keep a
// z-order of their own, WS_EX_TOPMOST ones above the rest. Whatever shows
// windows on a screen (the backend) follows the top-level ones through the
// window observer: the table tells it of every creation, showing, hiding,
// move, resize, retitling, enabling, disabling, raising and destruction.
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
// The parent window, or 0 for a top-level or invalid window (an owned popup included).
HWND GetParent(HWND hWnd);
// GW_OWNER: the owner of a popup (0 for other windows); 0 for other commands or an invalid handle.
HWND GetWindow(HWND hWnd, UINT Cmd);
// GA_PARENT: the parent; GA_ROOT: the top-level window at the end of the
// parent chain (hWnd itself when it is top-level); GA_ROOTOWNER: from the
// root on to its owner's root, and so on to the last. 0 for an invalid handle or command.
HWND GetAncestor(HWND hWnd, UINT Flags);
// Moves the window under a new parent (0: top level), at the bottom of the
// new siblings; answers the old parent, or 0 when either handle is invalid
// or the new parent is the window or one of its descendants.
HWND SetParent(HWND hWndChild, HWND hWndNewParent);
// The direct children in z-order, top first (creation order unless moved);
// for 0 the top-level windows, frontmost first (a new one in front of its band).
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
//    Left, Right, Home, End, with Shift extending), WM_CUT, WM_COPY, WM_PASTE
//    (which the clipboard keys Ctrl+X, Ctrl+C, Ctrl+V, Shift+Delete,
//    Ctrl+Insert, Shift+Insert send to the edit), WM_CLEAR, EM_SETSEL, EM_GETSEL,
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
// SWP_NOSIZE, SWP_NOZORDER; InsertAfter HWND_TOP, HWND_BOTTOM or a sibling;
// for a top-level window also HWND_TOPMOST and HWND_NOTOPMOST, which set and
// clear WS_EX_TOPMOST, and HWND_BOTTOM clears it),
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

// --- hit tests -------------------------------------------------------------------

// The direct child of hWndParent whose rectangle holds Point (client
// coordinates of hWndParent), topmost first, leaving out hidden children
// (their own WS_VISIBLE) with CWP_SKIPINVISIBLE and disabled ones with
// CWP_SKIPDISABLED; hWndParent itself when no child holds the point; 0 when
// the point lies outside hWndParent's client area or the handle is invalid.
HWND ChildWindowFromPointEx(HWND hWndParent, TPoint Point, UINT Flags);
// ChildWindowFromPointEx with CWP_ALL: hidden and disabled children count.
HWND ChildWindowFromPoint(HWND hWndParent, TPoint Point);
// The deepest visible, enabled descendant of hWndParent under Point (client
// coordinates of hWndParent), found child by child as mouse input finds it;
// Point is moved into that window's client coordinates. hWndParent itself
// when no child holds the point (also when the point lies outside it).
HWND DeepestChildFromPoint(HWND hWndParent, TPoint& Point);
// The window under the screen point, as mouse input finds it: the frontmost
// visible top-level window whose rectangle holds the point, then down
// through its visible, enabled children (a disabled child leaves the point to
// its parent). A disabled top-level window is answered as it is; 0 when no
// top-level window holds the point.
HWND WindowFromPoint(TPoint Point);

// --- the window observer ---------------------------------------------------------

// What happened to a top-level window.
enum TWindowChange {
  wcCreated,    // made (after WM_CREATE), or become top-level by SetParent
  wcShown,      // WS_VISIBLE set
  wcHidden,     // WS_VISIBLE cleared
  wcMoved,      // its position changed
  wcResized,    // its size changed
  wcRetitled,   // its text changed
  wcEnabled,    // WS_DISABLED cleared
  wcDisabled,   // WS_DISABLED set
  wcRaised,     // brought to the front of its band
  wcDestroyed,  // going away (after WM_NCDESTROY, while the handle is still valid), or given a parent
};

// Whoever shows top-level windows (the backend, through the forms layer).
class TWindowObserver {
 public:
  virtual ~TWindowObserver() = default;
  // Called on the window's thread after the change; the table already holds
  // the new state. Never called with the table locked.
  virtual void WindowChanged(HWND hWnd, TWindowChange Change) = 0;
  // A message was posted into the queue of another thread (a worker posting
  // to the user-interface thread). Called on the posting thread.
  virtual void QueueWake() = 0;
};

// Installs the observer (not owned; null: none) and answers the previous one.
// The forms layer points it at the installed backend (see Backend.h).
TWindowObserver* SetWindowObserver(TWindowObserver* Observer);
