// A kvbizd service inside the test process, serving on a free loopback port
// from a thread of its own until the object goes: what the service tests
// and the network transport's tests talk to.
#pragma once
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/daemon/BizService.h"

// Settings for a test service on the storage: a free loopback port, a few
// threads and connections, its log in logFile.
TDaemonConfig TestServiceConfig(const TStorageAddress& storage, const std::string& logFile);

class TServiceRunner {
 public:
  // Starts serving; Error() says why when it could not.
  explicit TServiceRunner(const TDaemonConfig& config);
  ~TServiceRunner();  // stops, and waits for the running calls
  TServiceRunner(const TServiceRunner&) = delete;
  TServiceRunner& operator=(const TServiceRunner&) = delete;

  const std::string& Error() const { return FError; }
  int Port() const { return FService ? FService->Port() : 0; }
  // "http://127.0.0.1:PORT" (https with a certificate).
  std::string Url() const;
  const TDaemonConfig& Config() const { return FConfig; }
  // The lines of the log so far.
  std::vector<std::string> LogLines() const;
  void Stop();

 private:
  TDaemonConfig FConfig;
  TDaemonLog FLog;
  std::unique_ptr<TBizService> FService;
  std::thread FRunner;
  std::string FError;
};
