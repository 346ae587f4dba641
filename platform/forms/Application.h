// TApplication: the one application object of the process, shared by the
// host and every plug-in (reached through Application(), defined in a .cpp).
// It owns the application window (Handle: unique across the processes of
// the machine, as every window handle is), the main form and the forms the
// host creates, and runs the message loop:
//  - a message taken from the queue first goes to OnMessage; a key message
//    is then offered to its control as CN_KEYDOWN … (shortcuts, dialog keys,
//    see WinControl.h); whatever is left is translated and dispatched;
//  - when the queue is empty the application is idle: OnIdle, then every
//    visible form updates its actions; then it waits for the backend.
// Errors that escape an event handler reach HandleException, which shows
// the message in a message box of the backend (EAbort shows nothing,
// EModalStall goes on to the modal loop's caller).
#pragma once
#include <exception>
#include <string>

#include "platform/forms/ControlTypes.h"
#include "platform/rtl/Component.h"

class TCustomForm;

using TExceptionEvent = TEvent<void(TObject* Sender, const std::exception& E)>;
using TIdleEvent = TEvent<void(TObject* Sender, bool& Done)>;
using TMessageEvent = TEvent<void(TMsg& Msg, bool& Handled)>;

class TApplication : public TComponent {
  KV_CLASS(TApplication, TComponent)

 public:
  explicit TApplication(TComponent* AOwner);
  // Frees the forms and other components it owns, then the application window.
  ~TApplication() override;

  // The application window (made with the application).
  HWND Handle() const { return FHandle; }
  // The first form made by CreateForm, or the one set; null when none.
  TCustomForm* MainForm() const { return FMainForm; }
  void SetMainForm(TCustomForm* Value);
  // Makes a form owned by the application (two-phase, see Form.h); the first one becomes the main form.
  template <class T>
  void CreateForm(T*& Reference) {
    Reference = New<T>(this);
    if (FMainForm == nullptr) SetMainForm(Reference);
  }

  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value) { FTitle = Value; }
  // Full path of the running program ("" when it cannot be read).
  std::string ExeName() const;

  // Shows the main form and handles messages until Terminate (or, headless,
  // until no input can come any more).
  void Run();
  // Asks the loop to end (WM_QUIT).
  void Terminate();
  bool Terminated() const { return FTerminated; }
  // Handles one message, or is idle and waits for the backend when none is waiting.
  void HandleMessage();
  // Handles every message now waiting, then returns (no idle work).
  void ProcessMessages();
  // As HandleMessage; answers false when the queue is empty, the idle work is
  // done and the backend can deliver no input (the modal loop then stops).
  bool HandleMessageOrWait();
  // The idle work (OnIdle, then the visible forms' action updates); answers whether OnIdle said it is done.
  bool DoIdle();

  // The current exception (call it from a catch block) goes to OnException,
  // or is shown by ShowException; EAbort is dropped. EModalStall (a modal
  // loop that can get no more input) is raised again, so a catch-all that
  // hands its error here still ends the loop; nothing else raises.
  void HandleException(TObject* Sender);
  // Shows the error's message in a message box with the application's title and the error icon.
  void ShowException(const std::exception& E);

  // Shows a message box of the backend (its services) and answers the button pressed (IDOK …).
  int MessageBox(const std::string& Text, const std::string& Caption, int Flags);

  TExceptionEvent OnException() const { return FOnException; }
  void SetOnException(TExceptionEvent Value) { FOnException = Value; }
  TIdleEvent OnIdle() const { return FOnIdle; }
  void SetOnIdle(TIdleEvent Value) { FOnIdle = Value; }
  TMessageEvent OnMessage() const { return FOnMessage; }
  void SetOnMessage(TMessageEvent Value) { FOnMessage = Value; }

  // Offers a key message to its control before dispatch; true when it was used up.
  bool IsKeyMsg(TMsg& Msg);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // Takes and handles one message; false when none was waiting.
  bool ProcessMessage(TMsg& Msg);

  HWND FHandle = 0;
  TCustomForm* FMainForm = nullptr;
  std::string FTitle;
  bool FTerminated = false;
  TExceptionEvent FOnException;
  TIdleEvent FOnIdle;
  TMessageEvent FOnMessage;
};

// The application object of the process, made on first use and kept until the process ends.
TApplication* Application();
