// Named shared memory on real POSIX objects: names made safe, a block
// created zero-filled and reopened by a second process that sees and changes
// its bytes, removal when the last holder closes, and the errors.
#include <gtest/gtest.h>

#include <ostream>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "platform/base/Exceptions.h"
#include "platform/win/SharedMemory.h"

namespace {

// One row of the name table: the name a program passes in and the POSIX object name it must turn
// into.
struct TNameCase {
  const char* Name;
  std::string Platform;
  std::string Posix;
};
// Names the row in test listings instead of dumping its bytes.
void PrintTo(const TNameCase& c, std::ostream* os) { *os << c.Name; }


class SharedMemoryNameTest : public ::testing::TestWithParam<TNameCase> {};

// Each escaped byte becomes a percent sign and two uppercase hex digits after one leading slash,
// so 块, three bytes in UTF-8, gives "/%E5%9D%97". The percent sign is escaped too, otherwise "a/b"
// and a literal "a%2Fb" would share one object. An empty name stays empty, without the slash.
TEST_P(SharedMemoryNameTest, BecomesOneSafeObjectName) {
  EXPECT_EQ(SharedMemoryObjectName(GetParam().Platform), GetParam().Posix);
}

INSTANTIATE_TEST_SUITE_P(Names, SharedMemoryNameTest,
                         ::testing::Values(TNameCase{"Settings", "GlobalMemoryVariantOf123", "/GlobalMemoryVariantOf123"},
                                           TNameCase{"Slash", "a/b", "/a%2Fb"},
                                           TNameCase{"Backslash", "Global\\Block", "/Global%5CBlock"},
                                           TNameCase{"Blank", "a b", "/a%20b"},
                                           TNameCase{"PercentItself", "50%", "/50%25"},
                                           TNameCase{"Utf8", "块", "/%E5%9D%97"},
                                           TNameCase{"Dot", ".", "/%2E"},
                                           TNameCase{"DotDot", "..", "/%2E%2E"},
                                           TNameCase{"Empty", "", ""}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The process id keeps test runs going on at the same time apart. Call it before fork(), since a
// child would build a different name.
std::string UniqueName(const char* what) {
  return std::string("kvWinTest_") + what + "_" + std::to_string(getpid());
}

// Relies on Linux showing POSIX shared memory objects as files under /dev/shm; the object name
// brings its own slash.
bool ObjectExists(const std::string& name) {
  return access(("/dev/shm" + SharedMemoryObjectName(name)).c_str(), F_OK) == 0;
}

TEST(SharedMemoryTest, SecondProcessSeesTheBlockAndLastCloseRemovesIt) {
  const std::string name = UniqueName("block");
  ASSERT_EQ(OpenSharedMemory(name), 0) << "left over from an earlier run";
  // Starts as true so that the check below proves the call wrote to it.
  bool existed = true;
  const TSharedMemoryHandle h = CreateSharedMemory(name, 352, &existed);
  ASSERT_NE(h, 0);
  EXPECT_FALSE(existed);
  EXPECT_EQ(SharedMemorySize(h), 352u);
  struct stat st {};
  ASSERT_EQ(stat(("/dev/shm" + SharedMemoryObjectName(name)).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  auto* view = static_cast<unsigned char*>(MapSharedMemory(h));
  for (int i = 0; i < 352; ++i) ASSERT_EQ(view[i], 0) << "byte " << i;
  const std::int32_t colour = 0x00F0E0D0;
  std::memcpy(view + 256, &colour, 4);

  // The child inherits the mapping behind view, but opens the block by name so that the lookup and
  // a second mapping are exercised.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The second process: open by name, check the first one's bytes, answer with its own.
    int code = 0;
    // No exception may leave this branch, or the child would carry on as a second copy of the test
    // program. Exit codes 10 to 13 tell the parent which step failed.
    try {
      const TSharedMemoryHandle mine = OpenSharedMemory(name);
      if (mine == 0) _exit(10);
      if (SharedMemorySize(mine) != 352) _exit(11);
      auto* v = static_cast<unsigned char*>(MapSharedMemory(mine));
      std::int32_t seen = 0;
      std::memcpy(&seen, v + 256, 4);
      // Records the mismatch without leaving, so the write and the close below still run.
      if (seen != colour) code = 12;
      v[308] = 0x5A;
      UnmapSharedMemory(v);
      CloseSharedMemory(mine);  // not the last holder: the name stays
    } catch (...) {
      code = 13;
    }
    // _exit skips the exit handlers and stream flushing inherited from the parent.
    _exit(code);
  }
  int status = 0;
  // Waiting also guarantees that the child's write at 308 is done before the parent reads it.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(view[308], 0x5A);
  EXPECT_TRUE(ObjectExists(name));

  // Opening again while held finds the same block with its size kept.
  const TSharedMemoryHandle again = CreateSharedMemory(name, 4096, &existed);
  EXPECT_TRUE(existed);
  // The 4096 asked for is ignored because the block exists.
  EXPECT_EQ(SharedMemorySize(again), 352u);
  EXPECT_TRUE(CloseSharedMemory(again));
  EXPECT_TRUE(ObjectExists(name));

  EXPECT_TRUE(UnmapSharedMemory(view));
  EXPECT_FALSE(UnmapSharedMemory(view));
  // The child and the second handle have closed theirs, so this is the last holder and the name
  // goes with it.
  EXPECT_TRUE(CloseSharedMemory(h));
  EXPECT_FALSE(CloseSharedMemory(h));
  EXPECT_FALSE(ObjectExists(name));
  EXPECT_EQ(OpenSharedMemory(name), 0);
}

TEST(SharedMemoryTest, FailuresRaiseEOSErrorWithTheSystemCode) {
  struct TCase {
    const char* What;
    std::function<void()> Call;
    int Code;
  };
  // The 300-character name exceeds the 255-byte limit on a Linux file name.
  const std::vector<TCase> cases = {
      {"zero size", [] { CreateSharedMemory(UniqueName("zero"), 0); }, EINVAL},
      {"empty name", [] { OpenSharedMemory(""); }, EINVAL},
      {"name too long", [] { CreateSharedMemory(std::string(300, 'n'), 16); }, ENAMETOOLONG},
      {"unknown handle", [] { MapSharedMemory(987654); }, EBADF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    try {
      c.Call();
      // Records a failure without throwing, so the remaining rows still run.
      ADD_FAILURE() << "no exception";
    } catch (const EOSError& e) {
      EXPECT_EQ(e.ErrorCode(), c.Code);
      EXPECT_NE(std::string(e.what()).find(std::to_string(c.Code)), std::string::npos);
    }
  }
}

}  // namespace
