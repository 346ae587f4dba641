// The real kvhost started where something a person can meet is wrong: each
// row prepares its world (a copy of the program's folder lacking a library,
// a database another program holds, …), runs kvhost and expects the exit
// status and the message on standard error, with nothing on standard output
// and no picture written. The runs use --snapshot so that no display is needed
// to get as far as the step that must fail.
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "apps/kvhost/HostExitCodes.h"
#include "tests/apps/kvhost/HostFixture.h"

namespace {

namespace fs = std::filesystem;

struct TPrepared {
  explicit TPrepared(std::vector<std::string> A = {}, std::string P = "") : Args(std::move(A)), Program(std::move(P)) {}
  std::vector<std::string> Args;
  std::map<std::string, std::string> Env;
  std::string Program;         // "" for kvhost of the build
  std::shared_ptr<void> Hold;  // what must stay alive while kvhost runs
};

// A folder with the launcher copied (so the program's folder is this one),
// the files of Copy copied, Missing left out and every other library linked
// from the build; Swap links a library's name to another library.
std::string privateBin(const THostWorld& World, const std::vector<std::string>& Copy, const std::string& Missing,
                       const std::pair<std::string, std::string>& Swap = {}) {
  const std::string bin = World.Root() + "/bin";
  fs::create_directories(bin);
  fs::copy_file(BuildDir() + "/kvhost", bin + "/kvhost");
  for (const std::string& f : Copy) fs::copy_file(BuildDir() + "/" + f, bin + "/" + f);
  for (const fs::directory_entry& e : fs::directory_iterator(BuildDir())) {
    const std::string name = e.path().filename().string();
    if (e.path().extension() != ".so" || name == Missing || fs::exists(bin + "/" + name) || name == Swap.first) continue;
    fs::create_symlink(e.path(), bin + "/" + name);
  }
  if (!Swap.first.empty()) fs::create_symlink(BuildDir() + "/" + Swap.second, bin + "/" + Swap.first);
  return bin + "/kvhost";
}

void sql(const std::string& file, const char* statement) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, statement, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Another program in the middle of a write: it holds the write lock until it is closed.
std::shared_ptr<void> holdWriteLock(const std::string& file) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  return std::shared_ptr<void>(db, [](void* p) { sqlite3_close(static_cast<sqlite3*>(p)); });
}

struct TStartCase {
  const char* Name;
  std::function<TPrepared(THostWorld&)> Prepare;
  int Status;
  const char* Message;  // a part of standard error
};

std::string snapshotDir(const THostWorld& w) { return w.Root() + "/shots"; }

const TStartCase kCases[] = {
    {"NoDisplay", [](THostWorld& w) { w.MakeDatabase(); return TPrepared(); }, hxNoDisplay,
     "没有图形显示（DISPLAY 和 WAYLAND_DISPLAY 都未设置）"},
    {"UnknownOption", [](THostWorld&) { return TPrepared({"--frobnicate"}); }, hxUsage,
     "kvhost：未知选项：--frobnicate（参见 kvhost --help）"},
    {"PluginMissing",
     [](THostWorld& w) {
       w.MakeDatabase();
       return TPrepared({"--snapshot", snapshotDir(w)}, privateBin(w, {}, "libkvQAVIN_PLUS.so"));
     },
     hxPluginMissing, "找不到插件 libkvQAVIN_PLUS.so"},
    {"PluginWithoutEntryPoint",
     [](THostWorld& w) {
       w.MakeDatabase();
       return TPrepared({"--snapshot", snapshotDir(w)},
                        privateBin(w, {}, "", {"libkvQAVIN_PLUS.so", "libkvSkin.so"}));
     },
     hxPluginMissing, "插件 libkvQAVIN_PLUS.so 缺少入口 SHOW_QAVIN_PLUS"},
    {"HostLibraryMissing",
     [](THostWorld& w) {
       return TPrepared({"--snapshot", snapshotDir(w)}, privateBin(w, {"libkvhostapp.so"}, "libkvfaLib.so"));
     },
     hxLibraryMissing, "程序库 libkvfaLib.so 缺失或已损坏"},
    {"DatabaseLockedByAnotherProgram",
     [](THostWorld& w) {
       w.MakeDatabase();
       TPrepared p({"--snapshot", snapshotDir(w)});
       p.Hold = holdWriteLock(w.Database());
       return p;
     },
     hxDatabaseLocked, "正被其他程序锁定"},
    {"DatabaseOfANewerSchema",
     [](THostWorld& w) {
       w.MakeDatabase();
       sql(w.Database(), "INSERT INTO kv_schema_version (version) VALUES (99)");
       return TPrepared({"--snapshot", snapshotDir(w)});
     },
     hxNewerSchema, "由更新版本的程序写入：数据库版本99高于本程序支持的版本"},
    {"DataFolderNotWritable",
     [](THostWorld& w) {
       TPrepared p({"--snapshot", snapshotDir(w)});
       if (geteuid() != 0) {
         fs::create_directories(w.Data() + "/kvqavin");
         fs::permissions(w.Data() + "/kvqavin", fs::perms::owner_read | fs::perms::owner_exec);
       } else {
         // Permissions do not stop root: a file stands where the data folder must be made.
         std::ofstream(w.Root() + "/not-a-folder") << "x";
         p.Env["XDG_DATA_HOME"] = w.Root() + "/not-a-folder";
       }
       return p;
     },
     hxDataFolder, "数据文件夹"},
    {"NotADatabase",
     [](THostWorld& w) {
       std::ofstream(w.Root() + "/notes.db") << "these are notes, not a database\n";
       return TPrepared({"--db", w.Root() + "/notes.db", "--snapshot", snapshotDir(w)});
     },
     hxDatabase, "无法打开数据库 "},
    {"ServerAddressNotUsable",
     [](THostWorld& w) {
       w.WriteSettings("[Server]\nURL=ftp://desk.example\n");
       return TPrepared({"--snapshot", snapshotDir(w)});
     },
     hxDatabase, "无法使用设置文件中的业务服务地址 ftp://desk.example"},
    {"NoUserToSignInWithoutPassword",
     [](THostWorld& w) {
       w.MakeDatabase();
       sql(w.Database(), "DELETE FROM users WHERE VC_CODE = 'admin'");
       return TPrepared({"--snapshot", snapshotDir(w)});
     },
     hxLoginFailed, "无法以 admin 免密码登录"},
};

class StartupErrorTest : public ::testing::TestWithParam<TStartCase> {};

TEST_P(StartupErrorTest, EndsWithItsStatusAndAMessage) {
  THostWorld world;
  const TStartCase& c = GetParam();
  const TPrepared p = c.Prepare(world);
  const THostRun run = RunKvhost(world, p.Args, p.Env, p.Program);
  EXPECT_EQ(run.Status, c.Status) << run.Err;
  EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.rfind("kvhost：", 0), 0u) << run.Err;
  EXPECT_EQ(run.Out, "");
  EXPECT_FALSE(fs::exists(snapshotDir(world) + "/kvhost-main.png"));
}

// The plug-in works without the libraries it loads by name, with less: the start says what is missing and goes on.
TEST(KvhostStart, ALibraryThePluginLoadsByNameMissingIsAWarning) {
  THostWorld world;
  world.MakeDatabase();
  const THostRun run =
      RunKvhost(world, {"--snapshot", snapshotDir(world), "--first-paint"}, {}, privateBin(world, {}, "libkvCommon.so"));
  EXPECT_EQ(run.Status, hxDone) << run.Err;
  EXPECT_NE(run.Err.find("缺少程序库 libkvCommon.so"), std::string::npos) << run.Err;
  EXPECT_TRUE(fs::exists(snapshotDir(world) + "/kvhost-main.png"));
}

INSTANTIATE_TEST_SUITE_P(Kvhost, StartupErrorTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
