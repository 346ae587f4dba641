// TApplication: the application window, the message loop with key
// preprocessing and idle work, exception reporting and message boxes.
#include "platform/forms/Application.h"

#include <unistd.h>

#include <climits>

#include "platform/base/Exceptions.h"
#include "platform/forms/Backend.h"
#include "platform/forms/Form.h"
#include "platform/forms/Screen.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Window.h"

namespace {

LRESULT appWndProc(void*, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  // The application window is never closed by a message: it lives as long as the process.
  if (Msg == WM_CLOSE) return 0;
  return DefWindowProc(hWnd, Msg, wParam, lParam);
}

}  // namespace

KV_IMPLEMENT_CLASS(TApplication) {}

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
  RegisterWindowClass("TApplication", "");
  FHandle = CreateWindowEx(0, "TApplication", "", WS_POPUP, 0, 0, 0, 0, 0, 0, MakeWndProc(&appWndProc));
}

TApplication::~TApplication() {
  Destroying();
  DestroyComponents();
  if (FHandle != 0) DestroyWindow(FHandle);
}

std::string TApplication::ExeName() const {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::string(buf, static_cast<std::size_t>(n));
}

void TApplication::SetMainForm(TCustomForm* Value) {
  if (FMainForm == Value) return;
  if (FMainForm != nullptr) FMainForm->RemoveFreeNotification(this);
  FMainForm = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FMainForm) FMainForm = nullptr;
}

// --- the message loop -----------------------------------------------------------------

bool TApplication::IsKeyMsg(TMsg& Msg) {
  if (Msg.message < WM_KEYFIRST || Msg.message > WM_KEYLAST) return false;
  HWND wnd = GetCapture();
  if (wnd == 0) wnd = Msg.hwnd;
  // Windows a control made for itself (a combo box's edit part) count as the control's.
  TWinControl* control = FindControl(wnd);
  for (HWND h = wnd; control == nullptr && h != 0;) {
    h = GetParent(h);
    control = FindControl(h);
  }
  if (control == nullptr) return false;
  return control->Perform(CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
}

bool TApplication::ProcessMessage(TMsg& Msg) {
  if (!PeekMessage(Msg, 0, 0, 0, PM_REMOVE)) return false;
  if (Msg.message == WM_QUIT) {
    FTerminated = true;
    return true;
  }
  try {
    bool handled = false;
    if (FOnMessage) FOnMessage(Msg, handled);
    if (!handled && !IsKeyMsg(Msg)) {
      TranslateMessage(Msg);
      DispatchMessage(Msg);
    }
  } catch (...) {
    HandleException(this);
  }
  return true;
}

void TApplication::ProcessMessages() {
  TMsg msg;
  while (ProcessMessage(msg)) {
  }
}

bool TApplication::DoIdle() {
  bool done = true;
  try {
    if (FOnIdle) FOnIdle(this, done);
    if (done)
      for (int i = 0; i < Screen()->FormCount(); ++i) {
        TCustomForm* f = Screen()->Forms(i);
        if (f->Showing()) f->UpdateActions();
      }
  } catch (...) {
    HandleException(this);
  }
  return done;
}

bool TApplication::HandleMessageOrWait() {
  TMsg msg;
  if (ProcessMessage(msg)) return true;
  DoIdle();
  if (PeekMessage(msg, 0, 0, 0, PM_NOREMOVE)) return true;
  return Backend()->WaitForInput();
}

void TApplication::HandleMessage() { (void)HandleMessageOrWait(); }

void TApplication::Run() {
  if (FMainForm != nullptr) FMainForm->Show();
  while (!FTerminated) {
    if (!HandleMessageOrWait()) break;
  }
}

void TApplication::Terminate() { PostQuitMessage(0); }

// --- errors and message boxes ----------------------------------------------------------------

void TApplication::HandleException(TObject* Sender) {
  std::exception_ptr p = std::current_exception();
  if (!p) return;
  try {
    std::rethrow_exception(p);
  } catch (const EModalStall&) {
    throw;  // a modal loop without input ends the loop's caller, not just a handler
  } catch (const EAbort&) {
    // Silent by design.
  } catch (const std::exception& e) {
    try {
      if (FOnException)
        FOnException(Sender, e);
      else
        ShowException(e);
    } catch (...) {
      // Reporting must not raise again.
    }
  } catch (...) {
    try {
      ShowException(Exception("Unknown error"));
    } catch (...) {
    }
  }
}

void TApplication::ShowException(const std::exception& E) {
  std::string msg = E.what();
  if (!msg.empty() && msg.back() != '.' && msg.back() != '!' && msg.back() != '?') msg += '.';
  MessageBox(msg, FTitle, MB_OK | MB_ICONERROR);
}

int TApplication::MessageBox(const std::string& Text, const std::string& Caption, int Flags) {
  return Backend()->Services().MessageBox(Text, Caption, Flags);
}

TApplication* Application() {
  // Made once and kept for the life of the process: forms owned by it may
  // still be around while static objects of other libraries go away.
  static TApplication* app = new TApplication(nullptr);
  return app;
}
