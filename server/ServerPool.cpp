// TBusinessServerPool.
#include "server/ServerPool.h"

#include <algorithm>

// Lends open servers to callers and takes them back when the lease is destroyed. FServers owns the
// servers and FFree points to the idle ones; Acquire waits on FCameBack until Release adds one.
// Moving a lease empties its source, so a server is released once.
TBusinessServerPool::TLease::TLease(TLease&& other) noexcept : FPool(other.FPool), FServer(other.FServer) {
  other.FPool = nullptr;
  other.FServer = nullptr;
}

TBusinessServerPool::TLease::~TLease() {
  if (FPool) FPool->Release(FServer);
}

TBusinessServerPool::~TBusinessServerPool() { Close(); }

bool TBusinessServerPool::Open(const TStorageAddress& storage, const TServerOptions& options, int size,
                               std::string* message) {
  Close();
  TServerOptions kept = options;
  kept.EndSessionsOnClose = false;
  // Servers collect in a local list, so a failed Open destroys those already opened and leaves the
  // pool empty.
  std::vector<std::unique_ptr<TBusinessServer>> servers;
  for (int i = 0; i < std::max(1, size); ++i) {
    auto server = std::make_unique<TBusinessServer>();
    if (!server->Open(storage, kept, message)) return false;
    servers.push_back(std::move(server));
  }
  std::lock_guard<std::mutex> lock(FMutex);
  FServers = std::move(servers);
  for (const auto& s : FServers) FFree.push_back(s.get());
  return true;
}

void TBusinessServerPool::Close() {
  std::lock_guard<std::mutex> lock(FMutex);
  FFree.clear();
  FServers.clear();
}

TBusinessServerPool::TLease TBusinessServerPool::Acquire(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(FMutex);
  // The predicate is tested again after each wake-up, so a spurious one cannot lead to an empty
  // list being popped.
  if (!FCameBack.wait_for(lock, timeout, [&] { return !FFree.empty(); })) return {};
  TBusinessServer* server = FFree.back();
  FFree.pop_back();
  return TLease(this, server);
}

void TBusinessServerPool::Release(TBusinessServer* server) {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FFree.push_back(server);
  }
  FCameBack.notify_one();
}
