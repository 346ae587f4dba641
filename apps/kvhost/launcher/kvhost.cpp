// kvhost: starts the host program. The program lives in libkvhostapp.so
// beside this file, with every library it needs beside it; loading it here
// instead of linking it turns a missing or broken library into a message a
// person can act on instead of the dynamic loader's terse line. This file
// links nothing of the project, so it always runs.
//
// The message goes to standard error and, on a desktop, into a message box
// of SDL when SDL can be loaded (it draws one without a window of its own).
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "apps/kvhost/HostExitCodes.h"

namespace {

using TShowSimpleMessageBox = int (*)(unsigned Flags, const char* Title, const char* Message, void* Window);
constexpr unsigned kSdlMessageBoxError = 0x10;

// The folder this program runs from ("." when the system cannot tell).
std::string ownFolder() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return ".";
  path.resize(static_cast<std::size_t>(n));
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool hasDesktop() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    if (v != nullptr && *v != '\0') return true;
  }
  return false;
}

// The library the loader could not find or load, from its message ("libX.so: cannot open …").
std::string failedLibrary(const std::string& why) {
  const std::size_t colon = why.find(':');
  if (colon == std::string::npos) return {};
  std::string name = why.substr(0, colon);
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

int refuse(const std::string& text) {
  std::fprintf(stderr, "kvhost：%s\n", text.c_str());
  if (hasDesktop())
    if (void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL))
      if (auto box = reinterpret_cast<TShowSimpleMessageBox>(dlsym(sdl, "SDL_ShowSimpleMessageBox")))
        box(kSdlMessageBoxError, "kvhost", text.c_str(), nullptr);
  return hxLibraryMissing;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = ownFolder();
  const std::string program = folder + "/libkvhostapp.so";
  // RTLD_GLOBAL: the plug-in loaded later shares this program's runtime libraries.
  void* app = dlopen(program.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (app == nullptr) {
    const char* error = dlerror();
    const std::string why = error != nullptr ? error : "";
    std::string library = failedLibrary(why);
    if (library.empty()) library = "libkvhostapp.so";
    return refuse("无法启动：程序库 " + library + " 缺失或已损坏（应在 " + folder +
                  "）。请重新构建或安装程序（scripts/run）。\n详细信息：" + why);
  }
  auto entry = reinterpret_cast<int (*)(int, char**)>(dlsym(app, "KvHostMain"));
  if (entry == nullptr)
    return refuse("无法启动：程序库 libkvhostapp.so 不完整（缺少 KvHostMain）。请重新构建或安装程序（scripts/run）。");
  return entry(argc, argv);
}
