// TNetworkTransport: the URL, one kept-alive connection, deadlines, and the
// failures of the network said in words a user understands.
#include "host/kvfa/net/NetworkTransport.h"

#include <httplib.h>

#include <chrono>
#include <mutex>

#include "server/protocol/BizProtocol.h"

namespace {

using TClock = std::chrono::steady_clock;

// A connection unused for this long may have been closed by the service
// (it keeps idle connections for a few seconds): a new one is made instead.
constexpr auto kIdleReconnect = std::chrono::seconds(2);

// Host holds an IPv6 address without its brackets; Where() puts them back for messages.
struct TUrl {
  bool Tls = false;
  std::string Host;
  int Port = 0;
  std::string Prefix;  // the path in front of the service's own, without a trailing "/"
};

// Reads the URL; the problem with it ("" when none).
std::string ParseUrl(const std::string& text, TUrl& url) {
  std::string rest;
  // The scheme must stand at the very start and in lower case.
  if (text.rfind("https://", 0) == 0) {
    url.Tls = true;
    rest = text.substr(8);
  } else if (text.rfind("http://", 0) == 0) {
    rest = text.substr(7);
  } else {
    return "业务服务器地址应以 http:// 或 https:// 开头：" + text;
  }
  const std::size_t slash = rest.find('/');
  const std::string authority = rest.substr(0, slash);
  url.Prefix = slash == std::string::npos ? "" : rest.substr(slash);
  while (!url.Prefix.empty() && url.Prefix.back() == '/') url.Prefix.pop_back();
  if (authority.find('@') != std::string::npos) {
    // A password in the address would be kept in the settings file.
    return "业务服务器地址含有不允许的字符（不接受用户名与密码）：" + text;
  }
  std::string port;
  // An IPv6 address has colons of its own, so it must stand in brackets: "[::1]:8080" gives the
  // host "::1" and the port "8080". After the closing bracket nothing but ":" may follow.
  if (!authority.empty() && authority[0] == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string::npos) return "业务服务器地址有误：" + text;
    url.Host = authority.substr(1, close - 1);
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != ':') return "业务服务器地址有误：" + text;
      port = authority.substr(close + 2);
    }
  } else {
    const std::size_t colon = authority.find(':');
    url.Host = authority.substr(0, colon);
    if (colon != std::string::npos) port = authority.substr(colon + 1);
  }
  // The authority was cut at "/" alone, so a "?" or "#" written right after the host ends up here
  // and is refused.
  if (url.Host.empty() || url.Host.find_first_of(" ?#") != std::string::npos) {
    return "业务服务器地址缺少主机名或含有不允许的字符：" + text;
  }
  // The scheme's usual port stays when none is given, also for "host:" with nothing after the
  // colon.
  url.Port = url.Tls ? 443 : 80;
  if (!port.empty()) {
    int p = 0;
    // 100000 marks a bad port and sticks, because a value above 65535 takes no more digits: "80a"
    // runs 8, 80, 100000. This also keeps a long row of digits from overflowing the int.
    for (char c : port) p = (c >= '0' && c <= '9' && p <= 65535) ? p * 10 + (c - '0') : 100000;
    if (p < 1 || p > 65535) return "业务服务器地址的端口有误：" + text;
    url.Port = p;
  }
  if (!url.Tls && !kv_biz::IsLoopbackHost(url.Host)) {
    return "业务服务器地址须使用 https://（只有本机地址可用 http://）：" + text;
  }
  return {};
}

// Rounds up to whole seconds, so 1500 ms reads "2" and 500 ms reads "1" instead of "0".
std::string Seconds(int ms) { return std::to_string((ms + 999) / 1000); }

}  // namespace

// The state behind the transport. Login, Logout and Call take Mutex and then use Post, which takes
// no lock itself, so Client, Token and LastUse are to be touched with the mutex held. The mutex is
// not recursive: a method holding it must not call another one that locks.
struct TNetworkTransport::TImpl {
  TNetworkSettings Settings;
  TUrl Url;
  // Set once by the constructor; while it is not empty, Post refuses before a connection is made.
  std::string UrlProblem;
  std::unique_ptr<httplib::ClientImpl> Client;
  std::string Token;
  TClock::time_point LastUse{};
  std::mutex Mutex;

  std::string Where() const {
    const bool v6 = Url.Host.find(':') != std::string::npos;
    return (v6 ? "[" + Url.Host + "]" : Url.Host) + ":" + std::to_string(Url.Port);
  }

  // Creates the client at the first request, so constructing the transport touches no network.
  httplib::ClientImpl& Connection() {
    if (!Client) {
      if (Url.Tls) {
        auto tls = std::make_unique<httplib::SSLClient>(Url.Host, Url.Port);
        if (!Settings.CaFile.empty()) tls->set_ca_cert_path(Settings.CaFile.c_str());
        tls->enable_server_certificate_verification(true);
        Client = std::move(tls);
      } else {
        Client = std::make_unique<httplib::ClientImpl>(Url.Host, Url.Port);
      }
      const auto ms = [](int v) { return std::chrono::milliseconds(v); };
      Client->set_connection_timeout(ms(Settings.ConnectTimeoutMs));
      // These limits apply to single reads and writes; a slow trickle of data would pass them,
      // which is why Post sets a deadline of its own.
      Client->set_read_timeout(ms(Settings.CallTimeoutMs));
      Client->set_write_timeout(ms(Settings.CallTimeoutMs));
      Client->set_keep_alive(true);
      Client->set_tcp_nodelay(true);
    } else if (TClock::now() - LastUse > kIdleReconnect) {
      // Closes the socket but keeps the client with its settings; the next send connects again.
      // Sending on a connection the service has already dropped would fail the call.
      Client->stop();
    }
    return *Client;
  }

  // What the user is told when the request got no answer.
  std::string Failure(httplib::Error error) const {
    switch (error) {
      case httplib::Error::Connection:
        return "无法连接业务服务器" + Where();
      case httplib::Error::ConnectionTimeout:
        return "连接业务服务器" + Where() + "超时（" + Seconds(Settings.ConnectTimeoutMs) + "秒）";
      case httplib::Error::Read:
        return "业务服务器" + Where() + "没有在" + Seconds(Settings.CallTimeoutMs) + "秒内回复，或连接已中断";
      case httplib::Error::Write:
        return "向业务服务器" + Where() + "发送请求失败";
      // Post's deadline shows up as Canceled, so it is worded as a timeout.
      case httplib::Error::Canceled:
        return "业务服务器" + Where() + "没有在" + Seconds(Settings.CallTimeoutMs) + "秒内完成回复";
      case httplib::Error::SSLConnection:
        return "与业务服务器" + Where() + "建立TLS安全连接失败";
      case httplib::Error::SSLLoadingCerts:
        return "无法读取CA证书文件：" + Settings.CaFile;
      case httplib::Error::SSLServerVerification:
        return "业务服务器" + Where() + "的证书未通过验证";
      default:
        return "与业务服务器" + Where() + "通信失败：" + httplib::to_string(error);
    }
  }

  // Posts the body to the service's path; false with Message when no answer
  // came (or none that the service gives), true with the answer otherwise.
  bool Post(const std::string& path, const std::string& contentType, const std::string& body,
            httplib::Response& res, std::string& Message) {
    if (!UrlProblem.empty()) {
      Message = UrlProblem;
      return false;
    }
    httplib::ClientImpl& client = Connection();
    httplib::Request req;
    req.method = "POST";
    req.path = Url.Prefix + path;
    req.headers.emplace("Content-Type", contentType);
    // Login runs Logout first, so its own request normally carries no token; later ones name the
    // session this way.
    if (!Token.empty()) req.headers.emplace("Authorization", "Bearer " + Token);
    req.body = body;
    // The whole answer must come in time, not only each piece of it.
    const TClock::time_point deadline = TClock::now() + std::chrono::milliseconds(Settings.CallTimeoutMs);
    // The library calls this while the answer's body arrives, and a false answer breaks off the
    // request. The deadline is captured by value.
    req.progress = [deadline](std::uint64_t, std::uint64_t) { return TClock::now() < deadline; };
    httplib::Error error = httplib::Error::Success;
    const bool answered = client.send(req, res, error);
    // Taken after the answer, so the time a long call needed does not count as idle time.
    LastUse = TClock::now();
    if (!answered) {
      client.stop();
      Message = Failure(error);
      return false;
    }
    // The header tells the service's answers from those of something in between, such as a proxy's
    // error page. The HTTP status is not judged here: a refusal that carries the header still
    // returns true.
    if (!res.has_header(kv_biz::kResultHeader)) {
      // Whatever answered is not the service: its connection is not reused.
      client.stop();
      Message = "业务服务器" + Where() + "的回复无法识别（HTTP " + std::to_string(res.status) + "）";
      return false;
    }
    // The message travels percent-encoded because HTTP headers are not suited to Chinese text.
    Message = kv_biz::PercentDecode(res.get_header_value(kv_biz::kMessageHeader));
    return true;
  }
};

TNetworkTransport::TNetworkTransport(TNetworkSettings Settings) : FImpl(std::make_unique<TImpl>()) {
  FImpl->Settings = std::move(Settings);
  // Parses the stored copy, since the parameter has just been moved from. A bad URL does not
  // throw; its message comes back from the first Login or Call.
  FImpl->UrlProblem = ParseUrl(FImpl->Settings.Url, FImpl->Url);
}

// With a token held this sends a request, so destruction may wait on the network.
TNetworkTransport::~TNetworkTransport() { Logout(); }

std::string TNetworkTransport::CheckUrl(const std::string& Url) {
  TUrl url;
  return ParseUrl(Url, url);
}

bool TNetworkTransport::Login(const std::string& UserCode, const std::string& Password, std::string& Message) {
  // Must come before the lock, because Logout locks the same mutex and would block forever after
  // it.
  Logout();
  std::lock_guard<std::mutex> lock(FImpl->Mutex);
  httplib::Response res;
  // Encoding keeps a "&" or "=" in the code or password from splitting the form's fields.
  const std::string form = "user=" + kv_biz::PercentEncode(UserCode) + "&password=" + kv_biz::PercentEncode(Password);
  if (!FImpl->Post(kv_biz::kLoginPath, "application/x-www-form-urlencoded", form, res, Message)) return false;
  // The service's own reason is kept when it gave one; the status is named otherwise.
  if (res.status != 200) {
    if (Message.empty()) Message = "登录被拒绝（HTTP " + std::to_string(res.status) + "）";
    return false;
  }
  // The body of an accepted login is the token that later requests carry.
  FImpl->Token = res.body;
  Message.clear();
  return true;
}

void TNetworkTransport::Logout() {
  std::lock_guard<std::mutex> lock(FImpl->Mutex);
  if (FImpl->Token.empty()) return;
  httplib::Response res;
  std::string ignored;
  FImpl->Post(kv_biz::kLogoutPath, "text/plain", "", res, ignored);
  // Cleared after the request, which needs the token to name the session, and whether or not the
  // service was reached.
  FImpl->Token.clear();
}

int TNetworkTransport::Call(const std::string& Method, const std::string& Request, std::string& Data,
                            std::string& Message) {
  std::lock_guard<std::mutex> lock(FImpl->Mutex);
  // Emptied first, so a failed call does not leave the data of an earlier one with the caller.
  Data.clear();
  httplib::Response res;
  if (!FImpl->Post(kv_biz::kCallPath + kv_biz::PercentEncode(Method), "application/xml; charset=utf-8", Request, res,
                   Message)) {
    return kvCallFailed;
  }
  const std::string result = res.get_header_value(kv_biz::kResultHeader);
  int value = 0;
  // The result is the number in the header, not the HTTP status; std::stoi throws for text that is
  // no number or does not fit an int, and that becomes a failed call.
  try {
    value = std::stoi(result);
  } catch (const std::exception&) {
    Message = "业务服务器的回复无法识别：KV-Result " + result;
    return kvCallFailed;
  }
  Data = std::move(res.body);
  return value;
}
