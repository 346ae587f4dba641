// Focus, capture, key state, cursor and coordinate conversion (see Input.h).
// Focus and capture belong to the user-interface thread; key states and the
// cursor may be set from any thread.
#include "platform/win/Input.h"

#include <array>
#include <atomic>
#include <mutex>

#include "platform/win/Window.h"
#include "platform/win/WindowInternal.h"

namespace {

// Holds the focus, capture, key and cursor state in one shared TInputState and converts points
// between screen and client coordinates. Focus and capture changes send window messages from
// inside the call, so handlers can run and alter windows before it returns. Key queries combine
// stored bytes, while both conversions rely on ClientOrigin, which prefers the installed hook to
// the window table.
constexpr std::uint8_t kDown = 0x80;
constexpr std::uint8_t kToggled = 0x01;

// Focus and Capture are plain handles without locking. Keys and cursor coordinates are atomics,
// and HookLock guards OriginHook, since a std::function cannot be copied while another thread
// replaces it.
struct TInputState {
  HWND Focus = 0;
  HWND Capture = 0;
  std::array<std::atomic<std::uint8_t>, 256> Keys{};
  std::atomic<int> CursorX{0};
  std::atomic<int> CursorY{0};
  std::mutex HookLock;
  TClientOriginHook OriginHook;
};

TInputState& State() {
  static auto* state = new TInputState;  // never destroyed: used by late destructors
  return *state;
}

// The range check keeps the index inside the 256 entries; other codes read as up and untoggled.
std::uint8_t KeyByte(int vk) {
  if (vk < 0 || vk > 255) return 0;
  return State().Keys[vk].load();
}

bool ClientOrigin(HWND h, TPoint& origin) {
  // The hook is copied under the lock and called after its release, so it may itself convert
  // points or replace the hook without deadlocking on the non-recursive mutex.
  TClientOriginHook hook;
  {
    std::lock_guard<std::mutex> lock(State().HookLock);
    hook = State().OriginHook;
  }
  if (!IsWindow(h)) return false;
  if (hook && hook(h, origin)) return true;
  return kv_win::WindowTableScreenOrigin(h, origin);
}

}  // namespace

namespace kv_win {

// Clears the handles silently: no WM_KILLFOCUS or WM_CAPTURECHANGED goes to the window.
void ForgetWindowInput(HWND hWnd) {
  auto& s = State();
  if (s.Focus == hWnd) s.Focus = 0;
  if (s.Capture == hWnd) s.Capture = 0;
}

}  // namespace kv_win

HWND SetFocus(HWND hWnd) {
  auto& s = State();
  if (hWnd != 0 && !IsWindow(hWnd)) return 0;
  const HWND old = s.Focus;
  if (old == hWnd) return old;
  // s.Focus still names the old window while this handler runs, so GetFocus called there answers
  // the old one.
  if (old != 0) SendMessage(old, WM_KILLFOCUS, static_cast<WPARAM>(hWnd), 0);
  s.Focus = IsWindow(hWnd) ? hWnd : 0;  // the handler may have destroyed it
  if (s.Focus != 0) SendMessage(s.Focus, WM_SETFOCUS, static_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() { return State().Focus; }

HWND SetCapture(HWND hWnd) {
  auto& s = State();
  if (!IsWindow(hWnd)) return 0;
  const HWND old = s.Capture;
  // Stored before the message is sent, so the losing window's handler already sees the new owner
  // through GetCapture.
  s.Capture = hWnd;
  if (old != 0 && old != hWnd) SendMessage(old, WM_CAPTURECHANGED, 0, hWnd);
  return old;
}

bool ReleaseCapture() {
  auto& s = State();
  const HWND old = s.Capture;
  if (old == 0) return false;
  // Cleared first, so a handler that calls ReleaseCapture again gets false instead of recursing.
  s.Capture = 0;
  SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return true;
}

HWND GetCapture() { return State().Capture; }

SHORT GetKeyState(int VirtKey) {
  std::uint8_t b = KeyByte(VirtKey);
  // The generic modifier keys are down when either side is.
  if (VirtKey == VK_SHIFT) b |= (KeyByte(VK_LSHIFT) | KeyByte(VK_RSHIFT)) & kDown;
  // Only the down bit is taken from the left and right keys; the toggle bit remains that of the
  // generic key.
  if (VirtKey == VK_CONTROL) b |= (KeyByte(VK_LCONTROL) | KeyByte(VK_RCONTROL)) & kDown;
  if (VirtKey == VK_MENU) b |= (KeyByte(VK_LMENU) | KeyByte(VK_RMENU)) & kDown;
  // 0xFF80 makes the SHORT negative: a key down and toggled gives 0xFF81, or -127, and one merely
  // toggled gives 1.
  return static_cast<SHORT>(((b & kDown) != 0 ? 0xFF80 : 0) | (b & kToggled));
}

// The mask drops the toggle bit, so the answer is -32768 while the key is down and 0 otherwise.
SHORT GetAsyncKeyState(int VirtKey) { return static_cast<SHORT>(GetKeyState(VirtKey) & 0x8000); }

void SetKeyState(int VirtKey, bool Down) {
  if (VirtKey < 0 || VirtKey > 255) return;
  auto& key = State().Keys[VirtKey];
  std::uint8_t b = key.load();
  // Flips only when going from up to down, so repeated downs of a held key leave it alone. From
  // 0x00, press, release, press, release gives 0x81, 0x01, 0x80, 0x00.
  if (Down && (b & kDown) == 0) b ^= kToggled;
  b = Down ? (b | kDown) : (b & ~kDown);
  key.store(b);
}

void ResetKeyboardState() {
  for (auto& k : State().Keys) k.store(0);
}

bool GetCursorPos(TPoint& Point) {
  Point = TPoint{State().CursorX.load(), State().CursorY.load()};
  return true;
}

bool SetCursorPos(int X, int Y) {
  State().CursorX.store(X);
  State().CursorY.store(Y);
  return true;
}

TClientOriginHook SetClientOriginHook(TClientOriginHook Hook) {
  std::lock_guard<std::mutex> lock(State().HookLock);
  TClientOriginHook old = std::move(State().OriginHook);
  State().OriginHook = std::move(Hook);
  return old;
}

bool ScreenToClient(HWND hWnd, TPoint& Point) {
  TPoint origin;
  // Point is touched only after the origin is known. With origin (100, 50), screen point (130, 70)
  // becomes (30, 20); ClientToScreen adds the same origin back.
  if (!ClientOrigin(hWnd, origin)) return false;
  Point.X -= origin.X;
  Point.Y -= origin.Y;
  return true;
}

bool ClientToScreen(HWND hWnd, TPoint& Point) {
  TPoint origin;
  if (!ClientOrigin(hWnd, origin)) return false;
  Point.X += origin.X;
  Point.Y += origin.Y;
  return true;
}
