// The message queue: one per thread, made on first use. Messages posted to a
// window go to the queue of the thread that created it; a message posted
// with no window is a thread message of the posting thread. Retrieval takes
// the oldest message that passes the window and range filters, so a filtered
// peek can take messages of one kind and leave others waiting in order.
#pragma once
#include "platform/win/Messages.h"

// Puts the message at the end of the target's queue (hWnd 0: the calling
// thread's queue, as a thread message). False for an invalid window.
bool PostMessage(HWND hWnd, UINT Msg, WPARAM wParam = 0, LPARAM lParam = 0);
// Asks the calling thread's message loop to end: WM_QUIT (WParam: ExitCode)
// is retrieved once no other message passes the filter.
void PostQuitMessage(int ExitCode);

// Looks for the oldest message of the calling thread's queue that passes
//  - the window filter: 0 any message, -1 thread messages only, else that window's;
//  - the range filter: MsgFilterMin…MsgFilterMax inclusive, both 0 for all.
// PM_REMOVE takes it out, PM_NOREMOVE leaves it. Answers false when none waits.
// Taking a key message (WM_KEYDOWN, WM_KEYUP and their WM_SYS forms) marks
// its key down or up, so a modifier posted as its own key messages before a
// key is held when that key is translated, whatever happened since posting.
bool PeekMessage(TMsg& Msg, HWND hWnd, UINT MsgFilterMin, UINT MsgFilterMax, UINT RemoveMsg);
// Waits until a message passes the filters (as PeekMessage) and takes it.
// Answers 0 for WM_QUIT, -1 (nothing taken) when hWnd is not a window, 1 otherwise.
int GetMessage(TMsg& Msg, HWND hWnd, UINT MsgFilterMin, UINT MsgFilterMax);
// For WM_KEYDOWN of a key that types a character (considering Shift, Caps
// Lock and Ctrl from GetKeyState: Ctrl+C gives 3) posts WM_CHAR; for
// WM_SYSKEYDOWN, WM_SYSCHAR. The character message is the next one retrieved,
// before anything already waiting. Answers true for key messages, whether or
// not a character resulted, as the platform does.
bool TranslateMessage(const TMsg& Msg);
// Whether TranslateMessage types the printable characters of keys pressed
// without Ctrl (the default), or leaves them to an input method that posts
// them as WM_CHAR itself (a desktop backend's text input, which knows the
// keyboard layout and composes Chinese). Control characters (Enter, Tab,
// Esc, Backspace, Ctrl with a key) and WM_SYSCHAR are typed either way.
// Answers the previous setting.
bool SetTranslatePrintable(bool Value);
// Calls the procedure of the message's window and answers its result; 0 for
// thread messages and messages whose window is gone.
LRESULT DispatchMessage(const TMsg& Msg);
// Milliseconds of a steady clock, to a few milliseconds (wraps after 49 days): the time stamp of posted messages.
DWORD GetTickCount();
