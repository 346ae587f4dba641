// The host's shared settings block (see HostSharedBlock.h).
#include "apps/kvhost/HostSharedBlock.h"

#include <cstring>

#include "platform/base/ScopeGuard.h"

// Owns one named shared memory block and its mapped view, and copies the grid colours into it.
// Create comes first, then WriteColors; both writing and reading check the view and the block's
// size. Close releases everything and serves the destructor as well as a repeated Create.
THostSharedBlock::~THostSharedBlock() { Close(); }

std::string THostSharedBlock::NameFor(HWND ApplicationWindow) {
  return "GlobalMemoryVariantOf" + std::to_string(static_cast<long long>(ApplicationWindow));
}

void THostSharedBlock::Create(HWND ApplicationWindow) {
  Close();
  const TSharedMemoryHandle handle = CreateSharedMemory(NameFor(ApplicationWindow), Size);
  // If mapping throws, the guard closes the handle, and the members still say that no block is
  // held.
  TScopeGuard closeOnError([handle] { CloseSharedMemory(handle); });
  FView = MapSharedMemory(handle);
  closeOnError.Dismiss();
  FHandle = handle;
}

void THostSharedBlock::Close() {
  // The view goes before its handle; clearing both members lets Close run again without effect.
  if (FView != nullptr) UnmapSharedMemory(FView);
  if (FHandle != 0) CloseSharedMemory(FHandle);
  FView = nullptr;
  FHandle = 0;
}

void THostSharedBlock::Write(std::size_t Offset, std::uint32_t Value) {
  // The whole value must fit: in 352 bytes, offset 348 is the last one accepted, and 349 is
  // ignored.
  if (FView == nullptr || Offset + sizeof Value > SharedMemorySize(FHandle)) return;
  std::memcpy(static_cast<unsigned char*>(FView) + Offset, &Value, sizeof Value);
}

void THostSharedBlock::WriteColors(const THostSettings& Settings) {
  Write(RowColorOffset, static_cast<std::uint32_t>(ColorToRGB(Settings.RowColor)));
  Write(AltRowColorOffset, static_cast<std::uint32_t>(ColorToRGB(Settings.AltRowColor)));
  Write(SelectColorOffset, static_cast<std::uint32_t>(ColorToRGB(Settings.SelectColor)));
  Write(UnverifiedFontColorOffset, static_cast<std::uint32_t>(ColorToRGB(Settings.UnverifiedFontColor)));
}

std::uint32_t THostSharedBlock::Value(std::size_t Offset) const {
  std::uint32_t v = 0;
  if (FView != nullptr && Offset + sizeof v <= SharedMemorySize(FHandle))
    std::memcpy(&v, static_cast<const unsigned char*>(FView) + Offset, sizeof v);
  return v;
}
