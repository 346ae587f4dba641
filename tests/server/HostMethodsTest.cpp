// What the host libraries ask (dictionaries, rights, database date, current
// user), logins and sessions, and the creation of a database file: schema
// version, demo data and where the demo users' passwords come from.
#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/Variant.h"
#include "server/Schema.h"
#include "server/Sessions.h"
#include "tests/server/ServerFixture.h"

namespace {

using V = std::vector<std::string>;

// Sets an environment variable for the scope of a test.
class TEnvVar {
 public:
  TEnvVar(const char* name, const std::string& value) : FName(name) {
    // The old value is copied before setenv, which may invalidate the pointer getenv gave. FName
    // keeps just the pointer, so the name must outlive the object; the tests pass literals.
    if (const char* old = getenv(name)) FOld = old, FHad = true;
    setenv(name, value.c_str(), 1);
  }
  ~TEnvVar() {
    // FHad tells a variable that was empty from one that was not set; the second is removed again,
    // not left as an empty string. Nested objects for one name unwind in reverse order, so the
    // outermost restores the original.
    if (FHad) setenv(FName, FOld.c_str(), 1);
    else unsetenv(FName);
  }

 private:
  const char* FName;
  std::string FOld;
  bool FHad = false;
};

using HostMethods = ServerStorageTest;

TEST_P(HostMethods, DictionariesListWhatTheUserMaySee) {
  struct {
    const TSession* User;
    const char* Name;
    V Codes;
    V Captions;
  } cases[] = {
      {&FAlice, "用户账套", {"1001", "1002", "2001"}, {"示例基金", "债券基金", "资管计划"}},
      {&FAlice, "基金账套", {"1001", "1002"}, {"示例基金", "债券基金"}},
      {&FAlice, "管理账套", {"2001"}, {"资管计划"}},
      {&FBob, "用户账套", {"1001"}, {"示例基金"}},
      {&FBob, "管理账套", {}, {}},
      {&FBob, "用户列表", {std::to_string(FAlice.UserID), std::to_string(FBob.UserID)}, {"张三", "李四"}},
  };
  // The vectors are compared in order, so the sorting of the reply is part of the check. Bob's
  // empty 管理账套 is a success with no rows, not an error, while the user list names alice to him
  // too.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TCallResult r = Call(*c.User, "KV_GetDictionary", std::string("<param Name=\"") + c.Name + "\"/>");
    ASSERT_EQ(r.Result, 0) << r.Message;
    EXPECT_EQ(ColumnTexts(r, "VC_CODE"), c.Codes);
    EXPECT_EQ(ColumnTexts(r, "VC_NAME"), c.Captions);
  }
}

TEST_P(HostMethods, RightsOfAccountSetsAndForms) {
  FServer.GrantForm("alice", "TFrmQAVIN_PLUS", 3);
  // Having no rights is an answer, not a refusal: Result is 0 and L_RIGHTS is "0", as for bob on
  // 1002.
  const auto bits = [&](const TSession& s, const std::string& method, const std::string& request) {
    const TCallResult r = Call(s, method, request);
    EXPECT_EQ(r.Result, 0) << r.Message;
    return ColumnTexts(r, "L_RIGHTS");
  };
  EXPECT_EQ(bits(FAlice, "KV_GetBookGrant", "<param ZTBH=\"1001\"/>"), V{"7"});
  EXPECT_EQ(bits(FAlice, "KV_GetBookGrant", "<param ZTBH=\"1002\"/>"), V{"1"});
  // Account set 2001 has no rights bits for alice, yet the lists below show it to her, so a listed
  // account set may still carry 0.
  EXPECT_EQ(bits(FAlice, "KV_GetBookGrant", "<param ZTBH=\"2001\"/>"), V{"0"});
  EXPECT_EQ(bits(FBob, "KV_GetBookGrant", "<param ZTBH=\"1002\"/>"), V{"0"});
  EXPECT_EQ(bits(FAlice, "KV_GetFormGrant", "<param FormName=\"TFrmQAVIN_PLUS\"/>"), V{"3"});
  EXPECT_EQ(bits(FBob, "KV_GetFormGrant", "<param FormName=\"TFrmQAVIN_PLUS\"/>"), V{"0"});
  // Account sets of a book type with the rights, for the picker.
  const TCallResult books = Call(FAlice, "KV_GetBookList", "<param BookType=\"基金账套\"/>");
  EXPECT_EQ(ColumnTexts(books, "L_ZTBH"), (V{"1001", "1002"}));
  EXPECT_EQ(ColumnTexts(books, "L_RIGHTS"), (V{"7", "1"}));
  // A request without BookType and one with 用户账套 give the same rows: neither narrows the list to
  // one type.
  EXPECT_EQ(ColumnTexts(Call(FAlice, "KV_GetBookList", "<param/>"), "L_ZTBH"), (V{"1001", "1002", "2001"}));
  EXPECT_EQ(ColumnTexts(Call(FAlice, "KV_GetBookList", "<param BookType=\"用户账套\"/>"), "L_ZTBH"),
            (V{"1001", "1002", "2001"}));
  // Revoking hides the account set again.
  FServer.Revoke("alice", 1002);
  EXPECT_EQ(ColumnTexts(Call(FAlice, "KV_GetBookList", ""), "L_ZTBH"), (V{"1001", "2001"}));
}

TEST_P(HostMethods, CurrentUserAndDatabaseDate) {
  const TCallResult user = Call(FBob, "KV_GetCurrentUser", "");
  ASSERT_EQ(user.Result, 0) << user.Message;
  EXPECT_EQ(ColumnTexts(user, "L_ID"), V{std::to_string(FBob.UserID)});
  EXPECT_EQ(ColumnTexts(user, "VC_CODE"), V{"bob"});
  EXPECT_EQ(ColumnTexts(user, "VC_NAME"), V{"李四"});

  TRecordsetPtr clock = ReadReply(Call(FBob, "KV_GetDatabaseDate", "<param/>"));
  ASSERT_TRUE(clock && clock->RecordCount() == 1);
  // Date values count days, so 1.0 / 24 allows one hour between the server's clock and the test's.
  EXPECT_NEAR(clock->Value("D_DATE").AsDateTime(), Now(), 1.0 / 24);
  // From here the fixed date replaces the clock. It is taken as year-month-day; the dotted form
  // below throws.
  FServer.SetDatabaseDate("2025-06-30");
  EXPECT_EQ(ColumnTexts(Call(FBob, "KV_GetDatabaseDate", ""), "D_DATE"), V{"2025-06-30"});
  EXPECT_THROW(FServer.SetDatabaseDate("30.06.2025"), EDatabaseError);
}

TEST_P(HostMethods, SessionsAreTheServersOwn) {
  TSession forged = FAlice;
  // Changes the first character whatever it was: an 'a' becomes 'b', anything else becomes 'a'.
  // The token keeps its length but no longer matches.
  forged.Token[0] = forged.Token[0] == 'a' ? 'b' : 'a';
  TSession otherUser = FBob;
  // Bob's token is genuine here, but the user ID beside it is alice's. The pair has to agree, or a
  // client could act as someone else by editing the ID.
  otherUser.UserID = FAlice.UserID;
  for (const TSession* s : {&forged, &otherUser}) {
    const TCallResult r = Call(*s, "KV_GetCurrentUser", "");
    EXPECT_EQ(r.Result, ccNoSession);
    EXPECT_FALSE(r.Message.empty());
  }
  FServer.Logout(FBob);
  EXPECT_EQ(Call(FBob, "KV_GetCurrentUser", "").Result, ccNoSession);
  EXPECT_EQ(Call(FAlice, "KV_GetCurrentUser", "").Result, 0);
  FServer.Close();
  // The token was accepted a moment ago; with the database closed the answer is ccDatabase, not
  // ccNoSession, so a client can tell an unavailable server from an ended login.
  EXPECT_EQ(Call(FAlice, "KV_GetCurrentUser", "").Result, ccDatabase);
}

// Sessions are rows of the database: any server on it accepts them, they
// expire, a session in use is extended, and only the token's hash is kept.
TEST_P(HostMethods, SessionsLiveInTheDatabase) {
  TServerOptions keep = Options();
  // Without this, closing the second server could end the sessions that the calls after
  // other.Close() still need.
  keep.EndSessionsOnClose = false;
  TBusinessServer other;
  ASSERT_TRUE(other.Open(FDatabase->Address(), keep));
  TSession tokenOnly;  // what a network client holds
  // UserID keeps its default here. That is accepted and the user is found through the token,
  // unlike a UserID naming another user.
  tokenOnly.Token = FAlice.Token;
  EXPECT_EQ(ColumnTexts(other.Call(tokenOnly, "KV_GetCurrentUser", ""), "VC_CODE"), V{"alice"});
  // The comma operator runs AddUser first, so carol exists in the shared database before the other
  // server opens her session. Her password is empty, which a trusted session does not mind.
  const TLoginResult carol = (FServer.AddUser("carol", "王五", ""), other.OpenTrustedSession("carol"));
  ASSERT_TRUE(carol.Ok);
  other.Close();
  EXPECT_EQ(Call(carol.Session, "KV_GetCurrentUser", "").Result, 0) << "a pool's sessions outlive it";

  // Only the token's hash is stored.
  const std::string alice = SessionTokenHash(FAlice.Token);
  const auto expiry = [&] {
    const auto rows = FDatabase->Rows("SELECT L_EXPIRES FROM kv_sessions WHERE VC_TOKEN_HASH = '" + alice + "'");
    // -1 stands for a missing row, matching ExpiresAfter in the table below.
    return rows.empty() ? -1 : std::stoll(rows[0][0]);
  };
  // Looks for the raw token in the hash column; a row here would mean it was stored unhashed.
  EXPECT_TRUE(FDatabase->Rows("SELECT 1 FROM kv_sessions WHERE VC_TOKEN_HASH = '" + FAlice.Token + "'").empty());
  const long long now = static_cast<long long>(std::time(nullptr));
  const long long lifetime = Options().SessionLifetimeSeconds;
  EXPECT_GE(expiry(), now + lifetime - 60);
  // The order counts, because the last row ends the session. With a lifetime of 3600, say, the
  // second row leaves 60 seconds, under the half of 1800, so the call must move the expiry to
  // between now+3540 and now+3660. The 60 seconds either way absorb the time the test itself
  // takes.
  const struct {
    const char* Name;
    long long Expires;  // set before the call
    int Result;
    const char* Message;
    long long ExpiresAfter;  // at least; -1: the session is gone
  } rows[] = {
      {"more than half of its time left", now + lifetime - 60, 0, "", now + lifetime - 60},
      {"less than half: extended", now + 60, 0, "", now + lifetime - 60},
      {"ran out", now - 1, ccNoSession, "会话已过期，请重新登录", -1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    Sql("UPDATE kv_sessions SET L_EXPIRES = " + std::to_string(row.Expires) + " WHERE VC_TOKEN_HASH = '" + alice + "'");
    const TCallResult r = Call(FAlice, "KV_GetCurrentUser", "");
    EXPECT_EQ(r.Result, row.Result);
    EXPECT_EQ(r.Message, row.Message);
    if (row.ExpiresAfter < 0) {
      EXPECT_EQ(expiry(), -1);
    } else {
      EXPECT_GE(expiry(), row.ExpiresAfter);
      EXPECT_LE(expiry(), now + lifetime + 60);
    }
  }
  // The expired row was deleted by the call before, so the token is now simply unknown and the
  // code stays ccNoSession.
  EXPECT_EQ(Call(FAlice, "KV_GetCurrentUser", "").Result, ccNoSession);
  FServer.RemoveUser("carol");
  // Carol's session had not run out; removing the user ends its use, and the message names that
  // cause instead of expiry.
  EXPECT_EQ(Call(carol.Session, "KV_GetCurrentUser", "").Message, "用户已不存在，请重新登录");
}

TEST_P(HostMethods, LoginChecksTheSaltedHash) {
  const std::string password = "Pa55-wörd";
  FServer.AddUser("carol", "王五", password);
  const TLoginResult ok = FServer.Login("carol", password);
  ASSERT_TRUE(ok.Ok) << ok.Message;
  EXPECT_EQ(ok.Session.UserCode, "carol");
  EXPECT_EQ(ok.Session.UserName, "王五");
  EXPECT_EQ(Call(ok.Session, "KV_GetCurrentUser", "").Result, 0);
  // Wrong password, unknown user and a user without password get one answer.
  const std::pair<const char*, std::string> refused[] = {
      {"carol", "pa55-wörd"}, {"carol", ""}, {"nobody", password}, {"alice", ""}, {"alice", "x"}};
  // Alice has no password at this point, so the empty string must not count as a match for a
  // missing one. Carol's first row differs from the right password in the case of one letter.
  for (const auto& [code, pw] : refused) {
    SCOPED_TRACE(code);
    const TLoginResult r = FServer.Login(code, pw);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Message, "用户名或密码错误");
  }
  FServer.SetPassword("alice", "neu");
  EXPECT_TRUE(FServer.Login("alice", "neu").Ok);
  // Two users with one password get different hashes; the file never holds the password.
  FServer.AddUser("dave", "赵六", password);
  // Closed first, so the server is no longer writing when the rows and the raw file are read.
  FServer.Close();
  const auto rows = FDatabase->Rows("SELECT VC_PASSWORD_HASH FROM users WHERE VC_CODE IN ('carol', 'dave')");
  ASSERT_EQ(rows.size(), 2u);
  // Equal passwords with unequal hashes show that each user's salt differs.
  EXPECT_NE(rows[0][0], rows[1][0]);
  // rfind with position 0 can match at the start alone, which makes this a prefix test. $y$ marks
  // a yescrypt hash in the crypt format.
  EXPECT_EQ(rows[0][0].rfind("$y$", 0), 0u);
  if (Storage() == skSqlite) {
    std::ifstream file(FFolder.File("kv.db"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find(password), std::string::npos);
  }
}

TEST(ServerFile, DemoDataSetWithPasswordsFromTheSettings) {
  TTempFolder folder;
  const std::string config = folder.File("config");
  // Points the settings lookup at the temporary folder, so a configuration of the person running
  // the tests has no influence.
  TEnvVar xdg("XDG_CONFIG_HOME", config);
  std::filesystem::create_directories(config + "/kvqavin");
  // The temporary stream closes at the end of the statement, so the text is on disk before a
  // server reads it. The blanks around key and value are dropped: the password is "from-file".
  std::ofstream(config + "/kvqavin/kvsrv.conf") << "# demo users\n demo_password = from-file \n";
  struct {
    const char* Name;
    std::string Option;
    std::string Env;
    std::string Works;  // the password that logs in, "" for none
  } cases[] = {
      {"option wins", "from-option", "from-env", "from-option"},
      {"environment next", "", "from-env", "from-env"},
      {"config file last", "", "", "from-file"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The last case sets the variable to an empty string, which must count as not set for the
    // config file to be reached.
    TEnvVar env("KVSRV_DEMO_PASSWORD", c.Env);
    TServerOptions options;
    options.DemoPassword = c.Option;
    TBusinessServer server;
    std::string message;
    // Each case gets a new file, demo0.db to demo2.db, so its demo users are created with that
    // case's password and not kept from the case before.
    ASSERT_TRUE(server.Open(folder.File("demo" + std::to_string(n++) + ".db"), options, &message)) << message;
    EXPECT_TRUE(server.Login("operator", c.Works).Ok);
    EXPECT_FALSE(server.Login("operator", "from-file-x").Ok);
    const TLoginResult admin = server.Login("admin", c.Works);
    ASSERT_TRUE(admin.Ok);
    // The demo set: records of 2025–2026 for the user's account sets.
    const TCallResult list = server.Call(admin.Session, "QAVIN_PLUS_LIST",
                                         "<param FundID=\"1001\" BeginDate=\"2025-01-01\" EndDate=\"2026-12-31\"/>");
    EXPECT_GT(ColumnTexts(list, "L_ID").size(), 10u);
    EXPECT_EQ(ColumnTexts(server.Call(admin.Session, "GetZTMC_List_Trade", "<param ZTBH=\"1001\"/>"), "vc_name"),
              V{"示例基金"});
  }
  // Without any setting the demo users exist but cannot log in.
  TEnvVar noConfig("XDG_CONFIG_HOME", folder.File("none"));
  // Hides the outer settings for the rest of the test: the config folder named above was never
  // created, and the variable is empty.
  TEnvVar noEnv("KVSRV_DEMO_PASSWORD", "");
  TBusinessServer server;
  ASSERT_TRUE(server.Open(folder.File("locked.db")));
  const std::vector<TUserInfo> users = server.Users();
  ASSERT_EQ(users.size(), 2u);
  // An empty password setting leaves the user without a password instead of giving an empty one,
  // so the login with "" below fails.
  EXPECT_FALSE(users[0].HasPassword);
  EXPECT_FALSE(server.Login("admin", "").Ok);
}

TEST(ServerFile, SettingsFileWithByteOrderMarkCommentsAndQuotes) {
  TTempFolder folder;
  TEnvVar xdg("XDG_CONFIG_HOME", folder.File("config"));
  TEnvVar noEnv("KVSRV_DEMO_PASSWORD", "");
  std::filesystem::create_directories(folder.File("config") + "/kvqavin");
  // The first text is split into two literals because d is a hex digit and would otherwise be read
  // as part of \xBF. A lone quote belongs to the password, while a matching pair is removed and
  // protects the blanks inside it.
  const struct {
    const char* Name;
    std::string Text;
    std::string Password;  // the one that logs in, "" for none
  } rows[] = {
      {"byte-order mark", "\xEF\xBB\xBF" "demo_password = bom-pw\r\n", "bom-pw"},
      {"double quotes keep blanks", "demo_password = \" spaced pw \"\n", " spaced pw "},
      {"single quotes", "demo_password='single'\n", "single"},
      {"one quote only is kept", "demo_password = \"half\n", "\"half"},
      {"commented out", "# demo_password = old\n; demo_password = older\ndemo_password = new\n", "new"},
      {"no such key", "password = x\n", ""},
  };
  int n = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    // Opening the stream empties the file, so no line of the previous row survives; binary mode
    // keeps \r\n as written.
    std::ofstream(folder.File("config") + "/kvqavin/kvsrv.conf", std::ios::binary) << r.Text;
    TBusinessServer server;
    ASSERT_TRUE(server.Open(folder.File("conf" + std::to_string(n++) + ".db")));
    EXPECT_EQ(server.Users()[0].HasPassword, !r.Password.empty());
    if (!r.Password.empty()) {
      EXPECT_TRUE(server.Login("admin", r.Password).Ok);
    }
  }
}

TEST_P(ServerDatabase, DemoUsersHaveDifferentRights) {
  TServerOptions options;
  options.DemoPassword = "pw";
  TBusinessServer server;
  ASSERT_TRUE(server.Open(Address(), options));
  // Trusted sessions need no password, so this test is about rights alone.
  const TLoginResult op = server.OpenTrustedSession("operator");
  const TLoginResult admin = server.OpenTrustedSession("admin");
  ASSERT_TRUE(op.Ok && admin.Ok);
  const auto books = [&](const TSession& s) {
    return ColumnTexts(server.Call(s, "KV_GetDictionary", "<param Name=\"用户账套\"/>"), "VC_CODE");
  };
  EXPECT_GT(books(admin.Session).size(), books(op.Session).size());
  // The operator may not delete on 1002, the administrator may.
  const TCallResult list = server.Call(op.Session, "QAVIN_PLUS_LIST",
                                       "<param FundID=\"1002\" BeginDate=\"2025-01-01\" EndDate=\"2026-12-31\"/>");
  const V ids = ColumnTexts(list, "L_ID");
  ASSERT_FALSE(ids.empty());
  // The record comes from the operator's own list, so he can see it and the refusal concerns
  // deleting. The administrator then deletes the same record, which also shows that the refused
  // call left it in place.
  const std::string del = "<Params ItemID=\"" + ids[0] + "\"/>";
  EXPECT_EQ(server.Call(op.Session, "QAVIN_PLUS_Del", del).Result, ccNoRights);
  EXPECT_GE(server.Call(admin.Session, "QAVIN_PLUS_Del", del).Result, 0);
}

TEST(ServerFile, DefaultPathFollowsXdgDataHomeAndFolderIsCreated) {
  TTempFolder folder;
  {
    TEnvVar xdg("XDG_DATA_HOME", folder.File("data"));
    EXPECT_EQ(TBusinessServer::DefaultDatabasePath(), folder.File("data") + "/kvqavin/kv.db");
    TServerOptions options;
    options.SeedDemoData = false;
    TBusinessServer server;
    // The folder data/kvqavin does not exist yet; Open has to create it.
    ASSERT_TRUE(server.Open(TBusinessServer::DefaultDatabasePath(), options));
    // The calendar is filled even though demo data is switched off.
    EXPECT_EQ(server.CalendarYears(), (std::vector<int>{2024, 2025, 2026}));
  }
  {
    // The XDG rules take absolute paths only, so a relative value is ignored and the path is built
    // from HOME.
    TEnvVar xdg("XDG_DATA_HOME", "relative/path");
    TEnvVar home("HOME", "/home/someone");
    EXPECT_EQ(TBusinessServer::DefaultDatabasePath(), "/home/someone/.local/share/kvqavin/kv.db");
  }
}

TEST_P(ServerDatabase, ReopeningKeepsDataAndANewerSchemaIsRefused) {
  TServerOptions options;
  options.SeedDemoData = false;
  {
    TBusinessServer server;
    ASSERT_TRUE(server.Open(Address(), options));
    server.AddUser("u", "用户", "");
  }
  {
    TBusinessServer server;
    ASSERT_TRUE(server.Open(Address(), options));
    // Still one user: the second Open neither empties the tables nor adds users of its own. The
    // first server was closed by the end of its block.
    EXPECT_EQ(server.Users().size(), 1u);
  }
  // Simulates a database written by a later program, one version above the highest this one knows.
  FDatabase->Sql("INSERT INTO kv_schema_version (version) VALUES (" + std::to_string(CurrentSchemaVersion() + 1) + ")");
  TBusinessServer server;
  std::string message;
  EXPECT_FALSE(server.Open(Address(), options, &message));
  EXPECT_NE(message.find("高于本程序支持的版本"), std::string::npos) << message;
  // A refused Open leaves the server closed, so the call below answers ccDatabase before its empty
  // session matters.
  EXPECT_FALSE(server.IsOpen());
  EXPECT_EQ(server.Call(TSession(), "KV_GetCurrentUser", "").Result, ccDatabase);
}

// Runs the TEST_P cases once for each storage; GoogleTest reports a parameterized suite that is
// never instantiated as a failure. The ServerFile tests work on files and run once.
INSTANTIATE_TEST_SUITE_P(Storage, HostMethods, EveryStorage(), StorageName);
INSTANTIATE_TEST_SUITE_P(Storage, ServerDatabase, EveryStorage(), StorageName);

}  // namespace
