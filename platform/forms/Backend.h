// The narrow interface between the forms layer and whatever shows windows
// and delivers input: the headless backend (platform/backend/headless, for
// tests: input is injected, nothing is shown) or, later, a desktop backend
// with real windows. One backend is installed per process; the forms layer
// asks it when the message queue runs dry, when a modal loop starts, how big
// the screen and a form's frame are, when something needs repainting and how
// to show a message box. Everything else (windows, messages, focus, key
// state, clipboard) goes through platform/win, whose hooks a desktop backend
// fills in as well.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/base/Exceptions.h"
#include "platform/forms/ControlTypes.h"
#include "platform/base/Geometry.h"

class TControl;
class TCustomForm;

// A modal loop found its queue empty with its form still open while the
// backend said no input can come: a test forgot to close a dialog. It is not
// shown to the user like other errors; it always reaches the caller.
KV_DECLARE_EXCEPTION(EModalStall, EInvalidOperation);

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
  // Shows a message box and answers the button pressed (IDOK = 1, IDCANCEL = 2, …).
  virtual int MessageBox(const std::string& Text, const std::string& Caption, int Flags) = 0;
  // The screen cursor changed.
  virtual void CursorChanged(TCursor Cursor) = 0;
};

// The installed backend; made from the default factory on first use.
// Never null once a default factory is registered (the headless backend registers itself).
TBackend* Backend();
// Installs a backend (the old one is freed); null goes back to the default on next use.
void SetBackend(std::unique_ptr<TBackend> Value);
// Registers the factory of the backend used when none is installed; the
// headless backend registers itself when its library loads.
void RegisterDefaultBackend(std::function<std::unique_ptr<TBackend>()> Factory);

// Message-box buttons (answers of TBackend::MessageBox and TApplication::MessageBox).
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
