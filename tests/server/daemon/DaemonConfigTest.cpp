// The settings of kvbizd: what is read from the text, every mistake named
// with its line, plain HTTP only on the machine's own address, and the call
// limiter's buckets.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "server/daemon/CallLimiter.h"
#include "server/daemon/DaemonConfig.h"
#include "tests/server/support/TestStorage.h"

namespace {

// Every problem of the text, read and checked, joined by " | "; "" when good.
std::string Problems(const std::string& text) {
  TDaemonConfig config;
  std::vector<std::string> errors;
  // The check runs only on text that parsed, so a row whose text cannot be read shows the parser's
  // problems alone.
  if (ParseDaemonConfig(text, config, errors)) CheckDaemonConfig(config, errors);
  std::string joined;
  for (const std::string& e : errors) joined += (joined.empty() ? "" : " | ") + e;
  return joined;
}

// One text mixes the forms the parser has to accept: a UTF-8 byte order mark before the first
// comment, a CRLF ending after [listen], and "=" with and without spaces around it.
TEST(DaemonConfig, ReadsEveryKeyAndKeepsDefaultsOfTheOthers) {
  TDaemonConfig c;
  std::vector<std::string> errors;
  // The message after << is evaluated only when the assertion fails, so errors[0] relies on a
  // failed parse leaving at least one error.
  ASSERT_TRUE(ParseDaemonConfig("\xEF\xBB\xBF# the service\n[listen]\r\naddress = ::1\nport=9000\nthreads = 32\n"
                                "[database]\npostgresql = host=/run/postgresql dbname=kv password=p=q\n"
                                "connections = 12\n[limits]\ncalls_per_second = 2.5\nburst = 7\n"
                                "[sessions]\nlifetime_minutes = 90\n[log]\nfile = /var/log/kvbizd.log\n",
                                c, errors))
      << errors[0];
  EXPECT_EQ(c.Address, "::1");
  EXPECT_EQ(c.Port, 9000);
  EXPECT_EQ(c.Threads, 32);
  EXPECT_EQ(c.Storage.Kind, skPostgres);
  // The value holds four "=" of its own, so a split at any but the first would lose part of the
  // connection string.
  EXPECT_EQ(c.Storage.Location, "host=/run/postgresql dbname=kv password=p=q") << "everything after the first =";
  EXPECT_EQ(c.Connections, 12);
  EXPECT_DOUBLE_EQ(c.CallsPerSecond, 2.5);
  EXPECT_EQ(c.Burst, 7);
  EXPECT_EQ(c.SessionMinutes, 90);
  EXPECT_EQ(c.LogFile, "/var/log/kvbizd.log");
  // Neither this key nor the keep-alive time is in the text, so both values come from the defaults
  // of TDaemonConfig; 1 << 20 is 1048576 bytes.
  EXPECT_EQ(c.MaxRequestBytes, 1 << 20);
  EXPECT_EQ(c.KeepAliveSeconds, 5);
  EXPECT_FALSE(c.UsesTls());
  EXPECT_EQ(c.Storage.Description(), "PostgreSQL dbname=kv host=/run/postgresql") << "no password in messages";
}

TEST(DaemonConfig, MistakesAreNamedWithTheirLine) {
  TTempFolder folder;
  const std::string cert = folder.File("tls.crt"), key = folder.File("tls.key");
  // Both files hold just "x", yet the row "any address with TLS" expects no problem: the settings
  // check wants files it can read and does not look for a real certificate in them.
  std::ofstream(cert) << "x";
  std::ofstream(key) << "x";
  const std::string db = "[database]\nsqlite = /var/lib/kv.db\n";
  const std::string tls = "certificate = " + cert + "\nkey = " + key + "\n";
  const struct {
    const char* Name;
    std::string Text;
    std::string Problem;  // a part of the problems; "" when the settings are good
  } rows[] = {
      {"loopback without TLS", db + "[listen]\naddress = 127.0.0.1\n", ""},
      {"IPv6 loopback", db + "[listen]\naddress = ::1\n", ""},
      {"any address with TLS", db + "[listen]\naddress = 0.0.0.0\n" + tls, ""},
      {"any address without TLS", db + "[listen]\naddress = 0.0.0.0\n", "不是本机地址：须设置 certificate 与 key"},
      {"LAN address without TLS", db + "[listen]\naddress = 192.168.1.10\n", "不是本机地址"},
      {"host name", db + "[listen]\naddress = biz.example.com\n" + tls, "应为IP地址或 localhost"},
      {"certificate without key", db + "[listen]\ncertificate = " + cert + "\n", "certificate 与 key 须同时给出"},
      {"unreadable key", db + "[listen]\ncertificate = " + cert + "\nkey = " + folder.File("none.key") + "\n",
       "无法读取文件：" + folder.File("none.key")},
      {"no database", "[listen]\nport = 8710\n", "[database] 缺少 postgresql 或 sqlite"},
      {"two databases", db + "postgresql = dbname=kv\n", "第3行：[database] postgresql 只能给出 postgresql 与 sqlite 之一"},
      {"unknown key", db + "[listen]\nadress = 127.0.0.1\n", "第4行：未知的设置 [listen] adress"},
      {"key before any section", "port = 1\n" + db, "第1行：未知的设置 [] port"},
      {"unknown section", db + "[tls]\n", "第3行：未知的节 [tls]"},
      {"given twice", db + "[listen]\nport = 1\nport = 2\n", "第5行：重复的设置 [listen] port"},
      {"not a number", db + "[listen]\nport = eighty\n", "第4行：[listen] port 应为0到65535之间的整数：eighty"},
      {"out of range", db + "[database]\nconnections = 0\n", "connections 应为1到256之间的整数"},
      {"rate not a number", db + "[limits]\ncalls_per_second = fast\n", "calls_per_second 应为大于0的数"},
      {"no equals sign", db + "[listen]\nport 8710\n", "第4行：应为“名称 = 值”"},
      {"unclosed section", db + "[listen\n", "第3行：节名缺少“]”"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    const std::string problems = Problems(row.Text);
    // An empty Problem needs an exact comparison: find("") succeeds on any string, so the search
    // below would pass whatever was reported.
    if (row.Problem.empty()) {
      EXPECT_EQ(problems, "");
    } else {
      EXPECT_NE(problems.find(row.Problem), std::string::npos) << problems;
    }
  }
}

TEST(DaemonConfig, LoopbackAddresses) {
  for (const char* a : {"127.0.0.1", "127.1.2.3", "::1", "localhost"}) EXPECT_TRUE(IsLoopbackAddress(a)) << a;
  for (const char* a : {"0.0.0.0", "::", "10.0.0.1", "128.0.0.1", "::ffff:10.0.0.1", "localhost.example", ""}) {
    EXPECT_FALSE(IsLoopbackAddress(a)) << a;
  }
}

// The time is handed to Allow with each call, so the refill is tested with made-up times and
// without sleeping.
TEST(CallLimiter, ABurstPerSessionRefilledOverTime) {
  TCallLimiter limiter(2.0, 3);  // 2 calls a second, 3 at once
  const TCallLimiter::TClock::time_point t0{};
  // The cast is explicit because a duration in fractional seconds does not convert by itself to a
  // clock's whole ticks.
  const auto at = [&](double seconds) {
    return t0 + std::chrono::duration_cast<TCallLimiter::TClock::duration>(std::chrono::duration<double>(seconds));
  };
  // The order of the rows matters, as the limiter keeps its state between them. Session a spends
  // its 3 calls at 100.0 and the fourth is refused, while b has a bucket of its own. At 100.4 only
  // 0.4 * 2 = 0.8 of a call is back, at 100.5 a whole one. By 200.0 the refill would be 199 calls,
  // but the bucket holds 3, so the fourth is refused again.
  const struct {
    const char* Session;
    double At;
    bool Allowed;
  } calls[] = {
      {"a", 100.0, true}, {"a", 100.0, true},  {"a", 100.0, true},  {"a", 100.0, false}, {"b", 100.0, true},
      {"a", 100.4, false}, {"a", 100.5, true}, {"a", 100.5, false}, {"a", 200.0, true},  {"a", 200.0, true},
      {"a", 200.0, true}, {"a", 200.0, false},
  };
  for (const auto& c : calls) {
    SCOPED_TRACE(std::string(c.Session) + " at " + std::to_string(c.At));
    EXPECT_EQ(limiter.Allow(c.Session, at(c.At)), c.Allowed);
  }
}

}  // namespace
