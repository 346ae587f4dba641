// The business server: every business method the fee settlement day module
// and the host libraries call, over one database: an SQLite file (the
// embedded default) or PostgreSQL. It is a plain C++ object that knows no
// transport: the host's in-process transport calls Login and Call directly,
// the network service kvbizd does the same from a pool of them. One object
// is used by one thread at a time; several objects (threads or processes)
// may share one database, and since sessions are stored in it, a session
// opened through one of them is good for every other.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/Storage.h"

// Result codes below 0 of Call; every refusal also sets the message.
enum TCallCode : int {
  ccBadRequest = -1,     // malformed XML, missing or bad attribute, bad code or date
  ccNoRights = -2,       // the user lacks the right the change needs
  ccNotFound = -3,       // no such record, account set, dictionary or user
  ccConflict = -4,       // the change would clash with stored data
  ccCalendar = -5,       // the trading calendar does not cover the year asked about
  ccNoSession = -6,      // not logged in, or the session ended
  ccUnknownMethod = -7,  // no business method of that name
  ccLimit = -8,          // the network service refused a request too large or too frequent
  ccDatabase = -9,       // the database failed or stayed locked
};

// What a business call answers: Result below 0 = failure with Message set
// (Chinese, for the user); 0 or more = success, Data then holds the XML
// recordset of a query (empty for changes).
struct TCallResult {
  int Result = 0;
  std::string Data;
  std::string Message;
};

// A logged-in user. Token (64 hexadecimal digits, random) is issued at login
// and checked against the database on every call, so a session cannot be
// made up; a UserID other than the token's (0 aside: a client that knows only
// the token) is refused too.
struct TSession {
  int UserID = 0;
  std::string UserCode;
  std::string UserName;
  std::string Token;
  bool IsValid() const { return !Token.empty(); }
};

struct TLoginResult {
  bool Ok = false;
  TSession Session;
  std::string Message;  // why the login was refused
};

struct TServerOptions {
  // A file that is new gets the demo data set (account sets, two users and
  // their rights, settlement records, business data); the shipped trading
  // calendar is loaded into every new file.
  bool SeedDemoData = true;
  // Initial password of the demo users. Empty: the environment variable
  // KVSRV_DEMO_PASSWORD, then "demo_password = …" in
  // $XDG_CONFIG_HOME/kvqavin/kvsrv.conf (~/.config/… without XDG_CONFIG_HOME);
  // with none of them the demo users get no password and cannot log in until
  // one is set (kvsrv passwd).
  std::string DemoPassword;
  // How long a lock is waited for before a call fails as busy.
  int BusyTimeoutMs = 10000;
  // A session ends this long after login; a session in use is extended
  // once half of it has passed.
  int SessionLifetimeSeconds = 12 * 3600;
  // Close (and the destructor) end the sessions this object opened. A pool
  // of a network service turns it off: its sessions belong to the clients.
  bool EndSessionsOnClose = true;
  // false: a database without the schema is refused instead of set up.
  bool CreateIfMissing = true;
  // How often a call that lost a race with another one is run (PostgreSQL).
  int RetryLimit = 10;
};

// Why Open refused a database.
enum TOpenFailure {
  ofNone,         // it opened
  ofFolder,       // the folder of its file is missing and cannot be made
  ofBusy,         // another program kept it locked past the busy timeout
  ofNewerSchema,  // a newer build wrote it
  ofOther,        // anything else: not a database, unreadable, …
};

// A user as the administration lists him.
struct TUserInfo {
  int ID = 0;
  std::string Code;
  std::string Name;
  bool HasPassword = false;
  std::vector<std::pair<int, int>> BookRights;          // account set, bits
  std::vector<std::pair<std::string, int>> FormRights;  // form name, bits
};

// An account set as the administration lists it.
struct TAccountSetInfo {
  int Number = 0;
  std::string Name;
  std::vector<std::string> BookTypes;
};

class TBusinessServer {
 public:
  TBusinessServer();
  ~TBusinessServer();
  TBusinessServer(const TBusinessServer&) = delete;
  TBusinessServer& operator=(const TBusinessServer&) = delete;

  // $XDG_DATA_HOME/kvqavin/kv.db, or ~/.local/share/kvqavin/kv.db when
  // XDG_DATA_HOME is unset or not absolute.
  static std::string DefaultDatabasePath();

  // Opens the database, creating (for a file) its folder, and the schema and
  // first data when it is new, and running the migrations an older one lacks.
  // Answers false with the reason in *message (when given) if it cannot be
  // used; an open server is closed first.
  bool Open(const TStorageAddress& storage, const TServerOptions& options, std::string* message = nullptr);
  // The same for an SQLite file.
  bool Open(const std::string& path, const TServerOptions& options, std::string* message = nullptr);
  bool Open(const std::string& path, std::string* message = nullptr);
  // Why the last Open failed; ofNone after a success (and before any Open).
  TOpenFailure LastOpenFailure() const;
  // Ends the sessions this object opened (unless the options keep them);
  // no-op when closed.
  void Close();
  bool IsOpen() const;
  const TStorageAddress& Storage() const;  // what Open opened last
  bool WasCreated() const;               // whether that Open set up a new database

  // Checks the user code and password; a refusal gives one message for an
  // unknown user, a wrong password and a user without password alike.
  TLoginResult Login(std::string_view userCode, std::string_view password);
  // A session for the user without a password, for the administration tool
  // that already holds the database file; refused for an unknown user.
  TLoginResult OpenTrustedSession(std::string_view userCode);
  void Logout(const TSession& session);  // unknown sessions are ignored

  // Runs the business method on the request text for the session's user.
  // Unknown method, bad or expired session, malformed request, missing
  // rights: a negative result (TCallCode) with the message, and nothing
  // stored. A call that lost a race with another server's is run again.
  TCallResult Call(const TSession& session, std::string_view method, std::string_view request);
  // Every method name Call answers, in a stable order.
  static std::vector<std::string> MethodNames();

  // ---- administration (the kvsrv tool and tests; not reachable through Call).
  // Each raises EDatabaseError with a Chinese message on bad input or when
  // the server is closed; each change is one transaction.

  // Adds a user and answers his ID; an empty password leaves him unable to
  // log in. Refused for an empty code or name and a code that exists. An ID
  // is never given out twice, so records naming a removed user never come to
  // name a new one.
  int AddUser(std::string_view code, std::string_view name, std::string_view password);
  void RenameUser(std::string_view userCode, std::string_view name);  // unknown code or empty name: refused
  // Removes the user with his rights; the records he entered keep his ID. Unknown code: refused.
  void RemoveUser(std::string_view userCode);
  void SetPassword(std::string_view userCode, std::string_view password);  // unknown code: refused

  // The book types an account set may have ("基金账套", "管理账套").
  static std::vector<std::string> BookTypes();
  // Adds an account set with its book types. Refused for a negative number,
  // an empty name, a number that exists and a book type not in BookTypes.
  void AddAccountSet(int number, std::string_view name, const std::vector<std::string>& bookTypes);
  // Renames the account set; with bookTypes, its types are replaced too.
  // Refused for an unknown number, an empty name and an unknown book type.
  void RenameAccountSet(int number, std::string_view name, const std::vector<std::string>* bookTypes = nullptr);
  // Removes the account set and every user's rights on it. Refused for an
  // unknown number and while settlement records or business data belong to it.
  void RemoveAccountSet(int number);
  std::vector<TAccountSetInfo> AccountSets();  // by number

  // Forms whose rights can be granted (the module's main form is known from the start).
  void AddForm(std::string_view formName);  // an empty or existing name: refused
  // Removes the form with every user's rights on it; an unknown name: refused.
  void RemoveForm(std::string_view formName);
  std::vector<std::string> Forms();  // by name

  // Makes the account set visible to the user with the rights bits (0..7).
  // Refused for an unknown user or account set and bits outside 0..7.
  void Grant(std::string_view userCode, int accountSet, int bits);
  // Hides the account set from the user again. Refused for an unknown user
  // or account set and when the user has no rights on it.
  void Revoke(std::string_view userCode, int accountSet);
  // Sets the user's rights bits on the form; refused for an unknown user or form.
  void GrantForm(std::string_view userCode, std::string_view formName, int bits);
  // Removes the user's rights on the form; refused for an unknown user or
  // form and when he has none on it.
  void RevokeForm(std::string_view userCode, std::string_view formName);
  std::vector<TUserInfo> Users();
  // Replaces the closures of every year the list names and marks those
  // years covered; answers the number of weekday closures stored.
  int ImportCalendar(std::string_view csvText, std::string_view source);
  std::vector<int> CalendarYears();
  // Records a fee accrual (kind "计提") or payment ("支付") on a day.
  void AddBusinessData(int accountSet, int feeCategory, int day, std::string_view kind,
                       std::string_view amount);
  // Fixes the database date to a day ("yyyy-mm-dd"); "" returns to the clock.
  void SetDatabaseDate(std::string_view date);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
