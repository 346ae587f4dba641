// The one cleanup idiom of the tree: work that must happen when a scope ends,
// whether it ends normally or by an exception (restoring a guard flag, a screen
// cursor, a saved handler; closing an update bracket). Use these instead of
// catch-reset-rethrow blocks or one-off structs with a destructor.
#pragma once
#include <type_traits>
#include <utility>

// Runs its callable once when the scope ends, unless Dismiss() was called.
// The callable must not throw (it runs during unwinding).
template <class F>
class TScopeGuard {
 public:
  explicit TScopeGuard(F Fn) noexcept(std::is_nothrow_move_constructible_v<F>) : FFn(std::move(Fn)) {}
  ~TScopeGuard() {
    if (FActive) FFn();
  }
  TScopeGuard(const TScopeGuard&) = delete;
  TScopeGuard& operator=(const TScopeGuard&) = delete;

  // The callable will not run.
  void Dismiss() noexcept { FActive = false; }

 private:
  F FFn;
  bool FActive = true;
};

// Restores a variable to the value it had before, at the end of the scope;
// with NewValue, sets it meanwhile (guard flags, saved pointers).
template <class T>
class TValueRestorer {
 public:
  explicit TValueRestorer(T& Target) : FTarget(Target), FSaved(Target) {}
  TValueRestorer(T& Target, T NewValue) : FTarget(Target), FSaved(Target) { FTarget = std::move(NewValue); }
  ~TValueRestorer() { FTarget = std::move(FSaved); }
  TValueRestorer(const TValueRestorer&) = delete;
  TValueRestorer& operator=(const TValueRestorer&) = delete;

 private:
  T& FTarget;
  T FSaved;
};

// An update bracket: BeginUpdate() now, EndUpdate() at the end of the scope.
// Null Target: does nothing (an optional list).
template <class T>
class TUpdateLock {
 public:
  explicit TUpdateLock(T* Target) : FTarget(Target) {
    if (FTarget) FTarget->BeginUpdate();
  }
  ~TUpdateLock() {
    if (FTarget) FTarget->EndUpdate();
  }
  TUpdateLock(const TUpdateLock&) = delete;
  TUpdateLock& operator=(const TUpdateLock&) = delete;

 private:
  T* FTarget;
};
