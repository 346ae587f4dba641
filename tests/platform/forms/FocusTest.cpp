// Tab order, SelectNext and the keyboard path: focus moves, handles made
// on demand, keys typed through the message loop, key preview, enter and
// exit events.
#include <gtest/gtest.h>

#include <ostream>

#include <memory>

#include "TestControls.h"
#include "platform/backend/headless/Headless.h"
#include "platform/base/Exceptions.h"
#include "platform/forms/Screen.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"

namespace {

// A form with A, a panel P (no tab stop) holding C, B, a disabled D and a hidden E.
class TabFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Headless::Reset();
    F.reset(New<TForm>(nullptr));
    auto edit = [&](const char* name, TWinControl* parent) {
      auto* e = new TTestEdit(F.get());
      e->SetName(name);
      e->SetParent(parent);
      return e;
    };
    A = edit("A", F.get());
    P = new TTestPanel(F.get());
    P->SetName("P");
    P->SetParent(F.get());
    C = edit("C", P);
    B = edit("B", F.get());
    D = edit("D", F.get());
    D->SetEnabled(false);
    E = edit("E", F.get());
    E->SetVisible(false);
  }
  void TearDown() override {
    F.reset();
    Headless::Reset();
  }

  std::unique_ptr<TForm> F;
  TTestEdit *A, *B, *C, *D, *E;
  TTestPanel* P;
};

TEST_F(TabFormTest, TabOrderListIsDepthFirstInTabOrder) {
  std::vector<TWinControl*> list;
  F->GetTabOrderList(list);
  EXPECT_EQ(list, (std::vector<TWinControl*>{A, P, C, B, D, E}));
  B->SetTabOrder(0);
  EXPECT_EQ(A->TabOrder(), 1);
  B->SetTabOrder(99);  // clamped to the last place
  EXPECT_EQ(B->TabOrder(), 4);
}

struct TNextRow {
  const char* Name;
  const char* From;  // "" for none
  bool Forward;
  bool CheckTabStop;
  const char* Expected;
};
void PrintTo(const TNextRow& Row, std::ostream* Out) { *Out << Row.Name; }

class FindNextTest : public TabFormTest, public ::testing::WithParamInterface<TNextRow> {};

TEST_P(FindNextTest, SkipsWhatCannotTakeTheFocus) {
  const TNextRow& row = GetParam();
  F->Show();  // nothing on a form that is not shown can take the focus
  auto* from = dynamic_cast<TWinControl*>(F->FindComponent(row.From));
  TWinControl* next = F->FindNextControl(from, row.Forward, row.CheckTabStop, false);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->Name(), row.Expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, FindNextTest,
                         ::testing::Values(TNextRow{"FirstFromNothing", "", true, true, "A"},
                                           TNextRow{"IntoThePanel", "A", true, true, "C"},
                                           TNextRow{"PanelWithoutTabStop", "A", true, false, "P"},
                                           TNextRow{"OutOfThePanel", "C", true, true, "B"},
                                           TNextRow{"WrapsPastDisabledAndHidden", "B", true, true, "A"},
                                           TNextRow{"BackwardsWraps", "A", false, true, "B"},
                                           TNextRow{"LastFromNothingBackwards", "", false, true, "B"}),
                         [](const ::testing::TestParamInfo<TNextRow>& i) { return std::string(i.param.Name); });

TEST_F(TabFormTest, TabAndShiftTabMoveTheFocusThroughTheLoop) {
  F->Show();
  ASSERT_TRUE(A->Focused());  // the first control in tab order takes the focus when the form activates
  EXPECT_EQ(F->ActiveControl(), A);
  EXPECT_EQ(Screen()->ActiveControl(), A);
  Headless::PressKey(VK_TAB);
  EXPECT_TRUE(C->Focused());
  Headless::PressKey(VK_TAB);
  EXPECT_TRUE(B->Focused());
  Headless::PressKey(VK_TAB);
  EXPECT_TRUE(A->Focused());
  Headless::PressKey(VK_TAB, {ssShift});
  EXPECT_TRUE(B->Focused());
  // The Tab key itself never reached a control.
  for (TTestEdit* e : {A, B, C})
    for (const auto& seen : e->Seen) EXPECT_FALSE(seen.Msg == WM_KEYDOWN && seen.WParam == VK_TAB) << e->Name();
}

TEST_F(TabFormTest, NextDialogControlMessageMovesTheFocus) {
  F->Show();
  F->Perform(WM_NEXTDLGCTL, 0, 0);
  EXPECT_TRUE(C->Focused());
  F->Perform(WM_NEXTDLGCTL, 1, 0);
  EXPECT_TRUE(A->Focused());
  F->Perform(WM_NEXTDLGCTL, static_cast<WPARAM>(B->Handle()), 1);
  EXPECT_TRUE(B->Focused());
}

TEST_F(TabFormTest, FocusingWhatCannotTakeItIsAnError) {
  EXPECT_THROW(A->SetFocus(), EInvalidOperation);  // the form is not shown
  F->Show();
  EXPECT_THROW(D->SetFocus(), EInvalidOperation);
  EXPECT_THROW(E->SetFocus(), EInvalidOperation);
  EXPECT_FALSE(D->CanFocus());
  P->SetVisible(false);
  EXPECT_FALSE(C->CanFocus());  // a hidden parent hides the child
  TTestEdit loose(nullptr);
  EXPECT_FALSE(loose.CanFocus());
  EXPECT_THROW(loose.SetFocus(), EInvalidOperation);
}

TEST_F(TabFormTest, NoControlOfAFormNotShownOrDisabledCanTakeTheFocus) {
  // A form not shown yet may name its active control; it gets the focus once the form shows.
  F->SetActiveControl(B);
  EXPECT_FALSE(B->CanFocus());
  EXPECT_FALSE(F->CanFocus());
  if (B->CanFocus()) B->SetFocus();  // "focus it if it can" does nothing, raises nothing
  EXPECT_FALSE(B->Focused());
  F->Show();
  EXPECT_TRUE(B->CanFocus());
  EXPECT_TRUE(B->Focused());
  F->SetEnabled(false);
  EXPECT_FALSE(B->CanFocus());
  EXPECT_FALSE(C->CanFocus());
  F->SetEnabled(true);
  F->Hide();
  EXPECT_FALSE(A->CanFocus());
}

TEST_F(TabFormTest, EnterAndExitFollowTheFocusAcrossContainers) {
  std::vector<std::string> log;
  auto enter = [&](TObject* s) { log.push_back("enter " + static_cast<TComponent*>(s)->Name()); };
  auto exit = [&](TObject* s) { log.push_back("exit " + static_cast<TComponent*>(s)->Name()); };
  for (TWinControl* c : std::initializer_list<TWinControl*>{A, P, C, B}) {
    c->SetOnEnter(TNotifyEvent::Of(enter));
    c->SetOnExit(TNotifyEvent::Of(exit));
  }
  F->Show();
  log.clear();
  C->SetFocus();
  B->SetFocus();
  EXPECT_EQ(log, (std::vector<std::string>{"exit A", "enter P", "enter C", "exit C", "exit P", "enter B"}));
}

TEST_F(TabFormTest, HiddenFocusedControlGivesUpTheActiveControl) {
  F->Show();
  C->SetFocus();
  P->SetVisible(false);
  EXPECT_EQ(F->ActiveControl(), nullptr);
}

class KeyPathTest : public ::testing::Test {
 protected:
  void SetUp() override { Headless::Reset(); }
  void TearDown() override { Headless::Reset(); }
};

TEST_F(KeyPathTest, HandleIsMadeWhenFirstNeededAndReplaysTheState) {
  std::unique_ptr<TForm> f(New<TForm>(nullptr));
  auto* edit = new TTestEdit(f.get());
  edit->SetParent(f.get());
  edit->SetText("before");
  edit->SetBounds(5, 6, 70, 20);
  edit->SetEnabled(false);
  EXPECT_FALSE(edit->HandleAllocated());
  EXPECT_FALSE(f->HandleAllocated());
  EXPECT_EQ(edit->Text(), "before");

  HWND h = edit->Handle();  // makes the parent's window first
  EXPECT_TRUE(f->HandleAllocated());
  EXPECT_EQ(GetParent(h), f->Handle());
  EXPECT_EQ(GetWindowText(h), "before");
  EXPECT_FALSE(IsWindowEnabled(h));
  TRect r;
  ASSERT_TRUE(GetWindowBounds(h, r));
  EXPECT_EQ(r, Bounds(5, 6, 70, 20));

  // The window holds the text now; it comes back when the window goes.
  SetWindowText(h, "typed");
  EXPECT_EQ(edit->Text(), "typed");
  edit->DestroyHandle();
  EXPECT_FALSE(edit->HandleAllocated());
  EXPECT_EQ(edit->Text(), "typed");

  // Showing the form makes the windows of its showing children.
  auto* hidden = new TTestEdit(f.get());
  hidden->SetVisible(false);
  hidden->SetParent(f.get());
  f->Show();
  EXPECT_TRUE(edit->HandleAllocated());
  EXPECT_FALSE(hidden->HandleAllocated());
}

TEST_F(KeyPathTest, TypedKeyArrivesAsKeyDownThenCharAndEditsTheText) {
  std::unique_ptr<TForm> f(New<TForm>(nullptr));
  auto* edit = new TTestEdit(f.get());
  edit->SetParent(f.get());
  f->Show();
  ASSERT_TRUE(edit->Focused());

  Headless::PressKey('A');
  Headless::PressKey('B', {ssShift});
  ASSERT_EQ(edit->Seen.size() >= 6, true);
  std::vector<std::pair<UINT, WPARAM>> keys;
  for (const auto& s : edit->Seen)
    if (s.Msg != WM_SETFOCUS && s.Msg != WM_KILLFOCUS) keys.emplace_back(s.Msg, s.WParam);
  std::vector<std::pair<UINT, WPARAM>> expected = {
      {WM_KEYDOWN, 'A'},      {WM_CHAR, 'a'},        {WM_KEYUP, 'A'},   {WM_KEYDOWN, VK_SHIFT},
      {WM_KEYDOWN, 'B'},      {WM_CHAR, 'B'},        {WM_KEYUP, 'B'},   {WM_KEYUP, VK_SHIFT}};
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(edit->Text(), "aB");

  // A multi-byte character arrives as one WM_CHAR per byte.
  edit->Seen.clear();
  Headless::TypeText("中");
  ASSERT_EQ(edit->Seen.size(), 3u);
  for (const auto& s : edit->Seen) EXPECT_EQ(s.Msg, WM_CHAR);
  EXPECT_EQ(edit->Seen[0].WParam, 0xE4u);
  EXPECT_EQ(edit->Text(), "aB中");

  // Pasting goes through the clipboard into the focused window.
  EXPECT_TRUE(Headless::Paste("文本"));
  EXPECT_EQ(edit->Text(), "aB中文本");
}

TEST_F(KeyPathTest, KeyPreviewSeesKeysFirstAndCanEatThem) {
  std::unique_ptr<TForm> f(New<TForm>(nullptr));
  auto* edit = new TTestEdit(f.get());
  edit->SetParent(f.get());
  std::vector<std::string> log;
  auto formPress = [&](TObject*, char& key) {
    log.push_back(std::string("form ") + key);
    if (key == 'x') key = 0;  // eaten
  };
  auto editPress = [&](TObject*, char& key) { log.push_back(std::string("edit ") + key); };
  f->SetOnKeyPress(TKeyPressEvent::Of(formPress));
  edit->SetOnKeyPress(TKeyPressEvent::Of(editPress));
  f->Show();

  Headless::TypeText("ax");
  EXPECT_EQ(log, (std::vector<std::string>{"edit a", "edit x"}));  // no preview yet
  log.clear();
  f->SetKeyPreview(true);
  Headless::TypeText("bx");
  EXPECT_EQ(log, (std::vector<std::string>{"form b", "edit b", "form x"}));
  EXPECT_EQ(edit->Text(), "axb");
}

TEST_F(KeyPathTest, KeyToAFormBehindAModalOneIsDropped) {
  std::unique_ptr<TForm> f(New<TForm>(nullptr));
  auto* box = new TTestButton(f.get());
  box->SetParent(f.get());
  f->Show();
  std::unique_ptr<TForm> dialog(New<TForm>(nullptr));
  bool clicked = false;
  TModalHookScope hook([&](TCustomForm* d) {
    clicked = Headless::Click(box);
    d->SetModalResult(mrOk);
  });
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_FALSE(clicked);
  EXPECT_EQ(box->Clicks, 0);
  EXPECT_TRUE(Headless::Click(box));  // enabled again once the dialog is gone
  EXPECT_EQ(box->Clicks, 1);
  EXPECT_EQ(Screen()->ActiveForm(), f.get());
}

}  // namespace
