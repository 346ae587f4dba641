// Edits and memos as the user meets them: keys arriving as WM_KEYDOWN and
// WM_CHAR, multi-byte characters as several WM_CHARs, read-only refusing
// changes but copying, paste and cut through the clipboard, state set
// before the window exists, and the memo's line handling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Memo.h"
#include "platform/win/Input.h"

namespace {

// An edit that keeps the key messages its window procedure gets.
class TSpyEdit : public TEdit {
 public:
  using TEdit::TEdit;
  std::vector<UINT> Keys;             // WM_KEYDOWN and WM_CHAR, in order
  std::vector<unsigned char> Chars;   // the bytes of WM_CHAR
  int Changes = 0;

  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_KEYDOWN || Message.Msg == WM_CHAR) Keys.push_back(Message.Msg);
    if (Message.Msg == WM_CHAR) Chars.push_back(static_cast<unsigned char>(Message.WParam));
    TEdit::WndProc(Message);
  }

 protected:
  void Change() override {
    ++Changes;
    TEdit::Change();
  }
};

using EditTest = ControlsTest;

TEST_F(EditTest, KeyArrivesAsKeyDownThenCharAndChangesTheText) {
  auto* edit = Add<TSpyEdit>(10, 10);
  Focus(edit);
  Headless::PressKey('A');
  Headless::PressKey('B', {ssShift});
  EXPECT_EQ(edit->Text(), "aB");
  // Shift goes down first as its own key; each letter is a key-down and its character.
  EXPECT_EQ(edit->Keys, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYDOWN, WM_KEYDOWN, WM_CHAR}));
  EXPECT_EQ(edit->Changes, 2);
  EXPECT_EQ(edit->SelStart(), 2);
}

TEST_F(EditTest, MultiByteCharacterArrivesAsSeveralCharsAndGoesInWhole) {
  auto* edit = Add<TSpyEdit>(10, 10);
  Focus(edit);
  Headless::TypeText("a甲");
  EXPECT_EQ(edit->Text(), "a甲");
  EXPECT_EQ(edit->Chars, (std::vector<unsigned char>{'a', 0xE7, 0x94, 0xB2}));
  // The half-typed character changed nothing: one change per character.
  EXPECT_EQ(edit->Changes, 2);
  // Backspace removes the whole character.
  Headless::PressKey(VK_BACK);
  EXPECT_EQ(edit->Text(), "a");
}

TEST_F(EditTest, ReadOnlyRefusesEveryChangeButCopies) {
  auto* edit = Add<TSpyEdit>(10, 10);
  edit->SetText("abc");
  edit->SetReadOnly(true);
  Focus(edit);  // selects the whole text
  edit->Changes = 0;
  SetClipboardText("zz");
  Headless::TypeText("x");
  Headless::PressKey(VK_BACK);
  Headless::PressKey(VK_DELETE);
  Headless::Paste("pasted");
  SendMessage(edit->Handle(), WM_CUT);
  EXPECT_EQ(edit->Text(), "abc");
  EXPECT_EQ(edit->Changes, 0);
  // Ctrl+C still copies.
  Headless::PressKey('C', {ssCtrl});
  EXPECT_EQ(GetClipboardText(), "abc");
  // The program may still set the text.
  edit->SetText("new");
  EXPECT_EQ(edit->Text(), "new");
}

TEST_F(EditTest, PasteAndCutGoThroughTheClipboard) {
  auto* edit = Add<TEdit>(10, 10);
  Focus(edit);
  Headless::TypeText("hello");
  edit->SetSelStart(1);
  edit->SetSelLength(3);
  Headless::PressKey('X', {ssCtrl});
  EXPECT_EQ(edit->Text(), "ho");
  EXPECT_EQ(GetClipboardText(), "ell");
  edit->SetSelStart(1);
  Headless::Paste("ELL");
  EXPECT_EQ(edit->Text(), "hELLo");
  // The program's clipboard calls do the same.
  edit->SelectAll();
  edit->CutToClipboard();
  EXPECT_EQ(edit->Text(), "");
  edit->PasteFromClipboard();
  EXPECT_EQ(edit->Text(), "hELLo");
}

TEST_F(EditTest, StateSetBeforeTheWindowIsReplayedAndKeptAfterIt) {
  auto* edit = Add<TEdit>(10, 10);
  edit->SetText("abcdef");
  edit->SetReadOnly(true);
  edit->SetMaxLength(8);
  edit->SetSelStart(2);
  edit->SetSelLength(3);
  EXPECT_EQ(edit->SelText(), "cde");
  ASSERT_FALSE(edit->HandleAllocated());
  const HWND h = edit->Handle();
  EXPECT_NE(GetWindowLongPtr(h, GWL_STYLE) & ES_READONLY, 0);
  EXPECT_EQ(SendMessage(h, EM_GETLIMITTEXT), 8);
  EXPECT_EQ(edit->SelText(), "cde");
  // Read-only by message once the window exists; the selection survives the window.
  edit->SetReadOnly(false);
  EXPECT_EQ(GetWindowLongPtr(h, GWL_STYLE) & ES_READONLY, 0);
  edit->SetSelStart(1);
  edit->SetSelLength(2);
  edit->SetSelText("XY");
  edit->DestroyHandle();
  EXPECT_EQ(edit->Text(), "aXYdef");
  EXPECT_EQ(edit->SelStart(), 3);
}

TEST_F(EditTest, WithoutWindowOnChangeFollowsTheTextAndSelTextUsesTheEditRules) {
  auto* edit = Add<TEdit>(10, 10);
  int changes = 0;
  auto onChange = [&](TObject*) { ++changes; };
  edit->SetOnChange(TNotifyEvent::Of(onChange));
  edit->SetText("abc");
  edit->SetMaxLength(4);
  edit->SetSelStart(3);
  edit->SetSelText("def");  // cut to the limit, as typing would be
  EXPECT_FALSE(edit->HandleAllocated());
  EXPECT_EQ(edit->Text(), "abcd");
  EXPECT_EQ(changes, 2);
  edit->SetCharCase(ecUpperCase);
  EXPECT_EQ(edit->Text(), "ABCD");
}

TEST_F(EditTest, FocusByKeyboardSelectsAllButAClickDoesNot) {
  auto* first = Add<TEdit>(10, 10);
  auto* second = Add<TEdit>(10, 40);
  second->SetText("old");
  Focus(first);
  Headless::PressKey(VK_TAB);
  ASSERT_TRUE(second->Focused());
  Headless::TypeText("n");
  EXPECT_EQ(second->Text(), "n");
  second->SetText("old");
  second->SetSelStart(3);
  Headless::Click(first);
  Headless::Click(second, 2, 2);
  EXPECT_TRUE(second->Focused());
  EXPECT_EQ(second->SelLength(), 0);
}

TEST_F(EditTest, MemoBreaksLinesAndShowsThemAsLines) {
  auto* memo = Add<TMemo>(10, 10);
  memo->Lines()->Add("first");
  memo->Lines()->Add("second");
  EXPECT_EQ(memo->Text(), "first\r\nsecond");
  Focus(memo);
  memo->SetSelStart(5);
  Headless::PressKey(VK_RETURN);
  Headless::TypeText("x");
  ASSERT_EQ(memo->Lines()->Count(), 3);
  EXPECT_EQ(memo->Lines()->Strings(1), "x");
  // Backspace at the start of a line removes the whole line break.
  Headless::PressKey(VK_BACK);
  Headless::PressKey(VK_BACK);
  EXPECT_EQ(memo->Text(), "first\r\nsecond");
  // Paste keeps every line; WantReturns off leaves Enter to the form.
  Headless::Paste("a\nb");
  EXPECT_EQ(memo->Lines()->Count(), 3);
  memo->SetWantReturns(false);
  const std::string before = memo->Text();
  Headless::PressKey(VK_RETURN);
  EXPECT_EQ(memo->Text(), before);
}

}  // namespace
