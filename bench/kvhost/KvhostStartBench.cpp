// The start a user waits for: from the start of the kvhost process to its
// main window painted, with the chosen account set's 10,000 records in the
// chosen period listed, at most 3x a bare program that opens an SDL window
// and paints one cairo frame of the same size (bare_frame). Both are whole
// processes, timed from their start to their end, in the same rounds.
//
// The display is an Xvfb of the bench's own: kvhost --first-paint shows its
// window on the desktop backend, paints it once and ends. Where Xvfb cannot
// start, the headless path is measured instead, and the report says so:
// kvhost --snapshot --first-paint paints the main window through the raster
// canvas into a PNG, and the floor writes its one frame to a PNG too.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchKit.h"
#include "BenchServer.h"
#include "tests/platform/backend/desktop/XServer.h"
#include "host/kvfa/Dllinterface.h"
#include "host/kvfa/FrameworkUtils.h"
#include "host/kvfa/inproc/InProcessTransport.h"
#include "server/BusinessServer.h"

using namespace kvbench;

extern char** environ;

namespace {

constexpr int kRecords = 10000;
constexpr int kWidth = 1100, kHeight = 680;

std::string binDir() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  const std::string path(self, n > 0 ? static_cast<std::size_t>(n) : 0);
  return path.substr(0, path.find_last_of('/'));
}

// Runs the program to its end with the environment and answers whether it ended well.
bool run(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::vector<std::string> a = args, e = env;
  std::vector<char*> argv, envp;
  for (std::string& s : a) argv.push_back(s.data());
  for (std::string& s : e) envp.push_back(s.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const bool started = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) == 0;
  posix_spawn_file_actions_destroy(&files);
  if (!started) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The records the list shows for the settings' account set and period, as the server answers.
int listed(const std::string& file) {
  TBusinessServer server;
  if (!server.Open(file)) return -1;
  auto transport = std::make_shared<TInProcessTransport>(server);
  transport->SetTrustedLogin(true);
  std::string message;
  if (!transport->Login("admin", "", message)) return -1;
  SetBusinessTransport(transport);
  Variant data;
  const int r = BussinessMethod("QAVIN_PLUS_LIST", "<param FundID=\"1001\" BeginDate=\"1960-01-01\" EndDate=\"1969-12-31\"/>",
                                data, message);
  TRecordsetPtr rows = r >= 0 ? XmlToRecordSet(data) : nullptr;
  SetBusinessTransport(nullptr);
  return rows != nullptr ? rows->RecordCount() : -1;
}

}  // namespace

int main() {
  const char* tmp = std::getenv("TMPDIR");
  std::string home = std::string(tmp && *tmp ? tmp : "/tmp") + "/kv-start-XXXXXX";
  if (mkdtemp(home.data()) == nullptr) return 2;
  const std::string data = home + "/.local/share", config = home + "/.config", shots = home + "/shots";
  const std::string file = data + "/kvqavin/kv.db";
  std::filesystem::create_directories(data + "/kvqavin");
  std::filesystem::create_directories(config + "/kvqavin");
  {
    // The demo data (with the administrator kvhost signs in without a
    // password) and 10,000 records of 1001 in the 1960s, apart from it.
    unsetenv("KVSRV_DEMO_PASSWORD");
    TBusinessServer server;
    std::string message;
    if (!server.Open(file, &message)) {
      std::fprintf(stderr, "%s\n", message.c_str());
      return 2;
    }
    server.SetDatabaseDate("2026-06-30");
  }
  AddBenchRecords(file, 1001, kRecords);
  std::ofstream(config + "/kvqavin/kvhost.ini")
      << "[Window]\nWidth=" << kWidth << "\nHeight=" << kHeight
      << "\n[Workspace]\nAccountSet=1001\nBeginDate=1960-01-01\nEndDate=1969-12-31\n";
  const int shown = listed(file);

  TXvfb display(kWidth + 200, kHeight + 200);
  const bool desktop = !display.Display().empty();
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 || entry.rfind("HOME=", 0) == 0 ||
        entry.rfind("XDG_", 0) == 0 || entry.rfind("SDL_", 0) == 0)
      continue;
    env.push_back(entry);
  }
  env.insert(env.end(), {"HOME=" + home, "XDG_DATA_HOME=" + data, "XDG_CONFIG_HOME=" + config,
                         "XDG_CACHE_HOME=" + home + "/.cache"});
  if (desktop) env.push_back("DISPLAY=" + display.Display());
  const std::string width = std::to_string(kWidth), height = std::to_string(kHeight);
  const std::vector<std::string> kvhost =
      desktop ? std::vector<std::string>{binDir() + "/kvhost", "--first-paint"}
              : std::vector<std::string>{binDir() + "/kvhost", "--snapshot", shots, "--first-paint"};
  const std::vector<std::string> bare = desktop
                                            ? std::vector<std::string>{binDir() + "/bare_frame", "sdl", width, height}
                                            : std::vector<std::string>{binDir() + "/bare_frame", "png", home + "/bare.png", width, height};
  bool ok = true;
  const std::vector<TSample> s =
      Interleave(Rounds(7), {[&] { ok = run(bare, env) && ok; }, [&] { ok = run(kvhost, env) && ok; }});

  TReport report("bench_kvhost");
  report.Ratio("start to first painted main window, " + std::string(shown == kRecords ? "10,000" : std::to_string(shown)) +
                   " records",
               s[1], s[0],
               desktop ? "SDL window, one frame" : "one frame to PNG", 3.0);
  report.Note("  painted", desktop ? "on the desktop backend, an Xvfb display of the bench's own"
                                   : "headless (Xvfb cannot start): --snapshot --first-paint, the raster canvas to a PNG");
  if (!ok || shown != kRecords)
    report.Figure("  runs that ended well, records listed", ok ? "all" : "not all", shown == kRecords ? 1 : 2, 1,
                  std::to_string(kRecords) + " records", 1);
  std::filesystem::remove_all(home);
  return report.Finish();
}
