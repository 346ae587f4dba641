// LoadLibrary, GetProcAddress and FreeLibrary on dlopen (see DynLib.h).
#include "platform/win/DynLib.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

std::string ExecutableDir() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  std::string exe(path, static_cast<std::size_t>(n));
  const auto slash = exe.rfind('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

HMODULE LoadLibrary(std::string_view FileName) {
  if (FileName.empty()) return nullptr;
  const std::string name(FileName);
  if (name.find('/') == std::string::npos) {
    const std::string dir = ExecutableDir();
    if (!dir.empty()) {
      const std::string beside = dir + "/" + name;
      if (access(beside.c_str(), F_OK) == 0)
        if (HMODULE h = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL)) return h;
    }
  }
  return dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* GetProcAddress(HMODULE Module, std::string_view ProcName) {
  if (Module == nullptr || ProcName.empty()) return nullptr;
  const std::string name(ProcName);
  dlerror();
  return dlsym(Module, name.c_str());
}

bool FreeLibrary(HMODULE Module) { return Module != nullptr && dlclose(Module) == 0; }
