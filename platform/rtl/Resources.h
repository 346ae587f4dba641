// Named resources embedded into a library at build time (form descriptions,
// bitmaps). Each library registers its resources while it loads and drops
// them again when it unloads, so a lookup never sees a freed library's data.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

struct TResource {
  std::string Module;    // library that embedded it, e.g. "kvQAVIN_PLUS"
  std::string Name;      // file name without extension, e.g. "MAP_TOOLS"
  std::string FileName;  // file name with extension, e.g. "MAP_TOOLS.bmp"
  const unsigned char* Data = nullptr;  // followed by one zero byte
  std::size_t Size = 0;

  std::string_view Text() const { return {reinterpret_cast<const char*>(Data), Size}; }
};

// Registers a resource; answers true so it can initialise a static.
bool RegisterResource(const char* Module, const char* Name, const char* FileName,
                      const unsigned char* Data, std::size_t Size);
// Forgets every resource whose data lies in [begin, end) (a library unloading).
void UnregisterResources(const void* Begin, const void* End);
// The resource of that module and name (names compared without regard to
// case, as resource names are), or null.
const TResource* FindResource(std::string_view Module, std::string_view Name);
// A resource by file name (with extension) in that module, or null.
const TResource* FindResourceFile(std::string_view Module, std::string_view FileName);
// Calls visit for every registered resource, latest first; visit must not
// register or unregister resources.
void ForEachResource(const std::function<void(const TResource&)>& Visit);
