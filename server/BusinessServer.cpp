// The server object: opening and creating the database file, sessions, the
// dispatch of business calls with their error handling, and the
// administration the kvsrv tool uses.
#include "server/BusinessServer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <thread>

#include "platform/base/SysUtils.h"
#include "server/FileModes.h"
#include "server/MethodContext.h"
#include "server/Passwords.h"
#include "server/Request.h"
#include "server/Schema.h"
#include "server/Seed.h"
#include "server/Sessions.h"
#include "server/ServerDates.h"
#include "server/Storage.h"
#include "server/TradingCalendar.h"

namespace {

// An unset variable reads the same as an empty one, so callers need just one test, empty().
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// mkdir -p for the folder of a file; the folders are private to the user.
bool MakeParentFolders(const std::string& path, std::string& message) {
  // The search starts at 1 so that the leading slash of an absolute path is not tried as a folder
  // with an empty name. "/a/b/kv.db" makes "/a" and then "/a/b"; the part after the last slash is
  // left to the caller. A bare file name has no folder to make and answers true.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string dir = path.substr(0, slash);
    // A folder that is already there counts as success and keeps its own mode; 0700 applies to the
    // folders made here.
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
      message = "无法创建目录" + dir;
      return false;
    }
  }
  return true;
}

// The value of "key = value" in the settings text: a byte-order mark at the
// start, blank lines and comments ("#", ";") are skipped, blanks around the
// value dropped and one pair of matching quotes around it removed, so a
// value may keep blanks at its ends. "" when the key is missing.
std::string SettingValue(std::string_view text, std::string_view key) {
  // Left in place, the mark would become part of the first key, and a setting on the first line
  // would not be found.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    // For a last line without a newline, nl is npos: substr then takes the rest of the text, and
    // the line below empties the view, which ends the loop.
    const std::string line = Trim(std::string(text.substr(0, nl)));
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    const std::size_t eq = line.find('=');
    // The first line with the key decides; later ones are not looked at. The first "=" splits the
    // line, so "demo_password = a=b" yields "a=b".
    if (eq == std::string::npos || Trim(line.substr(0, eq)) != key) continue;
    std::string value = Trim(line.substr(eq + 1));
    // The size test keeps a value that is a single quote character from serving as its own closing
    // quote. Unmatched quotes stay part of the value.
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
      value = value.substr(1, value.size() - 2);
    return value;
  }
  return {};
}

// "demo_password = …" from the user's kvsrv.conf, "" when there is none.
std::string ConfiguredDemoPassword() {
  std::string dir = Env("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is treated like an unset one, so the settings file does not depend
  // on the current directory.
  if (dir.empty() || dir[0] != '/') {
    const std::string home = Env("HOME");
    if (home.empty()) return {};
    dir = home + "/.config";
  }
  // A file that cannot be opened reads as empty text, which SettingValue answers with "": a
  // missing kvsrv.conf is no error.
  std::ifstream in(dir + "/kvqavin/kvsrv.conf", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return SettingValue(text, "demo_password");
}

// The options come first, then the environment, then the settings file. An empty value counts as
// not given and falls through to the next source; the result is "" when none has one.
std::string DemoPassword(const TServerOptions& options) {
  if (!options.DemoPassword.empty()) return options.DemoPassword;
  const std::string env = Env("KVSRV_DEMO_PASSWORD");
  if (!env.empty()) return env;
  return ConfiguredDemoPassword();
}

TCallResult Failure(int code, std::string message) {
  TCallResult r;
  r.Result = code;
  r.Message = std::move(message);
  return r;
}

// Seconds, the unit in which session expiries are stored and compared.
std::int64_t UnixNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

// A short random pause before running a call again that lost a race, longer
// after each attempt so that the racers drift apart.
void PauseBeforeRetry(int attempt) {
  // One generator per thread needs no lock, and each is seeded separately so that racing threads
  // do not draw the same pauses.
  thread_local std::minstd_rand random(std::random_device{}());
  // The upper limit is 4 ms after the first attempt, then 8, 16 and 32; from the fifth on 64 is
  // cut to 50. Capping the shift at 5 keeps a large attempt number from overflowing. The remainder
  // lies between 0 and most - 1, so the pause is 1 to most milliseconds.
  const int most = std::min(50, 2 << std::min(attempt, 5));
  std::this_thread::sleep_for(std::chrono::milliseconds(1 + int(random() % unsigned(most))));
}

}  // namespace

// State behind the server object. The connection exists between a successful Open and the next
// Close. SessionFor and Run work on it for logins and calls, the administration methods through
// OpenDb.
struct TBusinessServer::TImpl {
  std::unique_ptr<TDb> Connection;
  TStorageAddress Storage;
  TServerOptions Options;
  // SessionFor adds to it, Logout and Run take ended sessions out, and Close uses what is left to
  // end the remaining ones.
  std::set<std::string> Issued;  // hashes of the session tokens this object gave out
  bool Created = false;          // the last Open set up a new database
  TOpenFailure OpenFailure = ofNone;

  bool IsOpen() const { return Connection && Connection->IsOpen(); }
  // Dereferences without a check: callers must have tested IsOpen or gone through OpenDb first.
  TDb& Db() { return *Connection; }
  // The connection for an administration step; EDatabaseError when closed.
  TDb& OpenDb() {
    // Administration methods reach the connection through here once, mostly to start their
    // transaction, and use Db() afterwards.
    if (!IsOpen()) throw EDatabaseError("业务数据库未打开");
    return *Connection;
  }
  // The user's ID by code; EDatabaseError when there is none.
  int UserID(std::string_view code) {
    // Called inside the caller's transaction, so the ID found still belongs to the user when the
    // caller writes with it.
    TDbStmt q(OpenDb(), "SELECT L_ID FROM users WHERE VC_CODE = ?");
    q.Bind(1, code);
    if (!q.Step()) throw EDatabaseError("用户不存在：" + std::string(code));
    return q.Int(0);
  }
  // A null password skips the password check; an empty string is still checked.
  TLoginResult SessionFor(std::string_view code, const std::string* password);
  TCallResult Run(const TSession& session, std::string_view method, TMethodHandler handler,
                  std::string_view request);
};

TBusinessServer::TBusinessServer() : FImpl(std::make_unique<TImpl>()) {}

// Goes through Close so that sessions given out by this object are ended here too when the options
// ask for it.
TBusinessServer::~TBusinessServer() { Close(); }

std::string TBusinessServer::DefaultDatabasePath() {
  std::string dir = Env("XDG_DATA_HOME");
  if (dir.empty() || dir[0] != '/') dir = Env("HOME") + "/.local/share";
  return dir + "/kvqavin/kv.db";
}

bool TBusinessServer::Open(const std::string& path, std::string* message) {
  return Open(TStorageAddress::Sqlite(path), TServerOptions(), message);
}

bool TBusinessServer::Open(const std::string& path, const TServerOptions& options, std::string* message) {
  return Open(TStorageAddress::Sqlite(path), options, message);
}

// The previous database is closed before anything is checked, so a failed Open leaves the object
// closed rather than on the old database. All failures end at the bottom with false and the reason
// in message; exceptions from the database work are turned into that form.
bool TBusinessServer::Open(const TStorageAddress& storage, const TServerOptions& options, std::string* message) {
  Close();
  std::string why;
  struct stat st{};
  // Preset for the failures that have no reason of their own. The branches below replace it with a
  // more exact one, and it becomes ofNone after the commit.
  FImpl->OpenFailure = ofOther;
  if (storage.Location.empty()) {
    why = storage.Kind == skSqlite ? "没有指定业务数据库文件" : "没有指定PostgreSQL连接串";
  } else if (storage.Kind == skSqlite && !options.CreateIfMissing && stat(storage.Location.c_str(), &st) != 0) {
    // Not even an empty file is left behind.
    why = "无法打开业务数据库" + storage.Location + "：数据库尚未初始化（请先运行 kvsrv init）";
  } else if (storage.Kind == skSqlite && !MakeParentFolders(storage.Location, why)) {
    FImpl->OpenFailure = ofFolder;
  } else if (storage.Kind != skSqlite || CreatePrivateFile(storage.Location, why)) {
    // Reached for PostgreSQL without any file step, and for SQLite once the folders and
    // CreatePrivateFile have succeeded. If that last call fails, its message is already in why.
    try {
      FImpl->Connection = OpenStorage(storage, options.BusyTimeoutMs);
      FImpl->Storage = storage;
      FImpl->Options = options;
      // One exclusive transaction for the check and the creation, so that
      // two processes opening a new database at once create and seed it once.
      TDbTransaction tx(FImpl->Db(), tkExclusive);
      // Catches what the file test above cannot: an existing but empty SQLite file, or a
      // PostgreSQL database without the schema.
      if (!options.CreateIfMissing && SchemaVersionOf(FImpl->Db()) == 0) {
        throw EDatabaseError("数据库尚未初始化（请先运行 kvsrv init）");
      }
      // A result of 0 marks a database that had no schema before. Closures and demo data go in for
      // that case alone, so reopening an existing database does not write them over data changed
      // since.
      FImpl->Created = MigrateSchema(FImpl->Db()) == 0;
      if (FImpl->Created) {
        StoreClosures(FImpl->Db(), ShippedClosuresCsv(), "exchange-closures.csv");
        if (options.SeedDemoData) SeedDemoData(FImpl->Db(), DemoPassword(options));
      }
      tx.Commit();
      // Set after the commit, because a commit that throws must still be reported as a failure by
      // the handler below.
      FImpl->OpenFailure = ofNone;
      return true;
    } catch (const std::exception& e) {
      // The transaction object was already destroyed when the exception left the try block, so it
      // does not outlive the connection dropped here.
      FImpl->Connection.reset();
      // Casting pointers gives null for other exception types instead of throwing, so one handler
      // can pick the reason and still use what() for the text.
      if (dynamic_cast<const ENewerSchema*>(&e) != nullptr) FImpl->OpenFailure = ofNewerSchema;
      if (auto* db = dynamic_cast<const EDbError*>(&e); db != nullptr && db->IsBusy()) FImpl->OpenFailure = ofBusy;
      why = "无法打开业务数据库" + storage.Description() + "：" + e.what();
    }
  }
  // Callers may pass null when the text does not interest them; on success the string is left
  // untouched.
  if (message) *message = why;
  return false;
}

// Can be called again on a closed object, as Open and the destructor do: without a connection no
// session is touched and the clearing below has nothing to do.
void TBusinessServer::Close() {
  if (FImpl->IsOpen() && FImpl->Options.EndSessionsOnClose) {
    for (const std::string& hash : FImpl->Issued) {
      // Inside the loop, so that one session that cannot be ended does not keep the others from
      // being tried.
      try {
        EndSession(FImpl->Db(), hash);
      } catch (const std::exception&) {
        // The sessions expire by themselves.
      }
    }
  }
  FImpl->Issued.clear();
  // Storage, the options and WasCreated keep their values from the last Open after this.
  FImpl->Connection.reset();
}

TOpenFailure TBusinessServer::LastOpenFailure() const { return FImpl->OpenFailure; }

bool TBusinessServer::IsOpen() const { return FImpl->IsOpen(); }

const TStorageAddress& TBusinessServer::Storage() const { return FImpl->Storage; }

bool TBusinessServer::WasCreated() const { return FImpl->Created; }

// Shared by Login, which passes a password, and OpenTrustedSession, which passes null. It throws
// on database errors; both callers turn those into a result with Ok left unset.
TLoginResult TBusinessServer::TImpl::SessionFor(std::string_view code, const std::string* password) {
  TLoginResult r;
  if (!IsOpen()) {
    r.Message = "业务数据库未打开";
    return r;
  }
  TDbStmt q(Db(), "SELECT L_ID, VC_CODE, VC_NAME, VC_PASSWORD_HASH FROM users WHERE VC_CODE = ?");
  q.Bind(1, code);
  // The order matters: column 3 may be read only after Step found a row. With a password, an
  // unknown code and a wrong password give the same message; without one, the unknown code is
  // named.
  if (!q.Step() || (password && !VerifyPassword(*password, q.Text(3)))) {
    r.Message = password ? "用户名或密码错误" : "用户不存在：" + std::string(code);
    return r;
  }
  r.Session.UserID = q.Int(0);
  r.Session.UserCode = q.Text(1);
  r.Session.UserName = q.Text(2);
  // The columns have been taken over by now; this finishes the read before the session row is
  // written through the same connection.
  q.Reset();
  // The token itself goes to the caller, while the database and Issued get its hash. Later calls
  // hash the token they receive and look the session up by that.
  const std::string token = NewSessionToken();
  const std::string hash = SessionTokenHash(token);
  const std::int64_t now = UnixNow();
  StoreSession(Db(), hash, r.Session.UserID, now + Options.SessionLifetimeSeconds, now);
  // Follows the store, so a session whose row could not be written is not remembered.
  Issued.insert(hash);
  r.Session.Token = token;
  r.Ok = true;
  return r;
}

TLoginResult TBusinessServer::Login(std::string_view userCode, std::string_view password) {
  // SessionFor takes a pointer in order to tell "no password" from an empty one, so the view is
  // copied into a string it can point to.
  const std::string p(password);
  try {
    return FImpl->SessionFor(userCode, &p);
  } catch (const std::exception& e) {
    TLoginResult r;
    r.Message = std::string("登录失败：") + e.what();
    return r;
  }
}

TLoginResult TBusinessServer::OpenTrustedSession(std::string_view userCode) {
  try {
    return FImpl->SessionFor(userCode, nullptr);
  } catch (const std::exception& e) {
    TLoginResult r;
    r.Message = std::string("登录失败：") + e.what();
    return r;
  }
}

void TBusinessServer::Logout(const TSession& session) {
  // Logging out on a closed server, or with something that is not a token, does nothing and
  // reports nothing.
  if (!FImpl->IsOpen() || !IsSessionToken(session.Token)) return;
  const std::string hash = SessionTokenHash(session.Token);
  try {
    EndSession(FImpl->Db(), hash);
  } catch (const std::exception&) {
    // An unreachable database ends the session at its expiry.
  }
  // Happens even when the database refused, so Close does not try this session again.
  FImpl->Issued.erase(hash);
}

std::vector<std::string> TBusinessServer::MethodNames() { return AllMethodNames(); }

// Turns every standard exception of a call into a result with a code, so callers see failures as
// data. Closed server and malformed token are answered before the database is touched; the stored
// session is checked in Run, on each attempt.
TCallResult TBusinessServer::Call(const TSession& session, std::string_view method, std::string_view request) {
  if (!FImpl->IsOpen()) return Failure(ccDatabase, "业务数据库未打开");
  if (!IsSessionToken(session.Token)) return Failure(ccNoSession, "未登录或会话已失效，请重新登录");
  // Looked up once for all attempts. An unknown method is not refused here: Run does so after the
  // session check, so without a valid session the answer is ccNoSession whatever the method name.
  const TMethodHandler handler = FindMethod(method);
  // Attempts count from 1 and the limit includes the first: with RetryLimit 3 a call runs at most
  // three times with two pauses between, and with 1 or less it is not repeated.
  for (int attempt = 1;; ++attempt) {
    try {
      return FImpl->Run(session, method, handler, request);
    } catch (const ERequestError& e) {
      return Failure(ccBadRequest, e.Message());
    } catch (const ERefusal& e) {
      return Failure(e.Code(), e.Message());
    } catch (const ECalendarRange& e) {
      return Failure(ccCalendar, e.Message());
    } catch (const EDbError& e) {
      // A transaction that lost a race changed nothing: it runs again.
      if (e.IsRetryable() && attempt < FImpl->Options.RetryLimit) {
        PauseBeforeRetry(attempt);
        continue;
      }
      // Reached when the error is not retryable or the attempts are used up. Conditions with a
      // message of their own come first; the rest pass on the database's text.
      if (e.IsBusy()) return Failure(ccDatabase, "业务数据库正忙，请稍后重试");
      if (e.IsDiskFull()) return Failure(ccDatabase, "磁盘空间不足，业务数据库无法写入");
      if (e.IsIoError()) return Failure(ccDatabase, "业务数据库读写失败（磁盘或文件系统错误）");
      if (e.Kind() == EDbError::dkConnection) return Failure(ccDatabase, "无法连接业务数据库：" + e.Message());
      return Failure(ccDatabase, "业务数据库错误：" + e.Message());
    } catch (const std::exception& e) {
      return Failure(ccDatabase, std::string("业务服务器内部错误：") + e.what());
    }
  }
}

// One attempt of a call: the session as stored now, then the method.
TCallResult TBusinessServer::TImpl::Run(const TSession& session, std::string_view method, TMethodHandler handler,
                                        std::string_view request) {
  // Starting from the token on every attempt means that a session ended while the call paused is
  // noticed before the method runs again.
  const std::string hash = SessionTokenHash(session.Token);
  const TStoredSession s = FindSession(Db(), hash);
  // A caller's UserID of 0 means none was given, and the token alone decides. Any other value must
  // match the stored user.
  if (!s.Found || (session.UserID != 0 && session.UserID != s.UserID)) {
    return Failure(ccNoSession, "未登录或会话已失效，请重新登录");
  }
  const std::int64_t now = UnixNow();
  // An expiry equal to the current second already counts as over.
  if (!s.UserExists || s.Expires <= now) {
    // A removed user's session, or one that ran out, ends here.
    EndSession(Db(), hash);
    Issued.erase(hash);
    return Failure(ccNoSession, s.UserExists ? "会话已过期，请重新登录" : "用户已不存在，请重新登录");
  }
  // A session in use lasts; its expiry moves once half of it has passed.
  if (s.Expires - now < Options.SessionLifetimeSeconds / 2) {
    // With a lifetime of 3600 s, a call 1000 s in leaves 2600 s and writes nothing; one 2000 s in
    // leaves 1600 s, less than 1800, and sets the expiry to a full 3600 s from now. This spares a
    // database write on most calls of a busy session.
    RenewSession(Db(), hash, now + Options.SessionLifetimeSeconds);
  }
  if (!handler) return Failure(ccUnknownMethod, "未知的业务方法：" + MessageValue(method));
  // The user's ID, code and name come from the stored session, not from the fields the caller
  // passed in.
  TMethodContext ctx{Db(), s.UserID, s.UserCode, s.UserName};
  // A method without parameters may be called with no text at all.
  bool blank = true;
  // Without the cast, bytes of multi-byte characters would be negative where char is signed and
  // would pass for blanks. An empty request leaves blank true.
  for (char c : request) blank = blank && static_cast<unsigned char>(c) <= ' ';
  const TRequest parsed(blank ? std::string_view("<param/>") : request);
  return handler(ctx, parsed);
}

// ---- administration -------------------------------------------------------------

namespace {

// The one list behind both BookTypes() and the check in RequireBookTypes; a type added here is
// offered and accepted at once.
const char* const kBookTypes[] = {"基金账套", "管理账套"};

// kv_settings key of the highest user ID ever given out by a removal.
constexpr const char* kRemovedUserHigh = "removed_user_id_high";

// Three bits, 0 to 7. 0 passes too: Grant then stores a row without any right, whereas Revoke
// deletes the row.
void RequireBits(int bits) {
  if (bits < 0 || bits > 7) throw EDatabaseError("权限位应在0到7之间：" + std::to_string(bits));
}

// Gives a missing account set a clear message where an UPDATE or DELETE would just change no rows.
// Call it inside the transaction that does the write, so the answer still holds then.
void RequireAccountSet(TDb& db, int number) {
  TDbStmt q(db, "SELECT 1 FROM account_sets WHERE L_ZTBH = ?");
  q.Bind(1, number);
  if (!q.Step()) throw EDatabaseError("账套不存在：" + std::to_string(number));
}

void RequireForm(TDb& db, std::string_view form) {
  TDbStmt q(db, "SELECT 1 FROM forms WHERE VC_FORM = ?");
  q.Bind(1, form);
  if (!q.Step()) throw EDatabaseError("窗体不存在：" + std::string(form) + "（已知的窗体见 kvsrv forms）");
}

void RequireBookTypes(const std::vector<std::string>& types) {
  // An empty list passes. Callers check before starting their transaction, so a wrong type costs
  // no lock.
  for (const std::string& t : types) {
    if (std::find(std::begin(kBookTypes), std::end(kBookTypes), t) == std::end(kBookTypes))
      throw EDatabaseError("未知的账套类型：" + t + "（可用：基金账套、管理账套）");
  }
}

// Replaces the whole set, so it must run inside the caller's transaction: a failure between the
// delete and the inserts would otherwise leave the account set without types. An empty list
// removes them all, and a type named twice is stored once.
void StoreBookTypes(TDb& db, int number, const std::vector<std::string>& types) {
  TDbStmt clear(db, "DELETE FROM account_set_book_types WHERE L_ZTBH = ?");
  clear.Bind(1, number).Run();
  TDbStmt type(db, "INSERT INTO account_set_book_types (L_ZTBH, VC_BOOKTYPE) VALUES (?, ?) "
                       "ON CONFLICT DO NOTHING");
  for (const std::string& t : types) {
    // The statement is reused for each type and has to be reset before it takes new values.
    type.Reset();
    type.Bind(1, number).Bind(2, t).Run();
  }
}

// Refuses a change that found nothing to change.
void RequireChanged(TDb& db, const std::string& message) {
  // Reads the row count of the latest statement, so it has to follow the DELETE directly. Throwing
  // here skips the caller's commit.
  if (db.Changes() == 0) throw EDatabaseError(message);
}

}  // namespace

int TBusinessServer::AddUser(std::string_view code, std::string_view name, std::string_view password) {
  if (code.empty() || name.empty()) throw EDatabaseError("用户代码和用户名称不能为空");
  // Hash before taking the write lock: the hash is slow on purpose.
  const std::string hash = HashPassword(password);
  TDbTransaction tx(FImpl->OpenDb());
  // Records keep the ID of the user who entered them: the next ID lies above
  // every ID given out so far, removed users' included.
  TDbStmt next(FImpl->Db(),
               "SELECT COALESCE(MAX(id), 0) + 1 FROM (SELECT MAX(L_ID) AS id FROM users UNION ALL "
               "SELECT CAST(VC_VALUE AS INTEGER) FROM kv_settings WHERE VC_KEY = ?) AS given");
  // With users 1, 2 and 5 and a stored removal mark of 7 the next ID is 8. With no users and no
  // mark both sources are empty, COALESCE gives 0 and the first ID is 1.
  next.Bind(1, kRemovedUserHigh);
  next.Step();
  const int id = next.Int(0);
  TDbStmt q(FImpl->Db(), "INSERT INTO users (L_ID, VC_CODE, VC_NAME, VC_PASSWORD_HASH) VALUES (?, ?, ?, ?)");
  q.Bind(1, id).Bind(2, code).Bind(3, name).Bind(4, hash);
  try {
    q.Run();
  } catch (const EDbError& e) {
    // The ID was just computed to be unused, so a constraint failure is taken to mean that the
    // code exists already.
    if (e.IsConstraint()) throw EDatabaseError("用户代码已存在：" + std::string(code));
    throw;
  }
  tx.Commit();
  return id;
}

void TBusinessServer::RenameUser(std::string_view userCode, std::string_view name) {
  if (name.empty()) throw EDatabaseError("用户名称不能为空");
  TDbTransaction tx(FImpl->OpenDb());
  // Looked up first because an UPDATE on an unknown code would change nothing without an error.
  const int id = FImpl->UserID(userCode);
  TDbStmt q(FImpl->Db(), "UPDATE users SET VC_NAME = ? WHERE L_ID = ?");
  q.Bind(1, name).Bind(2, id).Run();
  tx.Commit();
}

void TBusinessServer::RemoveUser(std::string_view userCode) {
  TDbTransaction tx(FImpl->OpenDb());
  const int id = FImpl->UserID(userCode);
  TDbStmt high(FImpl->Db(),
               "INSERT INTO kv_settings (VC_KEY, VC_VALUE) VALUES (?, ?) "
               "ON CONFLICT (VC_KEY) DO UPDATE SET VC_VALUE = CASE WHEN "
               "CAST(excluded.VC_VALUE AS INTEGER) > CAST(kv_settings.VC_VALUE AS INTEGER) "
               "THEN excluded.VC_VALUE ELSE kv_settings.VC_VALUE END");
  // Keeps the higher of the stored and the new ID: with 7 stored, removing user 5 leaves 7 and
  // removing user 9 stores 9. Values are text, hence the casts; compared as text, "10" would sort
  // below "9". It shares the delete's transaction, so no ID is freed without being recorded.
  high.Bind(1, kRemovedUserHigh).Bind(2, std::to_string(id)).Run();
  // Rights go with the user (foreign keys cascade).
  TDbStmt q(FImpl->Db(), "DELETE FROM users WHERE L_ID = ?");
  // A session the user still holds is turned away at its next call, when Run no longer finds the
  // user.
  q.Bind(1, id).Run();
  tx.Commit();
}

void TBusinessServer::SetPassword(std::string_view userCode, std::string_view password) {
  // Done before the transaction for the same reason as in AddUser.
  const std::string hash = HashPassword(password);
  TDbTransaction tx(FImpl->OpenDb());
  const int id = FImpl->UserID(userCode);
  TDbStmt q(FImpl->Db(), "UPDATE users SET VC_PASSWORD_HASH = ? WHERE L_ID = ?");
  q.Bind(1, hash).Bind(2, id).Run();
  tx.Commit();
}

std::vector<std::string> TBusinessServer::BookTypes() { return {std::begin(kBookTypes), std::end(kBookTypes)}; }

void TBusinessServer::AddAccountSet(int number, std::string_view name,
                                    const std::vector<std::string>& bookTypes) {
  // 0 is a valid account set number.
  if (number < 0 || name.empty()) throw EDatabaseError("账套编号不能为负数，账套名称不能为空");
  RequireBookTypes(bookTypes);
  TDbTransaction tx(FImpl->OpenDb());
  TDbStmt q(FImpl->Db(), "INSERT INTO account_sets (L_ZTBH, VC_NAME) VALUES (?, ?)");
  q.Bind(1, number).Bind(2, name);
  try {
    q.Run();
  } catch (const EDbError& e) {
    if (e.IsConstraint()) throw EDatabaseError("账套已存在：" + std::to_string(number));
    throw;
  }
  // Part of the same transaction as the insert, so an account set does not appear without its book
  // types.
  StoreBookTypes(FImpl->Db(), number, bookTypes);
  tx.Commit();
}

void TBusinessServer::RenameAccountSet(int number, std::string_view name, const std::vector<std::string>* bookTypes) {
  if (name.empty()) throw EDatabaseError("账套名称不能为空");
  // Null keeps the stored book types; an empty list, by contrast, removes them all.
  if (bookTypes) RequireBookTypes(*bookTypes);
  TDbTransaction tx(FImpl->OpenDb());
  RequireAccountSet(FImpl->Db(), number);
  TDbStmt q(FImpl->Db(), "UPDATE account_sets SET VC_NAME = ? WHERE L_ZTBH = ?");
  q.Bind(1, name).Bind(2, number).Run();
  if (bookTypes) StoreBookTypes(FImpl->Db(), number, *bookTypes);
  tx.Commit();
}

void TBusinessServer::RemoveAccountSet(int number) {
  TDbTransaction tx(FImpl->OpenDb());
  RequireAccountSet(FImpl->Db(), number);
  // Settlement days and business data would be left without their account set.
  for (const char* table : {"qavin_plus", "business_data"}) {
    // A parameter cannot stand for a table name, so the name is joined into the text; it comes
    // from the fixed list above, not from the caller. Counting and deleting share one transaction,
    // so the count still holds at the delete.
    TDbStmt used(FImpl->Db(), std::string("SELECT COUNT(*) FROM ") + table + " WHERE L_ZTBH = ?");
    used.Bind(1, number).Step();
    if (used.Int(0) > 0) {
      // The table name is wrapped in a string_view because comparing two char pointers would
      // compare addresses, not text.
      throw EDatabaseError("账套" + std::to_string(number) + "还有" + std::to_string(used.Int(0)) +
                           (std::string_view(table) == "qavin_plus" ? "条费用结算日记录" : "条业务数据") +
                           "，不能删除");
    }
  }
  // Book types and rights go with it (foreign keys cascade).
  TDbStmt q(FImpl->Db(), "DELETE FROM account_sets WHERE L_ZTBH = ?");
  q.Bind(1, number).Run();
  tx.Commit();
}

std::vector<TAccountSetInfo> TBusinessServer::AccountSets() {
  // The outer query and the lookup per account set run in one read transaction, so the list and
  // its book types belong to the same state.
  TDbTransaction read(FImpl->OpenDb(), tkRead);
  std::vector<TAccountSetInfo> sets;
  TDbStmt q(FImpl->Db(), "SELECT L_ZTBH, VC_NAME FROM account_sets ORDER BY L_ZTBH");
  TDbStmt types(FImpl->Db(),
                "SELECT VC_BOOKTYPE FROM account_set_book_types WHERE L_ZTBH = ? ORDER BY VC_BOOKTYPE");
  while (q.Step()) {
    TAccountSetInfo a;
    a.Number = q.Int(0);
    a.Name = q.Text(1);
    // Prepared once and reset for every row; the outer query stays in progress meanwhile.
    types.Reset();
    types.Bind(1, a.Number);
    while (types.Step()) a.BookTypes.push_back(types.Text(0));
    sets.push_back(std::move(a));
  }
  return sets;
}

void TBusinessServer::AddForm(std::string_view formName) {
  if (formName.empty()) throw EDatabaseError("窗体名称不能为空");
  TDbTransaction tx(FImpl->OpenDb());
  TDbStmt q(FImpl->Db(), "INSERT INTO forms (VC_FORM) VALUES (?)");
  q.Bind(1, formName);
  try {
    q.Run();
  } catch (const EDbError& e) {
    if (e.IsConstraint()) throw EDatabaseError("窗体已存在：" + std::string(formName));
    throw;
  }
  tx.Commit();
}

void TBusinessServer::RemoveForm(std::string_view formName) {
  TDbTransaction tx(FImpl->OpenDb());
  RequireForm(FImpl->Db(), formName);
  // The rights naming the form are deleted explicitly, before the form they refer to.
  TDbStmt rights(FImpl->Db(), "DELETE FROM user_form_rights WHERE VC_FORM = ?");
  rights.Bind(1, formName).Run();
  TDbStmt q(FImpl->Db(), "DELETE FROM forms WHERE VC_FORM = ?");
  q.Bind(1, formName).Run();
  tx.Commit();
}

std::vector<std::string> TBusinessServer::Forms() {
  TDbTransaction read(FImpl->OpenDb(), tkRead);
  std::vector<std::string> forms;
  TDbStmt q(FImpl->Db(), "SELECT VC_FORM FROM forms ORDER BY VC_FORM");
  while (q.Step()) forms.push_back(q.Text(0));
  return forms;
}

// The new bits replace the old ones rather than adding to them: granting 1 and then 2 leaves 2,
// not 3.
void TBusinessServer::Grant(std::string_view userCode, int accountSet, int bits) {
  RequireBits(bits);
  TDbTransaction tx(FImpl->OpenDb());
  const int id = FImpl->UserID(userCode);
  RequireAccountSet(FImpl->Db(), accountSet);
  TDbStmt q(FImpl->Db(),
            "INSERT INTO user_book_rights (L_USERID, L_ZTBH, L_RIGHTS) VALUES (?, ?, ?) "
            "ON CONFLICT (L_USERID, L_ZTBH) DO UPDATE SET L_RIGHTS = excluded.L_RIGHTS");
  q.Bind(1, id).Bind(2, accountSet).Bind(3, bits).Run();
  tx.Commit();
}

void TBusinessServer::Revoke(std::string_view userCode, int accountSet) {
  TDbTransaction tx(FImpl->OpenDb());
  const int id = FImpl->UserID(userCode);
  // User, account set and right are checked in turn, so the error says which of the three is
  // missing.
  RequireAccountSet(FImpl->Db(), accountSet);
  TDbStmt q(FImpl->Db(), "DELETE FROM user_book_rights WHERE L_USERID = ? AND L_ZTBH = ?");
  q.Bind(1, id).Bind(2, accountSet).Run();
  RequireChanged(FImpl->Db(), "用户" + std::string(userCode) + "没有账套" + std::to_string(accountSet) + "的权限");
  tx.Commit();
}

// Works like Grant with a form in place of the account set, replacing the bits of an existing row
// in the same way.
void TBusinessServer::GrantForm(std::string_view userCode, std::string_view formName, int bits) {
  RequireBits(bits);
  TDbTransaction tx(FImpl->OpenDb());
  const int id = FImpl->UserID(userCode);
  RequireForm(FImpl->Db(), formName);
  TDbStmt q(FImpl->Db(),
            "INSERT INTO user_form_rights (L_USERID, VC_FORM, L_RIGHTS) VALUES (?, ?, ?) "
            "ON CONFLICT (L_USERID, VC_FORM) DO UPDATE SET L_RIGHTS = excluded.L_RIGHTS");
  q.Bind(1, id).Bind(2, formName).Bind(3, bits).Run();
  tx.Commit();
}

void TBusinessServer::RevokeForm(std::string_view userCode, std::string_view formName) {
  TDbTransaction tx(FImpl->OpenDb());
  const int id = FImpl->UserID(userCode);
  RequireForm(FImpl->Db(), formName);
  TDbStmt q(FImpl->Db(), "DELETE FROM user_form_rights WHERE L_USERID = ? AND VC_FORM = ?");
  q.Bind(1, id).Bind(2, formName).Run();
  // Having passed the two checks above, a delete that hits no row can mean just that the user held
  // no right on this form.
  RequireChanged(FImpl->Db(), "用户" + std::string(userCode) + "没有窗体" + std::string(formName) + "的权限");
  tx.Commit();
}

std::vector<TUserInfo> TBusinessServer::Users() {
  TDbTransaction read(FImpl->OpenDb(), tkRead);
  std::vector<TUserInfo> users;
  // The query yields 1 or 0 for the password, so the hash itself does not leave the database for
  // this list.
  TDbStmt q(FImpl->Db(), "SELECT L_ID, VC_CODE, VC_NAME, CASE WHEN VC_PASSWORD_HASH <> '' THEN 1 ELSE 0 END FROM users "
                         "ORDER BY L_ID");
  TDbStmt books(FImpl->Db(), "SELECT L_ZTBH, L_RIGHTS FROM user_book_rights WHERE L_USERID = ? ORDER BY L_ZTBH");
  TDbStmt forms(FImpl->Db(), "SELECT VC_FORM, L_RIGHTS FROM user_form_rights WHERE L_USERID = ? ORDER BY VC_FORM");
  while (q.Step()) {
    TUserInfo u;
    u.ID = q.Int(0);
    u.Code = q.Text(1);
    u.Name = q.Text(2);
    u.HasPassword = q.Int(3) != 0;
    // The two inner statements serve every user in turn and must be reset before the next ID is
    // bound.
    books.Reset();
    books.Bind(1, u.ID);
    while (books.Step()) u.BookRights.emplace_back(books.Int(0), books.Int(1));
    forms.Reset();
    forms.Bind(1, u.ID);
    while (forms.Step()) u.FormRights.emplace_back(forms.Text(0), forms.Int(1));
    users.push_back(std::move(u));
  }
  return users;
}

int TBusinessServer::ImportCalendar(std::string_view csvText, std::string_view source) {
  // The import is stored as a whole or not at all: an exception from StoreClosures passes to the
  // caller before the commit.
  TDbTransaction tx(FImpl->OpenDb());
  const int stored = StoreClosures(FImpl->Db(), csvText, source);
  tx.Commit();
  return stored;
}

std::vector<int> TBusinessServer::CalendarYears() {
  const TTradingCalendar c = LoadCalendar(FImpl->OpenDb());
  // The years are copied out because the calendar is a local object that ends with this method.
  return {c.Years().begin(), c.Years().end()};
}

void TBusinessServer::AddBusinessData(int accountSet, int feeCategory, int day, std::string_view kind,
                                      std::string_view amount) {
  TDbTransaction tx(FImpl->OpenDb());
  TDbStmt q(FImpl->Db(),
            "INSERT INTO business_data (L_ZTBH, L_FYLB, D_YWRQ, VC_KIND, N_AMOUNT) VALUES (?, ?, ?, ?, ?)");
  // The day number is stored as ISO date text and the amount is bound as the text given. A refused
  // insert reaches the caller as the database's own error, without the translation AddAccountSet
  // does.
  q.Bind(1, accountSet).Bind(2, feeCategory).Bind(3, IsoDate(day)).Bind(4, kind).Bind(5, amount).Run();
  tx.Commit();
}

void TBusinessServer::SetDatabaseDate(std::string_view date) {
  TDbTransaction tx(FImpl->OpenDb());
  // An empty date removes the setting instead of storing an empty value, and does so without
  // complaint when none was stored.
  if (date.empty()) {
    FImpl->Db().Exec("DELETE FROM kv_settings WHERE VC_KEY = 'database_date'");
  } else {
    int day = 0;
    // Parsing to a day number and storing it through IsoDate gives one stored form, however the
    // caller wrote the date. An unreadable date throws before anything is written.
    if (!ParseRequestDate(date, day)) throw EDatabaseError("不是有效的日期：" + std::string(date));
    TDbStmt q(FImpl->Db(),
              "INSERT INTO kv_settings (VC_KEY, VC_VALUE) VALUES ('database_date', ?) "
              "ON CONFLICT (VC_KEY) DO UPDATE SET VC_VALUE = excluded.VC_VALUE");
    q.Bind(1, IsoDate(day)).Run();
  }
  tx.Commit();
}
