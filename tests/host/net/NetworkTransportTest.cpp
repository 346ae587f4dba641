// The network transport against the service (in the test, on both
// storages), against servers that misbehave on purpose — nothing listening,
// never answering, answering a byte at a time, answering something else —
// and over TLS with the certificates it must and must not trust. A call
// always returns; a failure is a result below 0 with a message.
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/kvfa/Dllinterface.h"
#include "host/kvfa/net/NetworkTransport.h"
#include "tests/server/ServerFixture.h"
#include "tests/server/daemon/ServiceRunner.h"

namespace {

// Runs TNetworkTransport against a real service, against small loopback servers that fail in one
// chosen way, and over TLS with certificates made during the test. The fixture starts the service
// on the storage the test parameter names, and TlsTransport derives from it to start the same
// service with a certificate. The service starts only once the storage is ready and alice has a
// password, and it stops before the base class takes the storage down. The failure tests need no
// database: their tables pair an address with a part of the message it must give.
class NetworkTransport : public ServerStorageTest {
 protected:
  void SetUp() override {
    ServerStorageTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so without this
    // check the lines below would run on a storage that may not be ready.
    if (IsSkipped() || HasFatalFailure()) return;
    // FServer and the service are two servers on one storage: the password is stored through the
    // first and checked by the second.
    FServer.SetPassword("alice", "alice-pw");
    FRunner = std::make_unique<TServiceRunner>(TestServiceConfig(FDatabase->Address(), FFolder.File("kvbizd.log")));
    ASSERT_TRUE(FRunner->Error().empty()) << FRunner->Error();
  }
  void TearDown() override {
    FRunner.reset();
    ServerStorageTest::TearDown();
  }
  TNetworkSettings Settings() const {
    TNetworkSettings s;
    s.Url = FRunner->Url();
    return s;
  }
  std::unique_ptr<TServiceRunner> FRunner;
};

TEST_P(NetworkTransport, LogsInCallsAndLogsOut) {
  TNetworkTransport t(Settings());
  std::string data, message;
  // A refusal by the service keeps its own code; kvCallFailed is for calls that got no usable
  // answer.
  EXPECT_EQ(t.Call("KV_GetCurrentUser", "", data, message), ccNoSession) << "no login yet";
  EXPECT_EQ(message, "未登录或会话已失效，请重新登录");
  EXPECT_FALSE(t.Login("alice", "wrong", message));
  EXPECT_EQ(message, "用户名或密码错误");
  ASSERT_TRUE(t.Login("alice", "alice-pw", message)) << message;
  EXPECT_EQ(t.Call("KV_GetCurrentUser", "", data, message), 0) << message;
  EXPECT_NE(data.find("VC_NAME='张三'"), std::string::npos) << data;
  EXPECT_EQ(t.Call("QAVIN_PLUS_Del", "<Params ItemID=\"99\"/>", data, message), ccNotFound);
  EXPECT_EQ(message, "费用结算日记录不存在或已被删除（ID=99）");
  // The data of the earlier successful call must not remain after a failed one.
  EXPECT_EQ(data, "");
  // Put raw into an address, the slash would start a new path segment and the question mark a
  // query.
  EXPECT_EQ(t.Call("No/Such?Method", "", data, message), ccUnknownMethod) << "the name cannot change the address";
  t.Logout();
  EXPECT_EQ(t.Call("KV_GetCurrentUser", "", data, message), ccNoSession);
}

TEST_P(NetworkTransport, AServiceThatStopsFailsTheNextCallWithAMessage) {
  TNetworkTransport t(Settings());
  std::string data, message;
  ASSERT_TRUE(t.Login("alice", "alice-pw", message)) << message;
  // Read before the stop, because the message is checked for this port afterwards.
  const int port = FRunner->Port();
  FRunner->Stop();
  EXPECT_EQ(t.Call("KV_GetCurrentUser", "", data, message), kvCallFailed);
  EXPECT_NE(message.find("业务服务器127.0.0.1:" + std::to_string(port)), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(Storage, NetworkTransport, EveryStorage(), StorageName);

TEST(NetworkTransportUrl, OnlyHttpAndHttpsAndPlainHttpOnlyToThisMachine) {
  const struct {
    const char* Url;
    const char* Problem;  // a part of it; "" when the URL is good
  } rows[] = {
      {"http://127.0.0.1:8710", ""},
      {"http://localhost", ""},
      {"http://[::1]:8710/kvbiz/", ""},
      {"https://biz.example.com", ""},
      {"https://10.0.0.5:8443/kvbiz", ""},
      {"http://biz.example.com:8710", "须使用 https://"},
      {"http://10.0.0.5", "须使用 https://"},
      {"ftp://biz.example.com", "应以 http:// 或 https:// 开头"},
      {"127.0.0.1:8710", "应以 http:// 或 https:// 开头"},
      {"https://", "缺少主机名"},
      {"https://user:pw@biz.example.com", "不允许的字符"},
      {"https://biz.example.com:0", "端口有误"},
      {"https://biz.example.com:99999", "端口有误"},
      {"https://biz.example.com:84a3", "端口有误"},
      {"https://[::1", "地址有误"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Url);
    const std::string problem = TNetworkTransport::CheckUrl(row.Url);
    if (*row.Problem) {
      EXPECT_NE(problem.find(row.Problem), std::string::npos) << problem;
    } else {
      // Compared for equality, since a search for an empty text would succeed in any message.
      EXPECT_EQ(problem, "");
    }
  }
}

// A loopback server that answers every connection with what Serve does.
class TFakeServer {
 public:
  // The port stays 0 in the address, so the system picks a free one and getsockname reads it back.
  // The socket listens before the constructor returns, so a client may connect at once. Without a
  // serve function no thread starts: the system still completes connections from the backlog, but
  // nobody answers them.
  explicit TFakeServer(std::function<void(int)> serve) : FServe(std::move(serve)) {
    FSocket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(FSocket, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t size = sizeof a;
    getsockname(FSocket, reinterpret_cast<sockaddr*>(&a), &size);
    FPort = ntohs(a.sin_port);
    listen(FSocket, 8);
    if (FServe) {
      FThread = std::thread([this] {
        for (int c; !FDone && (c = accept(FSocket, nullptr, nullptr)) >= 0;) {
          // The socket is captured by value, because the loop variable takes the next connection
          // while this thread still runs.
          FConnections.emplace_back([this, c] {
            FServe(c);
            // Closed only once the client has: unread bytes would turn the close into a reset
            // that can overtake the answer.
            shutdown(c, SHUT_WR);
            // Limits each read to 2 seconds, so a client that keeps its connection open cannot
            // block the joins in the destructor for good.
            timeval wait{2, 0};
            setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
            char buf[1024];
            while (recv(c, buf, sizeof buf, 0) > 0) {
            }
            close(c);
          });
        }
      });
    }
  }
  ~TFakeServer() {
    // The flag is set first, then the shutdown wakes an accept that is still waiting. FThread is
    // joined before the connections are walked, because it is the one that adds to that list.
    FDone = true;
    shutdown(FSocket, SHUT_RDWR);
    close(FSocket);
    if (FThread.joinable()) FThread.join();
    for (std::thread& t : FConnections) t.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(FPort); }

 private:
  std::function<void(int)> FServe;
  int FSocket = -1;
  int FPort = 0;
  std::atomic<bool> FDone{false};
  std::thread FThread;
  std::vector<std::thread> FConnections;  // one a connection, touched by FThread only until it ends
};

void ReadRequest(int c) {
  char buf[4096];
  recv(c, buf, sizeof buf, 0);
}

// MSG_NOSIGNAL turns a send to a closed connection into an error instead of a SIGPIPE that would
// end the test program. The false result is what stops the trickling loop early.
bool Write(int c, const std::string& text) { return send(c, text.data(), text.size(), MSG_NOSIGNAL) > 0; }

TEST(NetworkFailures, EveryCallReturnsWithAMessage) {
  int closedPort = 0;
  {
    // Binding and closing a server yields a port number on which nothing listens any more.
    TFakeServer gone(nullptr);
    closedPort = std::stoi(gone.Url().substr(gone.Url().rfind(':') + 1));
  }
  TFakeServer silent(nullptr);  // takes connections, never reads or answers
  TFakeServer trickle([](int c) {
    ReadRequest(c);
    // The header promises 1000 bytes, but at most 100 follow, one every 50 ms, or about 5 seconds.
    // Against a limit of 500 ms, only a limit on the whole call can end it in time.
    Write(c, "HTTP/1.1 200 OK\r\nKV-Result: 0\r\nContent-Length: 1000\r\n\r\n");
    // Far slower than the call may take, each byte well within the time of one read.
    for (int i = 0; i < 100 && Write(c, "x"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  });
  TFakeServer stranger([](int c) {
    ReadRequest(c);
    // Well-formed HTTP, but without the KV-Result header that the trickling server does send.
    Write(c, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello");
  });
  // Returns after reading, so the connection ends without a byte of reply.
  TFakeServer hangUp([](int c) { ReadRequest(c); });
  const struct {
    const char* Name;
    std::string Url;
    const char* Message;
  } rows[] = {
      {"nothing listening", "http://127.0.0.1:" + std::to_string(closedPort), "无法连接业务服务器127.0.0.1:"},
      {"never answers", silent.Url(), "没有在1秒内回复"},
      {"answers a byte at a time", trickle.Url(), "没有在1秒内完成回复"},
      {"answers something else", stranger.Url(), "的回复无法识别（HTTP 200）"},
      {"hangs up", hangUp.Url(), "或连接已中断"},
      {"not a URL", "biz.example.com", "应以 http:// 或 https:// 开头"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    TNetworkSettings s;
    s.Url = row.Url;
    s.ConnectTimeoutMs = 500;
    // The expected messages speak of 1 second for these 500 ms, so the time shown is rounded up to
    // whole seconds.
    s.CallTimeoutMs = 500;
    TNetworkTransport t(s);
    std::string data, message;
    EXPECT_FALSE(t.Login("alice", "pw", message));
    EXPECT_NE(message.find(row.Message), std::string::npos) << message;
    // No login has succeeded here, yet the result is kvCallFailed and not ccNoSession: the call
    // itself tries the server and reports what went wrong there.
    EXPECT_EQ(t.Call("KV_GetCurrentUser", "", data, message), kvCallFailed);
    EXPECT_NE(message.find(row.Message), std::string::npos) << message;
    EXPECT_EQ(data, "");
    // Through the framework's business call, as the module makes it.
    SetBusinessTransport(std::make_shared<TNetworkTransport>(s));
    Variant reply;
    std::string msg;
    EXPECT_LT(BussinessMethod("KV_GetCurrentUser", "", reply, msg), 0);
    EXPECT_NE(msg.find(row.Message), std::string::npos) << msg;
    // The transport is global, so it is taken away before the next row or test.
    SetBusinessTransport(nullptr);
  }
}

// A self-signed certificate and its key in the folder, for the names given
// ("DNS:localhost,IP:127.0.0.1"); false when openssl failed.
bool MakeCertificate(const TTempFolder& folder, const std::string& name, const std::string& altNames) {
  // The names go to the shell unquoted, so they and the folder's path must hold no spaces or shell
  // characters. The output is discarded, which leaves the exit status as the only sign of failure.
  const std::string command = "cd " + folder.Path() +
                              " && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
                              " -subj /CN=" + name + " -addext subjectAltName=" + altNames + " -keyout " + name +
                              ".key -out " + name + ".crt >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

class TlsTransport : public NetworkTransport {
 protected:
  void SetUp() override {
    // Calls the storage base directly and passes over NetworkTransport's SetUp, which would start
    // a service without a certificate.
    ServerStorageTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(MakeCertificate(FFolder, "localhost", "DNS:localhost,IP:127.0.0.1"));
    // The service never uses this one; it serves as a trusted certificate that does not match.
    ASSERT_TRUE(MakeCertificate(FFolder, "other.example", "DNS:other.example"));
    FServer.SetPassword("alice", "alice-pw");
    TDaemonConfig config = TestServiceConfig(FDatabase->Address(), FFolder.File("kvbizd.log"));
    config.Certificate = FFolder.File("localhost.crt");
    config.Key = FFolder.File("localhost.key");
    FRunner = std::make_unique<TServiceRunner>(config);
    ASSERT_TRUE(FRunner->Error().empty()) << FRunner->Error();
  }
};

TEST_P(TlsTransport, TrustsOnlyTheGivenCertificatesForTheirNames) {
  const std::string port = std::to_string(FRunner->Port());
  // A self-signed certificate is its own authority, so naming it as CaFile lets the login through,
  // and its alternative names cover both localhost and 127.0.0.1. The plain HTTP row passes the
  // address check, being loopback, and fails only when it meets the TLS port; there the message
  // need only name the address.
  const struct {
    const char* Name;
    std::string Url;
    std::string CaFile;
    std::string Message;  // a part of the refusal; "" when the login works
  } rows[] = {
      {"its certificate, by name", "https://localhost:" + port, FFolder.File("localhost.crt"), ""},
      {"its certificate, by address", "https://127.0.0.1:" + port, FFolder.File("localhost.crt"), ""},
      {"the system's certificates", "https://localhost:" + port, "", "的证书未通过验证"},
      {"another certificate", "https://localhost:" + port, FFolder.File("other.example.crt"), "的证书未通过验证"},
      {"no such file", "https://localhost:" + port, FFolder.File("none.crt"), "无法读取CA证书文件"},
      {"plain HTTP to it", "http://127.0.0.1:" + port, "", "127.0.0.1:" + port},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    TNetworkSettings s;
    s.Url = row.Url;
    s.CaFile = row.CaFile;
    s.CallTimeoutMs = 5000;
    TNetworkTransport t(s);
    std::string data, message;
    const bool in = t.Login("alice", "alice-pw", message);
    if (!row.Message.empty()) {
      EXPECT_FALSE(in);
      EXPECT_NE(message.find(row.Message), std::string::npos) << message;
    } else {
      ASSERT_TRUE(in) << message;
      EXPECT_EQ(t.Call("KV_GetCurrentUser", "", data, message), 0) << message;
      EXPECT_NE(data.find("VC_CODE='alice'"), std::string::npos);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Storage, TlsTransport, EveryStorage(), StorageName);

}  // namespace
