// A fixed number of business servers on one database, each lent to one call
// at a time: the connection pool of the network service. Every server has a
// connection of its own; one whose connection broke reconnects by itself
// before its next transaction. The pool keeps the sessions its servers open:
// they belong to the clients, which may reach any server of any instance.
#pragma once
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/BusinessServer.h"

class TBusinessServerPool {
 public:
  // A server on loan; it goes back to the pool with the lease. Empty when
  // none came free in time.
  class TLease {
   public:
    TLease() = default;
    TLease(TLease&& other) noexcept;
    TLease& operator=(TLease&&) = delete;
    ~TLease();
    explicit operator bool() const { return FServer != nullptr; }
    TBusinessServer* operator->() const { return FServer; }
    TBusinessServer& operator*() const { return *FServer; }

   private:
    friend class TBusinessServerPool;
    TLease(TBusinessServerPool* pool, TBusinessServer* server) : FPool(pool), FServer(server) {}
    TBusinessServerPool* FPool = nullptr;
    TBusinessServer* FServer = nullptr;
  };

  TBusinessServerPool() = default;
  ~TBusinessServerPool();
  TBusinessServerPool(const TBusinessServerPool&) = delete;
  TBusinessServerPool& operator=(const TBusinessServerPool&) = delete;

  // Opens size servers (at least one) on the storage; false with the reason
  // of the first that failed, and then none is open. An open pool closes first.
  bool Open(const TStorageAddress& storage, const TServerOptions& options, int size, std::string* message);
  // Closes every server; leases still out must have come back.
  void Close();
  int Size() const { return static_cast<int>(FServers.size()); }
  // A free server, waiting up to timeout for one to come back.
  TLease Acquire(std::chrono::milliseconds timeout);

 private:
  void Release(TBusinessServer* server);
  std::vector<std::unique_ptr<TBusinessServer>> FServers;
  std::vector<TBusinessServer*> FFree;
  std::mutex FMutex;
  std::condition_variable FCameBack;
};
