// The desktop backend: the platform's top-level windows as real windows on
// SDL2, painted through the raster canvas, with the mouse, the keyboard and
// the input method of the machine. The host program installs it at start-up:
//
//   std::string why;
//   if (!InstallDesktopBackend({}, &why)) { /* no display: stay headless, paint snapshots */ }
//   Application()->Run();
//
// What it does:
//  - One native window per shown form without a parent, with its caption,
//    border style (none: borderless; sizeable: resizable; tool windows:
//    utility windows; stay-on-top), position and client size; the window
//    manager draws the frame. Drop-down lists and popup menus get borderless
//    popup-menu windows above everything, placed in screen coordinates, so
//    they may pass their form. A modal form is made modal for the form that
//    was active, and input to a disabled form (behind it) brings it forward.
//  - The window manager's moves and resizes, the close box and the focus
//    reach the platform as the user's: WindowMovedByUser, WM_CLOSE and the
//    form's activation. What the backend itself asked the native window to
//    do is not taken for the user's when the window manager reports it.
//  - Input goes through the input synthesis the headless injection uses, so
//    the messages are the same: mouse moves, presses and releases, double
//    clicks (SDL counts them with the system's interval), the wheel (120 a
//    notch), keys with their virtual-key codes and modifiers, system keys
//    with Alt. Typed text comes from SDL's text input, one WM_CHAR per byte
//    of each character, so an input method's Chinese arrives as typed; the
//    key translation then types only control characters (DeliversText).
//  - Painting on demand: InvalidateControl marks the control's rectangle
//    (and where it was before) in its window; before the loop waits, every
//    window paints what is invalid, cut to it, and presents it. Update
//    paints at once (the wait window).
//  - The loop waits in SDL_WaitEvent; a post from another thread wakes it
//    with an SDL event, so an idle program uses no CPU.
//  - High DPI: every logical pixel is Scale × Scale device pixels on the
//    whole surface (windows, canvases, input), so forms keep the coordinates
//    of their descriptions.
//  - Services: SDL's clipboard (UTF-8), the pango metrics, message boxes as
//    modal forms (MessageBoxForm.h), the screen cursor (arrow, hour glass,
//    I-beam, size cursors; crDefault: the control's own, an I-beam over
//    edits), popup menus in a menu window.
//
// Everything runs on the thread that installed it, the user-interface thread.
#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/forms/Backend.h"

union SDL_Event;
struct SDL_Cursor;
class TDesktopServices;
class TDesktopWindow;
class TPangoFontMetrics;
class TRasterCanvas;

struct TDesktopOptions {
  // Device pixels per logical pixel, 1 or 2; 0: $KV_SCALE when it says 1 or
  // 2, else 2 on a display of 144 dpi or more, else 1.
  int Scale = 0;
  // SDL's video driver ("x11", "wayland"; "offscreen" needs no display);
  // empty: SDL's own choice ($SDL_VIDEODRIVER when set).
  std::string VideoDriver;
  // What text is drawn and measured with (null: DesktopFontMetrics()).
  const TPangoFontMetrics* Fonts = nullptr;
};

class TDesktopBackend : public TBackend {
 public:
  // Opens SDL's video; EOSError "Cannot open the display: …" when it cannot.
  explicit TDesktopBackend(const TDesktopOptions& Options = {});
  // Closes every native window and SDL's video.
  ~TDesktopBackend() override;
  TDesktopBackend(const TDesktopBackend&) = delete;
  TDesktopBackend& operator=(const TDesktopBackend&) = delete;

  // Paints, then blocks until an SDL event arrives (a post from another
  // thread sends one), handles it and those waiting behind it; false only
  // when SDL cannot wait.
  bool WaitForInput() override;
  void ModalLoopStarted(TCustomForm*) override {}
  // The display's usable area in logical pixels.
  TRect ScreenRect() const override;
  TRect FormFrame(TFormBorderStyle BorderStyle) const override;
  void InvalidateControl(TControl* Control) override;
  void UpdateControl(TControl* Control) override;
  bool DeliversText() const override { return true; }
  TBackendServices& Services() override;

  void WindowShown(HWND hWnd) override;
  void WindowHidden(HWND hWnd) override;
  void WindowMoved(HWND hWnd) override { Placed(hWnd, false); }
  void WindowResized(HWND hWnd) override { Placed(hWnd, true); }
  void WindowRetitled(HWND hWnd) override;
  void WindowRaised(HWND hWnd) override;
  void WindowDestroyed(HWND hWnd) override;
  // Pushes an SDL event that ends the wait (any thread).
  void Wake() override;

  // Handles every SDL event waiting now, without waiting.
  void ProcessEvents();
  // Paints what is invalid in every shown window and presents it.
  void PaintInvalid();
  // Runs the message loop (messages, idle work, painting, SDL events) until
  // Done answers true or Timeout passes; answers whether Done did.
  bool RunUntil(const std::function<bool()>& Done, std::chrono::milliseconds Timeout);

  int Scale() const { return FScale; }
  // The SDL window id of the native window of a top-level window (0: none).
  unsigned NativeWindowID(HWND hWnd) const;
  // What a native window shows (null when there is none or it never painted).
  const TRasterCanvas* WindowCanvas(HWND hWnd) const;
  // The rectangles (client coordinates) the last paint of a window painted.
  std::vector<TRect> LastPainted(HWND hWnd) const;
  // The cursor the screen shows now.
  TCursor ShownCursor() const { return FShownCursor; }
  // The screen cursor changed (from the services).
  void ScreenCursorChanged();

 private:
  TDesktopWindow* Find(HWND hWnd) const;
  TDesktopWindow* FindID(unsigned ID) const;
  // The native window of a top-level window that should have one, made on first use.
  TDesktopWindow* Ensure(HWND hWnd);
  void Placed(HWND hWnd, bool Resized);
  // Hands the keyboard to the active form when a window that held it was hidden.
  void ReturnKeyboard();
  void HandleEvent(const SDL_Event& E);
  void HandleWindowEvent(const SDL_Event& E);
  void UserPlaced(TDesktopWindow* W, bool Moved, TPoint Value);
  void Activated(TDesktopWindow* W);
  // Input reached a disabled window: the modal form in front of it comes forward.
  void BringModalForward();
  void ShowCursorAt(HWND Window, TPoint Point);
  void FollowFocus();

  TDesktopOptions FOptions;
  int FScale = 1;
  const TPangoFontMetrics* FFonts = nullptr;
  std::unique_ptr<TDesktopServices> FServices;
  std::map<HWND, std::unique_ptr<TDesktopWindow>> FWindows;
  std::unordered_map<const TControl*, std::pair<const TControl*, TRect>> FLastRects;  // where each control was last invalidated, in its root
  std::map<HWND, std::vector<TRect>> FLastPainted;
  unsigned FWakeEvent = 0;
  bool FUserPlacing = false;    // the platform hears of a move the native window made
  bool FFollowingFocus = false; // the platform hears of an activation the window manager made
  TRect FScreen;
  TCursor FShownCursor = crArrow;
  SDL_Cursor* FCursors[12] = {};
  HWND FMouseWindow = 0;
  TPoint FMousePoint;
  HWND FTextFocus = 0;
  bool FKeyboardLeft = false;  // a window that held the keyboard was hidden (see ReturnKeyboard)
};

// Installs a TDesktopBackend: true, or false with the reason in *Error when
// no display can be opened (the program may then still paint snapshots).
bool InstallDesktopBackend(const TDesktopOptions& Options = {}, std::string* Error = nullptr);
// The installed backend when it is the desktop one, else null.
TDesktopBackend* DesktopBackend();
