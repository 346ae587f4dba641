// How often a session may call: a bucket of Burst calls per session that
// refills at Rate calls a second. The buckets live in the instance's memory
// (several instances behind one address each count their own share) and are
// forgotten once full again and unused for a while. Thread-safe.
#pragma once
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

class TCallLimiter {
 public:
  using TClock = std::chrono::steady_clock;

  TCallLimiter(double rate, int burst) : FRate(rate), FBurst(burst) {}
  // Takes one call from the session's bucket; false when it is empty.
  bool Allow(const std::string& session, TClock::time_point now = TClock::now());

 private:
  struct TBucket {
    double Calls;
    TClock::time_point Updated;
  };
  double FRate;
  int FBurst;
  std::mutex FMutex;
  std::unordered_map<std::string, TBucket> FBuckets;
  TClock::time_point FPruned{};
};
