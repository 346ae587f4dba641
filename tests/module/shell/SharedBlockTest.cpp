// The plug-in's start and stop with the host's shared settings block: a block
// the host has not made is created zero-filled, one it made is opened with
// its contents, one that cannot be mapped refuses the load, and unloading
// unmaps the view and closes the block.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "PluginHost.h"
#include "platform/rtl/Rtti.h"
#include "platform/win/SharedMemory.h"

namespace {

std::uint32_t ReadU32(const unsigned char* view, std::size_t offset) {
  std::uint32_t v = 0;
  std::memcpy(&v, view + offset, sizeof v);
  return v;
}

void WriteU32(unsigned char* view, std::size_t offset, std::uint32_t v) { std::memcpy(view + offset, &v, sizeof v); }

const std::size_t ColourOffsets[] = {256, 260, 268, 308};

TEST(PluginSharedBlock, MissingBlockIsCreatedZeroFilledAndGoesWithTheUnload) {
  ASSERT_EQ(OpenSharedMemory(BlockName()), 0) << "a block of this process exists already";
  ASSERT_TRUE(BlockMappings().empty());

  TPluginScope plugin;
  ASSERT_NE(plugin.Module, nullptr) << LastLibraryError().Message;
  const auto mappings = BlockMappings();
  ASSERT_EQ(mappings.size(), 1u);
  for (std::size_t i = 0; i < 352; ++i) ASSERT_EQ(mappings[0][i], 0) << "byte " << i;
  for (std::size_t offset : ColourOffsets) EXPECT_EQ(ReadU32(mappings[0], offset), 0u);

  // The block is the host's to open, at its full size.
  const TSharedMemoryHandle host = OpenSharedMemory(BlockName());
  ASSERT_NE(host, 0);
  EXPECT_EQ(SharedMemorySize(host), 352u);
  CloseSharedMemory(host);

  plugin.Unload();
  EXPECT_TRUE(BlockMappings().empty());
  // Nobody holds it any more, so its name is gone.
  EXPECT_EQ(OpenSharedMemory(BlockName()), 0);
  EXPECT_EQ(GetClass("TFrmQAVIN_PLUS"), nullptr);
}

TEST(PluginSharedBlock, HostBlockIsOpenedWithItsContents) {
  const TSharedMemoryHandle host = CreateSharedMemory(BlockName(), 352);
  auto* hostView = static_cast<unsigned char*>(MapSharedMemory(host));
  const std::uint32_t colours[] = {0x00F0F0F0, 0x00E0FFE0, 0x00FFC080, 0x000000FF};
  for (int i = 0; i < 4; ++i) WriteU32(hostView, ColourOffsets[i], colours[i]);

  {
    TPluginScope plugin;
    ASSERT_NE(plugin.Module, nullptr) << LastLibraryError().Message;
    const auto mappings = BlockMappings();
    ASSERT_EQ(mappings.size(), 2u);
    const unsigned char* pluginView = mappings[0] == hostView ? mappings[1] : mappings[0];
    ASSERT_NE(pluginView, hostView);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ReadU32(pluginView, ColourOffsets[i]), colours[i]);
    // The same memory: what the host writes later shows in the plug-in's view.
    WriteU32(hostView, 256, 0x00123456);
    EXPECT_EQ(ReadU32(pluginView, 256), 0x00123456u);
  }

  const auto after = BlockMappings();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0], hostView);
  EXPECT_EQ(ReadU32(hostView, 260), colours[1]);
  UnmapSharedMemory(hostView);
  CloseSharedMemory(host);
  // The plug-in had closed its handle too: the host was the last holder.
  EXPECT_EQ(OpenSharedMemory(BlockName()), 0);
}

TEST(PluginSharedBlock, BlockThatCannotBeMappedRefusesTheLoad) {
  // An object of 0 bytes opens but cannot be mapped.
  const std::string objectName = SharedMemoryObjectName(BlockName());
  const int fd = shm_open(objectName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0) << std::strerror(errno);

  {
    TPluginScope plugin;
    EXPECT_EQ(plugin.Module, nullptr);
    EXPECT_EQ(LastLibraryError().Code, EINVAL);
    EXPECT_FALSE(LastLibraryError().Message.empty());
  }
  EXPECT_TRUE(BlockMappings().empty());
  // The refused start closed its handle: as the last holder it removed the name.
  EXPECT_EQ(shm_open(objectName.c_str(), O_RDWR, 0), -1);
  close(fd);
  shm_unlink(objectName.c_str());

  // Once the block can be made, the library loads.
  TPluginScope again;
  EXPECT_NE(again.Module, nullptr) << LastLibraryError().Message;
}

}  // namespace
