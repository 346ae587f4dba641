// TFrmKvLogin: the login dialog of the host program ("登录"): user and
// password, checked by the caller's check routine when the user presses
// 登录. A refused login keeps the dialog open with the reason and the tries
// left; the third refusal ends it with mrAbort. 取消 (or Esc) ends it with
// mrCancel, a login that passes with mrOk.
#pragma once
#include <functional>
#include <string>

#include "platform/forms/Form.h"

class TButton;
class TEdit;
class TKvPasswordEdit;
class TLabel;

// Checks a login; false with the reason in Message.
using TLoginCheck = std::function<bool(const std::string& User, const std::string& Password, std::string& Message)>;

class TFrmKvLogin : public TForm {
  KV_CLASS(TFrmKvLogin, TForm)

 public:
  // Refusals after which the dialog gives up.
  static constexpr int MaxTries = 3;

  explicit TFrmKvLogin(TComponent* AOwner);

  // Names the database, offers the user's code and sets the check (before ShowModal).
  void Setup(const std::string& Location, const std::string& User, TLoginCheck Check);
  // Refusals so far.
  int Failures() const { return FFailures; }
  // The user code typed, blanks at its ends dropped.
  std::string UserCode() const;

  // --- published handlers ---
  // The password box has the focus when a user is offered, else the user box.
  void FormShow(TObject* Sender);
  // Checks the login: an empty user code is asked for again (no try used); a
  // pass ends the dialog with mrOk; a refusal shows the reason with the tries
  // left and empties the password, and the third one ends it with mrAbort.
  void btnOKClick(TObject* Sender);

  TLabel* lblDatabase = nullptr;
  TLabel* lblUser = nullptr;
  TEdit* edtUser = nullptr;
  TLabel* lblPassword = nullptr;
  TKvPasswordEdit* edtPassword = nullptr;
  TLabel* lblMessage = nullptr;
  TButton* btnOK = nullptr;
  TButton* btnCancel = nullptr;

 private:
  TLoginCheck FCheck;
  int FFailures = 0;
};
