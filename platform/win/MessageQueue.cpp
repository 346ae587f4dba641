// Per-thread message queues (see MessageQueue.h). A queue is a deque under a
// mutex, because another thread may post into it; GetMessage waits on a
// condition variable.
#include "platform/win/MessageQueue.h"

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/win/Input.h"
#include "platform/win/Window.h"
#include "platform/win/WindowInternal.h"

struct TThreadQueue {
  pthread_t Owner = pthread_self();  // the thread whose queue it is
  std::mutex Lock;
  std::condition_variable Wake;
  std::deque<TMsg> Messages;
  bool QuitPosted = false;
  int QuitCode = 0;
};

namespace kv_win {

std::shared_ptr<TThreadQueue> CurrentThreadQueue() {
  thread_local std::shared_ptr<TThreadQueue> queue = std::make_shared<TThreadQueue>();
  return queue;
}

void PostToQueue(TThreadQueue& queue, const TMsg& msg, bool AtFront) {
  {
    std::lock_guard<std::mutex> lock(queue.Lock);
    if (AtFront)
      queue.Messages.push_front(msg);
    else
      queue.Messages.push_back(msg);
  }
  queue.Wake.notify_one();
}

}  // namespace kv_win

namespace {

bool Passes(const TMsg& m, HWND hWnd, UINT min, UINT max) {
  if (hWnd == -1 ? m.hwnd != 0 : (hWnd != 0 && m.hwnd != hWnd)) return false;
  return (min == 0 && max == 0) || (m.message >= min && m.message <= max);
}

bool QuitPasses(HWND hWnd, UINT min, UINT max) {
  return (hWnd == 0 || hWnd == -1) && ((min == 0 && max == 0) || (WM_QUIT >= min && WM_QUIT <= max));
}

// Takes (or copies) the first message that passes; the caller holds the queue lock.
bool TakeLocked(TThreadQueue& q, TMsg& out, HWND hWnd, UINT min, UINT max, bool remove) {
  for (auto it = q.Messages.begin(); it != q.Messages.end(); ++it) {
    if (!Passes(*it, hWnd, min, max)) continue;
    out = *it;
    if (remove) {
      if (it == q.Messages.begin())
        q.Messages.pop_front();  // the common case, much cheaper than a general erase
      else
        q.Messages.erase(it);
      // Taking a key message brings the key state up to that moment, as the
      // platform's synchronous key state does for the message being handled.
      if (out.message == WM_KEYDOWN || out.message == WM_SYSKEYDOWN)
        SetKeyState(static_cast<int>(out.wParam), true);
      else if (out.message == WM_KEYUP || out.message == WM_SYSKEYUP)
        SetKeyState(static_cast<int>(out.wParam), false);
    }
    return true;
  }
  if (q.QuitPosted && QuitPasses(hWnd, min, max)) {
    out = TMsg{};
    out.message = WM_QUIT;
    out.wParam = static_cast<WPARAM>(q.QuitCode);
    out.time = GetTickCount();
    GetCursorPos(out.pt);
    if (remove) q.QuitPosted = false;
    return true;
  }
  return false;
}

// The character a key types with the given modifiers, or -1.
int KeyChar(WPARAM vk, bool shift, bool ctrl, bool caps) {
  if (ctrl) {
    if (vk >= 'A' && vk <= 'Z') return static_cast<int>(vk - 'A' + 1);
    switch (vk) {
      case VK_OEM_4: return 27;
      case VK_OEM_5: return 28;
      case VK_OEM_6: return 29;
      case VK_RETURN: return 10;
      case VK_BACK: return 127;
      case VK_SPACE: return ' ';
      default: return -1;
    }
  }
  if (vk >= 'A' && vk <= 'Z') return static_cast<int>((shift != caps) ? vk : vk - 'A' + 'a');
  if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : static_cast<int>(vk);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<int>('0' + (vk - VK_NUMPAD0));
  struct TOemKey {
    WORD Vk;
    char Plain, Shifted;
  };
  static constexpr TOemKey oem[] = {{VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'},
                                    {VK_OEM_MINUS, '-', '_'},  {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
                                    {VK_OEM_3, '`', '~'},      {VK_OEM_4, '[', '{'},     {VK_OEM_5, '\\', '|'},
                                    {VK_OEM_6, ']', '}'},      {VK_OEM_7, '\'', '"'}};
  for (const auto& k : oem)
    if (vk == k.Vk) return shift ? k.Shifted : k.Plain;
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return 13;
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_ESCAPE: return 27;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    default: return -1;
  }
}

std::atomic<bool> translatePrintable{true};

}  // namespace

DWORD GetTickCount() {
  // Millisecond resolution is all a time stamp needs; the coarse clock is far cheaper per message.
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return static_cast<DWORD>(static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u);
}

bool PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<TThreadQueue> queue = hWnd == 0 ? kv_win::CurrentThreadQueue() : kv_win::WindowQueue(hWnd);
  if (!queue) return false;
  TMsg m;
  m.hwnd = hWnd;
  m.message = Msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetTickCount();
  GetCursorPos(m.pt);
  kv_win::PostToQueue(*queue, m, false);
  // The thread the message is for may sit in a backend's native wait, which the condition variable does not reach.
  if (kv_win::WindowObserver.load(std::memory_order_relaxed) != nullptr && pthread_equal(queue->Owner, pthread_self()) == 0)
    kv_win::NotifyQueueWake();
  return true;
}

void PostQuitMessage(int ExitCode) {
  auto queue = kv_win::CurrentThreadQueue();
  {
    std::lock_guard<std::mutex> lock(queue->Lock);
    queue->QuitPosted = true;
    queue->QuitCode = ExitCode;
  }
  queue->Wake.notify_one();
}

bool PeekMessage(TMsg& Msg, HWND hWnd, UINT MsgFilterMin, UINT MsgFilterMax, UINT RemoveMsg) {
  auto queue = kv_win::CurrentThreadQueue();
  std::lock_guard<std::mutex> lock(queue->Lock);
  return TakeLocked(*queue, Msg, hWnd, MsgFilterMin, MsgFilterMax, (RemoveMsg & PM_REMOVE) != 0);
}

int GetMessage(TMsg& Msg, HWND hWnd, UINT MsgFilterMin, UINT MsgFilterMax) {
  if (hWnd != 0 && hWnd != -1 && !IsWindow(hWnd)) return -1;
  auto queue = kv_win::CurrentThreadQueue();
  std::unique_lock<std::mutex> lock(queue->Lock);
  queue->Wake.wait(lock, [&] { return TakeLocked(*queue, Msg, hWnd, MsgFilterMin, MsgFilterMax, true); });
  return Msg.message == WM_QUIT ? 0 : 1;
}

bool TranslateMessage(const TMsg& Msg) {
  if (Msg.message != WM_KEYDOWN && Msg.message != WM_SYSKEYDOWN) {
    return Msg.message == WM_KEYUP || Msg.message == WM_SYSKEYUP;
  }
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const bool alt = GetKeyState(VK_MENU) < 0;
  const bool sys = Msg.message == WM_SYSKEYDOWN;
  if (sys && ctrl) return true;  // Ctrl+Alt types nothing
  const int ch = KeyChar(Msg.wParam, GetKeyState(VK_SHIFT) < 0, ctrl && !alt, (GetKeyState(VK_CAPITAL) & 1) != 0);
  if (ch < 0) return true;
  if (!sys && !ctrl && ch >= ' ' && !translatePrintable.load(std::memory_order_relaxed)) return true;
  TMsg c = Msg;
  c.message = sys ? WM_SYSCHAR : WM_CHAR;
  c.wParam = static_cast<WPARAM>(ch);
  kv_win::PostToQueue(*kv_win::CurrentThreadQueue(), c, true);
  return true;
}

bool SetTranslatePrintable(bool Value) { return translatePrintable.exchange(Value); }

LRESULT DispatchMessage(const TMsg& Msg) {
  if (Msg.hwnd == 0) return 0;
  return SendMessage(Msg.hwnd, Msg.message, Msg.wParam, Msg.lParam);
}
