// Helpers shared by the window-layer tests: a window whose procedure logs the
// messages it receives, and a clean queue and keyboard between tests.
#pragma once
#include <string>
#include <vector>

#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Window.h"

struct TLoggedMessage {
  HWND Wnd;
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
};

// One log for several windows, so the order across windows shows.
class TMessageLog {
 public:
  std::vector<TLoggedMessage> Entries;

  // A window whose procedure logs each message, then passes it to DefWindowProc.
  HWND Create(const char* ClassName = "TestWindow", HWND Parent = 0, int X = 0, int Y = 0, int W = 100,
              int H = 20, int ID = 0) {
    return CreateWindowEx(0, ClassName, "", WS_CHILD | WS_VISIBLE, X, Y, W, H, Parent, ID,
                          MakeWndProc(&TMessageLog::Proc, this));
  }
  // The logged messages of the kinds given, in order.
  std::vector<TLoggedMessage> Only(std::initializer_list<UINT> kinds) const {
    std::vector<TLoggedMessage> r;
    for (const auto& e : Entries)
      for (UINT k : kinds)
        if (e.Msg == k) r.push_back(e);
    return r;
  }

 private:
  static LRESULT Proc(void* self, HWND h, UINT m, WPARAM w, LPARAM l) {
    static_cast<TMessageLog*>(self)->Entries.push_back({h, m, w, l});
    return DefWindowProc(h, m, w, l);
  }
};

// Empties the calling thread's queue (a pending quit included) and releases all keys.
inline void ResetWindowState() {
  TMsg m;
  while (PeekMessage(m, 0, 0, 0, PM_REMOVE)) {
  }
  ResetKeyboardState();
  SetFocus(0);
  ReleaseCapture();
}
