// The database file and the -wal and -shm files beside it are private to the
// user (0600) whatever the umask, and a data folder others may write, or a
// database file others may read, is reported (kvsrv prints it as a warning).
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "server/FileModes.h"
#include "tests/server/ServerFixture.h"

namespace {

// Checks file permissions from three sides: the modes a server gives its files under several
// umasks, the warning text for modes set by hand, and the kvsrv program run as a child process.
// The first test reads modes through ModeOf, which answers 01000000 for a path stat cannot read, a
// value outside the 07777 bits, so a missing file never compares equal to 0600. The other two use
// chmod, whose result the umask does not alter.
unsigned ModeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 01000000;
}

class DatabaseFileModes : public ::testing::TestWithParam<mode_t> {};

TEST_P(DatabaseFileModes, ArePrivateWhateverTheUmask) {
  TTempFolder folder;
  const std::string db = folder.File("data/kv.db");
  const mode_t old = umask(GetParam());
  TBusinessServer server;
  TServerOptions options;
  options.SeedDemoData = false;
  std::string message;
  const bool opened = server.Open(db, options, &message);
  server.AddAccountSet(1001, "示例基金", {"基金账套"});  // a write, so the -wal file exists
  // The umask belongs to the whole process, so it is put back before the first assertion that can
  // leave the test.
  umask(old);
  ASSERT_TRUE(opened) << message;
  // Read while the server is still open, since SQLite normally removes -wal and -shm when the last
  // connection closes.
  for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_EQ(ModeOf(db + suffix), 0600u) << suffix;
  EXPECT_EQ(ModeOf(folder.File("data")) & 0077, 0u);
}

// The names spell the umask in octal: 0022 is 18, giving 18/64=0, 18/8%8=2 and 18%8=2, so
// Umask0022. 0277 also masks the owner's write bit, which 0600 must still have.
INSTANTIATE_TEST_SUITE_P(Umasks, DatabaseFileModes, ::testing::Values(0000, 0002, 0022, 0077, 0277),
                         [](const ::testing::TestParamInfo<mode_t>& i) { return "Umask0" + std::to_string(i.param / 64) +
                                                                                std::to_string(i.param / 8 % 8) +
                                                                                std::to_string(i.param % 8); });

TEST(DatabaseAccess, FoldersOthersMayWriteAndFilesOthersMayReadAreReported) {
  TTempFolder folder;
  const std::string db = folder.File("kv.db");
  EXPECT_EQ(DatabaseAccessWarning(db), "");  // no file yet
  std::string message;
  ASSERT_TRUE(CreatePrivateFile(db, message)) << message;
  struct TRow {
    mode_t Folder, File;
    const char* Warning;  // part of the warning, "" for none
  };
  for (const TRow& row : {TRow{0700, 0600, ""}, TRow{0755, 0600, ""}, TRow{0777, 0600, "数据库目录"},
                          TRow{0770, 0600, "允许其他用户写入（权限0770）"}, TRow{0700, 0644, "数据库文件"},
                          TRow{0700, 0640, "（权限0640）"}}) {
    chmod(folder.Path().c_str(), row.Folder);
    chmod(db.c_str(), row.File);
    const std::string w = DatabaseAccessWarning(db);
    // The trace shows decimal numbers: 0770 with 0600 reads "504 384".
    SCOPED_TRACE(std::to_string(row.Folder) + " " + std::to_string(row.File));
    if (*row.Warning == '\0') {
      EXPECT_EQ(w, "");
    } else {
      EXPECT_NE(w.find(row.Warning), std::string::npos) << w;
    }
  }
  chmod(folder.Path().c_str(), 0700);
}

TEST(DatabaseAccess, KvsrvWarnsAndGoesOn) {
  TTempFolder folder;
  const std::string db = folder.File("kv.db");
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  // readlink writes no terminating zero, so the length it answers bounds the string. kvsrv is
  // expected in the folder of the test program.
  const std::string exe(self, n > 0 ? std::size_t(n) : 0);
  const std::string tool = exe.substr(0, exe.find_last_of('/') + 1) + "kvsrv";
  const auto run = [&](const std::string& args) {
    std::string out;
    FILE* p = popen((tool + " " + args + " --db " + db + " 2>&1").c_str(), "r");
    char buf[4096];
    for (std::size_t k; p && (k = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, k);
    // If popen fails, the loop is skipped and -1 does not count as a normal exit, so the caller
    // gets -1 and empty output.
    const int status = p ? pclose(p) : -1;
    return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, out);
  };
  ASSERT_EQ(run("init --no-demo").first, 0);
  // The file as init made it gives no warning, so the one found below comes from the chmod.
  EXPECT_EQ(run("users").second.find("警告"), std::string::npos);
  chmod(db.c_str(), 0644);
  const auto [status, out] = run("users");
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find("kvsrv：警告：数据库文件"), std::string::npos) << out;
}

}  // namespace
