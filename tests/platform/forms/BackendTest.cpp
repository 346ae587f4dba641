// The window-level contract with the backend: what a form's life tells it
// (one row per step, the notifications in order), what a newly installed
// backend learns of the windows that exist, a backend blocked in its
// native wait woken by a post from another thread, and a backend with text
// input and painting of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

#include "platform/backend/headless/Headless.h"
#include "platform/forms/Application.h"
#include "platform/forms/Form.h"
#include "platform/win/Messages.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Window.h"

namespace {

// One step in a form's life and the notices it must give, in order. A null Before means the form
// starts without a window. Name also becomes the test's name, so it must be unique among the rows
// and hold only letters, digits and underscores.
struct TNoticeRow {
  const char* Name;
  std::function<void(TForm*)> Before;  // brings the form to the state the step starts from
  std::function<void(TForm*&)> Step;   // may free the form (and null it)
  std::vector<TWindowChange> Expected;
};

// GoogleTest finds this by the argument's type and prints the row's name instead of its raw bytes.
void PrintTo(const TNoticeRow& Row, std::ostream* Out) { *Out << Row.Name; }

class BackendNoticeTest : public ::testing::TestWithParam<TNoticeRow> {
 protected:
  void SetUp() override {
    Headless::Reset();
    (void)Application();  // its window exists before the row's step
  }
  void TearDown() override { Headless::Reset(); }
};

TEST_P(BackendNoticeTest, EachStepOfAFormTellsTheBackendInOrder) {
  const TNoticeRow& row = GetParam();
  THeadlessBackend* backend = HeadlessBackend();
  ASSERT_NE(backend, nullptr);
  TForm* form = New<TForm>(nullptr);
  form->SetBounds(100, 100, 300, 200);
  if (row.Before) row.Before(form);
  // Taken before the step because the Destroy row nulls the form, and its notice can then only be
  // matched by the old handle.
  const HWND wnd = form->HandleAllocated() ? form->Handle() : 0;
  // Drops what Before caused, so a row starting from a shown form does not list wcCreated and
  // wcShown again.
  backend->ClearWindowNotices();
  row.Step(form);
  // The Create and Show rows start with no window, so their handle can only be read after the
  // step.
  const HWND seen = wnd != 0 ? wnd : (form != nullptr && form->HandleAllocated() ? form->Handle() : 0);
  std::vector<TWindowChange> got;
  int others = 0;
  for (const TWindowNotice& n : backend->WindowNotices()) {
    if (n.Window == seen)
      got.push_back(n.Change);
    else
      ++others;
  }
  EXPECT_EQ(got, row.Expected);
  EXPECT_EQ(others, 0) << "only top-level windows are told";
  if (form != nullptr) FreeObject(form);
}

void made(TForm* f) { f->HandleNeeded(); }
void shown(TForm* f) { f->Show(); }

// Each Expected list follows from the 100, 100, 300, 200 bounds set in the test body: Move keeps
// 300 by 200 and gives wcMoved alone, while MoveAndResize changes position and size and gives
// wcMoved before wcResized.
INSTANTIATE_TEST_SUITE_P(
    Steps, BackendNoticeTest,
    ::testing::Values(
        TNoticeRow{"Create", nullptr, [](TForm*& f) { f->HandleNeeded(); }, {wcCreated}},
        TNoticeRow{"Show", nullptr, [](TForm*& f) { f->Show(); }, {wcCreated, wcShown}},
        TNoticeRow{"Move", made, [](TForm*& f) { f->SetBounds(150, 120, 300, 200); }, {wcMoved}},
        TNoticeRow{"Resize", made, [](TForm*& f) { f->SetClientWidth(f->ClientWidth() + 20); }, {wcResized}},
        TNoticeRow{"MoveAndResize", made, [](TForm*& f) { f->SetBounds(0, 0, 10, 10); }, {wcMoved, wcResized}},
        TNoticeRow{"Retitle", made, [](TForm*& f) { f->SetCaption("账套设置"); }, {wcRetitled}},
        TNoticeRow{"SameTitle", made, [](TForm*& f) { f->SetCaption(f->Caption()); }, {}},
        TNoticeRow{"Disable", shown, [](TForm*& f) { f->SetEnabled(false); }, {wcDisabled}},
        TNoticeRow{"Hide", shown, [](TForm*& f) { f->Hide(); }, {wcHidden}},
        TNoticeRow{"Destroy", shown, [](TForm*& f) { FreeAndNil(f); }, {wcDestroyed}},
        TNoticeRow{"ChildWindowsTellNothing", shown,
                   [](TForm*& f) {
                     // The parent is set before Show, since a form shown without one is top-level
                     // and reports wcCreated and wcShown. A notice from the panel would carry its
                     // own handle and be counted in others.
                     auto* panel = New<TForm>(f);
                     panel->SetParent(f);
                     panel->Show();
                     panel->SetBounds(1, 1, 50, 50);
                   },
                   {}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(BackendTest, ABackendInstalledLaterLearnsOfTheWindowsThereAre) {
  Headless::Reset();
  std::unique_ptr<TForm> shown(New<TForm>(nullptr));
  shown->Show();
  std::unique_ptr<TForm> off(New<TForm>(nullptr));
  off->HandleNeeded();
  off->SetEnabled(false);
  SetBackend(std::make_unique<THeadlessBackend>());
  THeadlessBackend* fresh = HeadlessBackend();
  ASSERT_NE(fresh, nullptr);
  // Picks one window's notices out of the shared log, keeping their order.
  auto of = [&](HWND h) {
    std::vector<TWindowChange> r;
    for (const TWindowNotice& n : fresh->WindowNotices())
      if (n.Window == h) r.push_back(n.Change);
    return r;
  };
  EXPECT_EQ(of(shown->Handle()), (std::vector<TWindowChange>{wcCreated, wcShown}));
  EXPECT_EQ(of(off->Handle()), (std::vector<TWindowChange>{wcCreated, wcDisabled}));
  fresh->ClearWindowNotices();
  shown->SetCaption("again");
  EXPECT_EQ(of(shown->Handle()), std::vector<TWindowChange>{wcRetitled}) << "the new backend hears from now on";
  shown.reset();
  off.reset();
  SetBackend(nullptr);
}

// Blocks in WaitForInput as a desktop backend blocks in its native wait,
// until Wake; tells when it has started to wait.
class TWaitingBackend : public THeadlessBackend {
 public:
  // Setting FWaiting under the lock lets WaitUntilWaiting see it only once wait_for has released
  // the mutex. FWoken is not cleared on entry, so a Wake that came earlier ends the wait at once.
  // Returns false when 20 seconds pass without a wake.
  bool WaitForInput() override {
    std::unique_lock<std::mutex> lock(FLock);
    FWaiting = true;
    FChanged.notify_all();
    // A guard against a hang when the wake never comes: the test then fails.
    const bool woken = FChanged.wait_for(lock, std::chrono::seconds(20), [&] { return FWoken; });
    FWaiting = false;
    // Uses up the wake, so the next wait needs a new one.
    FWoken = false;
    return woken;
  }
  void Wake() override {
    {
      // Under the lock the flag cannot change between the waiter's check of it and its going to
      // sleep, which would lose the notification.
      std::lock_guard<std::mutex> lock(FLock);
      FWoken = true;
    }
    FChanged.notify_all();
  }
  // Called from the worker thread. It shares FChanged with WaitForInput, each side testing its own
  // flag, hence notify_all rather than notify_one.
  bool WaitUntilWaiting() {
    std::unique_lock<std::mutex> lock(FLock);
    return FChanged.wait_for(lock, std::chrono::seconds(20), [&] { return FWaiting; });
  }

 private:
  std::mutex FLock;
  std::condition_variable FChanged;
  bool FWaiting = false;
  bool FWoken = false;
};

LRESULT countingProc(void* Data, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (Msg == WM_USER + 7) ++*static_cast<int*>(Data);
  return DefWindowProc(hWnd, Msg, wParam, lParam);
}

TEST(BackendTest, APostFromAnotherThreadWakesABackendBlockedInItsWait) {
  Headless::Reset();
  auto owned = std::make_unique<TWaitingBackend>();
  // Kept before the move, which leaves owned null.
  TWaitingBackend* backend = owned.get();
  SetBackend(std::move(owned));
  int handled = 0;
  const HWND target = CreateWindowEx(0, "TWakeTarget", "", 0, 0, 0, 1, 1, 0, 0, MakeWndProc(&countingProc, &handled));
  bool started = false;
  std::thread worker([&] {
    // Posting only after the wait has begun makes sure the post has to wake it; a message already
    // queued could be handled without blocking. started is read only after join, so it needs no
    // lock.
    started = backend->WaitUntilWaiting();
    PostMessage(target, WM_USER + 7);
  });
  const bool woken = Application()->HandleMessageOrWait();  // blocks in the backend's wait
  worker.join();
  EXPECT_TRUE(started);
  EXPECT_TRUE(woken) << "the wait ended by the wake, not by the guard";
  Application()->ProcessMessages();
  EXPECT_EQ(handled, 1);
  DestroyWindow(target);
  SetBackend(nullptr);
}

}  // namespace

// A backend with native text input and painting of its own.
class TTypingBackend : public THeadlessBackend {
 public:
  bool DeliversText() const override { return true; }
};

TEST(BackendTest, ABackendThatDeliversTextTakesPrintableCharactersFromTheTranslationAndGetsUpdates) {
  Headless::Reset();
  std::unique_ptr<TForm> form(New<TForm>(nullptr));
  form->Show();
  // Returns the WM_CHAR codes the application's message event sees for one key press. The event is
  // cleared before returning because record is a local.
  auto typed = [&](WORD Key, TShiftState Shift) {
    std::vector<UINT> chars;
    auto record = [&](TMsg& Msg, bool&) {
      if (Msg.message == WM_CHAR) chars.push_back(static_cast<UINT>(Msg.wParam));
    };
    Application()->SetOnMessage(TMessageEvent::Of(record));
    Headless::PressKey(Key, Shift);
    Application()->SetOnMessage(TMessageEvent());
    return chars;
  };
  EXPECT_EQ(typed('A', {}), std::vector<UINT>{'a'});
  SetBackend(std::make_unique<TTypingBackend>());
  EXPECT_EQ(typed('A', {}), std::vector<UINT>{}) << "the backend's text input types it";
  // Ctrl+A gives code 1, as A is the first letter; it is not printable, so DeliversText does not
  // hold it back.
  EXPECT_EQ(typed('A', {ssCtrl}), std::vector<UINT>{1}) << "a control character is still the translation's";
  EXPECT_EQ(typed(VK_RETURN, {}), std::vector<UINT>{13});
  form->Update();
  EXPECT_EQ(HeadlessBackend()->Updates(), 1) << "painting at once is the backend's";
  SetBackend(nullptr);
  EXPECT_EQ(typed('A', {}), std::vector<UINT>{'a'}) << "the default backend translates again";
  form.reset();
  Headless::Reset();
}
