// The kvbizd program itself: --check and its exit status, and SIGTERM
// while a call is running — no new connection is taken, the running call
// answers, and the program ends with status 0.
#include <httplib.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "platform/win/DynLib.h"
#include "server/protocol/BizProtocol.h"
#include "tests/server/ServerFixture.h"

namespace {

// A program built beside this one.
std::string Beside(const char* program) { return ExecutableDir() + "/" + program; }

// A file that does not exist reads as "", which lets callers poll for a log the program has yet to
// create.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Kvbizd, CheckReadsTheSettingsAndAnswersByExitStatus) {
  TTempFolder folder;
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // the program reads it.
  std::ofstream(folder.File("good.conf")) << "[database]\nsqlite = " << folder.File("kv.db") << "\n";
  std::ofstream(folder.File("open.conf")) << "[listen]\naddress = 0.0.0.0\n[database]\nsqlite = x.db\n";
  std::ofstream(folder.File("typo.conf")) << "[database]\nsqlite = x.db\nconections = 4\n";
  // Three statuses are told apart: 0 for success, 2 for mistakes in the settings or the command
  // line, 1 when valid settings cannot be served.
  const struct {
    const char* Args;
    int Status;
    const char* Out;
    const char* Err;
  } rows[] = {
      {"--check --config good.conf", 0, "kvbizd：设置有效：", ""},
      {"--check --config open.conf", 2, "", "open.conf：[listen] 地址0.0.0.0不是本机地址"},
      {"--check --config typo.conf", 2, "", "typo.conf：第3行：未知的设置 [database] conections"},
      {"--check --config missing.conf", 2, "", "无法读取设置文件：missing.conf"},
      {"--check", 2, "", "命令行有误"},
      {"--version", 0, "kvbizd ", ""},
      // Serving needs a database set up by kvsrv init; none is made up.
      {"--config good.conf", 1, "", "数据库尚未初始化（请先运行 kvsrv init）"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Args);
    // The cd lets the rows name their files without a path, and the messages are expected to
    // repeat just that name. Each run overwrites out and err.
    const std::string command = "cd " + folder.Path() + " && " + Beside("kvbizd") + " " + row.Args +
                                " >out 2>err";
    // std::system answers a wait status, from which the exit status has to be unpacked; -1 equals
    // no row's Status, so an abnormal end fails the row.
    const int status = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, row.Status);
    const std::string out = ReadAll(folder.File("out")), err = ReadAll(folder.File("err"));
    if (*row.Out) {
      EXPECT_NE(out.find(row.Out), std::string::npos) << out;
    } else {
      EXPECT_EQ(out, "");
    }
    if (*row.Err) {
      EXPECT_NE(err.find(row.Err), std::string::npos) << err;
    } else {
      EXPECT_EQ(err, "");
    }
  }
  // SQLite by default creates a missing file when it opens it, so the last row, which tries to
  // serve, could have left an empty kv.db behind.
  EXPECT_FALSE(std::ifstream(folder.File("kv.db"))) << "no database file was made";
}

// The kvbizd program on the test's database, its log in the test's folder.
class KvbizdProgram : public ServerStorageTest {
 protected:
  void TearDown() override {
    // The test for > 0 matters: after a failed fork FPid is -1, and kill(-1, ...) would signal
    // every process the user may signal. The program is killed and reaped before the base class
    // tears down its part.
    if (FPid > 0) {
      kill(FPid, SIGKILL);
      waitpid(FPid, nullptr, 0);
    }
    ServerStorageTest::TearDown();
  }
  // Starts the program and answers its port once it listens (0 when it did not).
  int Start() {
    const std::string config = FFolder.File("kvbizd.conf");
    // Port 0 lets the system pick a free port, which is then read from the log. The busy timeout
    // of 30 seconds has to outlast the time the test holds the records' table, or the waiting add
    // would fail instead of answering.
    std::ofstream(config) << "[listen]\nport = 0\nthreads = 4\n[database]\n"
                          << (Storage() == skSqlite ? "sqlite = " : "postgresql = ") << FDatabase->Address().Location
                          << "\nconnections = 2\nbusy_timeout_ms = 30000\n[log]\nfile = " << FFolder.File("kvbizd.log")
                          << "\n";
    const std::string program = Beside("kvbizd"), out = FFolder.File("kvbizd.out");
    FPid = fork();
    if (FPid == 0) {
      freopen(out.c_str(), "w", stdout);
      // Opened with "a" so that the file just opened for stdout is not truncated again; both
      // streams end up in the one file the assertions print.
      freopen(out.c_str(), "a", stderr);
      execl(program.c_str(), "kvbizd", "--config", config.c_str(), static_cast<char*>(nullptr));
      // Reached only when execl fails. _exit skips the exit handlers and buffered output inherited
      // from the test process.
      _exit(127);
    }
    // Polls the log for about 10 seconds at most, 1000 rounds of 10 ms.
    for (int i = 0; i < 1000; ++i) {
      const std::string log = Log();
      const std::size_t at = log.find("\"event\":\"listening\"");
      // The search for the port starts at the event, so an earlier "port": is not taken; 7 is the
      // length of "port": with its quotes and colon, and atoi stops after the digits.
      if (at != std::string::npos) return std::atoi(log.c_str() + log.find("\"port\":", at) + 7);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
  }
  std::string Log() const { return ReadAll(FFolder.File("kvbizd.log")); }
  // The exit status once the program ended within the time, -1 while it runs.
  int ExitStatus(int seconds) {
    // One poll each 10 ms, 100 to the second. With 0 seconds it looks once and answers at once.
    for (int i = 0;; ++i) {
      int status = 0;
      if (waitpid(FPid, &status, WNOHANG) == FPid) {
        // The process is reaped and its number may be given to another, so TearDown must not
        // signal it any more.
        FPid = 0;
        // Death by a signal becomes 128 plus its number, so an unhandled SIGTERM reads 143 and
        // cannot pass for a clean 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      if (i >= seconds * 100) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // Whether the service has read every byte sent to it on the connection from clientPort.
  static bool ReadByServer(int serverPort, int clientPort) {
    // Linux lists its IPv4 TCP sockets here. Both ends of a loopback connection appear, so the
    // service's own row is the one with serverPort as the local side.
    std::ifstream tcp("/proc/net/tcp");
    char local[32], remote[32];
    std::snprintf(local, sizeof local, "0100007F:%04X", serverPort);
    std::snprintf(remote, sizeof remote, "0100007F:%04X", clientPort);
    for (std::string line; std::getline(tcp, line);) {
      std::istringstream fields(line);
      std::string slot, l, r, state, queues;
      fields >> slot >> l >> r >> state >> queues;
      // The fifth field is the send queue, a colon and the receive queue; zero after the colon
      // means no bytes wait unread. That is also so before anything was sent, so ask only after
      // the send.
      if (l == local && r == remote) return queues.substr(queues.find(':') + 1) == "00000000";
    }
    return false;
  }

  // Set by Start and back to 0 once ExitStatus has reaped the program; above 0 there is still a
  // process for TearDown to kill.
  pid_t FPid = 0;
};

// The held table keeps one call running for as long as the test needs: it is sent, seen to be
// read, the signal is given, and only then is the table released.
TEST_P(KvbizdProgram, SigtermLetsTheRunningCallAnswer) {
  FServer.SetPassword("alice", "pw");
  const int port = Start();
  ASSERT_GT(port, 0) << ReadAll(FFolder.File("kvbizd.out"));
  httplib::Client client("127.0.0.1", port);
  const httplib::Result login = client.Post(kv_biz::kLoginPath, "user=alice&password=pw", "application/x-www-form-urlencoded");
  ASSERT_TRUE(login && login->status == 200);

  // Another program holds the records' table: the add waits for it.
  std::unique_ptr<TDb> holder = FDatabase->HoldRecords();
  // A plain socket, because httplib's Post would block until the answer, and because the test
  // needs the client's port to find the connection in ReadByServer.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
  sockaddr_in mine{};
  socklen_t size = sizeof mine;
  // The system chose the client's port during connect, so it can be asked for only now.
  getsockname(fd, reinterpret_cast<sockaddr*>(&mine), &size);
  const std::string body = SingleAdd(1001, 1, 3, "2025-06-30");
  const std::string request = "POST /v1/call/QAVIN_PLUS_ADD HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " +
                              login->body + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  ASSERT_EQ(send(fd, request.data(), request.size(), 0), ssize_t(request.size()));
  bool read = false;
  // Up to 5 seconds. A signal sent before the request was read would test a waiting connection,
  // not a running call.
  for (int i = 0; i < 500 && !read; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    read = ReadByServer(port, ntohs(mine.sin_port));
  }
  ASSERT_TRUE(read) << "the service took the request";
  // Bytes read are not yet a call under way; the pause gives the service time to get to the held
  // table.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));

  ASSERT_EQ(kill(FPid, SIGTERM), 0);
  // The signal is handled in the other process at its own pace, so the log is polled for up to 3
  // seconds.
  for (int i = 0; i < 300 && Log().find("\"event\":\"stopping\"") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_NE(Log().find("\"signal\":\"SIGTERM\",\"running\":1"), std::string::npos) << Log();
  EXPECT_EQ(ExitStatus(0), -1) << "still answering the call";
  httplib::Client late("127.0.0.1", port);
  EXPECT_FALSE(late.Get(kv_biz::kHealthPath)) << "no new connections once stopping";

  // Releases the table so that the add can finish. Any earlier, the service might have ended
  // before the checks above.
  holder->Commit();
  std::string answer;
  char buf[4096];
  // Reads to the blank line after the headers, which is enough as KV-Result is one of them; a
  // closed connection or an error also ends the loop.
  for (ssize_t n; answer.find("\r\n\r\n") == std::string::npos && (n = recv(fd, buf, sizeof buf, 0)) > 0;) {
    answer.append(buf, std::size_t(n));
  }
  close(fd);
  // rfind from position 0 tests for a prefix.
  EXPECT_EQ(answer.rfind("HTTP/1.1 200 ", 0), 0u) << answer;
  EXPECT_NE(answer.find("KV-Result: 1\r\n"), std::string::npos) << answer;
  EXPECT_EQ(ExitStatus(20), 0) << ReadAll(FFolder.File("kvbizd.out"));
  EXPECT_NE(Log().find("\"event\":\"stopped\""), std::string::npos);
  // The answer alone does not prove the write, so the record is looked up in the database.
  EXPECT_EQ(Dates(1001, 1), std::vector<std::string>{"2025-06-30"});
}

INSTANTIATE_TEST_SUITE_P(Storage, KvbizdProgram, EveryStorage(), StorageName);

}  // namespace
