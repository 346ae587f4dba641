// Choosing and opening the business server (see HostConnection.h).
#include "apps/kvhost/HostConnection.h"

#include <unistd.h>

#include <filesystem>

#include "apps/kvhost/HostError.h"
#include "apps/kvhost/HostOptions.h"
#include "apps/kvhost/HostPaths.h"
#include "host/kvfa/Session.h"
#include "host/kvfa/inproc/InProcessTransport.h"
#include "host/kvfa/transport/ConfiguredTransport.h"
#include "platform/base/ScopeGuard.h"
#include "platform/base/SysUtils.h"
#include "server/BusinessServer.h"

namespace {

// Picks either the network service or the embedded server, and installs the matching transport for
// business calls. On the embedded path the file name is made absolute, the folder and file are
// checked for write access, the server is opened, and only then is a transport built around it.
// The returned THostConnection owns both, and its destructor takes them down again.
std::string absolutePath(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(path, ec);
  // Normalizing works on the text alone: "data/../kv.db" started from /srv becomes /srv/kv.db.
  // When the current folder cannot be resolved, the path is used as given.
  return ec ? path : p.lexically_normal().string();
}

// The folder and the file must take writes: SQLite keeps its journal beside the file.
void checkWritable(const std::string& file) {
  const std::string folder = ExtractFileDir(file);
  std::string why;
  if (!DirectoryExists(folder) && !MakeFolders(folder, why))
    throw EHostError(hxDataFolder, "数据文件夹无法创建：" + why);
  if (!FolderWritable(folder))
    throw EHostError(hxDataFolder, "数据文件夹 " + DisplayPath(folder) + " 不可写，无法打开数据库。请检查文件夹的权限，或用 --db 打开别处的数据库文件。");
  // A file that does not exist yet passes, since only an existing one is tested for access.
  if (FileExists(file) && access(file.c_str(), R_OK | W_OK) != 0)
    throw EHostError(hxDataFolder, "数据库文件 " + DisplayPath(file) + " 只读，无法打开。请检查文件的权限。");
}

// The server's reason without its lead-in that names the file again.
std::string reasonOf(const std::string& why, const std::string& file) {
  // The lead must match the server's wording exactly, with the full path rather than the "~" form.
  // If it does not, the whole reason is kept.
  const std::string lead = "无法打开业务数据库" + file + "：";
  return why.rfind(lead, 0) == 0 ? why.substr(lead.size()) : why;
}

void openEmbedded(TBusinessServer& server, const std::string& file) {
  checkWritable(file);
  TServerOptions options;
  options.BusyTimeoutMs = kHostBusyTimeoutMs;
  std::string why;
  if (server.Open(file, options, &why)) return;
  const std::string shown = DisplayPath(file);
  switch (server.LastOpenFailure()) {
    case ofBusy:
      throw EHostError(hxDatabaseLocked, "数据库 " + shown + " 正被其他程序锁定。请关闭使用它的程序后再启动 kvhost。");
    case ofNewerSchema:
      throw EHostError(hxNewerSchema, "数据库 " + shown + " 由更新版本的程序写入：" + reasonOf(why, file) + "。");
    case ofFolder:
      throw EHostError(hxDataFolder, why);
    default:
      throw EHostError(hxDatabase, "无法打开数据库 " + shown + "：" + reasonOf(why, file));
  }
}

bool anyPassword(TBusinessServer& server) {
  for (const TUserInfo& u : server.Users())
    if (u.HasPassword) return true;
  return false;
}

}  // namespace

THostConnection::THostConnection() = default;

THostConnection::~THostConnection() {
  LogoutSession();
  // Clears the installed transport only while it is still this connection's own, so one installed
  // later by someone else stays in place.
  if (BusinessTransport() == Transport.get()) SetBusinessTransport(nullptr);
  Transport.reset();
  if (Server) Server->Close();
}

bool THostConnection::LoginTrusted(const std::string& UserCode, std::string& Message) {
  if (FInProcess == nullptr) {
    Message = "只有内嵌的业务服务器可以免密码登录";
    return false;
  }
  // Trusted for this one login only: a login typed into the dialog is always checked.
  FInProcess->SetTrustedLogin(true);
  // The guard drops the trust on every way out, including an exception from LoginSession.
  TScopeGuard untrust([this] { FInProcess->SetTrustedLogin(false); });
  return LoginSession(UserCode, "", Message);
}

std::unique_ptr<THostConnection> ConnectBusinessServer(const THostOptions& Options, const std::string& SettingsFile) {
  auto c = std::make_unique<THostConnection>();
  // A file given with --db wins over the URL in the settings file, so the network path needs an
  // empty Database and a non-empty Url.
  if (const TServerSettings remote = ReadServerSettings(SettingsFile); Options.Database.empty() && !remote.Url.empty()) {
    std::string why;
    c->Transport = OpenConfiguredTransport(SettingsFile, why);
    if (!c->Transport) throw EHostError(hxDatabase, "无法使用设置文件中的业务服务地址 " + remote.Url + "：" + why);
    c->Location = remote.Url;
    SetBusinessTransport(c->Transport);
    return c;
  }
  const std::string file =
      Options.Database.empty() ? TBusinessServer::DefaultDatabasePath() : absolutePath(Options.Database);
  c->Server = std::make_unique<TBusinessServer>();
  openEmbedded(*c->Server, file);
  c->Location = DisplayPath(file);
  c->NoPasswords = !anyPassword(*c->Server);
  auto transport = std::make_shared<TInProcessTransport>(*c->Server);
  // A borrowed pointer, valid as long as Transport holds the object. It is set only on this path,
  // and CanTrustLocalUser tests exactly that.
  c->FInProcess = transport.get();
  c->Transport = transport;
  SetBusinessTransport(c->Transport);
  return c;
}
