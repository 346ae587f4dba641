// Named shared memory on shm_open (see SharedMemory.h). Holders take a shared
// flock on the object; a closing holder that can upgrade to an exclusive lock
// is the last one and unlinks the name. An opener re-checks after locking
// that the name still refers to the object it locked, so it never keeps an
// object that a concurrent last close has just removed.
#include "platform/win/SharedMemory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <map>
#include <mutex>

#include "platform/base/Exceptions.h"

namespace {

struct TBlock {
  int Fd = -1;
  std::string ObjectName;
  std::size_t Size = 0;
};

struct TShmTable {
  std::mutex Lock;
  std::map<TSharedMemoryHandle, TBlock> Blocks;
  std::map<void*, std::size_t> Views;
  TSharedMemoryHandle Next = 0;
};

TShmTable& Table() {
  static auto* table = new TShmTable;  // never destroyed: blocks close in late destructors
  return *table;
}

[[noreturn]] void Fail(int err) { RaiseLastOSError(err); }

bool SameObject(int fd, const std::string& objectName) {
  const int again = shm_open(objectName.c_str(), O_RDWR, 0);
  if (again < 0) return false;
  struct stat a {}, b {};
  const bool same = fstat(fd, &a) == 0 && fstat(again, &b) == 0 && a.st_ino == b.st_ino && a.st_dev == b.st_dev;
  close(again);
  return same;
}

TSharedMemoryHandle Register(int fd, std::string objectName) {
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    const int err = errno;
    close(fd);
    Fail(err);
  }
  auto& t = Table();
  std::lock_guard<std::mutex> lock(t.Lock);
  const TSharedMemoryHandle h = ++t.Next;
  t.Blocks[h] = TBlock{fd, std::move(objectName), static_cast<std::size_t>(st.st_size)};
  return h;
}

// Raises EOSError (EACCES) unless the object is the user's own and closed to
// everyone else: a block another user made, or may write, could feed the
// holders anything or be cut short under them.
void RequirePrivate(int fd, std::string_view name) {
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    const int err = errno;
    close(fd);
    Fail(err);
  }
  if (st.st_uid == geteuid() && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0) return;
  close(fd);
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
  throw EOSError("Shared memory block " + std::string(name) + " is not private to this user (owner " +
                     std::to_string(st.st_uid) + ", mode " + mode + ")",
                 EACCES);
}

// Opens (or, with size > 0, creates) the object and takes the holder's lock.
// Answers -1 with errno set on failure.
int OpenLocked(const std::string& objectName, std::size_t size, bool& created) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    created = false;
    int fd = shm_open(objectName.c_str(), O_RDWR, 0600);
    if (fd < 0 && errno == ENOENT && size > 0) {
      fd = shm_open(objectName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
      if (fd < 0 && errno == EEXIST) continue;  // someone else was quicker: open theirs
      if (fd >= 0) {
        created = true;
        if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
          const int err = errno;
          close(fd);
          shm_unlink(objectName.c_str());
          errno = err;
          return -1;
        }
      }
    }
    if (fd < 0) return -1;
    if (flock(fd, LOCK_SH) != 0) {
      const int err = errno;
      close(fd);
      errno = err;
      return -1;
    }
    if (SameObject(fd, objectName)) return fd;
    close(fd);  // removed by a last close while we were locking: start again
  }
  errno = EAGAIN;
  return -1;
}

}  // namespace

std::string SharedMemoryObjectName(std::string_view Name) {
  if (Name.empty()) return {};
  static const char hex[] = "0123456789ABCDEF";
  std::string r = "/";
  for (unsigned char c : Name) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '-' || c == '.';
    if (plain) {
      r.push_back(static_cast<char>(c));
    } else {
      r.push_back('%');
      r.push_back(hex[c >> 4]);
      r.push_back(hex[c & 15]);
    }
  }
  if (r == "/." || r == "/..") r = r.size() == 2 ? "/%2E" : "/%2E%2E";  // not directory names
  return r;
}

// The object name for Name; EOSError for an empty name or one the system cannot hold.
static std::string CheckedObjectName(std::string_view Name) {
  std::string objectName = SharedMemoryObjectName(Name);
  if (objectName.empty()) Fail(EINVAL);
  if (objectName.size() - 1 > NAME_MAX) Fail(ENAMETOOLONG);
  return objectName;
}

TSharedMemoryHandle OpenSharedMemory(std::string_view Name) {
  const std::string objectName = CheckedObjectName(Name);
  bool created = false;
  const int fd = OpenLocked(objectName, 0, created);
  if (fd < 0) {
    if (errno == ENOENT) return 0;
    Fail(errno);
  }
  RequirePrivate(fd, Name);
  return Register(fd, objectName);
}

TSharedMemoryHandle CreateSharedMemory(std::string_view Name, std::size_t Size, bool* AlreadyExisted) {
  const std::string objectName = CheckedObjectName(Name);
  if (Size == 0) Fail(EINVAL);
  bool created = false;
  const int fd = OpenLocked(objectName, Size, created);
  if (fd < 0) Fail(errno);
  RequirePrivate(fd, Name);
  if (AlreadyExisted != nullptr) *AlreadyExisted = !created;
  return Register(fd, objectName);
}

std::size_t SharedMemorySize(TSharedMemoryHandle Handle) {
  auto& t = Table();
  std::lock_guard<std::mutex> lock(t.Lock);
  auto it = t.Blocks.find(Handle);
  return it == t.Blocks.end() ? 0 : it->second.Size;
}

void* MapSharedMemory(TSharedMemoryHandle Handle) {
  auto& t = Table();
  std::lock_guard<std::mutex> lock(t.Lock);
  auto it = t.Blocks.find(Handle);
  if (it == t.Blocks.end()) Fail(EBADF);
  // The size as it is now: pages past the end of a block cut short since it
  // was opened would kill the reader (SIGBUS).
  struct stat st {};
  if (fstat(it->second.Fd, &st) != 0) Fail(errno);
  it->second.Size = static_cast<std::size_t>(st.st_size);
  if (it->second.Size == 0) Fail(EINVAL);
  void* view = mmap(nullptr, it->second.Size, PROT_READ | PROT_WRITE, MAP_SHARED, it->second.Fd, 0);
  if (view == MAP_FAILED) Fail(errno);
  t.Views[view] = it->second.Size;
  return view;
}

bool UnmapSharedMemory(void* View) {
  auto& t = Table();
  std::lock_guard<std::mutex> lock(t.Lock);
  auto it = t.Views.find(View);
  if (it == t.Views.end()) return false;
  munmap(it->first, it->second);
  t.Views.erase(it);
  return true;
}

bool CloseSharedMemory(TSharedMemoryHandle Handle) {
  TBlock block;
  {
    auto& t = Table();
    std::lock_guard<std::mutex> lock(t.Lock);
    auto it = t.Blocks.find(Handle);
    if (it == t.Blocks.end()) return false;
    block = it->second;
    t.Blocks.erase(it);
  }
  // The last holder is the one that can take the lock exclusively.
  if (flock(block.Fd, LOCK_EX | LOCK_NB) == 0) shm_unlink(block.ObjectName.c_str());
  close(block.Fd);
  return true;
}
