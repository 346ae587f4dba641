// TBizService: routes, refusals, limits and the log line of every request.
#include "server/daemon/BizService.h"

#include <httplib.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/base/ScopeGuard.h"
#include "server/Sessions.h"
#include "server/protocol/BizProtocol.h"

namespace {

using TClock = std::chrono::steady_clock;

// What a request did, for its log line; filled by the handler on the
// request's own thread, written by the logger when the answer is out.
struct TRequestNote {
  // Keeps the clock's zero value until a pre-routing or 100-continue handler sets it; the logger
  // tests for that value before working out "ms".
  TClock::time_point Start;
  // Stays "http" for a request that none of the four route handlers took, such as a 404 or a
  // refusal for size.
  const char* Event = "http";
  std::string Method;   // the business method
  std::string Session;  // a short name of the session, never its token
  std::string User;     // the user code a login named
  // Separates result 0 from no result at all: the logger writes the field only when this is set.
  bool HasResult = false;
  int Result = 0;
};

// The handlers, Refuse and the logger of one request run on the same worker thread, so no lock is
// needed. That thread goes on to serve other requests, so the note has to be reset between them.
thread_local TRequestNote note;

// The token of "Authorization: Bearer TOKEN", "" without one.
std::string BearerToken(const httplib::Request& req) {
  // rfind with position 0 looks at the start of the value only, so it works as a starts-with test.
  const std::string value = req.get_header_value("Authorization");
  const std::string prefix = "Bearer ";
  return value.rfind(prefix, 0) == 0 ? value.substr(prefix.size()) : std::string();
}

// A name for the session in the log that does not let anyone use it.
std::string SessionName(const std::string& token) { return SessionTokenHash(token).substr(0, 12); }

// The value of a field of a form-encoded body ("a=1&b=2"), "" when missing.
std::string FormField(std::string_view body, std::string_view name) {
  // Cuts one pair at a time off the front of the view and answers with the first whose name
  // matches; a later duplicate is never looked at. "user=li&password=x" gives the pair "user=li"
  // and leaves "password=x".
  while (!body.empty()) {
    const std::size_t amp = body.find('&');
    std::string_view pair = body.substr(0, amp);
    body.remove_prefix(amp == std::string_view::npos ? body.size() : amp + 1);
    const std::size_t eq = pair.find('=');
    // A pair without "=" is all name: eq is npos, so substr takes the whole pair and the value
    // below is empty.
    if (kv_biz::PercentDecode(pair.substr(0, eq)) != name) continue;
    std::string value(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
    // Must come before the percent decoding: "a%2Bb+c" becomes "a%2Bb c" and then "a+b c". The
    // other way round, the encoded plus would turn into a blank as well.
    for (char& c : value) {
      if (c == '+') c = ' ';
    }
    return kv_biz::PercentDecode(value);
  }
  return {};
}

}  // namespace

// Opens nothing; that is left to Start. The limiter takes its rate and burst by value here, so a
// later change to the settings does not reach it.
TBizService::TBizService(const TDaemonConfig& config, TDaemonLog& log)
    : FConfig(config), FLog(log), FLimiter(config.CallsPerSecond, config.Burst) {}

// Closing the pool here covers a service that was started but never run. Run must have returned by
// now, as it works on FHttp and FPool.
TBizService::~TBizService() {
  Stop();
  FPool.Close();
}

// Also records the result in the thread's note, so a handler can refuse and return in one
// statement and still be logged. The message is percent-encoded because it holds Chinese text,
// which a header should not carry raw. The result header marks the response as answered for the
// error handler.
void TBizService::Refuse(httplib::Response& res, int status, int result, const std::string& message) {
  res.status = status;
  res.set_header(kv_biz::kResultHeader, std::to_string(result));
  res.set_header(kv_biz::kMessageHeader, kv_biz::PercentEncode(message));
  note.HasResult = true;
  note.Result = result;
}

int TBizService::LimitFor(const std::string& path) const {
  // A login holds a user code and a password: a few kilobytes at most.
  return path == kv_biz::kLoginPath ? 8192 : FConfig.MaxRequestBytes;
}

// Opens the pool, creates the server, registers the handlers and binds, in that order; requests
// are served only once Run is called. Each failure after the pool is open resets FHttp and closes
// the pool again.
bool TBizService::Start(std::string& message) {
  TServerOptions options;
  options.SeedDemoData = false;
  options.CreateIfMissing = false;  // a service never makes up a database: kvsrv init does
  options.BusyTimeoutMs = FConfig.BusyTimeoutMs;
  options.SessionLifetimeSeconds = FConfig.SessionMinutes * 60;
  if (!FPool.Open(FConfig.Storage, options, FConfig.Connections, &message)) return false;
  // SSLServer derives from Server, so everything below is the same for both.
  if (FConfig.UsesTls()) {
    FHttp = std::make_unique<httplib::SSLServer>(FConfig.Certificate.c_str(), FConfig.Key.c_str());
  } else {
    FHttp = std::make_unique<httplib::Server>();
  }
  // A plain Server always reports itself valid, so this fails only for TLS, which is why the
  // message names the certificate and key.
  if (!FHttp->is_valid()) {
    message = "无法读取TLS证书或私钥：" + FConfig.Certificate + "、" + FConfig.Key;
    FHttp.reset();
    FPool.Close();
    return false;
  }
  httplib::Server& http = *FHttp;
  const int threads = FConfig.Threads;
  // httplib takes ownership of the queue returned here. A worker stays with its connection while
  // it is kept alive, so Threads also bounds how many connections are served at once.
  http.new_task_queue = [threads] { return new httplib::ThreadPool(std::size_t(threads)); };
  http.set_tcp_nodelay(true);
  http.set_read_timeout(FConfig.ReadTimeoutSeconds);
  http.set_write_timeout(FConfig.ReadTimeoutSeconds);
  http.set_keep_alive_timeout(FConfig.KeepAliveSeconds);
  http.set_keep_alive_max_count(100000);
  // The general limit, enforced by httplib while it reads a body; the smaller one for logins
  // exists only in tooLarge.
  http.set_payload_max_length(std::size_t(FConfig.MaxRequestBytes));

  // Too large is known from the length alone: refused before the body is read.
  const auto tooLarge = [this](const httplib::Request& req, httplib::Response& res) {
    // A chunked body does not announce its size, so it cannot be judged before it is read.
    if (req.has_header("Transfer-Encoding")) {
      Refuse(res, 411, ccLimit, "请求须给出长度（Content-Length），不接受分块传输");
      return true;
    }
    const std::uint64_t length = req.get_header_value<std::uint64_t>("Content-Length");
    const int limit = LimitFor(req.path);
    // The limit itself still passes: a login of 8192 bytes is accepted, one of 8193 gets 413.
    if (length <= std::uint64_t(limit)) return false;
    Refuse(res, 413, ccLimit, "请求过大：" + std::to_string(length) + "字节，上限为" + std::to_string(limit) + "字节");
    return true;
  };
  http.set_pre_routing_handler([tooLarge](const httplib::Request& req, httplib::Response& res) {
    note = TRequestNote{};
    note.Start = TClock::now();
    if (req.method == "POST" && tooLarge(req, res)) {
      // The body has not been read; on a connection kept open its bytes would be taken for the
      // next request.
      res.set_header("Connection", "close");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // Called before routing when the client sends "Expect: 100-continue" and waits with its body.
  // Answering 100 asks for the body; another status sends the refusal instead, and the pre-routing
  // handler then never runs, so the note has to be started here too.
  http.set_expect_100_continue_handler([tooLarge](const httplib::Request& req, httplib::Response& res) {
    note = TRequestNote{};
    note.Start = TClock::now();
    return tooLarge(req, res) ? res.status : 100;
  });

  http.Post(kv_biz::kLoginPath, [this](const httplib::Request& req, httplib::Response& res) { Login(req, res); });
  // The bracketed group is what Call reads as req.matches[1]. A name with other characters or more
  // than 64 of them matches no route and ends in the 404 branch of the error handler.
  http.Post(R"(/v1/call/([A-Za-z0-9_]{1,64}))",
            [this](const httplib::Request& req, httplib::Response& res) { Call(req, res); });
  http.Post(kv_biz::kLogoutPath, [this](const httplib::Request& req, httplib::Response& res) { Logout(req, res); });
  http.Get(kv_biz::kHealthPath, [this](const httplib::Request& req, httplib::Response& res) { Health(req, res); });

  // Whatever the routes did not answer gets a result and a message too.
  http.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request& req, httplib::Response& res) {
    // httplib calls this handler for every status from 400 up, including those set by Refuse or
    // Call; the header tells that the answer is already complete.
    if (res.has_header(kv_biz::kResultHeader)) return httplib::Server::HandlerResponse::Unhandled;
    if (res.status == 404 && req.path.rfind(kv_biz::kCallPath, 0) == 0) {
      Refuse(res, 404, ccUnknownMethod, "未知的业务方法：" + req.path.substr(std::strlen(kv_biz::kCallPath)));
    } else if (res.status == 404 || res.status == 405) {
      Refuse(res, res.status, ccBadRequest, "业务服务没有这个地址：" + req.method + " " + req.path);
    } else if (res.status == 413) {
      Refuse(res, 413, ccLimit, "请求过大");
    } else if (res.status < 500) {
      Refuse(res, res.status, ccBadRequest, "请求格式有误（HTTP " + std::to_string(res.status) + "）");
    } else {
      Refuse(res, res.status, ccDatabase, "业务服务内部错误（HTTP " + std::to_string(res.status) + "）");
    }
    return httplib::Server::HandlerResponse::Unhandled;
  }));
  // The text of the exception goes to the log only; the client gets a general message. Something
  // thrown that is not a std::exception is logged as "unknown".
  http.set_exception_handler([this](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
    std::string what = "unknown";
    try {
      std::rethrow_exception(ep);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    FLog.Write("error", "exception", {{"what", what}});
    Refuse(res, 500, ccDatabase, "业务服务内部错误");
  });
  http.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    // "in" prefers the declared length, so a body refused unread still shows its size although
    // req.body is empty.
    std::vector<TLogField> fields = {{"peer", req.remote_addr},
                                     {"http", req.method + " " + req.path},
                                     {"status", res.status},
                                     {"in", req.has_header("Content-Length")
                                                ? std::int64_t(req.get_header_value<std::uint64_t>("Content-Length"))
                                                : std::int64_t(req.body.size())},
                                     {"out", std::int64_t(res.body.size())}};
    // A request that could not be read never reached the routing: no time.
    if (note.Start != TClock::time_point()) {
      fields.emplace_back("ms", std::chrono::duration<double, std::milli>(TClock::now() - note.Start).count());
    }
    if (req.has_header("X-Forwarded-For")) fields.emplace_back("forwarded", req.get_header_value("X-Forwarded-For"));
    if (!note.Method.empty()) fields.emplace_back("method", note.Method);
    if (!note.User.empty()) fields.emplace_back("user", note.User);
    if (!note.Session.empty()) fields.emplace_back("session", note.Session);
    if (note.HasResult) fields.emplace_back("result", note.Result);
    // The level follows the HTTP status: 503 is "error", 401 is "warn", 200 is "info".
    FLog.Write(res.status >= 500 ? "error" : res.status >= 400 ? "warn" : "info", note.Event, fields);
    // Without this, a following request on the thread that fails before routing would be logged
    // with this one's method, user and time.
    note = TRequestNote{};
  });

  // bind_to_any_port answers the chosen port or a negative number, bind_to_port only yes or no;
  // the second is mapped to the same form so that one check serves both.
  if (FConfig.Port == 0) {
    FPort = http.bind_to_any_port(FConfig.Address);
  } else {
    FPort = http.bind_to_port(FConfig.Address, FConfig.Port) ? FConfig.Port : -1;
  }
  if (FPort <= 0) {
    // errno is read before the clean-up below, whose own system calls could change it.
    message = "无法监听" + FConfig.Address + ":" + std::to_string(FConfig.Port) + "：" + std::strerror(errno);
    FHttp.reset();
    FPool.Close();
    return false;
  }
  return true;
}

// Blocks until Stop. Without a successful Start there is no server, and only the pool is closed.
void TBizService::Run() {
  if (FHttp) FHttp->listen_after_bind();
  // Every worker has answered its call: the pool can go.
  FPool.Close();
}

void TBizService::Stop() {
  // FHttp is stopped but not reset, since Run may still be inside it on another thread.
  if (FHttp) FHttp->stop();
}

bool TBizService::IsRunning() const { return FHttp && FHttp->is_running(); }

void TBizService::Login(const httplib::Request& req, httplib::Response& res) {
  note.Event = "login";
  const std::string user = FormField(req.body, "user");
  // Noted before any check, so that a failed login is logged with its user code too.
  note.User = user;
  if (user.empty()) return Refuse(res, 400, ccBadRequest, "登录请求缺少用户名");
  TBusinessServerPool::TLease server = FPool.Acquire(std::chrono::milliseconds(FConfig.BusyTimeoutMs));
  if (!server) return Refuse(res, 503, ccDatabase, "业务服务繁忙，请稍后重试");
  // The password goes straight to the business server and is never put in the note.
  const TLoginResult login = server->Login(user, FormField(req.body, "password"));
  if (!login.Ok) return Refuse(res, 401, ccNoSession, login.Message);
  note.Session = SessionName(login.Session.Token);
  note.HasResult = true;
  res.set_header(kv_biz::kResultHeader, "0");
  res.set_content(login.Session.Token, "text/plain");
}

// The checks run from cheap to costly: form of the token, call rate, then a server from the pool.
// A refused call therefore never holds a server.
void TBizService::Call(const httplib::Request& req, httplib::Response& res) {
  ++FRunning;
  // Counts down on every way out, the early returns and an exception included.
  TScopeGuard done([this] { --FRunning; });
  note.Event = "call";
  note.Method = req.matches[1];
  const std::string token = BearerToken(req);
  if (!IsSessionToken(token)) return Refuse(res, 401, ccNoSession, "未登录或会话已失效，请重新登录");
  note.Session = SessionName(token);
  // Asked only after the token passed IsSessionToken, so that arbitrary header texts do not each
  // create a bucket.
  if (!FLimiter.Allow(token)) {
    res.set_header("Retry-After", "1");
    return Refuse(res, 429, ccLimit, "请求过于频繁，请稍后重试");
  }
  TBusinessServerPool::TLease server = FPool.Acquire(std::chrono::milliseconds(FConfig.BusyTimeoutMs));
  if (!server) return Refuse(res, 503, ccDatabase, "业务服务繁忙，请稍后重试");
  TSession session;
  session.Token = token;
  TCallResult r = server->Call(session, note.Method, req.body);
  note.HasResult = true;
  note.Result = r.Result;
  // A business failure is still HTTP 200 with its code in the result header; only a missing
  // session becomes 401.
  res.status = r.Result == ccNoSession ? 401 : 200;
  res.set_header(kv_biz::kResultHeader, std::to_string(r.Result));
  if (!r.Message.empty()) res.set_header(kv_biz::kMessageHeader, kv_biz::PercentEncode(r.Message));
  res.set_header("Content-Type", "application/xml; charset=utf-8");
  res.body = std::move(r.Data);
}

void TBizService::Logout(const httplib::Request& req, httplib::Response& res) {
  note.Event = "logout";
  const std::string token = BearerToken(req);
  // Without a usable token there is no session to end, and the answer is success all the same, so
  // logging out twice does no harm.
  if (IsSessionToken(token)) {
    note.Session = SessionName(token);
    TBusinessServerPool::TLease server = FPool.Acquire(std::chrono::milliseconds(FConfig.BusyTimeoutMs));
    // The session has not been ended in this case; the client has to ask again.
    if (!server) return Refuse(res, 503, ccDatabase, "业务服务繁忙，请稍后重试");
    TSession session;
    session.Token = token;
    server->Logout(session);
  }
  res.set_header(kv_biz::kResultHeader, "0");
}

void TBizService::Health(const httplib::Request&, httplib::Response& res) {
  note.Event = "health";
  // Waits one second instead of BusyTimeoutMs (10000 by default), so a probe gets its answer soon
  // even when the pool is exhausted.
  TBusinessServerPool::TLease server = FPool.Acquire(std::chrono::milliseconds(1000));
  if (!server) return Refuse(res, 503, ccDatabase, "业务服务繁忙");
  // Caught here so that a failing database is reported as 503 with its reason, not as the 500 of
  // the general exception handler.
  try {
    server->CalendarYears();  // one read: the database answers
  } catch (const std::exception& e) {
    return Refuse(res, 503, ccDatabase, std::string("业务数据库不可用：") + e.what());
  }
  res.set_header(kv_biz::kResultHeader, "0");
  res.set_content("ok", "text/plain");
}
