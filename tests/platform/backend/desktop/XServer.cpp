// The tests' own X server (see XServer.h).
#include "XServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts child processes with posix_spawnp and runs an X server for as long as a TXvfb object
// lives. The constructor passes the server a pipe's write end and waits there for the display
// number; the destructor ends the process.
extern char** environ;

pid_t SpawnProgram(const std::vector<std::string>& Args, const void* Files) {
  std::vector<char*> argv;
  // The pointers borrow the strings in Args, which must stay unchanged until the spawn returns.
  for (const std::string& a : Args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], static_cast<const posix_spawn_file_actions_t*>(Files), nullptr, argv.data(),
                   environ) != 0)
    return -1;
  return pid;
}

bool RunProgram(const std::vector<std::string>& Args) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const pid_t pid = SpawnProgram(Args, &files);
  posix_spawn_file_actions_destroy(&files);
  int status = 0;
  // The check on pid comes first, because waitpid with -1 would wait for any child, the X server
  // included.
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TXvfb::TXvfb(int Width, int Height) {
  int fds[2];
  if (pipe(fds) != 0) {
    FWhy = "no pipe";
    return;
  }
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addclose(&files, fds[0]);
  const std::string screen = std::to_string(Width) + "x" + std::to_string(Height) + "x24";
  FPid = SpawnProgram({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
                      &files);
  posix_spawn_file_actions_destroy(&files);
  // With the parent's copy closed, the read below meets end of file if Xvfb exits without writing.
  close(fds[1]);
  if (FPid <= 0) {
    FWhy = "Xvfb cannot be started (is it installed?)";
    close(fds[0]);
    return;
  }
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  char c = 0;
  // Xvfb writes the number once it listens; give a slow machine ten seconds.
  while (poll(&p, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) {
    FWhy = "Xvfb did not start";
    return;
  }
  FDisplay = ":" + number;
}

TXvfb::~TXvfb() {
  if (FPid > 0) {
    kill(FPid, SIGTERM);
    // Collects the ended process, which would otherwise remain a zombie.
    waitpid(FPid, nullptr, 0);
  }
}
