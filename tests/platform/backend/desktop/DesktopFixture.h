// The desktop backend for tests, on SDL's offscreen video driver (no display
// needed): installed with the pinned fonts for each test and taken away
// after it, with helpers that make SDL events as a display sends them, push
// them into SDL's queue and have the backend handle them.
#pragma once
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/backend/desktop/DesktopBackend.h"
#include "platform/backend/desktop/PangoFontMetrics.h"
#include "platform/backend/desktop/RasterCanvas.h"
#include "platform/backend/headless/Headless.h"
#include "platform/forms/Control.h"
#include "platform/forms/WinControl.h"
#include "platform/graphics/Colors.h"
#include "platform/win/Window.h"

// Where a point of a control lies in the client area of its top-level window.
inline TPoint PointInWindow(const TControl* Control, int X, int Y) {
  const TControl* top = Control;
  while (top->Parent() != nullptr) top = top->Parent();
  const TPoint screen = Control->ClientToScreen(Point(X, Y));
  const TPoint origin = top->ClientToScreen(Point(0, 0));
  return Point(screen.X - origin.X, screen.Y - origin.Y);
}

inline HWND TopWindowOf(const TControl* Control) {
  const TControl* top = Control;
  while (top->Parent() != nullptr) top = top->Parent();
  return static_cast<const TWinControl*>(top)->Handle();
}

// The first device pixel where two canvases differ, or (-1, -1) when they are alike.
inline TPoint FirstDifference(const TRasterCanvas& A, const TRasterCanvas& B) {
  if (A.Width() != B.Width() || A.Height() != B.Height() || A.Scale() != B.Scale()) return Point(0, 0);
  for (int y = 0; y < A.Height() * A.Scale(); ++y)
    for (int x = 0; x < A.Width() * A.Scale(); ++x)
      if (A.DevicePixel(x, y) != B.DevicePixel(x, y)) return Point(x, y);
  return Point(-1, -1);
}

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSysColors();
    Headless::Reset();
    TDesktopOptions options;
    options.VideoDriver = "offscreen";
    options.Scale = DeviceScale;
    options.Fonts = &PinnedFontMetrics();
    std::string why;
    ASSERT_TRUE(InstallDesktopBackend(options, &why)) << why;
    Desktop = DesktopBackend();
  }
  // Free the test's forms before this runs: their native windows go with the backend.
  void TearDown() override {
    SetBackend(nullptr);
    Headless::Reset();
  }

  // Pushes the event and handles everything waiting, with the idle work after it.
  void Send(SDL_Event E) {
    E.common.timestamp = SDL_GetTicks();
    ASSERT_EQ(SDL_PushEvent(&E), 1) << SDL_GetError();
    Desktop->ProcessEvents();
    Headless::Pump();
  }
  SDL_Event Button(const TControl* Control, int X, int Y, bool Down, int Clicks = 1, Uint8 Which = SDL_BUTTON_LEFT) const {
    SDL_Event e{};
    e.type = Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = Desktop->NativeWindowID(TopWindowOf(Control));
    e.button.button = Which;
    e.button.state = Down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = static_cast<Uint8>(Clicks);
    const TPoint p = PointInWindow(Control, X, Y);
    e.button.x = p.X * DeviceScale;
    e.button.y = p.Y * DeviceScale;
    return e;
  }
  SDL_Event Motion(const TControl* Control, int X, int Y) const {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = Desktop->NativeWindowID(TopWindowOf(Control));
    const TPoint p = PointInWindow(Control, X, Y);
    e.motion.x = p.X * DeviceScale;
    e.motion.y = p.Y * DeviceScale;
    return e;
  }
  SDL_Event Wheel(const TControl* Control, int X, int Y, int Notches) const {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = Desktop->NativeWindowID(TopWindowOf(Control));
    e.wheel.y = Notches;
    e.wheel.preciseY = static_cast<float>(Notches);
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    const TPoint p = PointInWindow(Control, X, Y);
    e.wheel.mouseX = p.X * DeviceScale;
    e.wheel.mouseY = p.Y * DeviceScale;
    return e;
  }
  // A key of the keyboard with the modifiers SDL reports held (a modifier key counts itself while down).
  static SDL_Event Key(SDL_Keycode Sym, bool Down, Uint16 Mods = KMOD_NONE) {
    SDL_Event e{};
    e.type = Down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = Down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = Sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(Sym);
    e.key.keysym.mod = Mods;
    return e;
  }
  // Text as SDL's text input delivers it (an input method's commit, or a key's character).
  static SDL_Event Text(const char* Utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, Utf8, sizeof e.text.text - 1);
    return e;
  }
  SDL_Event Window(HWND Handle, Uint8 Event, int Data1 = 0, int Data2 = 0) const {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = Desktop->NativeWindowID(Handle);
    e.window.event = Event;
    e.window.data1 = Data1;
    e.window.data2 = Data2;
    return e;
  }

  int DeviceScale = 1;
  TDesktopBackend* Desktop = nullptr;
};
