// The narrow interface between the forms layer and whatever shows windows
// and delivers input: the headless backend (platform/backend/headless, for
// tests: input is injected, nothing is shown) or a desktop backend with real
// windows. One backend is installed per process, before the first window is
// made; the forms layer asks it when the message queue runs dry, when a
// modal loop starts, how big the screen and a form's frame are and when
// something needs repainting.
//
// The contract is window-level:
//  - The window table (platform/win) tells the backend of every top-level
//    window and popup: created, shown, hidden, moved, resized, retitled,
//    enabled, disabled, raised, destroyed (the Window… virtuals below, on
//    the user-interface thread after the change). The backend makes, shows,
//    moves and closes its native windows accordingly; GetWindowRect,
//    GetWindowText, the styles and GetWindow(GW_OWNER) tell it the rest (a
//    WS_POPUP window with an owner is a drop-down list or a menu: no frame,
//    never activated). A form's window rectangle includes the frame
//    FormFrame describes.
//  - The control owns its bounds. A backend never moves or sizes a window
//    itself: when the user moves or resizes a native window, the backend
//    reports it as a change of the control (InputSynthesis.h,
//    WindowMovedByUser), which moves the window and comes back as WindowMoved
//    / WindowResized. A close box posts WM_CLOSE to the window.
//  - Native input at (window, point) and keys become the platform's messages
//    through the shared synthesis unit (InputSynthesis.h), which the
//    headless injection uses as well.
//  - A message posted from another thread calls Wake, so that a backend
//    blocked in its native wait looks at the queue again.
//  - Painting is the backend's: InvalidateControl marks what must be
//    painted again, UpdateControl asks for it at once (a wait window shown
//    before a long call), otherwise the backend paints when it likes (before
//    it waits for input).
//  - A backend whose native text input delivers typed characters (so that
//    an input method's Chinese arrives) says so by DeliversText; the key
//    translation then leaves printable characters to it.
//  - Whatever else the layers above need from the machine (clipboard, text
//    metrics, message boxes, the cursor, popped-up menus) comes from the
//    backend's services object, owned by the backend; installing the backend
//    puts its services in place everywhere.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/base/Exceptions.h"
#include "platform/base/Geometry.h"
#include "platform/forms/ControlTypes.h"

class TClipboardBackend;
class TControl;
class TCustomForm;
class TFontMetrics;
class TPopupMenu;

// A modal loop found its queue empty with its form still open while the
// backend said no input can come: a test forgot to close a dialog. It is not
// shown to the user like other errors; it always reaches the caller.
KV_DECLARE_EXCEPTION(EModalStall, EInvalidOperation);

// What a backend supplies to the layers above it. Owned by the backend and
// alive as long as it is; the forms layer hands each service to the layer
// that uses it when the backend is installed.
class TBackendServices {
 public:
  virtual ~TBackendServices() = default;
  // Where clipboard text lives (called from any thread).
  virtual TClipboardBackend& Clipboard() = 0;
  // How text is measured (layout, auto-sizing, the canvases).
  virtual const TFontMetrics& Metrics() const = 0;
  // Shows a message box and answers the button pressed (IDOK = 1, IDCANCEL = 2, …).
  virtual int MessageBox(const std::string& Text, const std::string& Caption, int Flags) = 0;
  // The screen cursor changed.
  virtual void CursorChanged(TCursor Cursor) = 0;
  // Shows a popped-up menu at screen point (X, Y) and returns at once; the
  // user's pick arrives later as the chosen item's Click.
  virtual void PopupMenu(TPopupMenu* Menu, int X, int Y) = 0;
};

class TBackend {
 public:
  virtual ~TBackend() = default;

  // Called when the calling thread's queue is empty and the loop would wait:
  // answers true once a message may be waiting again, false when none can
  // ever come (the headless backend: nothing arrives unless a test posts it).
  virtual bool WaitForInput() = 0;
  // A modal loop is about to run for Form (shown, modal result 0). The
  // headless backend hands the form to the test's hook here.
  virtual void ModalLoopStarted(TCustomForm* Form) = 0;
  // The work area of the screen in screen coordinates.
  virtual TRect ScreenRect() const = 0;
  // The frame a form of that border style draws around its client area:
  // Left/Top/Right/Bottom are its widths on each side (the caption is in Top).
  virtual TRect FormFrame(TFormBorderStyle BorderStyle) const = 0;
  // The control asks to be repainted.
  virtual void InvalidateControl(TControl* Control) = 0;
  // The control asks that what is invalid in its window be painted now.
  virtual void UpdateControl(TControl* Control) { (void)Control; }
  // Whether the backend posts the printable characters a user types as
  // WM_CHAR itself (native text input): TranslateMessage then types only
  // control and system characters (see SetTranslatePrintable).
  virtual bool DeliversText() const { return false; }
  // The backend's services (see TBackendServices).
  virtual TBackendServices& Services() = 0;

  // --- the window table's news of top-level windows and popups ---
  virtual void WindowCreated(HWND hWnd) { (void)hWnd; }
  virtual void WindowShown(HWND hWnd) { (void)hWnd; }
  virtual void WindowHidden(HWND hWnd) { (void)hWnd; }
  virtual void WindowMoved(HWND hWnd) { (void)hWnd; }
  virtual void WindowResized(HWND hWnd) { (void)hWnd; }
  virtual void WindowRetitled(HWND hWnd) { (void)hWnd; }
  virtual void WindowEnabled(HWND hWnd) { (void)hWnd; }
  virtual void WindowDisabled(HWND hWnd) { (void)hWnd; }
  // Brought in front of the other windows of its band (a form shown or activated).
  virtual void WindowRaised(HWND hWnd) { (void)hWnd; }
  // Going away: the handle is still valid during the call.
  virtual void WindowDestroyed(HWND hWnd) { (void)hWnd; }
  // A message was posted from another thread: a backend blocked in its
  // native wait wakes up and answers from WaitForInput. Called on the
  // posting thread; must be safe from any thread.
  virtual void Wake() {}
};

// The platform's classic frames (border and caption): 3 and 19 pixels for
// single and dialog borders, 4 and 19 for sizeable ones, 3 and 15 for tool
// windows, none for bsNone. Backends answer FormFrame with them, so that a
// form's client area is the same on every backend.
TRect ClassicFormFrame(TFormBorderStyle BorderStyle);

// The installed backend; made from the default factory on first use.
// Never null once a default factory is registered (the headless backend registers itself).
TBackend* Backend();
// Installs a backend: the old one is freed, the new one's services take its
// place, and it is told of the top-level windows that exist already
// (created, then shown and disabled as they are). Null goes back to the
// default on next use (the built-in services meanwhile).
void SetBackend(std::unique_ptr<TBackend> Value);
// Registers the factory of the backend used when none is installed; the
// headless backend registers itself when its library loads.
void RegisterDefaultBackend(std::function<std::unique_ptr<TBackend>()> Factory);

// Message-box buttons (answers of TBackendServices::MessageBox and TApplication::MessageBox).
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
// Message-box flags (the platform's values).
constexpr int MB_OK = 0x00;
constexpr int MB_OKCANCEL = 0x01;
constexpr int MB_ABORTRETRYIGNORE = 0x02;
constexpr int MB_YESNOCANCEL = 0x03;
constexpr int MB_YESNO = 0x04;
constexpr int MB_RETRYCANCEL = 0x05;
constexpr int MB_ICONERROR = 0x10;
constexpr int MB_ICONQUESTION = 0x20;
constexpr int MB_ICONWARNING = 0x30;
constexpr int MB_ICONINFORMATION = 0x40;
constexpr int MB_DEFBUTTON2 = 0x100;
