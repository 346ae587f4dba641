// The test host's helpers (see PluginHost.h).
#include "PluginHost.h"

#include <fstream>
#include <sstream>

#include "platform/forms/Application.h"
#include "platform/win/SharedMemory.h"

// Loads the plug-in as a host would and finds its shared block in the process's memory map.
// TPluginScope looks up both exports right after loading; Unload clears them together with Module,
// so calling it again, as the destructor does, has no effect. BlockMappings searches the map for
// the object named by BlockName, which depends on the application window's handle.
std::string PluginPath() { return ExecutableDir() + "/libkvQAVIN_PLUS.so"; }

TPluginScope::TPluginScope() {
  Module = LoadLibrary("libkvQAVIN_PLUS.so");
  ShowQavinPlus = reinterpret_cast<TShowQavinPlus>(GetProcAddress(Module, "SHOW_QAVIN_PLUS"));
  ShowQavinPlusList = reinterpret_cast<TShowQavinPlusList>(GetProcAddress(Module, "SHOW_QAVIN_PLUS_LIST"));
}

TPluginScope::~TPluginScope() { Unload(); }

void TPluginScope::Unload() {
  if (Module != nullptr) FreeLibrary(Module);
  Module = nullptr;
  ShowQavinPlus = nullptr;
  ShowQavinPlusList = nullptr;
}

std::string BlockName() { return "GlobalMemoryVariantOf" + std::to_string(Application()->Handle()); }

std::vector<const unsigned char*> BlockMappings() {
  const std::string path = "/dev/shm" + SharedMemoryObjectName(BlockName());
  std::vector<const unsigned char*> result;
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    // start-end perms offset dev inode path
    std::istringstream in(line);
    std::string range, perms, offset, dev, inode, file;
    in >> range >> perms >> offset >> dev >> inode;
    std::getline(in >> std::ws, file);
    if (file != path) continue;
    // For a range 7f10a000-7f10b000 the part before the dash is read as hexadecimal, giving the
    // address 0x7f10a000.
    result.push_back(reinterpret_cast<const unsigned char*>(std::stoull(range.substr(0, range.find('-')), nullptr, 16)));
  }
  return result;
}
