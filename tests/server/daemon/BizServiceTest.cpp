// The network service on both storages, spoken to over HTTP as a desk
// would: login, calls and logout; refused tokens, rights and SQL text; the
// limits on size and rate; clear answers to malformed requests; log lines
// without secrets; and sessions that every instance on the database accepts.
#include <httplib.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "server/protocol/BizProtocol.h"
#include "tests/server/ServerFixture.h"
#include "tests/server/daemon/ServiceRunner.h"

namespace {

// The password holds a # and characters outside ASCII, so a login works only if the form body is
// percent-encoded, and the log test has to search for both spellings.
constexpr const char* kAlicePassword = "Zq9#alice-口令";
constexpr const char* kBobPassword = "bob-secret-42";

// The service under test and the fixture's embedded FServer work on the same database. Tests send
// a request over HTTP and then check through FServer or SQL what was stored, or change the
// database directly and watch how the service answers.
class Service : public ServerStorageTest {
 protected:
  void SetUp() override {
    ServerStorageTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // checked here. Otherwise the lines below would go on without a usable database.
    if (IsSkipped() || HasFatalFailure()) return;
    FServer.SetPassword("alice", kAlicePassword);
    FServer.SetPassword("bob", kBobPassword);
    TDaemonConfig config = TestServiceConfig(FDatabase->Address(), FFolder.File("kvbizd.log"));
    // Runs after the defaults are filled in and before the runner gets the configuration, so a
    // derived suite can change any setting. It is called from SetUp because a virtual call in a
    // constructor would not reach the override.
    Configure(config);
    FRunner = std::make_unique<TServiceRunner>(config);
    ASSERT_TRUE(FRunner->Error().empty()) << FRunner->Error();
  }
  void TearDown() override {
    // The service is stopped before the base fixture takes down the database it works on. TearDown
    // also runs after a skipped SetUp; resetting the empty pointer then does nothing.
    FRunner.reset();
    ServerStorageTest::TearDown();
  }
  virtual void Configure(TDaemonConfig&) {}

  // Each request gets a client and connection of its own, so nothing carries over between calls
  // except the token.
  std::unique_ptr<httplib::Client> Client() const {
    auto c = std::make_unique<httplib::Client>("127.0.0.1", FRunner->Port());
    c->set_read_timeout(20);
    return c;
  }
  // The token of a login, "" when refused.
  std::string Login(const std::string& user, const std::string& password) {
    const httplib::Result r = Client()->Post(kv_biz::kLoginPath,
                                             "user=" + kv_biz::PercentEncode(user) + "&password=" +
                                                 kv_biz::PercentEncode(password),
                                             "application/x-www-form-urlencoded");
    // A login without any answer also gives an empty string, so tests that need the session check
    // the token first.
    return r && r->status == 200 ? r->body : std::string();
  }
  httplib::Result Post(const std::string& path, const std::string& token, const std::string& body) {
    httplib::Headers headers;
    // An empty token leaves the header out altogether instead of sending an empty one.
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    return Client()->Post(path.c_str(), headers, body, "application/xml");
  }
  // The method name goes into the path as it stands, without encoding, so a test can pass text
  // that is already percent-encoded.
  httplib::Result CallAs(const std::string& token, const std::string& method, const std::string& request) {
    return Post(kv_biz::kCallPath + method, token, request);
  }
  // 999 stands for no answer at all, so a comparison with 0 or with a refusal code fails. A
  // missing result header makes std::stoi throw.
  static int Result(const httplib::Result& r) { return r ? std::stoi(r->get_header_value(kv_biz::kResultHeader)) : 999; }
  // The texts are Chinese and travel percent-encoded in a header, so they must be decoded before
  // they are compared.
  static std::string Message(const httplib::Result& r) {
    return r ? kv_biz::PercentDecode(r->get_header_value(kv_biz::kMessageHeader)) : "no answer";
  }

  std::unique_ptr<TServiceRunner> FRunner;
};

TEST_P(Service, LoginCallsAndLogout) {
  const std::string token = Login("alice", kAlicePassword);
  // Later tests build made-up tokens of this same length.
  ASSERT_EQ(token.size(), 64u);
  const httplib::Result user = CallAs(token, "KV_GetCurrentUser", "");
  ASSERT_TRUE(user);
  EXPECT_EQ(user->status, 200);
  EXPECT_EQ(Result(user), 0);
  EXPECT_NE(user->body.find("VC_CODE='alice'"), std::string::npos) << user->body;
  const httplib::Result add = CallAs(token, "QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2025-06-30"));
  EXPECT_GT(Result(add), 0) << Message(add);
  EXPECT_EQ(Dates(1001, 1), std::vector<std::string>{"2025-06-30"}) << "stored where the embedded server sees it";
  // A refusal of the business server is an answer: status 200 with its result and message.
  const httplib::Result refused = CallAs(token, "QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2025-02-30"));
  EXPECT_EQ(refused->status, 200);
  EXPECT_EQ(Result(refused), ccBadRequest);
  EXPECT_NE(Message(refused).find("2025-02-30"), std::string::npos) << Message(refused);
  EXPECT_EQ(Post(kv_biz::kLogoutPath, token, "")->status, 200);
  // The token that worked above is refused after the logout, so the session ended on the server
  // and was not just forgotten by the client.
  EXPECT_EQ(Result(CallAs(token, "KV_GetCurrentUser", "")), ccNoSession);
}

TEST_P(Service, MadeUpExpiredAndEndedTokensAreRefused) {
  const std::string token = Login("bob", kBobPassword);
  ASSERT_FALSE(token.empty());
  std::string forged = token;
  // Position 10 is sure to change: a 0 becomes 1 and anything else becomes 0. The length stays the
  // same, so the token still looks well formed and can only be refused because no session has it.
  forged[10] = forged[10] == '0' ? '1' : '0';
  const struct {
    const char* Name;
    httplib::Headers Headers;
  } rows[] = {
      {"none", {}},
      {"not a token", {{"Authorization", "Bearer abc"}}},
      {"another scheme", {{"Authorization", "Basic " + token}}},
      {"made up", {{"Authorization", "Bearer " + std::string(64, '0')}}},
      {"one digit changed", {{"Authorization", "Bearer " + forged}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    // Sent without the Post helper, which can only build a Bearer header, while these rows need
    // none at all or another scheme.
    const httplib::Result r = Client()->Post("/v1/call/KV_GetCurrentUser", row.Headers, "", "application/xml");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 401);
    EXPECT_EQ(Result(r), ccNoSession);
    // All rows expect the same status, code and text, so the answer does not tell a badly formed
    // token from an unknown one.
    EXPECT_EQ(Message(r), "未登录或会话已失效，请重新登录");
    EXPECT_TRUE(r->body.empty());
  }
  // The real token still works after the refusals, so the tokens tried in its place did not end
  // the session.
  EXPECT_EQ(Result(CallAs(token, "KV_GetCurrentUser", "")), 0);
  // The expiry is moved into the past directly in the table while the service runs. The next call
  // must notice it, so the service has to go by the stored time and not by a copy kept since the
  // login.
  Sql("UPDATE kv_sessions SET L_EXPIRES = 1");
  const httplib::Result expired = CallAs(token, "KV_GetCurrentUser", "");
  EXPECT_EQ(expired->status, 401);
  EXPECT_EQ(Message(expired), "会话已过期，请重新登录");
  // A password one digit off and a valid password under an unknown name are both refused.
  EXPECT_TRUE(Login("bob", "bob-secret-43").empty());
  EXPECT_TRUE(Login("nobody", kBobPassword).empty());
}

TEST_P(Service, ASessionIsGoodOnEveryInstance) {
  // A second service on the same database, with its own port and log file. The token comes from
  // the first one, so the second can know it only through the database.
  TServiceRunner second(TestServiceConfig(FDatabase->Address(), FFolder.File("second.log")));
  ASSERT_TRUE(second.Error().empty()) << second.Error();
  const std::string token = Login("alice", kAlicePassword);
  // The fixture's helpers talk to the first service only, so this call is made with its own
  // client.
  httplib::Client other("127.0.0.1", second.Port());
  const httplib::Result r = other.Post("/v1/call/KV_GetCurrentUser", {{"Authorization", "Bearer " + token}}, "",
                                       "application/xml");
  ASSERT_TRUE(r);
  EXPECT_EQ(Result(r), 0);
  EXPECT_NE(r->body.find("VC_CODE='alice'"), std::string::npos);
  second.Stop();
  EXPECT_EQ(Result(CallAs(token, "KV_GetCurrentUser", "")), 0) << "an instance that stops keeps the sessions";
}

// The refusals are compared word for word, so each must name the account set, the missing right
// and the action. The item belongs to alice and is visible to bob, which means the edit and the
// delete fail on rights and not because the record was not found.
TEST_P(Service, EveryChangeNeedsTheRightsOfItsAccountSet) {
  const std::string alice = Login("alice", kAlicePassword), bob = Login("bob", kBobPassword);
  const int id = Result(CallAs(alice, "QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2025-06-30")));
  ASSERT_GT(id, 0);
  const std::string item = std::to_string(id);
  // bob sees 1001 but may change nothing there.
  const struct {
    const char* Method;
    std::string Request;
    const char* Message;
  } changes[] = {
      {"QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2025-07-31"), "没有账套1001的编辑权限，不能新增费用结算日"},
      {"QAVIN_PLUS_EDIT",
       "<param ItemID=\"" + item + "\" FundID=\"1001\" Txts=\"9\" sDate=\"2025-07-01\" L_FYLB=\"1\"/>",
       "没有账套1001的编辑权限，不能修改费用结算日"},
      {"QAVIN_PLUS_Del", "<Params ItemID=\"" + item + "\"/>", "没有账套1001的删除权限，不能删除费用结算日"},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.Method);
    const httplib::Result r = CallAs(bob, c.Method, c.Request);
    EXPECT_EQ(Result(r), ccNoRights);
    EXPECT_EQ(Message(r), c.Message);
  }
  // Each change would leave its own trace if it went through: the add a date in July, the edit
  // 2025-07-01 in place of this one, the delete an empty list.
  EXPECT_EQ(Dates(1001, 1), std::vector<std::string>{"2025-06-30"});
  EXPECT_EQ(RecordCount(), 1);
}

TEST_P(Service, SqlTextIsRefusedOrKeptAsData) {
  const std::string alice = Login("alice", kAlicePassword);
  // Taken before the attempts and compared at the end, so a table dropped by any of them would
  // show.
  const std::vector<std::string> tables = FDatabase->Tables();
  EXPECT_TRUE(Login("admin' OR '1'='1", "x' OR '1'='1").empty());
  EXPECT_TRUE(Login("alice'; DROP TABLE users; --", kAlicePassword).empty());
  // A method name that is not one never reaches the server.
  const httplib::Result path = CallAs(alice, "QAVIN_PLUS_LIST%27%3B%20DROP%20TABLE%20users", "<param/>");
  EXPECT_EQ(path->status, 404);
  EXPECT_EQ(Result(path), ccUnknownMethod);
  // FundID is parsed as numbers, so other text in it is a bad request. The form name below may be
  // any text, so it is accepted and simply matches no form.
  const httplib::Result attribute =
      CallAs(alice, "QAVIN_PLUS_LIST", "<param FundID=\"1001) OR 1=1 --\" BeginDate=\"2025-01-01\" EndDate=\"2025-12-31\"/>");
  EXPECT_EQ(Result(attribute), ccBadRequest);
  const httplib::Result name = CallAs(alice, "KV_GetFormGrant", "<param FormName=\"x'); DROP TABLE forms; --\"/>");
  EXPECT_EQ(Result(name), 0);
  EXPECT_NE(name->body.find("L_RIGHTS='0'"), std::string::npos) << "kept as a name, and no such form";
  EXPECT_EQ(FDatabase->Tables(), tables);
  EXPECT_EQ(FServer.Users().size(), 2u);
}

// Sends raw bytes on a connection of its own and answers what comes back
// within the time ("" when nothing came).
std::string RawExchange(int port, const std::string& bytes, int seconds) {
  // An HTTP client library would send a body that matches its length header. Writing the bytes
  // directly allows requests that are cut short or are not HTTP at all.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  // A failed connect or a partial send leaves the answer empty. MSG_NOSIGNAL turns writing to a
  // connection the service has closed into an error instead of a signal that would end the test
  // program.
  if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
      send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size())) {
    // The limit applies to each recv and not to the whole exchange.
    timeval wait{seconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char buf[4096];
    // Reading stops at the blank line after the headers, so a connection the service keeps open
    // does not cost the full wait. The answer may therefore lack part of the body. A close, an
    // error and a timeout all end the loop too.
    for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;) {
      answer.append(buf, std::size_t(n));
      if (answer.find("\r\n\r\n") != std::string::npos) break;
    }
  }
  close(fd);
  return answer;
}

TEST_P(Service, OversizedRequestsAreRefusedFromTheirLength) {
  const std::string token = Login("alice", kAlicePassword);
  // 100 MB announced, a few bytes sent: the answer comes without the rest.
  const std::string head = "POST /v1/call/QAVIN_PLUS_LIST HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + token +
                           "\r\nContent-Length: 104857600\r\n\r\n<param ";
  const std::string answer = RawExchange(FRunner->Port(), head, 5);
  EXPECT_EQ(answer.rfind("HTTP/1.1 413 ", 0), 0u) << answer;
  EXPECT_NE(answer.find("KV-Result: -8\r\n"), std::string::npos) << answer;
  // The announced body was never read, so the connection cannot be used again: bytes arriving
  // later would be taken for the next request.
  EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos) << answer;
  // A chunked body announces no length to check, so the service asks for one with 411. The request
  // carries no token and still does not get 401, so the length is checked before the session.
  const std::string chunked = RawExchange(
      FRunner->Port(), "POST /v1/call/QAVIN_PLUS_LIST HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n", 5);
  EXPECT_EQ(chunked.rfind("HTTP/1.1 411 ", 0), 0u) << chunked;
  // The login path refuses 9000 announced bytes after only ten have been sent.
  const std::string bigLogin = RawExchange(
      FRunner->Port(), "POST /v1/login HTTP/1.1\r\nHost: x\r\nContent-Length: 9000\r\n\r\nuser=alice", 5);
  EXPECT_EQ(bigLogin.rfind("HTTP/1.1 413 ", 0), 0u) << bigLogin;
  // Just below the limit is read and answered.
  const std::string big(FRunner->Config().MaxRequestBytes - 100, ' ');
  EXPECT_EQ(Result(CallAs(token, "KV_GetCurrentUser", big)), 0);
}

// Requests the HTTP layer cannot route or read get a 4xx status. The last row has a valid token
// and path, so it reaches the business server, whose refusal comes back with status 200. The
// announced lengths, 11 and 9, match the bodies exactly; a larger number would leave the service
// waiting for more.
TEST_P(Service, MalformedRequestsGetAClearAnswer) {
  const std::string token = Login("alice", kAlicePassword);
  const struct {
    const char* Name;
    std::string Bytes;
    const char* Status;
    int Result;
  } rows[] = {
      {"not HTTP", "HELLO\r\n\r\n", "HTTP/1.1 400 ", ccBadRequest},
      {"unknown path", "POST /v1/frobnicate HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 404 ",
       ccBadRequest},
      {"call by GET", "GET /v1/call/KV_GetCurrentUser HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 404 ", ccUnknownMethod},
      {"login without user", "POST /v1/login HTTP/1.1\r\nHost: x\r\nContent-Length: 11\r\n\r\npassword=x&",
       "HTTP/1.1 400 ", ccBadRequest},
      {"request not XML",
       "POST /v1/call/QAVIN_PLUS_VIEW HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + token +
           "\r\nContent-Length: 9\r\n\r\nItemID=1&",
       "HTTP/1.1 200 ", ccBadRequest},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    const std::string answer = RawExchange(FRunner->Port(), row.Bytes, 5);
    // rfind with position 0 looks only at the start of the text, so this is a test for a prefix.
    EXPECT_EQ(answer.rfind(row.Status, 0), 0u) << answer;
    EXPECT_NE(answer.find("KV-Result: " + std::to_string(row.Result) + "\r\n"), std::string::npos) << answer;
    // The percent sign shows that a message is there and begins with an encoded character, as the
    // Chinese texts do.
    EXPECT_NE(answer.find("KV-Message: %"), std::string::npos) << answer;
  }
}

TEST_P(Service, LogLinesAreJsonAndHoldNoSecrets) {
  const std::string token = Login("alice", kAlicePassword);
  EXPECT_TRUE(Login("alice", "Wrong-口令-1").empty());
  EXPECT_TRUE(Login("bob", kAlicePassword).empty());
  CallAs(token, "QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2025-06-30"));
  Post(kv_biz::kLogoutPath, token, "");
  // The service is stopped before its log is read, so the lines of the last request are in the
  // file.
  FRunner->Stop();
  const std::vector<std::string> lines = FRunner->LogLines();
  // Three logins, one call and one logout make at least five lines.
  ASSERT_GE(lines.size(), 5u);
  // The password is searched for as typed and as encoded in the form body, since a logged request
  // would show the second. The mistyped password counts as a secret as well, because it may be
  // close to the real one.
  const std::vector<std::string> secrets = {kAlicePassword, kv_biz::PercentEncode(kAlicePassword), "Wrong-口令-1",
                                            kBobPassword, token};
  int logins = 0, calls = 0;
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    EXPECT_EQ(line.front(), '{');
    EXPECT_EQ(line.back(), '}');
    EXPECT_NE(line.find("\"ts\":\""), std::string::npos);
    for (const std::string& secret : secrets) EXPECT_EQ(line.find(secret), std::string::npos) << secret;
    logins += line.find("\"event\":\"login\"") != std::string::npos;
    calls += line.find("\"event\":\"call\",") != std::string::npos &&
             line.find("\"method\":\"QAVIN_PLUS_ADD\"") != std::string::npos;
  }
  // One accepted and two refused logins: refusals are logged under the same event.
  EXPECT_EQ(logins, 3);
  EXPECT_EQ(calls, 1);
}

class RateLimitedService : public Service {
 protected:
  void Configure(TDaemonConfig& config) override {
    // At 0.01 calls per second a new call is earned only after 100 seconds, so the refill does not
    // disturb a test that runs in moments. What counts is the burst of 3.
    config.CallsPerSecond = 0.01;
    config.Burst = 3;
  }
};

TEST_P(RateLimitedService, CallsBeyondTheBurstAreRefusedPerSession) {
  const std::string alice = Login("alice", kAlicePassword), bob = Login("bob", kBobPassword);
  std::vector<int> results;
  for (int i = 0; i < 5; ++i) results.push_back(Result(CallAs(alice, "KV_GetCurrentUser", "")));
  // The first three calls use up the burst and the next two are refused. The login did not take
  // from it, or only two would have passed.
  EXPECT_EQ(results, (std::vector<int>{0, 0, 0, ccLimit, ccLimit}));
  const httplib::Result refused = CallAs(alice, "KV_GetCurrentUser", "");
  EXPECT_EQ(refused->status, 429);
  EXPECT_EQ(refused->get_header_value("Retry-After"), "1");
  EXPECT_EQ(Message(refused), "请求过于频繁，请稍后重试");
  // bob's call passes right after alice was refused, though both come from the same address, so
  // the limit follows the session.
  EXPECT_EQ(Result(CallAs(bob, "KV_GetCurrentUser", "")), 0) << "another session has its own share";
}

INSTANTIATE_TEST_SUITE_P(Storage, Service, EveryStorage(), StorageName);
// The tests written for Service belong to that suite alone. This line runs only those declared for
// RateLimitedService, under the small limit set in Configure.
INSTANTIATE_TEST_SUITE_P(Storage, RateLimitedService, EveryStorage(), StorageName);

}  // namespace
