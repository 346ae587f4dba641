// A shared settings block the user cannot trust fails the plug-in's load with
// a clear error: one that others may write (or read) is not taken as the
// host's, and the library does not start on it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "PluginHost.h"
#include "platform/win/SharedMemory.h"

namespace {

TEST(PluginSharedBlock, BlockOthersMayWriteRefusesTheLoad) {
  const std::string objectName = SharedMemoryObjectName(BlockName());
  const int fd = shm_open(objectName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, 352), 0);
  ASSERT_EQ(fchmod(fd, 0666), 0);
  {
    TPluginScope plugin;
    EXPECT_EQ(plugin.Module, nullptr);
    EXPECT_EQ(LastLibraryError().Code, EACCES);
    EXPECT_NE(LastLibraryError().Message.find("GlobalMemoryVariantOf"), std::string::npos) << LastLibraryError().Message;
    EXPECT_NE(LastLibraryError().Message.find("not private"), std::string::npos) << LastLibraryError().Message;
  }
  EXPECT_TRUE(BlockMappings().empty());
  close(fd);
  shm_unlink(objectName.c_str());

  TPluginScope again;  // once the host's block is its own again, the library loads
  EXPECT_NE(again.Module, nullptr) << LastLibraryError().Message;
}

}  // namespace
