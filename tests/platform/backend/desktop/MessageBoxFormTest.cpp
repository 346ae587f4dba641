// The message box form the desktop backend shows: the buttons of each flag
// set in order with their captions, the default one, and the answer the
// user's keys give (Enter, Esc, a hot-key letter; Esc without a Cancel
// answer leaves the box open); the text wrapped to its width and the box
// centred on the active form. Driven through the headless modal hook.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "DesktopTestSupport.h"
#include "platform/backend/desktop/MessageBoxForm.h"
#include "platform/backend/headless/Headless.h"
#include "platform/controls/Button.h"
#include "platform/forms/Application.h"
#include "platform/forms/Form.h"
#include "platform/forms/Screen.h"

namespace {

struct TBoxRow {
  const char* Name;
  int Flags;
  std::vector<std::string> Captions;
  int Default;               // index of the default button
  std::vector<WORD> Keys;    // pressed in turn
  int Answer;                // 0: the box is still open after the keys
};
void PrintTo(const TBoxRow& Row, std::ostream* Out) { *Out << Row.Name; }

class MessageBoxFormTest : public PinnedFontsTest, public ::testing::WithParamInterface<TBoxRow> {
 protected:
  void SetUp() override {
    PinnedFontsTest::SetUp();
    Headless::Reset();
  }
  void TearDown() override { Headless::Reset(); }
};

TEST_P(MessageBoxFormTest, ShowsTheButtonsOfItsFlagsAndAnswersTheKeys) {
  const TBoxRow& row = GetParam();
  bool stayed = false;
  TModalHookScope hook([&](TCustomForm* Form) {
    auto* box = dynamic_cast<TMessageBoxForm*>(Form);
    ASSERT_NE(box, nullptr);
    std::vector<std::string> captions;
    int defaults = -1;
    for (std::size_t i = 0; i < box->Buttons().size(); ++i) {
      captions.push_back(box->Buttons()[i]->Caption());
      if (box->Buttons()[i]->Default()) defaults = static_cast<int>(i);
    }
    EXPECT_EQ(captions, row.Captions);
    EXPECT_EQ(defaults, row.Default);
    EXPECT_EQ(box->ActiveControl(), box->Buttons()[std::size_t(row.Default)]) << "the default button has the focus";
    for (WORD k : row.Keys) Headless::PressKey(k);
    if (row.Answer == 0) {
      stayed = box->Visible() && box->ModalResult() == mrNone;
      Headless::Click(box->Buttons().front());
    }
  });
  const int answer = ShowMessageBoxForm("保存成功。", "提示", row.Flags);
  if (row.Answer == 0) {
    EXPECT_TRUE(stayed) << "the keys did not close the box";
  } else {
    EXPECT_EQ(answer, row.Answer);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Flags, MessageBoxFormTest,
    ::testing::Values(
        TBoxRow{"OkEnter", MB_OK, {"确定"}, 0, {VK_RETURN}, IDOK},
        TBoxRow{"OkEscape", MB_OK | MB_ICONINFORMATION, {"确定"}, 0, {VK_ESCAPE}, IDOK},
        TBoxRow{"OkCancelEscape", MB_OKCANCEL | MB_ICONQUESTION, {"确定", "取消"}, 0, {VK_ESCAPE}, IDCANCEL},
        TBoxRow{"OkCancelSecondDefault", MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2, {"确定", "取消"}, 1, {VK_RETURN}, IDCANCEL},
        TBoxRow{"YesNoHotKey", MB_YESNO | MB_ICONWARNING, {"是(&Y)", "否(&N)"}, 0, {'N'}, IDNO},
        TBoxRow{"YesNoEscapeStays", MB_YESNO | MB_ICONWARNING, {"是(&Y)", "否(&N)"}, 0, {VK_ESCAPE}, 0},
        TBoxRow{"YesNoCancelTabThenEnter", MB_YESNOCANCEL, {"是(&Y)", "否(&N)", "取消"}, 0, {VK_TAB, VK_RETURN}, IDNO},
        TBoxRow{"AbortRetryIgnoreHotKey", MB_ABORTRETRYIGNORE | MB_ICONERROR, {"中止(&A)", "重试(&R)", "忽略(&I)"}, 0, {'R'}, IDRETRY},
        TBoxRow{"RetryCancelDefaultPastTheEnd", MB_RETRYCANCEL | 0x200, {"重试(&R)", "取消"}, 1, {VK_RETURN}, IDCANCEL}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PinnedFontsTest, AMessageBoxWrapsLongTextAndCentresOnTheActiveForm) {
  Headless::Reset();
  std::unique_ptr<TForm> owner(New<TForm>(nullptr));
  owner->SetBounds(200, 150, 500, 400);
  owner->Show();
  std::unique_ptr<TMessageBoxForm> box(New<TMessageBoxForm>(nullptr));
  const std::string text(60, 'x');
  box->Setup(text + " " + text + " " + text + " 结算日期不能早于开始日期。", "", MB_OK | MB_ICONERROR);
  EXPECT_LE(box->ClientWidth(), TMessageBoxForm::MaxTextWidth + 32 + 3 * 12) << "wrapped, not one long line";
  const TRect b = box->BoundsRect();
  EXPECT_NEAR((b.Left + b.Right) / 2, 200 + 500 / 2, 1);
  EXPECT_NEAR((b.Top + b.Bottom) / 2, 150 + 400 / 2, 1);
  const TButton* ok = box->Buttons().front();
  EXPECT_NEAR(ok->Left() + ok->Width() / 2, box->ClientWidth() / 2, 1) << "the buttons are centred";
  EXPECT_EQ(box->Caption(), Application()->Title()) << "no caption: the application's title";
  owner.reset();
  Headless::Reset();
}

}  // namespace
