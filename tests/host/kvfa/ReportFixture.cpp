// Helpers of the report tests.
#include "tests/host/kvfa/ReportFixture.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

std::string ReadFileText(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Errors are not captured unless the command redirects them with 2>&1.
std::string RunCommand(const std::string& Command, int* Status) {
  std::string out;
  FILE* p = popen(Command.c_str(), "r");
  if (p == nullptr) {
    if (Status) *Status = -1;
    return out;
  }
  char buf[4096];
  std::size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // Waits for the command to end, so its output is complete and its status known.
  const int status = pclose(p);
  // A command ended by a signal has no exit status and reports -1, as one that could not be
  // started does.
  if (Status) *Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

bool HaveCommand(const std::string& Name) {
  int status = 0;
  RunCommand("command -v " + Name + " >/dev/null 2>&1", &status);
  return status == 0;
}
