// The host's folders (see HostPaths.h).
#include "apps/kvhost/HostPaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Builds the settings paths from the environment, shortens paths for messages, and makes or checks
// folders.
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? v : "";
}

std::string home() {
  std::string h = env("HOME");
  return h.empty() ? "." : h;
}

}  // namespace

std::string HostConfigFolder() {
  std::string dir = env("XDG_CONFIG_HOME");
  // A relative value is ignored just like an unset one.
  if (dir.empty() || dir[0] != '/') dir = home() + "/.config";
  return dir + "/kvqavin";
}

std::string HostSettingsFile() { return HostConfigFolder() + "/kvhost.ini"; }

std::string DisplayPath(const std::string& Path) {
  const std::string h = env("HOME");
  // The slash test keeps a neighbour's folder from matching: with HOME=/home/ann, /home/anna/kv.db
  // stays as it is. A HOME of "/" is never shortened.
  if (h.size() > 1 && Path.size() > h.size() && Path.compare(0, h.size(), h) == 0 && Path[h.size()] == '/')
    return "~" + Path.substr(h.size());
  return Path;
}

bool MakeFolders(const std::string& Folder, std::string& Why) {
  // Starting at 1 skips the leading slash. "/a/b" gives "/a" first, then the whole path once no
  // slash is left, so parents are made before children.
  for (std::size_t slash = Folder.find('/', 1);; slash = Folder.find('/', slash + 1)) {
    const std::string dir = Folder.substr(0, slash);
    if (!dir.empty() && mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
      Why = "无法创建文件夹 " + dir + "：" + std::strerror(errno);
      return false;
    }
    if (slash == std::string::npos) return true;
  }
}

// Making a file in a folder needs both write and search permission.
bool FolderWritable(const std::string& Folder) { return access(Folder.c_str(), W_OK | X_OK) == 0; }
