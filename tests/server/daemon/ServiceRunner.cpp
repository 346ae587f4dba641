// TServiceRunner.
#include "tests/server/daemon/ServiceRunner.h"

#include <chrono>
#include <fstream>

// Port 0 takes any free port, so services running at once do not collide; the real one comes from
// TServiceRunner::Port().
TDaemonConfig TestServiceConfig(const TStorageAddress& storage, const std::string& logFile) {
  TDaemonConfig c;
  c.Address = "127.0.0.1";
  c.Port = 0;
  c.Threads = 8;
  c.Storage = storage;
  c.Connections = 3;
  c.KeepAliveSeconds = 1;  // a stop waits for idle connections that long
  c.LogFile = logFile;
  return c;
}

// On failure FService stays or becomes null, FError holds the reason, Port() answers 0 and Stop()
// does nothing.
TServiceRunner::TServiceRunner(const TDaemonConfig& config) : FConfig(config) {
  if (!FConfig.LogFile.empty() && !FLog.OpenFile(FConfig.LogFile, FError)) return;
  FService = std::make_unique<TBizService>(FConfig, FLog);
  if (!FService->Start(FError)) {
    FService.reset();
    return;
  }
  // Start has already run on the caller's thread, so its error is known before any thread exists.
  FRunner = std::thread([this] { FService->Run(); });
  // Serving before the first request is sent.
  for (int i = 0; i < 500 && !FService->IsRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

TServiceRunner::~TServiceRunner() { Stop(); }

// The order matters: the thread works through FService, so it is joined before the service is
// destroyed. A second call, as from the destructor, returns at once.
void TServiceRunner::Stop() {
  if (!FService) return;
  FService->Stop();
  if (FRunner.joinable()) FRunner.join();
  FService.reset();
}

std::string TServiceRunner::Url() const {
  return std::string(FConfig.UsesTls() ? "https" : "http") + "://127.0.0.1:" + std::to_string(Port());
}

std::vector<std::string> TServiceRunner::LogLines() const {
  std::vector<std::string> lines;
  std::ifstream in(FConfig.LogFile);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}
