// Signing in at start: who gets a dialog and what the dialog does with the
// tries it is given (a table: the database's passwords, --login or
// --snapshot, the passwords typed and the outcome), and the password box,
// which shows no character and gives nothing to the clipboard.
#include "apps/kvhost/HostConnection.h"
#include "apps/kvhost/HostError.h"
#include "apps/kvhost/HostLogin.h"
#include "apps/kvhost/HostOptions.h"
#include "apps/kvhost/HostSettings.h"
#include "apps/kvhost/LoginForm.h"
#include "apps/kvhost/PasswordEdit.h"
#include "host/kvfa/Session.h"
#include "platform/backend/desktop/Snapshot.h"
#include "platform/backend/headless/Headless.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Label.h"
#include "platform/forms/Application.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Input.h"
#include "tests/apps/kvhost/HostFixture.h"

namespace {

constexpr const char* kCancel = "\x18";  // a try that presses 取消 instead of 登录

struct TLoginCase {
  const char* Name;
  const char* DemoPassword;  // "" : the users have none
  bool Login;                // --login
  bool Snapshot;             // --snapshot
  std::vector<std::string> Tries;  // passwords typed for user operator, one 登录 each
  int Dialogs;                     // login dialogs shown
  int Status;                      // 0: signed in; else the EHostError's code
  const char* User;                // signed in as
  const char* LastMessage;         // the dialog's message after the last refusal kept it open ("" : none)
};

class LoginTest : public ::testing::TestWithParam<TLoginCase> {
 protected:
  void SetUp() override {
    Headless::Reset();
    World.Enter();
  }
  void TearDown() override { Headless::Reset(); }
  THostWorld World;
};

TEST_P(LoginTest, SignsInWithOrWithoutTheDialog) {
  const TLoginCase& c = GetParam();
  World.MakeDatabase("", c.DemoPassword);
  THostOptions options;
  options.Login = c.Login;
  if (c.Snapshot) options.SnapshotDir = World.Root() + "/shots";
  std::unique_ptr<THostConnection> connection = ConnectBusinessServer(options, World.SettingsFile());
  THostSettings settings;
  settings.LastUser = "operator";
  int dialogs = 0;
  std::string message;
  TModalHookScope hook([&](TCustomForm* Form) {
    auto* dialog = dynamic_cast<TFrmKvLogin*>(Form);
    ASSERT_NE(dialog, nullptr);
    ++dialogs;
    EXPECT_EQ(dialog->edtUser->Text(), "operator");
    EXPECT_EQ(dialog->lblDatabase->Caption(), "数据库：~/.local/share/kvqavin/kv.db");
    EXPECT_EQ(Form->ActiveControl(), dialog->edtPassword) << "the user is offered, the password is asked";
    for (const std::string& password : c.Tries) {
      if (password == kCancel) {
        ASSERT_TRUE(Headless::Click(dialog->btnCancel));
        break;
      }
      dialog->edtPassword->SetText(password);
      ASSERT_TRUE(Headless::Click(dialog->btnOK));
      if (Form->ModalResult() != mrNone) break;
      message = dialog->lblMessage->Caption();
      SnapshotForTest(Form, std::string("kvhost_Login_") + c.Name);
      EXPECT_EQ(dialog->edtPassword->Text(), "") << "a refused password is not kept";
    }
  });
  int status = 0;
  try {
    SignIn(*connection, options, settings);
  } catch (const EHostError& e) {
    status = e.Code();
  }
  EXPECT_EQ(dialogs, c.Dialogs);
  EXPECT_EQ(status, c.Status);
  EXPECT_EQ(CurrentUserCode(), c.User);
  EXPECT_EQ(settings.LastUser, *c.User != '\0' ? c.User : "operator");
  EXPECT_EQ(message, c.LastMessage);
}

INSTANTIATE_TEST_SUITE_P(
    Kvhost, LoginTest,
    ::testing::Values(
        TLoginCase{"NoPasswordsSignsInTheAdministrator", "", false, false, {}, 0, 0, "admin", ""},
        TLoginCase{"PasswordsAskRightOneAtTheSecondTry", "pw-1", false, false, {"wrong", "pw-1"}, 1, 0, "operator",
                   "用户名或密码错误（还可以再试2次）"},
        TLoginCase{"ThreeRefusalsEndTheProgram", "pw-1", false, false, {"a", "b", "c"}, 1, hxLoginFailed, "",
                   "用户名或密码错误（还可以再试1次）"},
        TLoginCase{"CancelEndsTheProgram", "pw-1", false, false, {kCancel}, 1, hxLoginCancelled, "", ""},
        TLoginCase{"LoginSwitchAsksAndChecksAnEmptyPassword", "", true, false, {"", "", ""}, 1, hxLoginFailed, "",
                   "用户名或密码错误（还可以再试1次）"},
        TLoginCase{"SnapshotSignsInTheAdministratorDespitePasswords", "pw-1", false, true, {}, 0, 0, "admin", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(KvPasswordEdit, ShowsOneDotPerCharacterAndKeepsItFromTheClipboard) {
  Headless::Reset();
  std::unique_ptr<TForm, TObjectDeleter> form(New<TForm>(nullptr));
  auto* edit = new TKvPasswordEdit(form.get());
  edit->SetParent(form.get());
  form->Show();
  edit->SetFocus();
  SetClipboardText("before");
  ASSERT_TRUE(Headless::TypeText("pä中1"));
  EXPECT_EQ(edit->Text(), "pä中1");
  EXPECT_EQ(edit->MaskedText(), "●●●●");
  edit->SelectAll();
  for (const auto& [key, shift] : std::vector<std::pair<WORD, TShiftState>>{
           {'C', {ssCtrl}}, {'X', {ssCtrl}}, {VK_INSERT, {ssCtrl}}, {VK_DELETE, {ssShift}}})
    ASSERT_TRUE(Headless::PressKey(key, shift));
  edit->CopyToClipboard();
  edit->CutToClipboard();
  EXPECT_EQ(GetClipboardText(), "before");
  EXPECT_EQ(edit->Text(), "pä中1");
  Headless::Reset();
}

}  // namespace
