// Reading a password from the terminal without echo, or from a pipe.
#include "server/tool/PasswordInput.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <stdexcept>

#include "platform/base/ScopeGuard.h"
#include "server/tool/ToolCli.h"

namespace {

termios gSaved{};

// A signal while the echo is off gives the terminal back before the program ends.
extern "C" void RestoreAndDie(int signal) {
  tcsetattr(STDIN_FILENO, TCSANOW, &gSaved);
  ::signal(signal, SIG_DFL);
  raise(signal);
}

std::string ReadLine() {
  std::string line;
  std::getline(std::cin, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// The echo goes off before the prompt shows, so nothing typed after it is echoed.
std::string AskWithoutEcho(const char* prompt) {
  termios quiet = gSaved;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  quiet.c_lflag |= ECHONL;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  TScopeGuard restore([] { tcsetattr(STDIN_FILENO, TCSANOW, &gSaved); });
  std::cerr << prompt << std::flush;
  return ReadLine();
}

}  // namespace

std::string ReadNewPassword() {
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &gSaved) != 0) {
    const std::string line = ReadLine();
    if (line.empty()) throw EToolUsage("标准输入中没有新密码");
    return line;
  }
  struct sigaction on{}, oldInt{}, oldTerm{};
  on.sa_handler = RestoreAndDie;
  sigaction(SIGINT, &on, &oldInt);
  sigaction(SIGTERM, &on, &oldTerm);
  TScopeGuard handlers([&] {
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
  });
  const std::string first = AskWithoutEcho("新密码：");
  if (first.empty()) throw EToolUsage("没有输入新密码");
  if (AskWithoutEcho("再输入一次：") != first) throw std::runtime_error("两次输入的密码不一致，密码未修改");
  return first;
}
