// Creation of the private database file and the access check of its folder.
#include "server/FileModes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Creates the database file without ever replacing one, and words the warning about modes that are
// too open. CreatePrivateFile works through a descriptor, while DatabaseAccessWarning only looks
// at the file and at the folder FolderOf cuts from its path.
std::string Octal(mode_t mode) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04o", static_cast<unsigned>(mode & 07777));
  return buf;
}

// "/kv.db" gives "/", and a bare "kv.db" gives ".", the current folder.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool CreatePrivateFile(const std::string& path, std::string& message) {
  // O_EXCL makes the existence test and the creation one step, so a file that is already there is
  // neither opened nor changed.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return true;
    message = "无法创建文件" + path + "：" + std::strerror(errno);
    return false;
  }
  // The umask may have taken bits away (0400 under umask 0277): set them back.
  const bool ok = fchmod(fd, 0600) == 0;
  // Kept before close, which may overwrite errno.
  const int err = errno;
  close(fd);
  if (!ok) message = "无法设置文件" + path + "的权限：" + std::strerror(err);
  return ok;
}

std::string DatabaseAccessWarning(const std::string& path) {
  struct stat file {};
  if (stat(path.c_str(), &file) != 0) return {};
  const std::string folder = FolderOf(path);
  struct stat dir {};
  if (stat(folder.c_str(), &dir) == 0 && (dir.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return "数据库目录" + folder + "允许其他用户写入（权限" + Octal(dir.st_mode) +
           "），其他用户可替换或删除数据库文件，请改为仅本用户可写（chmod 700）";
  }
  if ((file.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    return "数据库文件" + path + "允许其他用户访问（权限" + Octal(file.st_mode) +
           "），其中有密码散列和全部业务数据，请改为仅本用户可读写（chmod 600）";
  }
  return {};
}
