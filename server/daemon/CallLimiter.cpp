// TCallLimiter.
#include "server/daemon/CallLimiter.h"

#include <algorithm>

bool TCallLimiter::Allow(const std::string& session, TClock::time_point now) {
  std::lock_guard<std::mutex> lock(FMutex);
  // Now and then, drop the buckets that have refilled: they hold nothing.
  if (now - FPruned > std::chrono::minutes(1)) {
    FPruned = now;
    // Seconds an empty bucket needs to fill: 40 calls at 20 a second take 2. One untouched for
    // longer equals a new bucket, so erasing it changes no answer.
    const double full = FBurst / FRate;
    for (auto b = FBuckets.begin(); b != FBuckets.end();) {
      if (std::chrono::duration<double>(now - b->second.Updated).count() > full) b = FBuckets.erase(b);
      else ++b;
    }
  }
  auto [bucket, added] = FBuckets.try_emplace(session, TBucket{double(FBurst), now});
  TBucket& b = bucket->second;
  if (!added) {
    const double elapsed = std::chrono::duration<double>(now - b.Updated).count();
    // With rate 20, 5 calls left and 0.5 s gone, 15 are available; the cap stays at FBurst.
    b.Calls = std::min(double(FBurst), b.Calls + elapsed * FRate);
    b.Updated = now;
  }
  if (b.Calls < 1) return false;
  b.Calls -= 1;
  return true;
}
