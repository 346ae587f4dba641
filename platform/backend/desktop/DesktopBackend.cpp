// The desktop backend: SDL's start and end, the native windows following the
// window table, painting and the wait (see DesktopBackend.h; the events are
// in DesktopEvents.cpp).
#include "platform/backend/desktop/DesktopBackend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/backend/desktop/DesktopServices.h"
#include "platform/backend/desktop/DesktopWindow.h"
#include "platform/backend/desktop/PangoFontMetrics.h"
#include "platform/backend/desktop/RasterCanvas.h"
#include "platform/base/Exceptions.h"
#include "platform/forms/Application.h"
#include "platform/forms/Form.h"
#include "platform/forms/Screen.h"
#include "platform/forms/WinControl.h"
#include "platform/win/Window.h"

namespace {

// The platform's double-click interval and the distance a second press may stray.
constexpr const char* kDoubleClickTime = "500";
constexpr const char* kDoubleClickRadius = "4";
// A paint may leave something invalid again (a control that lays out while it paints): so many passes at most.
constexpr int kPaintPasses = 3;

int scaleFor(const TDesktopOptions& Options) {
  if (Options.Scale > 0) return std::clamp(Options.Scale, 1, 2);
  if (const char* env = std::getenv("KV_SCALE"); env != nullptr && (std::strcmp(env, "1") == 0 || std::strcmp(env, "2") == 0))
    return env[0] - '0';
  float dpi = 0;
  if (SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) == 0 && dpi >= 144) return 2;
  return 1;
}

}  // namespace

TDesktopBackend::TDesktopBackend(const TDesktopOptions& Options) : FOptions(Options) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME, kDoubleClickTime);
  SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, kDoubleClickRadius);
  // The press that activates a window is a press in it, as on the platform.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // The input method shows what is being composed itself; the text arrives when it is committed.
  SDL_SetHint(SDL_HINT_IME_INTERNAL_EDITING, "1");
  // A desktop program, not a game: leave the compositor and the screen saver alone.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The pixels come from cairo: the window's own framebuffer shows them, no GL needed (nor loaded).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!Options.VideoDriver.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, Options.VideoDriver.c_str());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw EOSError(std::string("Cannot open the display: ") + SDL_GetError(), 0);
  FWakeEvent = SDL_RegisterEvents(1);
  FScale = scaleFor(Options);
  FFonts = Options.Fonts != nullptr ? Options.Fonts : &DesktopFontMetrics();
  SDL_Rect usable{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &usable);
  FScreen = Bounds(usable.x / FScale, usable.y / FScale, usable.w / FScale, usable.h / FScale);
  FServices = std::make_unique<TDesktopServices>(*this, *FFonts);
  SDL_StartTextInput();
}

TDesktopBackend::~TDesktopBackend() {
  FWindows.clear();
  FServices.reset();  // its menu window goes before SDL does
  for (SDL_Cursor*& c : FCursors)
    if (c != nullptr) SDL_FreeCursor(c);
  SDL_StopTextInput();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  SDL_Quit();
}

TBackendServices& TDesktopBackend::Services() { return *FServices; }

TRect TDesktopBackend::ScreenRect() const { return FScreen; }

TRect TDesktopBackend::FormFrame(TFormBorderStyle BorderStyle) const { return ClassicFormFrame(BorderStyle); }

// --- the native windows ------------------------------------------------------------------------

TDesktopWindow* TDesktopBackend::Find(HWND hWnd) const {
  const auto it = FWindows.find(hWnd);
  return it != FWindows.end() ? it->second.get() : nullptr;
}

TDesktopWindow* TDesktopBackend::FindID(unsigned ID) const {
  for (const auto& [handle, w] : FWindows)
    if (w->ID() == ID) return w.get();
  return nullptr;
}

TDesktopWindow* TDesktopBackend::Ensure(HWND hWnd) {
  if (TDesktopWindow* w = Find(hWnd)) return w;
  // Forms without a parent and the popups of controls; the application's window and bare windows stay unseen.
  TWinControl* control = FindControl(hWnd);
  if (control == nullptr || control->Parent() != nullptr || GetParent(hWnd) != 0) return nullptr;
  const bool popup = dynamic_cast<TCustomForm*>(control) == nullptr;
  auto w = std::make_unique<TDesktopWindow>(hWnd, control, popup, FScale, FFonts);
  TDesktopWindow* made = w.get();
  FWindows[hWnd] = std::move(w);
  return made;
}

unsigned TDesktopBackend::NativeWindowID(HWND hWnd) const {
  const TDesktopWindow* w = Find(hWnd);
  return w != nullptr ? w->ID() : 0;
}

const TRasterCanvas* TDesktopBackend::WindowCanvas(HWND hWnd) const {
  const TDesktopWindow* w = Find(hWnd);
  return w != nullptr ? w->Canvas() : nullptr;
}

std::vector<TRect> TDesktopBackend::LastPainted(HWND hWnd) const {
  const auto it = FLastPainted.find(hWnd);
  return it != FLastPainted.end() ? it->second : std::vector<TRect>{};
}

void TDesktopBackend::WindowShown(HWND hWnd) {
  TDesktopWindow* w = Ensure(hWnd);
  if (w == nullptr) return;
  w->SyncStyle();
  w->SyncBounds();
  w->InvalidateAll();
  auto* form = dynamic_cast<TCustomForm*>(w->Control());
  if (form != nullptr && form->FormState().Contains(fsModal)) {
    // A modal form stays above the one it was opened from.
    TCustomForm* from = Screen()->ActiveForm();
    if (from == nullptr || from == form) from = Application()->MainForm();
    if (from != nullptr && from != form && from->HandleAllocated())
      if (TDesktopWindow* owner = Find(from->Handle())) SDL_SetWindowModalFor(w->Native(), owner->Native());
  }
  SDL_ShowWindow(w->Native());
}

void TDesktopBackend::WindowHidden(HWND hWnd) {
  TDesktopWindow* w = Find(hWnd);
  if (w == nullptr) return;
  // Without a window manager SDL gives the keyboard to every window it
  // shows, and a window that goes leaves it nowhere: it is handed to the
  // active form before the next wait, as a window manager would.
  if (SDL_GetKeyboardFocus() == w->Native()) FKeyboardLeft = true;
  SDL_HideWindow(w->Native());
}

void TDesktopBackend::ReturnKeyboard() {
  if (!FKeyboardLeft) return;
  FKeyboardLeft = false;
  TCustomForm* active = Screen()->ActiveForm();
  if (active == nullptr || !active->HandleAllocated() || !IsWindowVisible(active->Handle())) return;
  if (TDesktopWindow* w = Find(active->Handle())) SDL_SetWindowInputFocus(w->Native());
}

void TDesktopBackend::Placed(HWND hWnd, bool Resized) {
  TDesktopWindow* w = Find(hWnd);
  if (w == nullptr) return;
  if (FUserPlacing)
    w->Placed();
  else
    w->SyncBounds();
  if (Resized) w->InvalidateAll();
}

void TDesktopBackend::WindowRetitled(HWND hWnd) {
  if (TDesktopWindow* w = Find(hWnd)) w->SyncStyle();
}

void TDesktopBackend::WindowRaised(HWND hWnd) {
  TDesktopWindow* w = Find(hWnd);
  if (w == nullptr || w->Popup() || FFollowingFocus || !IsWindowVisible(hWnd)) return;
  SDL_RaiseWindow(w->Native());
}

void TDesktopBackend::WindowDestroyed(HWND hWnd) {
  FWindows.erase(hWnd);
  FLastPainted.erase(hWnd);
  if (FMouseWindow == hWnd) FMouseWindow = 0;
}

void TDesktopBackend::Wake() {
  SDL_Event e{};
  e.type = FWakeEvent;
  SDL_PushEvent(&e);
}

// --- painting -------------------------------------------------------------------------------------

void TDesktopBackend::InvalidateControl(TControl* Control) {
  TControl* root = Control;
  while (root->Parent() != nullptr) root = root->Parent();
  auto* top = dynamic_cast<TWinControl*>(root);
  TDesktopWindow* w = top != nullptr && top->HandleAllocated() ? Find(top->Handle()) : nullptr;
  if (Control == root) {
    if (w != nullptr) w->InvalidateAll();
    return;
  }
  const TPoint at = Control->Parent()->ClientToScreen(Point(Control->Left(), Control->Top()));
  const TPoint origin = root->ClientToScreen(Point(0, 0));
  const TRect now = Bounds(at.X - origin.X, at.Y - origin.Y, Control->Width(), Control->Height());
  // Where it was before must be painted again too (it moved, shrank or went):
  // kept from before its form had a window, so a first move is painted right.
  auto [it, added] = FLastRects.try_emplace(Control, root, now);
  const std::pair<const TControl*, TRect> before = it->second;
  it->second = {root, now};
  if (w != nullptr) {
    w->Invalidate(now);
    if (!added && before.first == root && before.second != now) w->Invalidate(before.second);
  }
  // Controls that went away leave their entries; a table grown that far starts again.
  if (FLastRects.size() > 65536) FLastRects.clear();
}

void TDesktopBackend::UpdateControl(TControl* Control) {
  TControl* root = Control;
  while (root->Parent() != nullptr) root = root->Parent();
  auto* top = dynamic_cast<TWinControl*>(root);
  if (top == nullptr || !top->HandleAllocated()) return;
  TDesktopWindow* w = Find(top->Handle());
  if (w == nullptr || !IsWindowVisible(top->Handle())) return;
  std::vector<TRect>& painted = FLastPainted[w->Handle()];
  painted.clear();
  for (int pass = 0; pass < kPaintPasses && w->HasInvalid(); ++pass) w->Paint(&painted);
}

void TDesktopBackend::PaintInvalid() {
  for (int pass = 0; pass < kPaintPasses; ++pass) {
    bool any = false;
    // A paint may free or make windows: walk a copy of the handles.
    std::vector<HWND> handles;
    for (const auto& [h, w] : FWindows)
      if (w->HasInvalid() && IsWindowVisible(h)) handles.push_back(h);
    for (HWND h : handles)
      if (TDesktopWindow* w = Find(h)) {
        std::vector<TRect>& painted = FLastPainted[h];
        if (pass == 0) painted.clear();
        w->Paint(&painted);
        any = true;
      }
    if (!any) return;
  }
}

// --- the wait ----------------------------------------------------------------------------------------

bool TDesktopBackend::WaitForInput() {
  ReturnKeyboard();
  PaintInvalid();
  SDL_Event e;
  if (SDL_WaitEvent(&e) == 0) return false;
  HandleEvent(e);
  ProcessEvents();
  return true;
}

void TDesktopBackend::ProcessEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) HandleEvent(e);
}

bool TDesktopBackend::RunUntil(const std::function<bool()>& Done, std::chrono::milliseconds Timeout) {
  const auto deadline = std::chrono::steady_clock::now() + Timeout;
  for (;;) {
    Application()->ProcessMessages();
    Application()->DoIdle();
    if (Done()) return true;
    ReturnKeyboard();
    PaintInvalid();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Done();
    SDL_Event e;
    // Waits in slices, so that a condition met by another process (a window manager, a test driver) is seen.
    if (SDL_WaitEventTimeout(&e, static_cast<int>(std::min<long long>(left.count(), 50))) != 0) {
      HandleEvent(e);
      ProcessEvents();
    }
  }
}

// --- installing ------------------------------------------------------------------------------------

bool InstallDesktopBackend(const TDesktopOptions& Options, std::string* Error) {
  try {
    SetBackend(std::make_unique<TDesktopBackend>(Options));
    return true;
  } catch (const std::exception& e) {
    if (Error != nullptr) *Error = e.what();
    return false;
  }
}

TDesktopBackend* DesktopBackend() { return dynamic_cast<TDesktopBackend*>(Backend()); }
