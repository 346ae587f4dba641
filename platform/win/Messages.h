// Window-message vocabulary: the handle and parameter types, TMessage and
// TMsg, and the numeric values of the messages, notifications, styles,
// virtual-key codes and flags that the platform's controls and the module use.
// The values are the operating system's own, so code that compares against
// them, or passes them on, reads as on the original platform.
#pragma once
#include <cstdint>

#include "platform/base/Geometry.h"

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using SHORT = std::int16_t;
using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using LONG_PTR = std::intptr_t;

// A window handle: 0 is no window. Handles are unique across the processes of
// the machine: (process id << 24) | a per-process counter.
using HWND = std::intptr_t;

// A message as a control's message handler sees it.
struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  // Starts at 0, so a handler that sets nothing leaves 0 here as the answer.
  LRESULT Result = 0;

  // The halves come out unsigned and bits above 31 are dropped: WParam 0x00050003 gives 3 here and
  // 5 from WParamHi.
  WORD WParamLo() const { return static_cast<WORD>(WParam & 0xFFFF); }
  WORD WParamHi() const { return static_cast<WORD>((WParam >> 16) & 0xFFFF); }
  WORD LParamLo() const { return static_cast<WORD>(LParam & 0xFFFF); }
  // Shifting a negative LParam drags its sign along, and the mask cuts that off again. A packed
  // coordinate of -5 therefore reads as 65531 here; GET_Y_LPARAM gives it back signed.
  WORD LParamHi() const { return static_cast<WORD>((LParam >> 16) & 0xFFFF); }
};

// A message as the queue holds it: target, parameters, time posted (ms, as
// GetTickCount) and the cursor position in screen coordinates at that time.
struct TMsg {
  // 0 marks a thread message: the filter -1 accepts nothing else, and DispatchMessage returns 0
  // for it without calling a window.
  HWND hwnd = 0;
  UINT message = 0;
  // For key messages this is the virtual-key code that TakeLocked hands to SetKeyState; for
  // WM_QUIT it is the exit code.
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  // The value wraps at 32 bits, so compare times by unsigned subtraction: 5 - 0xFFFFFFFB is 10 ms,
  // although the later stamp is the smaller number.
  DWORD time = 0;
  // TranslateMessage copies the whole key message, so a character message carries the time and
  // cursor position of its key, not those of the translation.
  TPoint pt;
};

// --- word packing ----------------------------------------------------------

constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
// Each half is widened before the shift. A bare WORD would promote to int, where a high half of
// 0x8000 or more shifted by 16 no longer fits.
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return static_cast<WPARAM>(lo) | (static_cast<WPARAM>(hi) << 16); }
// Packing through DWORD leaves the upper half of a 64-bit LPARAM zero: two halves of 0xFFFF give
// 0x00000000FFFFFFFF, which does not equal -1 there.
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) {
  return static_cast<LPARAM>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}
constexpr LRESULT MAKELRESULT(WORD lo, WORD hi) { return MAKELPARAM(lo, hi); }
// Signed coordinates packed into a mouse message's LParam.
constexpr int GET_X_LPARAM(LPARAM l) { return static_cast<SHORT>(l & 0xFFFF); }
// The cast to SHORT restores the sign that packing removed, so positions left of or above the
// origin survive: 0xFFFB becomes -5.
constexpr int GET_Y_LPARAM(LPARAM l) { return static_cast<SHORT>((l >> 16) & 0xFFFF); }
// The point (-5, 10) packs to 0x000AFFFB. Each coordinate keeps 16 bits, so values outside -32768
// to 32767 come back changed: 40000 reads as -25536.
constexpr LPARAM PointToLParam(TPoint p) {
  return MAKELPARAM(static_cast<WORD>(p.X & 0xFFFF), static_cast<WORD>(p.Y & 0xFFFF));
}

// --- window messages ---------------------------------------------------------

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
// PostQuitMessage sets a flag instead of queueing this; TakeLocked builds the message once nothing
// queued passes. The range filter must include 0x0012: a wait limited to WM_KEYFIRST…WM_KEYLAST
// leaves the quit pending.
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCCALCSIZE = 0x0083;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_GETDLGCODE = 0x0087;
// Lower bound for a range filter, with WM_KEYLAST as the inclusive upper one. It shares its number
// with WM_KEYDOWN, so the two cannot be separate cases of one switch.
constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
// TranslateMessage puts this at the front of the queue with wParam replaced by the character code,
// while lParam stays that of the key message.
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_DEADCHAR = 0x0103;
// With Ctrl down TranslateMessage makes no character from this; otherwise the result is
// WM_SYSCHAR, whatever SetTranslatePrintable was given.
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_SYSDEADCHAR = 0x0107;
constexpr UINT WM_KEYLAST = 0x0109;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
// A filter from here to WM_MOUSELAST takes buttons, moves and the wheel, but not WM_CAPTURECHANGED
// or WM_MOUSELEAVE, whose numbers lie above it.
constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
// The wheel distance is a signed number in the high half of wParam. WParamHi answers it unsigned,
// so -120 appears as 65416 until cast to SHORT.
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_MOUSELAST = 0x020E;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_CLEAR = 0x0303;
constexpr UINT WM_UNDO = 0x0304;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// --- edit controls ----------------------------------------------------------

constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_GETMODIFY = 0x00B8;
constexpr UINT EM_SETMODIFY = 0x00B9;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_LIMITTEXT = 0x00C5;
// Same number as EM_LIMITTEXT, so one case serves both names and a second one would not compile.
constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
constexpr UINT EM_CANUNDO = 0x00C6;
constexpr UINT EM_UNDO = 0x00C7;
constexpr UINT EM_SETREADONLY = 0x00CF;
constexpr UINT EM_GETLIMITTEXT = 0x00D5;

// Notification codes travel in the high half of WM_COMMAND's wParam, above the control's id: id 7
// with EN_CHANGE is 0x03000007. They are a separate number space from the messages; EN_UPDATE
// equals WM_USER.
constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD EN_UPDATE = 0x0400;
constexpr WORD EN_MAXTEXT = 0x0501;

// Being 0, this cannot be tested with a mask; left alignment means that neither ES_CENTER nor
// ES_RIGHT is set.
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_UPPERCASE = 0x0008;
constexpr DWORD ES_LOWERCASE = 0x0010;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_NOHIDESEL = 0x0100;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr DWORD ES_NUMBER = 0x2000;

// --- combo boxes and list boxes -----------------------------------------------

constexpr UINT CB_GETEDITSEL = 0x0140;
constexpr UINT CB_LIMITTEXT = 0x0141;
constexpr UINT CB_SETEDITSEL = 0x0142;
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_INSERTSTRING = 0x014A;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_FINDSTRING = 0x014C;
constexpr UINT CB_SELECTSTRING = 0x014D;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_SHOWDROPDOWN = 0x014F;
constexpr UINT CB_GETITEMDATA = 0x0150;
constexpr UINT CB_SETITEMDATA = 0x0151;
constexpr UINT CB_GETDROPPEDCONTROLRECT = 0x0152;
constexpr UINT CB_SETITEMHEIGHT = 0x0153;
constexpr UINT CB_GETITEMHEIGHT = 0x0154;
constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
constexpr UINT CB_GETTOPINDEX = 0x015B;
constexpr UINT CB_SETTOPINDEX = 0x015C;
constexpr UINT CB_GETDROPPEDWIDTH = 0x015F;
constexpr UINT CB_SETDROPPEDWIDTH = 0x0160;
// Compare as a signed LRESULT. Narrowed to a WORD the value turns into 65535 and no longer
// matches.
constexpr LRESULT CB_ERR = -1;

// These small codes have meaning only together with the kind of control that sent them; the EN_
// and BN_ codes share the same field.
constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD CBN_DBLCLK = 2;
constexpr WORD CBN_SETFOCUS = 3;
constexpr WORD CBN_KILLFOCUS = 4;
constexpr WORD CBN_EDITCHANGE = 5;
constexpr WORD CBN_EDITUPDATE = 6;
constexpr WORD CBN_DROPDOWN = 7;
constexpr WORD CBN_CLOSEUP = 8;
constexpr WORD CBN_SELENDOK = 9;
constexpr WORD CBN_SELENDCANCEL = 10;

constexpr DWORD CBS_SIMPLE = 0x0001;
constexpr DWORD CBS_DROPDOWN = 0x0002;
// The two low bits form one field, and this value is CBS_SIMPLE and CBS_DROPDOWN together. Compare
// (style & 3) with the wanted kind; testing CBS_DROPDOWN alone also matches a drop-down list.
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010;
constexpr DWORD CBS_OWNERDRAWVARIABLE = 0x0020;
// Differs from ES_AUTOHSCROLL (0x0080): on an edit control this bit means ES_AUTOVSCROLL, so the
// style must be translated, not copied.
constexpr DWORD CBS_AUTOHSCROLL = 0x0040;

constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_GETTOPINDEX = 0x018E;
constexpr UINT LB_SETTOPINDEX = 0x0197;
constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
constexpr LRESULT LB_ERR = -1;

// --- buttons -----------------------------------------------------------------

constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;
// Because the code is 0, a click's WM_COMMAND wParam is just the control's id.
constexpr WORD BN_CLICKED = 0;
constexpr WPARAM BST_UNCHECKED = 0;
constexpr WPARAM BST_CHECKED = 1;
constexpr WPARAM BST_INDETERMINATE = 2;

// --- dialog codes (answers to WM_GETDLGCODE) ------------------------------------

constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;

// --- window styles --------------------------------------------------------------

constexpr DWORD WS_OVERLAPPED = 0x00000000;
// Uses the top bit, so a style kept in a 32-bit int would turn negative; DWORD holds it unchanged.
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
// This is WS_BORDER and WS_DLGFRAME combined. Check that both bits are set, since a plain border
// already makes style & WS_CAPTION nonzero.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
// Extended styles are a second word, read with GWL_EXSTYLE, and reuse bits of the first:
// 0x00010000 is WS_TABSTOP there and WS_EX_CONTROLPARENT here.
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;

// Indexes for GetWindowLongPtr / SetWindowLongPtr.
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWL_ID = -12;
// The slot can hold a pointer, so pass its value as LONG_PTR; going through int would cut a 64-bit
// address.
constexpr int GWLP_USERDATA = -21;

// --- SetWindowPos and ShowWindow ---------------------------------------------------

constexpr UINT SWP_NOSIZE = 0x0001;
// The SWP_NO flags switch parts of the call off, so flags of 0 move, resize, restack and activate.
// SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER (7) leaves the placement alone.
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
constexpr UINT SWP_NOSENDCHANGING = 0x0400;
constexpr HWND HWND_TOP = 0;
constexpr HWND HWND_BOTTOM = 1;
// These are places in the stacking order, not handles. The value -1 is also the thread-message
// filter of PeekMessage and GetMessage, so its meaning depends on the parameter.
constexpr HWND HWND_TOPMOST = -1;
constexpr HWND HWND_NOTOPMOST = -2;

// GetWindow, GetAncestor, ChildWindowFromPointEx.
constexpr UINT GW_OWNER = 4;
constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
// The GA_ values are choices, not bits: 3 is not GA_PARENT with GA_ROOT. The CWP_ values below are
// bits and do combine.
constexpr UINT GA_ROOTOWNER = 3;
constexpr UINT CWP_ALL = 0x0000;
constexpr UINT CWP_SKIPINVISIBLE = 0x0001;
constexpr UINT CWP_SKIPDISABLED = 0x0002;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// --- PeekMessage, mouse-message key flags ------------------------------------------

constexpr UINT PM_NOREMOVE = 0x0000;
// PeekMessage tests this bit alone, so PM_NOYIELD by itself only copies the message. Key state
// also changes only on removal.
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// --- virtual-key codes ('0'…'9' and 'A'…'Z' are their own characters) ---------------

constexpr WORD VK_LBUTTON = 0x01;
constexpr WORD VK_RBUTTON = 0x02;
constexpr WORD VK_CANCEL = 0x03;
constexpr WORD VK_MBUTTON = 0x04;
constexpr WORD VK_BACK = 0x08;
constexpr WORD VK_TAB = 0x09;
constexpr WORD VK_CLEAR = 0x0C;
constexpr WORD VK_RETURN = 0x0D;
constexpr WORD VK_SHIFT = 0x10;
constexpr WORD VK_CONTROL = 0x11;
// The Alt key. When Ctrl is held too, TranslateMessage drops Ctrl for a WM_KEYDOWN, so the C key
// types 'c' rather than 3.
constexpr WORD VK_MENU = 0x12;
constexpr WORD VK_PAUSE = 0x13;
// TranslateMessage reads the low toggle bit of this key, not the sign bit that tells whether it is
// held. Shift reverses Caps Lock for letters; digits look at Shift alone.
constexpr WORD VK_CAPITAL = 0x14;
constexpr WORD VK_ESCAPE = 0x1B;
constexpr WORD VK_SPACE = 0x20;
constexpr WORD VK_PRIOR = 0x21;
constexpr WORD VK_NEXT = 0x22;
constexpr WORD VK_END = 0x23;
constexpr WORD VK_HOME = 0x24;
// Codes in this area coincide with printable characters: 0x25 is '%' and VK_DELETE is '.'. A key
// message's wParam must go through KeyChar before being used as text.
constexpr WORD VK_LEFT = 0x25;
constexpr WORD VK_UP = 0x26;
constexpr WORD VK_RIGHT = 0x27;
constexpr WORD VK_DOWN = 0x28;
constexpr WORD VK_SELECT = 0x29;
constexpr WORD VK_PRINT = 0x2A;
constexpr WORD VK_SNAPSHOT = 0x2C;
constexpr WORD VK_INSERT = 0x2D;
constexpr WORD VK_DELETE = 0x2E;
constexpr WORD VK_HELP = 0x2F;
constexpr WORD VK_LWIN = 0x5B;
constexpr WORD VK_RWIN = 0x5C;
constexpr WORD VK_APPS = 0x5D;
// KeyChar relies on the ten codes being consecutive: 0x65 - 0x60 gives '5'. They overlap
// lower-case letters (0x61 is 'a'), which is why letter keys are matched in upper case only.
constexpr WORD VK_NUMPAD0 = 0x60;
constexpr WORD VK_NUMPAD9 = 0x69;
constexpr WORD VK_MULTIPLY = 0x6A;
constexpr WORD VK_ADD = 0x6B;
constexpr WORD VK_SEPARATOR = 0x6C;
constexpr WORD VK_SUBTRACT = 0x6D;
constexpr WORD VK_DECIMAL = 0x6E;
constexpr WORD VK_DIVIDE = 0x6F;
// Consecutive up to VK_F12, so the key's number is code - VK_F1 + 1: 0x74 gives 5. KeyChar answers
// -1 for them and no character message follows.
constexpr WORD VK_F1 = 0x70;
constexpr WORD VK_F2 = 0x71;
constexpr WORD VK_F3 = 0x72;
constexpr WORD VK_F4 = 0x73;
constexpr WORD VK_F5 = 0x74;
constexpr WORD VK_F6 = 0x75;
constexpr WORD VK_F7 = 0x76;
constexpr WORD VK_F8 = 0x77;
constexpr WORD VK_F9 = 0x78;
constexpr WORD VK_F10 = 0x79;
constexpr WORD VK_F11 = 0x7A;
constexpr WORD VK_F12 = 0x7B;
constexpr WORD VK_NUMLOCK = 0x90;
constexpr WORD VK_SCROLL = 0x91;
// TranslateMessage asks for VK_SHIFT, VK_CONTROL and VK_MENU, not for these one-sided codes.
constexpr WORD VK_LSHIFT = 0xA0;
constexpr WORD VK_RSHIFT = 0xA1;
constexpr WORD VK_LCONTROL = 0xA2;
constexpr WORD VK_RCONTROL = 0xA3;
constexpr WORD VK_LMENU = 0xA4;
constexpr WORD VK_RMENU = 0xA5;
constexpr WORD VK_OEM_1 = 0xBA;       // ;:
constexpr WORD VK_OEM_PLUS = 0xBB;    // =+
constexpr WORD VK_OEM_COMMA = 0xBC;   // ,<
constexpr WORD VK_OEM_MINUS = 0xBD;   // -_
constexpr WORD VK_OEM_PERIOD = 0xBE;  // .>
constexpr WORD VK_OEM_2 = 0xBF;       // /?
constexpr WORD VK_OEM_3 = 0xC0;       // `~
// With Ctrl, KeyChar turns this key and the next two into 27, 28 and 29, following the 1 to 26 of
// the letters.
constexpr WORD VK_OEM_4 = 0xDB;       // [{
constexpr WORD VK_OEM_5 = 0xDC;       // \|
constexpr WORD VK_OEM_6 = 0xDD;       // ]}
constexpr WORD VK_OEM_7 = 0xDE;       // '"
