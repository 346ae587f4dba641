// LoadLibrary, GetProcAddress and FreeLibrary on dlopen (see DynLib.h).
#include "platform/win/DynLib.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

// Loads libraries through dlopen and keeps the reason for a failure per thread. LoadLibrary tries
// the program's own folder for bare names, then hands the name to dlopen; both attempts go through
// openChecked. Start code running inside dlopen can call FailLibraryLoad, which openChecked
// notices once dlopen returns.
std::string ExecutableDir() {
  char path[PATH_MAX];
  // readlink adds no terminating zero, so the string below is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  std::string exe(path, static_cast<std::size_t>(n));
  const auto slash = exe.rfind('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

namespace {

// Set by a library's start code through FailLibraryLoad during dlopen.
thread_local bool loadRefused = false;
thread_local TLibraryError lastError;

HMODULE openChecked(const std::string& path) {
  // Reset before dlopen, because the library's start code sets it during that call, on this same
  // thread.
  loadRefused = false;
  HMODULE h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) {
    const char* why = dlerror();
    lastError = TLibraryError{0, why ? why : "cannot load " + path};
    return nullptr;
  }
  if (loadRefused) {
    loadRefused = false;
    // Copied before dlclose, since the library's unload code runs on this thread and could
    // overwrite lastError.
    TLibraryError refusal = lastError;
    dlclose(h);
    lastError = refusal;
    return nullptr;
  }
  return h;
}

}  // namespace

void FailLibraryLoad(int ErrorCode, std::string Message) {
  loadRefused = true;
  lastError = TLibraryError{ErrorCode, std::move(Message)};
}

TLibraryError LastLibraryError() { return lastError; }

HMODULE LoadLibrary(std::string_view FileName) {
  lastError = TLibraryError{};
  if (FileName.empty()) return nullptr;
  const std::string name(FileName);
  if (name.find('/') == std::string::npos) {
    const std::string dir = ExecutableDir();
    if (!dir.empty()) {
      const std::string beside = dir + "/" + name;
      if (access(beside.c_str(), F_OK) == 0) {
        // A failed dlopen leaves Code 0 and the search goes on with the bare name; a refusal with
        // a non-zero code ends it here.
        HMODULE h = openChecked(beside);
        // A library that refused to start is not looked for elsewhere.
        if (h != nullptr || lastError.Code != 0) return h;
      }
    }
  }
  return openChecked(name);
}

void* GetProcAddress(HMODULE Module, std::string_view ProcName) {
  if (Module == nullptr || ProcName.empty()) return nullptr;
  const std::string name(ProcName);
  dlerror();
  return dlsym(Module, name.c_str());
}

bool FreeLibrary(HMODULE Module) { return Module != nullptr && dlclose(Module) == 0; }
