// Shared memory that the user cannot trust is refused: a block another user
// owns, or one that others may read or write, fails to open with EACCES and a
// message naming it; a block cut short after it was opened is mapped at its
// size of that moment (or refused when empty) instead of killing the reader.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/Exceptions.h"
#include "platform/win/SharedMemory.h"

namespace {

std::string UniqueName(const char* what) {
  return std::string("kvTrustTest_") + what + "_" + std::to_string(getpid());
}

// Opening must fail with EACCES and say why; either way of opening.
void ExpectRefused(const std::string& name) {
  for (bool create : {false, true}) {
    try {
      const TSharedMemoryHandle h = create ? CreateSharedMemory(name, 352) : OpenSharedMemory(name);
      CloseSharedMemory(h);
      ADD_FAILURE() << (create ? "created" : "opened");
    } catch (const EOSError& e) {
      EXPECT_EQ(e.ErrorCode(), EACCES);
      EXPECT_NE(e.Message().find("Shared memory block " + name + " is not private"), std::string::npos) << e.Message();
    }
  }
}

class LooseBlock : public ::testing::TestWithParam<mode_t> {};

TEST_P(LooseBlock, IsRefused) {
  const std::string name = UniqueName("loose");
  const std::string object = SharedMemoryObjectName(name);
  const int fd = shm_open(object.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, 352), 0);
  ASSERT_EQ(fchmod(fd, GetParam()), 0);
  ExpectRefused(name);
  close(fd);
  shm_unlink(object.c_str());
}

INSTANTIATE_TEST_SUITE_P(Modes, LooseBlock, ::testing::Values(0640, 0604, 0660, 0666, 0602),
                         [](const ::testing::TestParamInfo<mode_t>& i) {
                           return "Mode0" + std::to_string(i.param / 64) + std::to_string(i.param / 8 % 8) +
                                  std::to_string(i.param % 8);
                         });

TEST(SharedMemoryTrust, BlockOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "making a block of another user needs root";
  const std::string name = UniqueName("foreign");
  const std::string object = SharedMemoryObjectName(name);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Another user makes a block of that name, private to himself.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(10);
    const int fd = shm_open(object.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    _exit(fd >= 0 && ftruncate(fd, 352) == 0 ? 0 : 11);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
  ExpectRefused(name);
  shm_unlink(object.c_str());
}

TEST(SharedMemoryTrust, BlockCutShortAfterOpeningIsMappedAtItsSizeOfNow) {
  const std::string name = UniqueName("short");
  const TSharedMemoryHandle h = CreateSharedMemory(name, 8192);
  const int fd = shm_open(SharedMemoryObjectName(name).c_str(), O_RDWR, 0);
  ASSERT_GE(fd, 0);

  ASSERT_EQ(ftruncate(fd, 100), 0);
  auto* view = static_cast<volatile unsigned char*>(MapSharedMemory(h));
  EXPECT_EQ(SharedMemorySize(h), 100u);
  EXPECT_EQ(view[99], 0);  // within the block: readable
  UnmapSharedMemory(const_cast<unsigned char*>(view));

  ASSERT_EQ(ftruncate(fd, 0), 0);
  try {
    MapSharedMemory(h);
    ADD_FAILURE() << "an empty block was mapped";
  } catch (const EOSError& e) {
    EXPECT_EQ(e.ErrorCode(), EINVAL);
  }
  close(fd);
  CloseSharedMemory(h);
}

}  // namespace
