// The network business service: the protocol of BizProtocol.h over HTTP, or
// HTTPS with the certificate and key of the settings, in front of a pool of
// business servers on one database. It keeps no state of its own beyond
// the per-session call counts of its limiter: sessions live in the
// database, so several instances can stand behind one address. Rights are
// the business server's own, checked on every call as in the embedded
// server. Requests larger than the limit are refused from their length
// alone, before their body is read. Stop lets the calls that are running
// finish and answer.
#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "server/ServerPool.h"
#include "server/daemon/CallLimiter.h"
#include "server/daemon/DaemonConfig.h"
#include "server/daemon/DaemonLog.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

class TBizService {
 public:
  // Uses config and log, which must outlive the service.
  TBizService(const TDaemonConfig& config, TDaemonLog& log);
  ~TBizService();
  TBizService(const TBizService&) = delete;
  TBizService& operator=(const TBizService&) = delete;

  // Opens the pool on the database, loads the certificate and key and binds
  // the address; false with the reason (nothing is left open).
  bool Start(std::string& message);
  // The port bound by Start (the one chosen when the settings say 0).
  int Port() const { return FPort; }
  // Serves until Stop; returns once the calls that were running have
  // answered, and then closes the pool.
  void Run();
  // Takes no new connections from now on; from any thread, more than once.
  void Stop();
  // Whether Run is serving.
  bool IsRunning() const;
  // Business calls being answered now.
  int RunningCalls() const { return FRunning; }

 private:
  void Login(const httplib::Request& req, httplib::Response& res);
  void Call(const httplib::Request& req, httplib::Response& res);
  void Logout(const httplib::Request& req, httplib::Response& res);
  void Health(const httplib::Request& req, httplib::Response& res);
  // A refusal of the service itself: HTTP status, result and message.
  static void Refuse(httplib::Response& res, int status, int result, const std::string& message);
  // The size limit for a request to path; 0 for a request without a body.
  int LimitFor(const std::string& path) const;

  const TDaemonConfig& FConfig;
  TDaemonLog& FLog;
  TBusinessServerPool FPool;
  TCallLimiter FLimiter;
  std::unique_ptr<httplib::Server> FHttp;
  int FPort = 0;
  std::atomic<int> FRunning{0};  // calls being served
};
