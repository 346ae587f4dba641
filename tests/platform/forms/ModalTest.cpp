// ShowModal: the modal loop ends with the result a button, a key or Close
// gives; the test hook drives it; a dialog left open with nothing to do is
// an error; OnCloseQuery may refuse; errors in handlers are shown and leave
// the dialog open.
#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <memory>

#include "TestControls.h"
#include "platform/backend/headless/Headless.h"
#include "platform/base/Exceptions.h"
#include "platform/forms/Application.h"
#include "platform/forms/Screen.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Window.h"

namespace {

// Drives ShowModal to its end through the headless backend and checks what it returns or throws
// and the state it leaves behind. The fixture builds a dialog with an edit, an OK button and a
// Cancel button. ShowModal blocks until the dialog ends, so a test that acts on the dialog
// installs a TModalHookScope first; its callback gets the shown form and clicks, presses keys or
// sets the result from inside the call. Closed counts OnClose, which tells a completed close from
// a refused one.
class ModalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Headless::Reset();
    Dialog.reset(New<TForm>(nullptr));
    Dialog->SetName("Dialog");
    Dialog->SetBounds(0, 0, 300, 200);
    // Created and parented before the buttons, so it comes first in the tab order and has the
    // focus when the dialog shows; the end-of-loop test checks this.
    Edit = new TTestEdit(Dialog.get());
    Edit->SetParent(Dialog.get());
    Ok = new TTestButton(Dialog.get());
    Ok->SetParent(Dialog.get());
    Ok->SetModalResult(mrOk);
    Cancel = new TTestButton(Dialog.get());
    Cancel->SetParent(Dialog.get());
    Cancel->SetCancel(true);
    Cancel->SetModalResult(mrCancel);
    auto onClose = [this](TObject*, TCloseAction&) { Closed++; };
    // The event is made from this member rather than from the local lambda, which is gone by the
    // time the dialog closes.
    CloseHandler = onClose;
    Dialog->SetOnClose(TCloseEvent::Of(CloseHandler));
  }
  void TearDown() override {
    // The form is destroyed before the backend is reset beneath it.
    Dialog.reset();
    // One test titles the shared application object, and the title would otherwise carry over into
    // the next test.
    Application()->SetTitle("");
    Headless::Reset();
  }

 public:
  // Public because the lambdas in the table reach the fixture from outside, through ModalTest&.
  std::unique_ptr<TForm> Dialog;
  // Owned by Dialog, like the two buttons, so these pointers dangle once Dialog is reset.
  TTestEdit* Edit = nullptr;
  TTestButton* Ok = nullptr;
  TTestButton* Cancel = nullptr;
  int Closed = 0;
  std::function<void(TObject*, TCloseAction&)> CloseHandler;
};

// One way to end a dialog: Act runs inside the modal hook, and ShowModal must then return
// Expected.
struct TEndRow {
  const char* Name;
  std::function<void(ModalTest&)> Act;
  int Expected;
};
void PrintTo(const TEndRow& Row, std::ostream* Out) { *Out << Row.Name; }

// Uses WithParamInterface because ModalTest already derives from ::testing::Test, which
// TestWithParam would bring in a second time.
class ModalEndTest : public ModalTest, public ::testing::WithParamInterface<TEndRow> {};

TEST_P(ModalEndTest, LoopEndsWithTheModalResult) {
  bool shownInHook = false;
  TModalHookScope hook([&](TCustomForm* form) {
    // The form has to be up and the edit focused before Act runs, as the rows that press keys name
    // no target control.
    shownInHook = form == Dialog.get() && form->Showing() && Edit->Focused();
    GetParam().Act(*this);
  });
  EXPECT_EQ(Dialog->ShowModal(), GetParam().Expected);
  EXPECT_TRUE(shownInHook);
  EXPECT_EQ(Closed, 1);  // OnClose once, as the loop ends
  EXPECT_FALSE(Dialog->Visible());
  EXPECT_FALSE(Dialog->FormState().Contains(fsModal));
}

// The 2 expected for Escape is mrCancel. Closing the window by Close or WM_CLOSE chooses no result
// of its own and also comes out as mrCancel.
INSTANTIATE_TEST_SUITE_P(
    Ends, ModalEndTest,
    ::testing::Values(TEndRow{"OkButtonClicked", [](ModalTest& t) { Headless::Click(t.Ok); }, mrOk},
                      TEndRow{"EscapePressesCancel", [](ModalTest&) { Headless::PressKey(VK_ESCAPE); }, 2},
                      TEndRow{"EnterPressesDefault",
                              [](ModalTest& t) {
                                // The fixture leaves Ok without the default flag, and TTestButton
                                // ignores Enter unless it is set.
                                t.Ok->SetDefault(true);
                                Headless::PressKey(VK_RETURN);
                              },
                              mrOk},
                      TEndRow{"CloseGivesCancel", [](ModalTest& t) { t.Dialog->Close(); }, mrCancel},
                      TEndRow{"ResultSetInTheHook", [](ModalTest& t) { t.Dialog->SetModalResult(mrYes); }, mrYes},
                      TEndRow{"WindowCloseMessage",
                              [](ModalTest& t) { SendMessage(t.Dialog->Handle(), WM_CLOSE); }, mrCancel}),
    [](const ::testing::TestParamInfo<TEndRow>& i) { return std::string(i.param.Name); });

TEST_F(ModalTest, EscapeWithoutCancelButtonDoesNothing) {
  // With the flag off TTestButton does not click itself on Escape, so no result is set. The loop
  // then runs out of work and throws; had Escape closed the dialog by itself, ShowModal would have
  // returned.
  Cancel->SetCancel(false);
  TModalHookScope hook([&](TCustomForm*) { Headless::PressKey(VK_ESCAPE); });
  EXPECT_THROW(Dialog->ShowModal(), EModalStall);
  EXPECT_EQ(Cancel->Clicks, 0);
}

TEST_F(ModalTest, DialogLeftOpenWithNothingToDoIsAnError) {
  // Gives the dialog a window to disable and, once it is gone, to hand activation back to.
  std::unique_ptr<TForm> main(New<TForm>(nullptr));
  main->Show();
  try {
    Dialog->ShowModal();
    FAIL() << "no error";
  } catch (const EModalStall& e) {
    // The message names the form by its Name, which SetUp set.
    EXPECT_NE(std::string(e.what()).find("'Dialog'"), std::string::npos) << e.what();
  }
  // Everything is put back: the dialog hidden, the main form enabled and active again.
  EXPECT_FALSE(Dialog->Visible());
  EXPECT_FALSE(Dialog->FormState().Contains(fsModal));
  EXPECT_TRUE(IsWindowEnabled(main->Handle()));
  EXPECT_EQ(Screen()->ActiveForm(), main.get());
  // Still above zero after the dialog has ended, so this is not the number of dialogs open now.
  EXPECT_EQ(HeadlessBackend()->ModalCount() > 0, true);
}

TEST_F(ModalTest, StallOfADialogOpenedByAHandlerEndsTheOuterLoopUnreported) {
  // The inner loop's error passes the catch-alls of the window procedure and
  // the message loop (they hand errors to HandleException, which lets it on).
  std::unique_ptr<TForm> inner(New<TForm>(nullptr));
  inner->SetName("Inner");
  auto openInner = [&](TObject*) { inner->ShowModal(); };
  // TTestButton::Click sets the form's result before it raises OnClick, so with mrOk left in place
  // the click would also end the outer dialog.
  Ok->SetModalResult(mrNone);
  Ok->SetOnClick(TNotifyEvent::Of(openInner));
  TModalHookScope hook([&](TCustomForm* form) {
    // The hook runs for Inner too and does nothing there, which is what makes the inner loop
    // stall.
    if (form == Dialog.get()) Headless::Click(Ok);
  });
  try {
    Dialog->ShowModal();
    FAIL() << "no error";
  } catch (const EModalStall& e) {
    EXPECT_NE(std::string(e.what()).find("'Inner'"), std::string::npos) << e.what();
  }
  // An ordinary error in a handler is shown in a message box; a stall must reach the caller
  // without one.
  EXPECT_TRUE(HeadlessBackend()->MessageBoxes().empty());
  EXPECT_FALSE(inner->Visible());
  EXPECT_FALSE(Dialog->Visible());
  EXPECT_FALSE(Dialog->FormState().Contains(fsModal));
}

TEST_F(ModalTest, CloseQueryCanKeepTheDialogOpen) {
  int asked = 0;
  auto query = [&](TObject*, bool& canClose) {
    EXPECT_TRUE(Dialog->Visible());
    // The first call makes asked 1 and refuses; the second, caused by the posted WM_CLOSE, makes
    // it 2 and allows the close.
    canClose = ++asked > 1;
    // Refused: the loop goes on; the user then closes the window.
    if (!canClose) PostMessage(Dialog->Handle(), WM_CLOSE);
  };
  Dialog->SetOnCloseQuery(TCloseQueryEvent::Of(query));
  TModalHookScope hook([&](TCustomForm*) { Headless::Click(Ok); });
  // The mrOk from the refused click does not survive: the later window close decides the result.
  EXPECT_EQ(Dialog->ShowModal(), mrCancel);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(Closed, 1);
}

TEST_F(ModalTest, RefusedCloseWithNothingMoreToDoStalls) {
  auto query = [&](TObject*, bool& canClose) { canClose = false; };
  Dialog->SetOnCloseQuery(TCloseQueryEvent::Of(query));
  TModalHookScope hook([&](TCustomForm*) { Headless::Click(Ok); });
  EXPECT_THROW(Dialog->ShowModal(), EModalStall);
  // Neither the refused close nor the clean-up after the stall raises OnClose.
  EXPECT_EQ(Closed, 0);
}

TEST_F(ModalTest, ErrorInAHandlerIsShownAndTheDialogStaysOpen) {
  auto boom = [](TObject*) { throw EConvertError("'x' is not a valid integer value"); };
  Ok->SetModalResult(mrNone);
  Ok->SetOnClick(TNotifyEvent::Of(boom));
  Application()->SetTitle("Host");
  TModalHookScope hook([&](TCustomForm*) {
    // The handler's exception does not come out of Click: it is shown on the way, so the lines
    // below still run.
    Headless::Click(Ok);
    EXPECT_TRUE(Dialog->Visible());
    Headless::Click(Cancel);
  });
  EXPECT_EQ(Dialog->ShowModal(), mrCancel);
  // An assertion that stops the test, since element 0 is read next.
  ASSERT_EQ(HeadlessBackend()->MessageBoxes().size(), 1u);
  const TMessageBoxRecord& box = HeadlessBackend()->MessageBoxes()[0];
  // The thrown text has no full stop; showing it adds one.
  EXPECT_EQ(box.Text, "'x' is not a valid integer value.");
  EXPECT_EQ(box.Caption, "Host");
  EXPECT_EQ(box.Flags, MB_OK | MB_ICONERROR);
}

TEST_F(ModalTest, CentresOnTheScreenAndRefusesAVisibleForm) {
  Dialog->SetPosition(poScreenCenter);
  TModalHookScope hook([&](TCustomForm* f) {
    // The dialog is already visible inside the hook, so a second ShowModal is refused, and the
    // running loop goes on unharmed.
    EXPECT_THROW(f->ShowModal(), EInvalidOperation);
    f->SetModalResult(mrOk);
  });
  Dialog->ShowModal();
  TRect screen = Backend()->ScreenRect();
  // SetUp made the dialog 300 by 200; on a screen 800 wide, for example, left would be 250.
  EXPECT_EQ(Dialog->Left(), (screen.Width() - 300) / 2);
  EXPECT_EQ(Dialog->Top(), (screen.Height() - 200) / 2);
}

TEST_F(ModalTest, NestedDialogsEachGetTheHook) {
  std::unique_ptr<TForm> inner(New<TForm>(nullptr));
  inner->SetName("Inner");
  std::vector<std::string> shown;
  TModalHookScope hook([&](TCustomForm* f) {
    shown.push_back(f->Name());
    // The hook re-enters itself here: Dialog is logged, Inner is shown and logged and gets
    // mrAbort, its ShowModal returns, and only then does Dialog get mrOk.
    if (f == Dialog.get()) {
      EXPECT_EQ(inner->ShowModal(), mrAbort);
    }
    f->SetModalResult(f == inner.get() ? mrAbort : mrOk);
  });
  EXPECT_EQ(Dialog->ShowModal(), mrOk);
  EXPECT_EQ(shown, (std::vector<std::string>{"Dialog", "Inner"}));
}

TEST_F(ModalTest, AWindowHoldingTheMouseLetsGoOfItForTheDialog) {
  // As when a double click on a grid row opens a dialog while the grid holds the mouse.
  std::unique_ptr<TForm> owner(New<TForm>(nullptr));
  owner->SetBounds(0, 0, 400, 300);
  owner->Show();
  auto* grid = new TTestButton(owner.get());
  grid->SetParent(owner.get());
  grid->SetMouseCapture(true);
  ASSERT_EQ(GetCapture(), grid->Handle());
  TModalHookScope hook([&](TCustomForm*) {
    // The capture must be gone before the hook runs, or the grid could take the click meant for
    // Ok.
    EXPECT_EQ(GetCapture(), 0);
    EXPECT_TRUE(Headless::Click(Ok));
  });
  EXPECT_EQ(Dialog->ShowModal(), mrOk);
}

}  // namespace
