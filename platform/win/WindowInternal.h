// Private to platform/win: what the window table, the message queues, the
// input state and the standard-class behaviours tell each other. Not for use
// outside this folder.
#pragma once
#include <atomic>
#include <memory>

#include "platform/win/Messages.h"

class TEditModel;
class TWindowObserver;
struct TThreadQueue;

namespace kv_win {

// The calling thread's queue, made on first use.
std::shared_ptr<TThreadQueue> CurrentThreadQueue();
// The queue of the thread that created hWnd; null for an invalid handle.
std::shared_ptr<TThreadQueue> WindowQueue(HWND hWnd);
// Appends a message to a queue (AtFront: it is the next one retrieved) and wakes a waiting GetMessage.
void PostToQueue(TThreadQueue& queue, const TMsg& msg, bool AtFront);

// The edit state of an "EDIT" window, null for other windows.
TEditModel* WindowEditModel(HWND hWnd);
// Default behaviour of "EDIT" windows; Handled is false for messages it leaves to the generic part.
LRESULT EditDefProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, bool& Handled);

// The installed window observer (null: none), read on every post.
extern std::atomic<TWindowObserver*> WindowObserver;
// Tells the window observer that a message went into another thread's queue.
void NotifyQueueWake();

// Called by DestroyWindow for each window that goes away: drops focus and capture.
void ForgetWindowInput(HWND hWnd);
// The client origin of hWnd in screen coordinates from the window table
// (sum of the positions up the parent chain); false for an invalid handle.
bool WindowTableScreenOrigin(HWND hWnd, TPoint& Origin);

}  // namespace kv_win
