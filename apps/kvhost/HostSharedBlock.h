// The host's side of the shared settings block: the named block of shared
// memory ("GlobalMemoryVariantOf" + the application window's handle, 352
// bytes) that the host makes before any plug-in loads and that every plug-in
// opens under the same name. The host is the block's only writer; of its
// contents it fills the four grid colours, as colour references (0x00BBGGRR),
// at their byte offsets. The rest stays zero.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "apps/kvhost/HostSettings.h"
#include "platform/win/SharedMemory.h"
#include "platform/win/Window.h"

class THostSharedBlock {
 public:
  static constexpr std::size_t Size = 352;
  static constexpr std::size_t RowColorOffset = 256;
  static constexpr std::size_t AltRowColorOffset = 260;
  static constexpr std::size_t SelectColorOffset = 268;
  static constexpr std::size_t UnverifiedFontColorOffset = 308;

  THostSharedBlock() = default;
  // Unmaps and closes the block (the name goes with its last holder).
  ~THostSharedBlock();
  THostSharedBlock(const THostSharedBlock&) = delete;
  THostSharedBlock& operator=(const THostSharedBlock&) = delete;

  // The block's name for that application window.
  static std::string NameFor(HWND ApplicationWindow);
  // Makes (or opens) and maps the block of the application window; EOSError
  // when the system refuses. A block already held is closed first.
  void Create(HWND ApplicationWindow);
  // Writes the settings' grid colours (system colours as their RGB value).
  void WriteColors(const THostSettings& Settings);
  // The 32-bit value at that offset; 0 while no block is held.
  std::uint32_t Value(std::size_t Offset) const;
  bool Held() const { return FView != nullptr; }

 private:
  void Close();
  void Write(std::size_t Offset, std::uint32_t Value);

  TSharedMemoryHandle FHandle = 0;
  void* FView = nullptr;
};
