// The failing VFS (see FaultyVfs.h): a shim whose files hold the real file
// after their own header and forward every call to it.
#include "tests/server/FaultyVfs.h"

#include <sqlite3.h>

#include <cstring>

namespace {

// Puts a layer between SQLite and the default VFS. FaultyVfs() copies that VFS and replaces its
// xOpen, so Open can give each file it opens the table kMethods. Those functions consult this one
// shared plan where a fault is possible, then forward to the real file. Files already open follow
// a change of plan at their next call. FaultyVfs() has to run before Open, which needs real set.
TFaultPlan plan;
sqlite3_vfs* real = nullptr;

// SQLite allocates the block and passes it as sqlite3_file*, so Base must stay the first member;
// the real file begins right after the struct.
struct TFaultFile {
  sqlite3_file Base;
  bool Watched;  // a database or WAL file: faults apply
  sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

TFaultFile* F(sqlite3_file* f) { return reinterpret_cast<TFaultFile*>(f); }
const sqlite3_io_methods* M(sqlite3_file* f) { return F(f)->Real()->pMethods; }

int Close(sqlite3_file* f) { return M(f)->xClose(F(f)->Real()); }
int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
  if (F(f)->Watched && plan.FailReads) return SQLITE_IOERR_READ;
  return M(f)->xRead(F(f)->Real(), p, n, at);
}
int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
  // With WritesLeft 2, two writes pass and the third and later ones answer WriteError. The count
  // stops at 0, as -1 would lift the limit.
  if (F(f)->Watched && plan.WritesLeft >= 0) {
    if (plan.WritesLeft == 0) return plan.WriteError;
    --plan.WritesLeft;
  }
  return M(f)->xWrite(F(f)->Real(), p, n, at);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return M(f)->xTruncate(F(f)->Real(), size); }
int Sync(sqlite3_file* f, int flags) {
  if (F(f)->Watched && plan.FailSyncs) return SQLITE_IOERR_FSYNC;
  return M(f)->xSync(F(f)->Real(), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return M(f)->xFileSize(F(f)->Real(), size); }
int Lock(sqlite3_file* f, int level) { return M(f)->xLock(F(f)->Real(), level); }
int Unlock(sqlite3_file* f, int level) { return M(f)->xUnlock(F(f)->Real(), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return M(f)->xCheckReservedLock(F(f)->Real(), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return M(f)->xFileControl(F(f)->Real(), op, arg); }
int SectorSize(sqlite3_file* f) { return M(f)->xSectorSize(F(f)->Real()); }
int DeviceCharacteristics(sqlite3_file* f) { return M(f)->xDeviceCharacteristics(F(f)->Real()); }
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return M(f)->xShmMap(F(f)->Real(), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return M(f)->xShmLock(F(f)->Real(), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { M(f)->xShmBarrier(F(f)->Real()); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return M(f)->xShmUnmap(F(f)->Real(), deleteFlag); }
int Fetch(sqlite3_file*, sqlite3_int64 at, int n, void** out) {
  *out = nullptr;  // no memory-mapped reads: every read goes through Read
  (void)at;
  (void)n;
  // Null with SQLITE_OK is no error: SQLite falls back to xRead, where FailReads applies.
  return SQLITE_OK;
}
int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) { return M(f)->xUnfetch(F(f)->Real(), at, p); }

const sqlite3_io_methods kMethods = {3,       Close,    Read,     Write,     Truncate, Sync,
                                     FileSize, Lock,    Unlock,   CheckReservedLock, FileControl,
                                     SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier,
                                     ShmUnmap, Fetch,   Unfetch};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  TFaultFile* f = F(file);
  // SQLite calls xClose after a failed open if pMethods is set, so it stays null until the real
  // file is open.
  f->Base.pMethods = nullptr;
  const int rc = real->xOpen(real, name, f->Real(), flags, outFlags);
  if (rc != SQLITE_OK) return rc;
  // Rollback journals and temporary files pass through and use up no WritesLeft.
  f->Watched = (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL)) != 0;
  f->Base.pMethods = &kMethods;
  return SQLITE_OK;
}

sqlite3_vfs vfs;

}  // namespace

TFaultPlan& FaultyVfs() {
  // Once registered, the shim is itself the default; looking it up again would make real point to
  // the shim and Open call itself without end.
  if (real == nullptr) {
    real = sqlite3_vfs_find(nullptr);
    vfs = *real;
    vfs.zName = "kvfaulty";
    // Room for both structs, as Real() expects.
    vfs.szOsFile = static_cast<int>(sizeof(TFaultFile)) + real->szOsFile;
    vfs.xOpen = Open;
    vfs.pAppData = nullptr;
    sqlite3_vfs_register(&vfs, 1);
  }
  return plan;
}
