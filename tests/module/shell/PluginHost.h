// What the plug-in tests need as a host: the plug-in loaded for the life of
// a scope with its exports looked up, and the mappings of the shared settings
// block that the process holds, read from /proc/self/maps.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/DynLib.h"

class TCustomForm;
class TCustomFrame;
class TWinControl;

using TShowQavinPlus = TCustomForm* (*)(const char16_t*, std::int32_t, std::int32_t*);
using TShowQavinPlusList = TCustomFrame* (*)(TWinControl*, std::int32_t, void*, void*);

// The plug-in's file beside the test program.
std::string PluginPath();

// Loads the plug-in; Module is null when the load was refused.
class TPluginScope {
 public:
  TPluginScope();
  ~TPluginScope();
  TPluginScope(const TPluginScope&) = delete;
  TPluginScope& operator=(const TPluginScope&) = delete;

  // Unloads now (the destructor then does nothing).
  void Unload();

  HMODULE Module = nullptr;
  TShowQavinPlus ShowQavinPlus = nullptr;
  TShowQavinPlusList ShowQavinPlusList = nullptr;
};

// The name of the shared settings block for this process's application window.
std::string BlockName();

// The start addresses of every mapping of the block's shared-memory object in this process.
std::vector<const unsigned char*> BlockMappings();
