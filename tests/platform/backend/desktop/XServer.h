// An X server of a test's own, for the runs on a real (virtual) display:
// Xvfb on the first free display number, stopped with the object, and the
// programs the tests run beside it (xdotool). Kept apart from XScreen.h,
// which holds the X client library's names.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// Starts a program found along $PATH, with Files applied to its streams;
// its process id, or -1 when it cannot be started.
pid_t SpawnProgram(const std::vector<std::string>& Args, const void* Files = nullptr);
// Runs a program to its end, its output dropped; whether it exited with 0.
bool RunProgram(const std::vector<std::string>& Args);

// Xvfb on the first free display number (Xvfb picks it and writes it to a pipe).
class TXvfb {
 public:
  // A screen of Width × Height at 24 bits.
  explicit TXvfb(int Width = 800, int Height = 600);
  // Stops the server.
  ~TXvfb();
  TXvfb(const TXvfb&) = delete;
  TXvfb& operator=(const TXvfb&) = delete;

  // ":N", or "" when the server did not start (Why then says why).
  const std::string& Display() const { return FDisplay; }
  const std::string& Why() const { return FWhy; }

 private:
  pid_t FPid = -1;
  std::string FDisplay;
  std::string FWhy;
};
