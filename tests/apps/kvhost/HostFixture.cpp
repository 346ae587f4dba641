// The host tests' shared world and program runs (see HostFixture.h).
#include "tests/apps/kvhost/HostFixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "server/BusinessServer.h"

// Gives a host test its own temporary folder tree and runs kvhost in it as a child process.
// Environment maps the home and XDG variables onto that tree; Enter applies the map to the test
// process and StartKvhost to the child, an empty value meaning that the variable is unset.
// StartKvhost sends the child's output to files in the root folder, which RunKvhost reads once the
// child has ended.
extern char** environ;

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

THostWorld::THostWorld() {
  const char* base = std::getenv("TMPDIR");
  std::string root = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/kvhost-XXXXXX";
  // mkdtemp replaces the XXXXXX in place, so root holds the real folder name afterwards.
  if (mkdtemp(root.data()) == nullptr) ADD_FAILURE() << "cannot make a temporary folder";
  FRoot = root;
  for (const std::string& dir : {Home(), Data(), Config(), Cache(), Documents()})
    std::filesystem::create_directories(dir);
}

THostWorld::~THostWorld() {
  // The value "\x01" marks a variable that did not exist before Enter, so it is removed again
  // instead of being set to an empty text. Without Enter the list is empty and the environment
  // stays untouched.
  for (const auto& [name, value] : FSaved)
    if (value == "\x01")
      unsetenv(name.c_str());
    else
      setenv(name.c_str(), value.c_str(), 1);
  std::error_code ec;
  // The owner's rights on the root come back first, since a folder without write permission cannot
  // be emptied. The error code keeps both calls from throwing filesystem errors out of the
  // destructor.
  std::filesystem::permissions(FRoot, std::filesystem::perms::owner_all, ec);
  std::filesystem::remove_all(FRoot, ec);
}

std::map<std::string, std::string> THostWorld::Environment() const {
  return {{"HOME", Home()},         {"XDG_DATA_HOME", Data()}, {"XDG_CONFIG_HOME", Config()},
          {"XDG_CACHE_HOME", Cache()}, {"XDG_DOCUMENTS_DIR", ""}, {"DISPLAY", ""},
          {"WAYLAND_DISPLAY", ""},  {"KVSRV_DEMO_PASSWORD", ""}};
}

void THostWorld::Enter() {
  for (const auto& [name, value] : Environment()) {
    const char* old = std::getenv(name.c_str());
    // Only the first Enter saves: a second one would record the test's own values as the
    // originals.
    if (!FEntered) FSaved.emplace_back(name, old != nullptr ? old : "\x01");
    if (value.empty())
      unsetenv(name.c_str());
    else
      setenv(name.c_str(), value.c_str(), 1);
  }
  FEntered = true;
}

void THostWorld::MakeDatabase(const std::string& Path, const std::string& Password) const {
  TBusinessServer server;
  TServerOptions options;
  options.DemoPassword = Password;
  std::string why;
  const std::string file = Path.empty() ? Database() : Path;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  // Without a password given, none may come from this machine's environment either.
  const char* env = std::getenv("KVSRV_DEMO_PASSWORD");
  const std::string saved = env != nullptr ? env : "";
  if (Password.empty()) unsetenv("KVSRV_DEMO_PASSWORD");
  ASSERT_TRUE(server.Open(file, options, &why)) << why;
  if (!saved.empty()) setenv("KVSRV_DEMO_PASSWORD", saved.c_str(), 1);
  server.SetDatabaseDate(kTestDate);
  server.Close();
}

void THostWorld::WriteSettings(const std::string& Text) const {
  std::filesystem::create_directories(std::filesystem::path(SettingsFile()).parent_path());
  std::ofstream(SettingsFile(), std::ios::binary) << Text;
}

std::string BuildDir() {
  char buf[4096];
  // readlink adds no terminating zero, so the length comes from n. A test at /b/tests/run gives
  // /b/tests, where kvhost is then looked for.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  const std::string self(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
  return self.substr(0, self.find_last_of('/'));
}

pid_t StartKvhost(const THostWorld& World, const std::vector<std::string>& Args,
                  const std::map<std::string, std::string>& Extra, const std::string& Program) {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::size_t eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [name, value] : World.Environment()) env[name] = value;
  // The leak checker of a sanitized build would list its suppressions on standard error.
  if (env.count("LSAN_OPTIONS") != 0) env["LSAN_OPTIONS"] += ":print_suppressions=0";
  // Later layers win: the inherited environment, then the world's, then Extra. A DISPLAY of ":99"
  // in Extra thus replaces the world's empty one, while names still empty at the end are left out.
  for (const auto& [name, value] : Extra) env[name] = value;
  std::vector<std::string> envText, argText{Program.empty() ? BuildDir() + "/kvhost" : Program};
  for (const auto& [name, value] : env)
    if (!value.empty()) envText.push_back(name + "=" + value);
  argText.insert(argText.end(), Args.begin(), Args.end());
  std::vector<char*> envp, argv;
  // envp and argv point into these strings, so envText and argText must stay unchanged until the
  // spawn.
  for (std::string& s : envText) envp.push_back(s.data());
  for (std::string& s : argText) argv.push_back(s.data());
  envp.push_back(nullptr);
  argv.push_back(nullptr);

  const std::string out = World.Root() + "/stdout", err = World.Root() + "/stderr";
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so Program must be a path. The child is not waited for here;
  // the caller has to reap the returned pid.
  const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  return spawned == 0 ? pid : -1;
}

std::string RunOutput(const THostWorld& World) { return readFile(World.Root() + "/stdout"); }
std::string RunErrors(const THostWorld& World) { return readFile(World.Root() + "/stderr"); }

THostRun RunKvhost(const THostWorld& World, const std::vector<std::string>& Args,
                   const std::map<std::string, std::string>& Extra, const std::string& Program) {
  THostRun run;
  const pid_t pid = StartKvhost(World, Args, Extra, Program);
  if (pid < 0) {
    ADD_FAILURE() << "cannot start kvhost";
    return run;
  }
  int status = 0;
  // A signal can interrupt waitpid, which then returns -1; the loop waits again.
  while (waitpid(pid, &status, 0) < 0) {
  }
  // An exit status lies in 0 to 255, so -1 can only mean that the child did not exit normally.
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.Out = RunOutput(World);
  run.Err = RunErrors(World);
  return run;
}

std::pair<int, int> PngSize(const std::string& Path) {
  const std::string data = readFile(Path);
  // The 24 bytes are the signature (8), the chunk length (4), the type IHDR (4), the width (4) and
  // the height (4), which puts the sizes at 16 and 20.
  if (data.size() < 24 || data.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || data.compare(12, 4, "IHDR") != 0) return {0, 0};
  // PNG stores numbers with the high byte first: 00 00 05 00 is 1280. The casts keep bytes from
  // 0x80 up from turning negative.
  auto be32 = [&](std::size_t at) {
    return (static_cast<unsigned char>(data[at]) << 24) | (static_cast<unsigned char>(data[at + 1]) << 16) |
           (static_cast<unsigned char>(data[at + 2]) << 8) | static_cast<unsigned char>(data[at + 3]);
  };
  return {be32(16), be32(20)};
}
