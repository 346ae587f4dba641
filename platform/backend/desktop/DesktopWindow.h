// TDesktopWindow: the native window of one top-level window of the platform
// (a form without a parent, a drop-down list, a popup menu) on SDL. Internal
// to the desktop backend (it shows SDL types).
//
// The window's client area shows the control's client area: its pixels are
// painted on a raster canvas of the client's size (times the scale), copied
// into a streaming texture where they changed, and presented. What must be
// painted again is kept as a few rectangles of the client area; Paint paints
// only inside them (controls wholly outside are left out by PaintTo).
//
// The control owns its bounds. SyncBounds puts the native window where the
// control is and remembers what it asked for, so that the window manager's
// echo of that request (a moved or resized event arriving later) is told
// apart from a move or resize by the user (IsEcho).
#pragma once
#include <SDL2/SDL.h>

#include <deque>
#include <memory>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/win/Messages.h"

class TPangoFontMetrics;
class TRasterCanvas;
class TWinControl;

class TDesktopWindow {
 public:
  // A hidden native window for Control's window Handle; Popup: a drop-down
  // list or menu (no frame, never activated, above everything).
  // EOSError when SDL cannot make it.
  TDesktopWindow(HWND Handle, TWinControl* Control, bool Popup, int Scale, const TPangoFontMetrics* Fonts);
  ~TDesktopWindow();
  TDesktopWindow(const TDesktopWindow&) = delete;
  TDesktopWindow& operator=(const TDesktopWindow&) = delete;

  HWND Handle() const { return FHandle; }
  TWinControl* Control() const { return FControl; }
  bool Popup() const { return FPopup; }
  SDL_Window* Native() const { return FWindow; }
  Uint32 ID() const { return SDL_GetWindowID(FWindow); }
  // What the window shows (null before the first paint).
  const TRasterCanvas* Canvas() const { return FCanvas.get(); }

  // The control's client area on the screen, in logical pixels.
  TRect ClientOnScreen() const;
  // Moves and sizes the native window to the control's client area, and
  // takes the title, border and stacking of a form (nothing when unchanged).
  void SyncBounds();
  void SyncStyle();
  // The native window is where the control is already (the user put it there).
  void Placed() { FPlaced = ClientOnScreen(); }
  // Whether a moved (Moved) or resized event with Value (logical pixels) is
  // the echo of a request of SyncBounds rather than the user's doing; an
  // echo is forgotten once seen.
  bool IsEcho(bool Moved, TPoint Value);

  // Marks R (client coordinates) to be painted again.
  void Invalidate(const TRect& R);
  void InvalidateAll();
  bool HasInvalid() const { return !FInvalid.empty(); }
  // Paints what is invalid and presents it; the rectangles painted (client
  // coordinates) are added to Painted when given.
  void Paint(std::vector<TRect>* Painted = nullptr);
  // Shows the last picture again (the window was uncovered).
  void Present();

 private:
  void MakeSurface();

  HWND FHandle;
  TWinControl* FControl;
  bool FPopup;
  int FScale;
  const TPangoFontMetrics* FFonts;
  SDL_Window* FWindow = nullptr;
  SDL_Renderer* FRenderer = nullptr;
  SDL_Texture* FTexture = nullptr;
  std::unique_ptr<TRasterCanvas> FCanvas;
  std::vector<TRect> FInvalid;
  TRect FPlaced;  // the client area last asked of the native window
  std::deque<TPoint> FEchoes[2];  // requested positions [0] and sizes [1] not yet reported back
};
