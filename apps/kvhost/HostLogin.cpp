// Signing in at start (see HostLogin.h).
#include "apps/kvhost/HostLogin.h"

#include <memory>

#include "apps/kvhost/HostConnection.h"
#include "apps/kvhost/HostError.h"
#include "apps/kvhost/HostOptions.h"
#include "apps/kvhost/HostSettings.h"
#include "apps/kvhost/LoginForm.h"
#include "host/kvfa/Session.h"
#include "platform/forms/Application.h"

namespace {

// Decides whether the run signs in without a password or through the login dialog, and records the
// signed-in user in the settings either way. A run that ends up with no user leaves as an
// EHostError, so a caller that gets control back has a session.
bool trusted(const THostConnection& c, const THostOptions& o) {
  if (!c.CanTrustLocalUser()) return false;
  // A snapshot run is trusted even with --login or existing passwords. A normal run needs both a
  // file without passwords and no --login.
  return !o.SnapshotDir.empty() || (c.NoPasswords && !o.Login);
}

}  // namespace

void SignIn(THostConnection& Connection, const THostOptions& Options, THostSettings& Settings) {
  std::string why;
  if (trusted(Connection, Options)) {
    if (!Connection.LoginTrusted(kTrustedUser, why))
      throw EHostError(hxLoginFailed, std::string("无法以 ") + kTrustedUser + " 免密码登录：" + why +
                                          "。请用 kvsrv passwd 为用户设置密码，再用 kvhost --login 登录。");
    Settings.LastUser = CurrentUserCode();
    return;
  }
  // On the embedded server a snapshot run was already trusted above, so this is reached only when
  // the calls go elsewhere.
  if (!Options.SnapshotDir.empty())
    throw EHostError(hxLoginFailed, "--snapshot 只能用于内嵌的业务服务器：画图时没有人输入密码。");
  std::unique_ptr<TFrmKvLogin, TObjectDeleter> dialog(New<TFrmKvLogin>(Application()));
  dialog->Setup(Connection.Location, Settings.LastUser.empty() ? kTrustedUser : Settings.LastUser,
                [](const std::string& User, const std::string& Password, std::string& Message) {
                  return LoginSession(User, Password, Message);
                });
  switch (dialog->ShowModal()) {
    case mrOk: Settings.LastUser = CurrentUserCode(); return;
    case mrAbort:
      throw EHostError(hxLoginFailed, "登录失败" + std::to_string(TFrmKvLogin::MaxTries) + "次，kvhost 退出。");
    default: throw EHostError(hxLoginCancelled, "已取消登录，kvhost 退出。");
  }
}
