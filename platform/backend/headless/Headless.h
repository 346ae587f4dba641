// The headless backend: nothing is shown, input comes only from the test.
// It is the default backend of the process (it registers itself when the
// platform library loads).
//  - The message loop never waits: with the queue empty, no input can come,
//    so a modal loop whose form is still open raises EModalStall.
//  - A modal loop first hands its form to the modal hook, where a test
//    fills controls and sends clicks and keys.
//  - Message boxes are recorded and answered from a queue of scripted
//    answers (IDOK when it is empty): the one message-box recorder of the
//    tests, whatever asked for the box (the application's MessageBox, an
//    error shown, the grid's question).
//  - Popped-up menus show in a menu window; the window news of the window
//    table are recorded, in order.
//  - Forms have the classic frames (ClassicFormFrame in Backend.h) on a
//    1024 × 768 screen.
//
// The functions in namespace Headless inject input the way a user gives it,
// through the input synthesis a desktop backend uses for native input
// (platform/forms/InputSynthesis.h): the messages the system would post (to
// the window under the mouse, or holding the capture; to the window with the
// focus), the cursor position and the key state; then they run the message
// loop until nothing is left (Pump). Input to a disabled window (a form
// behind a modal dialog) is dropped and the function answers false. Mouse
// input aimed at a control reaches it also when its form is not shown.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/Backend.h"
#include "platform/forms/ControlTypes.h"
#include "platform/graphics/FontMetrics.h"
#include "platform/rtl/Object.h"
#include "platform/win/Window.h"

class TCanvas;
class TControl;
class TCustomForm;
class TMenuItem;
class TPopupMenuWindow;

// What a test does with a form that is about to run its modal loop.
using TModalHook = std::function<void(TCustomForm* Form)>;

// One message box the backend was asked to show, and the answer it gave.
struct TMessageBoxRecord {
  std::string Text;
  std::string Caption;
  int Flags = 0;
  int Answer = 0;
};

// One piece of news the window table gave the backend.
struct TWindowNotice {
  HWND Window = 0;
  TWindowChange Change = wcCreated;
  bool operator==(const TWindowNotice&) const = default;
};

// The headless services: the process-wide clipboard, the headless metrics,
// message boxes recorded and answered from a script, the cursors recorded,
// popped-up menus shown in a menu window (TPopupMenuWindow) of their own.
class THeadlessServices : public TBackendServices {
 public:
  THeadlessServices();
  ~THeadlessServices() override;
  THeadlessServices(const THeadlessServices&) = delete;
  THeadlessServices& operator=(const THeadlessServices&) = delete;

  TClipboardBackend& Clipboard() override;
  const TFontMetrics& Metrics() const override;
  // Records the box and answers the next scripted answer (IDOK when none is left).
  int MessageBox(const std::string& Text, const std::string& Caption, int Flags) override;
  void CursorChanged(TCursor Cursor) override { FCursors.push_back(Cursor); }
  // Shows the menu in the menu window (made on first use).
  void PopupMenu(TPopupMenu* Menu, int X, int Y) override;
  // The window popped-up menus show in (null before the first).
  TPopupMenuWindow* MenuWindow() const { return FMenuWindow.get(); }

  // Every message box shown, oldest first (the one record of message boxes in tests).
  const std::vector<TMessageBoxRecord>& MessageBoxes() const { return FBoxes; }
  void ClearMessageBoxes() { FBoxes.clear(); }
  // The answer of the next message box (answers are used in order).
  void PushMessageBoxAnswer(int Answer) { FAnswers.push_back(Answer); }
  void ClearMessageBoxAnswers() { FAnswers.clear(); }
  // Every screen cursor set, in order.
  const std::vector<TCursor>& CursorHistory() const { return FCursors; }

 private:
  THeadlessFontMetrics FMetrics;
  std::unique_ptr<TPopupMenuWindow, TObjectDeleter> FMenuWindow;
  std::vector<TMessageBoxRecord> FBoxes;
  std::vector<int> FAnswers;
  std::vector<TCursor> FCursors;
};

class THeadlessBackend : public TBackend {
 public:
  bool WaitForInput() override { return false; }
  // Calls the modal hook (when set) with the form.
  void ModalLoopStarted(TCustomForm* Form) override;
  TRect ScreenRect() const override { return Rect(0, 0, 1024, 768); }
  TRect FormFrame(TFormBorderStyle BorderStyle) const override;
  void InvalidateControl(TControl*) override { ++FInvalidations; }
  void UpdateControl(TControl*) override { ++FUpdates; }
  TBackendServices& Services() override { return FServices; }

  // The window news, recorded in order.
  void WindowCreated(HWND hWnd) override { Notice(hWnd, wcCreated); }
  void WindowShown(HWND hWnd) override { Notice(hWnd, wcShown); }
  void WindowHidden(HWND hWnd) override { Notice(hWnd, wcHidden); }
  void WindowMoved(HWND hWnd) override { Notice(hWnd, wcMoved); }
  void WindowResized(HWND hWnd) override { Notice(hWnd, wcResized); }
  void WindowRetitled(HWND hWnd) override { Notice(hWnd, wcRetitled); }
  void WindowEnabled(HWND hWnd) override { Notice(hWnd, wcEnabled); }
  void WindowDisabled(HWND hWnd) override { Notice(hWnd, wcDisabled); }
  void WindowRaised(HWND hWnd) override { Notice(hWnd, wcRaised); }
  void WindowDestroyed(HWND hWnd) override { Notice(hWnd, wcDestroyed); }
  // Counts the wakes (nothing waits headless).
  void Wake() override { ++FWakes; }

  // Installs the hook (empty: none) and answers the previous one.
  TModalHook SetModalHook(TModalHook Hook);
  // How many modal loops have started.
  int ModalCount() const { return FModalCount; }

  // The window news since the last clear, oldest first.
  const std::vector<TWindowNotice>& WindowNotices() const { return FNotices; }
  void ClearWindowNotices() { FNotices.clear(); }
  // How many times a post from another thread asked for a wake.
  int Wakes() const { return FWakes.load(); }

  // The services' records (see THeadlessServices).
  const std::vector<TMessageBoxRecord>& MessageBoxes() const { return FServices.MessageBoxes(); }
  void ClearMessageBoxes() { FServices.ClearMessageBoxes(); }
  void PushMessageBoxAnswer(int Answer) { FServices.PushMessageBoxAnswer(Answer); }
  void ClearMessageBoxAnswers() { FServices.ClearMessageBoxAnswers(); }
  const std::vector<TCursor>& CursorHistory() const { return FServices.CursorHistory(); }
  int Invalidations() const { return FInvalidations; }
  // How many times a control asked to be painted at once (Update).
  int Updates() const { return FUpdates; }

 private:
  void Notice(HWND hWnd, TWindowChange Change) { FNotices.push_back(TWindowNotice{hWnd, Change}); }

  THeadlessServices FServices;
  TModalHook FHook;
  int FModalCount = 0;
  int FInvalidations = 0;
  int FUpdates = 0;
  std::vector<TWindowNotice> FNotices;
  std::atomic<int> FWakes{0};
};

// The installed backend when it is the headless one, else null.
THeadlessBackend* HeadlessBackend();

// Installs a modal hook for the life of the scope and puts the previous one back.
class TModalHookScope {
 public:
  explicit TModalHookScope(TModalHook Hook);
  ~TModalHookScope();
  TModalHookScope(const TModalHookScope&) = delete;
  TModalHookScope& operator=(const TModalHookScope&) = delete;

 private:
  TModalHook FPrevious;
};

// A test's view of the backend's message-box record for the life of a
// scope: it starts with no boxes and no scripted answers and leaves none
// behind. Nothing is recorded twice: it reads the backend's one record.
class TMessageBoxRecorder {
 public:
  TMessageBoxRecorder() { Reset(); }
  ~TMessageBoxRecorder() { Reset(); }
  TMessageBoxRecorder(const TMessageBoxRecorder&) = delete;
  TMessageBoxRecorder& operator=(const TMessageBoxRecorder&) = delete;

  // The answer of the next box; answers are used in the order pushed (IDOK when none is left).
  void PushAnswer(int Answer) { HeadlessBackend()->PushMessageBoxAnswer(Answer); }
  // Every box shown so far, oldest first.
  const std::vector<TMessageBoxRecord>& Boxes() const { return HeadlessBackend()->MessageBoxes(); }
  void Clear() { HeadlessBackend()->ClearMessageBoxes(); }

 private:
  static void Reset() {
    if (THeadlessBackend* b = HeadlessBackend()) {
      b->ClearMessageBoxes();
      b->ClearMessageBoxAnswers();
    }
  }
};

namespace Headless {

// Mouse input at client coordinates (X, Y) of Control, with the Shift keys
// held (ssShift, ssCtrl, ssAlt). A control without a window gets it through
// its parent's window. False when the window (or one of its parents) is disabled.
bool MouseDown(TControl* Control, TMouseButton Button, TShiftState Shift, int X, int Y);
bool MouseUp(TControl* Control, TMouseButton Button, TShiftState Shift, int X, int Y);
bool MouseMove(TControl* Control, TShiftState Shift, int X, int Y);
// The wheel turns by Delta (120 a notch) with the mouse at (X, Y) of Control
// (see InputSynthesis::MouseWheel for where it goes).
bool MouseWheel(TControl* Control, int Delta, TShiftState Shift, int X, int Y);
// Down and up at (X, Y).
bool Click(TControl* Control, int X, int Y, TShiftState Shift = {}, TMouseButton Button = mbLeft);
// Down and up at the centre of the control.
bool Click(TControl* Control);
// Down, up, double-click, up at (X, Y), as the system reports a double click.
bool DblClick(TControl* Control, int X, int Y, TShiftState Shift = {});
// Down and up at a point of the screen, given to the top-level window under
// it as a desktop backend gives native input (a popup in front of the form
// takes it). False when no window is there or it takes no input.
bool ClickAt(TPoint Screen, TShiftState Shift = {}, TMouseButton Button = mbLeft);

// Key input to the window with the focus (the active form's when no
// control has it): modifier keys of Shift go down first. False when no
// window could take it.
bool KeyDown(WORD Key, TShiftState Shift = {});
// The key goes up, then the modifier keys of Shift.
bool KeyUp(WORD Key, TShiftState Shift = {});
// KeyDown and KeyUp: a character key types its character through the loop's translation.
bool PressKey(WORD Key, TShiftState Shift = {});
// Types UTF-8 text: one WM_CHAR per byte, all bytes of one character
// queued together (so a control can take the rest of a multi-byte
// character with PeekMessage), the loop run after each character.
bool TypeText(std::string_view Text);
// Clicks the row of Item in the open popup menu where it is on the screen
// (the item's Click runs when it can be picked). False when no popup menu
// shows the item.
bool ClickMenuItem(TMenuItem* Item);
// Puts the text on the clipboard and sends WM_PASTE to the window with the focus.
bool Paste(std::string_view Text);

// Runs the message loop until the queue is empty, with the idle work (action updates) after it.
void Pump();
// Paints the control (and its children) onto Canvas with its top-left at (0, 0).
void PaintControl(TControl* Control, TCanvas* Canvas);
// Between tests: keys up, no capture, no focus, no hook, message boxes, answers and window news cleared.
void Reset();

}  // namespace Headless
