// One native window of the desktop backend (see DesktopWindow.h).
#include "platform/backend/desktop/DesktopWindow.h"

#include <algorithm>

#include "platform/backend/desktop/RasterCanvas.h"
#include "platform/base/Exceptions.h"
#include "platform/forms/Form.h"
#include "platform/forms/WinControl.h"
#include "platform/win/Window.h"

namespace {

// A client area of that many rectangles to paint is painted as one.
constexpr std::size_t kMaxInvalid = 8;

TRect unite(const TRect& A, const TRect& B) {
  return Rect(std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right), std::max(A.Bottom, B.Bottom));
}

// Edges that merely meet count as touching: (0,0,10,10) and (10,0,20,10) become one (0,0,20,10).
bool touch(const TRect& A, const TRect& B) {
  return A.Left <= B.Right && B.Left <= A.Right && A.Top <= B.Bottom && B.Top <= A.Bottom;
}

TCustomForm* formOf(TWinControl* Control) { return dynamic_cast<TCustomForm*>(Control); }

}  // namespace

// Makes the window hidden, at the control's client area in logical units times FScale. Throws
// EOSError when SDL can make no window or no renderer.
TDesktopWindow::TDesktopWindow(HWND Handle, TWinControl* Control, bool Popup, int Scale, const TPangoFontMetrics* Fonts)
    : FHandle(Handle), FControl(Control), FPopup(Popup), FScale(Scale), FFonts(Fonts) {
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (Popup) {
    flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR;
  } else if (TCustomForm* form = formOf(Control)) {
    const TFormBorderStyle style = form->BorderStyle();
    if (style == bsToolWindow || style == bsSizeToolWin) flags |= SDL_WINDOW_UTILITY;
    if (style == bsNone) flags |= SDL_WINDOW_BORDERLESS;
    if (style == bsSizeable || style == bsSizeToolWin) flags |= SDL_WINDOW_RESIZABLE;
    if (form->FormStyle() == fsStayOnTop) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  }
  // FPlaced holds the bounds last asked of SDL, in logical units; SyncBounds compares against it.
  FPlaced = ClientOnScreen();
  FWindow = SDL_CreateWindow(GetWindowText(Handle).c_str(), FPlaced.Left * FScale, FPlaced.Top * FScale,
                             std::max(1, FPlaced.Width() * FScale), std::max(1, FPlaced.Height() * FScale), flags);
  if (FWindow == nullptr) throw EOSError(std::string("Cannot make a window: ") + SDL_GetError(), 0);
  // The software renderer works on every display, a virtual one included,
  // without GL; a form's pixels come from cairo anyway.
  FRenderer = SDL_CreateRenderer(FWindow, -1, SDL_RENDERER_SOFTWARE);
  // The destructor does not run when a constructor throws, so the window is destroyed by hand.
  if (FRenderer == nullptr) {
    SDL_DestroyWindow(FWindow);
    throw EOSError(std::string("Cannot paint a window: ") + SDL_GetError(), 0);
  }
  SyncStyle();
}

// The texture belongs to the renderer and the renderer to the window, hence this order. There is
// no texture until MakeSurface has run.
TDesktopWindow::~TDesktopWindow() {
  if (FTexture != nullptr) SDL_DestroyTexture(FTexture);
  SDL_DestroyRenderer(FRenderer);
  SDL_DestroyWindow(FWindow);
}

TRect TDesktopWindow::ClientOnScreen() const {
  const TPoint origin = FControl->ClientToScreen(Point(0, 0));
  const TRect client = FControl->ClientRect();
  return Bounds(origin.X, origin.Y, client.Width(), client.Height());
}

// Makes the native window follow the control. Each request is remembered in logical units, so that
// IsEcho can tell the event it causes from a move or resize by the user.
void TDesktopWindow::SyncBounds() {
  const TRect now = ClientOnScreen();
  if (now == FPlaced) return;
  auto remember = [](std::deque<TPoint>& Echoes, TPoint Value) {
    Echoes.push_back(Value);
    // Requests that no event ever answers would otherwise pile up; the oldest goes first.
    if (Echoes.size() > 8) Echoes.pop_front();
  };
  if (now.TopLeft() != FPlaced.TopLeft()) {
    SDL_SetWindowPosition(FWindow, now.Left * FScale, now.Top * FScale);
    remember(FEchoes[0], now.TopLeft());
  }
  if (now.Width() != FPlaced.Width() || now.Height() != FPlaced.Height()) {
    SDL_SetWindowSize(FWindow, std::max(1, now.Width() * FScale), std::max(1, now.Height() * FScale));
    remember(FEchoes[1], Point(now.Width(), now.Height()));
  }
  FPlaced = now;
}

void TDesktopWindow::SyncStyle() {
  SDL_SetWindowTitle(FWindow, GetWindowText(FHandle).c_str());
  TCustomForm* form = formOf(FControl);
  // A popup keeps the flags it was created with; only its title is updated.
  if (FPopup || form == nullptr) return;
  const TFormBorderStyle style = form->BorderStyle();
  SDL_SetWindowBordered(FWindow, style == bsNone ? SDL_FALSE : SDL_TRUE);
  SDL_SetWindowResizable(FWindow, style == bsSizeable || style == bsSizeToolWin ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowAlwaysOnTop(FWindow, form->FormStyle() == fsStayOnTop ? SDL_TRUE : SDL_FALSE);
}

// After requests for (10,10), (20,10) and (30,10), an event with (20,10) is an echo and leaves
// only (30,10) waiting. A value not in the list is taken as the user's and changes nothing here.
bool TDesktopWindow::IsEcho(bool Moved, TPoint Value) {
  std::deque<TPoint>& echoes = FEchoes[Moved ? 0 : 1];
  const auto it = std::find(echoes.begin(), echoes.end(), Value);
  if (it == echoes.end()) return false;
  echoes.erase(echoes.begin(), it + 1);  // the requests before it were overtaken by it
  return true;
}

// Takes client coordinates in logical units; what lies outside the client area is cut off, and an
// empty rest is ignored.
void TDesktopWindow::Invalidate(const TRect& R) {
  const TRect client = FControl->ClientRect();
  TRect r;
  if (!IntersectRect(r, R, Rect(0, 0, client.Width(), client.Height()))) return;
  // The search starts again after each union, because the grown rectangle may touch one it missed
  // before. With (0,0,4,4) and (0,6,10,10) held, (8,0,12,7) joins the second as (0,0,12,10), which
  // then touches the first.
  for (bool merged = true; merged;) {
    merged = false;
    for (auto it = FInvalid.begin(); it != FInvalid.end(); ++it)
      if (touch(*it, r)) {
        r = unite(*it, r);
        FInvalid.erase(it);
        merged = true;
        // The erase has made the iterator invalid, so the inner loop must end here.
        break;
      }
  }
  FInvalid.push_back(r);
  if (FInvalid.size() > kMaxInvalid) {
    for (const TRect& each : FInvalid) r = unite(r, each);
    FInvalid.assign(1, r);
  }
}

void TDesktopWindow::InvalidateAll() {
  FInvalid.clear();
  Invalidate(FControl->ClientRect());
}

// Keeps canvas and texture while the client size is unchanged. New ones hold no picture of the
// control yet, so everything is invalidated.
void TDesktopWindow::MakeSurface() {
  const TRect client = FControl->ClientRect();
  const int w = std::max(1, client.Width()), h = std::max(1, client.Height());
  if (FCanvas != nullptr && FCanvas->Width() == w && FCanvas->Height() == h) return;
  FCanvas = std::make_unique<TRasterCanvas>(w, h, FScale, FFonts, clBtnFace);
  if (FTexture != nullptr) SDL_DestroyTexture(FTexture);
  FTexture = SDL_CreateTexture(FRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w * FScale, h * FScale);
  InvalidateAll();
}

void TDesktopWindow::Paint(std::vector<TRect>* Painted) {
  // Must come before the test for an empty list, since a new surface adds the whole client area to
  // it.
  MakeSurface();
  if (FInvalid.empty()) return;
  // The list is taken over before painting: an Invalidate made while the control paints goes into
  // the next Paint and does not disturb the loops below.
  const std::vector<TRect> rects = std::move(FInvalid);
  FInvalid.clear();
  for (const TRect& r : rects) {
    FCanvas->SaveClip();
    FCanvas->IntersectClipRect(r);
    FControl->PaintTo(FCanvas.get(), 0, 0);
    FCanvas->RestoreClip();
  }
  const unsigned char* data = FCanvas->DeviceData();
  const int stride = FCanvas->DeviceStride();
  for (const TRect& r : rects) {
    const SDL_Rect device{r.Left * FScale, r.Top * FScale, r.Width() * FScale, r.Height() * FScale};
    // SDL wants the address of the rectangle's first pixel, at four bytes a pixel. At scale 2 a
    // rectangle at (10,5) starts at device (20,10), which is 10 * stride + 80 bytes in.
    SDL_UpdateTexture(FTexture, &device, data + static_cast<std::ptrdiff_t>(device.y) * stride + device.x * 4, stride);
    // The software renderer draws on the window's own surface, which keeps
    // what it had: only the changed parts are copied again.
    SDL_RenderCopy(FRenderer, FTexture, &device, &device);
    if (Painted != nullptr) Painted->push_back(r);
  }
  SDL_RenderPresent(FRenderer);
}

// Shows the last painted picture again without asking the control to paint; before the first Paint
// there is none.
void TDesktopWindow::Present() {
  if (FTexture == nullptr) return;
  SDL_RenderCopy(FRenderer, FTexture, nullptr, nullptr);
  SDL_RenderPresent(FRenderer);
}
