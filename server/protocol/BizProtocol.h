// The business-call protocol of kvbizd over HTTP(S), shared by the service
// and the host's network transport (header only, so the transport links
// nothing of the server):
//
//   POST /v1/login         form fields user, password  -> 200, the session token as the body
//   POST /v1/call/METHOD   Authorization: Bearer TOKEN, the request text as the body
//                          -> 200, the reply data as the body
//   POST /v1/logout        Authorization: Bearer TOKEN  -> 200
//   GET  /v1/health        -> 200 "ok" while the database answers
//
// Every answer of the service carries KV-Result (the call's result: below 0
// a refusal, see TCallCode) and, when there is one, KV-Message (the message
// for the user, UTF-8, percent-encoded). A refusal of the business server is
// still status 200; the service's own refusals have their HTTP status too:
// 401 no or no longer a session, 413 request too large, 411 no length
// given, 429 too many calls, 503 stopping or no database connection free.
#pragma once
#include <arpa/inet.h>

#include <string>
#include <string_view>

namespace kv_biz {

constexpr const char* kLoginPath = "/v1/login";
constexpr const char* kCallPath = "/v1/call/";
constexpr const char* kLogoutPath = "/v1/logout";
constexpr const char* kHealthPath = "/v1/health";
constexpr const char* kResultHeader = "KV-Result";
constexpr const char* kMessageHeader = "KV-Message";

// Whether the host is the machine itself: localhost, 127.0.0.0/8 or ::1.
inline bool IsLoopbackHost(const std::string& host) {
  if (host == "localhost" || host == "::1") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

// Every byte outside A–Z a–z 0–9 - . _ ~ as %XX (upper-case hex digits).
inline std::string PercentEncode(std::string_view text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// The encoded text again; a "%" not followed by two hex digits stays as it is.
inline std::string PercentDecode(std::string_view text) {
  const auto value = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && value(text[i + 1]) >= 0 && value(text[i + 2]) >= 0) {
      out += static_cast<char>(value(text[i + 1]) * 16 + value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace kv_biz
