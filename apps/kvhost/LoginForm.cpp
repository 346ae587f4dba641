// The login dialog (see LoginForm.h).
#include "apps/kvhost/LoginForm.h"

#include "apps/kvhost/PasswordEdit.h"
#include "platform/base/SysUtils.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Label.h"

// Runs the login dialog around a check routine supplied by the caller. Setup fills the captions
// and stores the check before the dialog is shown; FormShow then places the focus, and btnOKClick
// repeats the check until it passes or the tries run out. The modal result carries the outcome to
// the caller.
KV_IMPLEMENT_CLASS(TFrmKvLogin) {
  b.Method<&TFrmKvLogin::FormShow>("FormShow");
  b.Method<&TFrmKvLogin::btnOKClick>("btnOKClick");
  b.Field("lblDatabase", &TFrmKvLogin::lblDatabase);
  b.Field("lblUser", &TFrmKvLogin::lblUser);
  b.Field("edtUser", &TFrmKvLogin::edtUser);
  b.Field("lblPassword", &TFrmKvLogin::lblPassword);
  b.Field("edtPassword", &TFrmKvLogin::edtPassword);
  b.Field("lblMessage", &TFrmKvLogin::lblMessage);
  b.Field("btnOK", &TFrmKvLogin::btnOK);
  b.Field("btnCancel", &TFrmKvLogin::btnCancel);
}

TFrmKvLogin::TFrmKvLogin(TComponent* AOwner) : TForm(AOwner) {}

void TFrmKvLogin::Setup(const std::string& Location, const std::string& User, TLoginCheck Check) {
  lblDatabase->SetCaption("数据库：" + Location);
  edtUser->SetText(User);
  FCheck = std::move(Check);
}

std::string TFrmKvLogin::UserCode() const { return Trim(edtUser->Text()); }

void TFrmKvLogin::FormShow(TObject*) {
  SetActiveControl(UserCode().empty() ? static_cast<TWinControl*>(edtUser) : edtPassword);
}

void TFrmKvLogin::btnOKClick(TObject*) {
  if (UserCode().empty()) {
    lblMessage->SetCaption("请输入用户名");
    edtUser->SetFocus();
    return;
  }
  std::string why;
  // Without a check routine the login counts as refused.
  if (FCheck && FCheck(UserCode(), edtPassword->Text(), why)) {
    SetModalResult(mrOk);
    return;
  }
  // Counted before comparing: with MaxTries 3, the first refusal shows 2 tries left, the second 1,
  // and the third closes the dialog.
  if (++FFailures >= MaxTries) {
    SetModalResult(mrAbort);
    return;
  }
  lblMessage->SetCaption((why.empty() ? std::string("登录失败") : why) + "（还可以再试" +
                         std::to_string(MaxTries - FFailures) + "次）");
  edtPassword->Clear();
  edtPassword->SetFocus();
}
