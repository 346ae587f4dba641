// The default behaviour of "EDIT" windows through real messages: typed keys
// through the queue, change notifications, selection messages, and copy,
// cut and paste through the clipboard, read-only included.
#include <gtest/gtest.h>

#include "WinTestSupport.h"
#include "platform/win/Clipboard.h"

namespace {

class EditWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWindowState();
    ClearClipboard();
    Parent = Log.Create("TForm");
    Edit = CreateWindowEx(0, "EDIT", "", WS_CHILD, 0, 0, 100, 20, Parent, 11, TWndProc());
  }
  void TearDown() override {
    DestroyWindow(Parent);
    ResetWindowState();
    ClearClipboard();
  }
  int Changes() const {
    int n = 0;
    for (const auto& e : Log.Only({WM_COMMAND}))
      if (e.LParam == Edit && HIWORD(e.WParam) == EN_CHANGE && LOWORD(e.WParam) == 11) ++n;
    return n;
  }
  void Select(int start, int end) { SendMessage(Edit, EM_SETSEL, static_cast<WPARAM>(start), end); }
  std::pair<DWORD, DWORD> Selection() {
    DWORD s = 0, e = 0;
    SendMessage(Edit, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    return {s, e};
  }
  void Pump() {
    TMsg m;
    while (PeekMessage(m, 0, 0, 0, PM_REMOVE)) {
      TranslateMessage(m);
      DispatchMessage(m);
    }
  }
  TMessageLog Log;
  HWND Parent = 0, Edit = 0;
};

TEST_F(EditWindowTest, KeysThroughTheQueueTypeAndNotifyTheParent) {
  // Shift+K as the keyboard delivers it; Shift counts when K is taken from the queue.
  PostMessage(Edit, WM_KEYDOWN, VK_SHIFT);
  PostMessage(Edit, WM_KEYDOWN, 'K');
  PostMessage(Edit, WM_KEYUP, 'K');
  PostMessage(Edit, WM_KEYUP, VK_SHIFT);
  Pump();
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);  // up again after the last key-up
  for (unsigned char b : std::string("v甲")) PostMessage(Edit, WM_CHAR, b);
  Pump();
  EXPECT_EQ(GetWindowText(Edit), "Kv甲");
  EXPECT_EQ(Changes(), 3);  // one per complete character, none for lead and trail bytes alone

  PostMessage(Edit, WM_KEYDOWN, VK_BACK);
  Pump();
  EXPECT_EQ(GetWindowText(Edit), "Kv");
  EXPECT_EQ(Selection(), std::make_pair(DWORD(2), DWORD(2)));

  SetWindowText(Edit, "new");  // setting the text notifies too
  EXPECT_EQ(Changes(), 5);
  EXPECT_EQ(Selection(), std::make_pair(DWORD(0), DWORD(0)));
}

TEST_F(EditWindowTest, ReplaceSelAndDeleteKey) {
  SetWindowText(Edit, "abcdef");
  Select(1, 3);
  EXPECT_EQ(Selection(), std::make_pair(DWORD(1), DWORD(3)));
  SendMessage(Edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("XYZ"));
  EXPECT_EQ(GetWindowText(Edit), "aXYZdef");
  EXPECT_EQ(Selection(), std::make_pair(DWORD(4), DWORD(4)));
  SendMessage(Edit, WM_KEYDOWN, VK_DELETE);
  EXPECT_EQ(GetWindowText(Edit), "aXYZef");
}

TEST_F(EditWindowTest, CopyCutPasteGoThroughTheClipboard) {
  SetWindowText(Edit, "费用结算日");
  Select(0, 6);  // 费用
  SendMessage(Edit, WM_CUT);
  EXPECT_EQ(GetClipboardText(), "费用");
  EXPECT_EQ(GetWindowText(Edit), "结算日");

  SendMessage(Edit, WM_KEYDOWN, VK_END);
  SendMessage(Edit, WM_PASTE);
  EXPECT_EQ(GetWindowText(Edit), "结算日费用");

  Select(0, 3);
  SendMessage(Edit, WM_CHAR, 3);  // Ctrl+C
  EXPECT_EQ(GetClipboardText(), "结");
  Select(-1, 0);
  SendMessage(Edit, WM_KEYDOWN, VK_HOME);
  SendMessage(Edit, WM_CHAR, 22);  // Ctrl+V
  EXPECT_EQ(GetWindowText(Edit), "结结算日费用");
}

TEST_F(EditWindowTest, ReadOnlyRefusesChangesButStillCopies) {
  SetWindowText(Edit, "abc");
  EXPECT_EQ(SendMessage(Edit, EM_SETREADONLY, 1), 1);
  EXPECT_NE(GetWindowLongPtr(Edit, GWL_STYLE) & ES_READONLY, 0);
  const int before = Changes();
  SetClipboardText("zz");
  Select(0, 2);
  for (UINT msg : {WM_PASTE, WM_CUT, WM_CLEAR}) SendMessage(Edit, msg);
  for (WPARAM ch : {WPARAM('x'), WPARAM(8), WPARAM(22), WPARAM(24)}) SendMessage(Edit, WM_CHAR, ch);
  SendMessage(Edit, WM_KEYDOWN, VK_DELETE);
  EXPECT_EQ(GetWindowText(Edit), "abc");
  EXPECT_EQ(Changes(), before);
  EXPECT_EQ(GetClipboardText(), "zz");  // the refused cut copied nothing

  SendMessage(Edit, WM_COPY);
  EXPECT_EQ(GetClipboardText(), "ab");
  SendMessage(Edit, EM_SETREADONLY, 0);
  SetClipboardText("X");
  SendMessage(Edit, WM_PASTE);
  EXPECT_EQ(GetWindowText(Edit), "Xc");
}

// A procedure subclassing the edit sees each clipboard key as the clipboard
// message it stands for, sent to the edit itself.
TEST_F(EditWindowTest, ClipboardKeysSendTheClipboardMessages) {
  TMessageLog log;
  const HWND edit = log.Create("EDIT", Parent);
  SetWindowText(edit, "abc");
  const struct {
    WORD Key;
    bool Char, Shift, Ctrl;
    UINT Sent;
  } keys[] = {
      {3, true, false, false, WM_COPY},           {22, true, false, false, WM_PASTE},
      {24, true, false, false, WM_CUT},           {VK_DELETE, false, true, false, WM_CUT},
      {VK_INSERT, false, true, false, WM_PASTE},  {VK_INSERT, false, false, true, WM_COPY},
  };
  for (const auto& k : keys) {
    log.Entries.clear();
    SendMessage(edit, EM_SETSEL, 0, 1);
    SetKeyState(VK_SHIFT, k.Shift);
    SetKeyState(VK_CONTROL, k.Ctrl);
    SendMessage(edit, k.Char ? WM_CHAR : WM_KEYDOWN, k.Key);
    ResetKeyboardState();
    const auto sent = log.Only({WM_COPY, WM_CUT, WM_PASTE});
    ASSERT_EQ(sent.size(), 1u) << "key " << k.Key;
    EXPECT_EQ(sent[0].Msg, k.Sent) << "key " << k.Key;
    EXPECT_EQ(sent[0].Wnd, edit);
  }
  // Each did its work on the first character: copy a, paste a, cut a, cut b, paste b over c, copy b.
  EXPECT_EQ(GetWindowText(edit), "b");
  DestroyWindow(edit);  // before its log goes
}

}  // namespace
