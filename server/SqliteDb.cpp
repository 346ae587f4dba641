// SQLite connection, statements and transactions of the business server.
#include "server/SqliteDb.h"

#include <sqlite3.h>

#include <cstdlib>

namespace {

// SQLite's page cache comes from one block kept for the life of the process
// instead of from the heap. A connection drops its cache whenever another
// connection changed the file; handed back to the heap, those pages let it
// shrink and grow again on every small write (page faults on each one).
// Only possible before SQLite starts: when something in the process used
// SQLite first, the cache stays on the heap.
constexpr int kPoolPages = 1024;  // 4 MB of 4 KB pages, shared by the process's connections
constexpr int kPageSize = 4096;   // SQLite's default, which our files keep

void KeepPageMemory() {
  static const bool kept = [] {
    int header = 0;
    if (sqlite3_config(SQLITE_CONFIG_PCACHE_HDRSZ, &header) != SQLITE_OK) return false;
    const int slot = kPageSize + header;
    // Never freed: SQLite holds it until the process ends.
    static void* const pool = std::malloc(static_cast<std::size_t>(slot) * kPoolPages);
    return pool != nullptr && sqlite3_config(SQLITE_CONFIG_PAGECACHE, pool, slot, kPoolPages) == SQLITE_OK;
  }();
  (void)kept;
}

[[noreturn]] void Raise(sqlite3* db, int code, std::string_view what) {
  std::string message(what);
  message += ": ";
  message += db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  throw ESqliteError(message, db ? sqlite3_extended_errcode(db) : code);
}

}  // namespace

bool ESqliteError::IsBusy() const {
  const int primary = FCode & 0xFF;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool ESqliteError::IsConstraint() const { return (FCode & 0xFF) == SQLITE_CONSTRAINT; }

bool ESqliteError::IsDiskFull() const { return (FCode & 0xFF) == SQLITE_FULL; }

bool ESqliteError::IsIoError() const { return (FCode & 0xFF) == SQLITE_IOERR; }

// ---- TSqliteDb ----------------------------------------------------------------

TSqliteDb::~TSqliteDb() { Close(); }

void TSqliteDb::Open(const std::string& path, int busyTimeoutMs) {
  Close();
  KeepPageMemory();
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
  if (rc != SQLITE_OK) {
    std::string message = "cannot open " + path + ": " +
                          (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close(db);
    throw ESqliteError(message, rc);
  }
  FDb = db;
  FPath = path;
  sqlite3_extended_result_codes(FDb, 1);
  sqlite3_busy_timeout(FDb, busyTimeoutMs);
  try {
    // WAL lets readers of one process go on while another writes; it is a
    // property of the file and sticks once set.
    Exec("PRAGMA journal_mode=WAL");
    // Every commit reaches the disk before it is reported: settlement data
    // must survive a power loss (NORMAL may lose the last commits).
    Exec("PRAGMA synchronous=FULL");
    Exec("PRAGMA foreign_keys=ON");
  } catch (...) {
    Close();
    throw;
  }
}

void TSqliteDb::Close() {
  if (FDb) {
    sqlite3_close_v2(FDb);
    FDb = nullptr;
  }
}

void TSqliteDb::Exec(std::string_view sql) {
  std::string text(sql);
  char* err = nullptr;
  const int rc = sqlite3_exec(FDb, text.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::string message = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    throw ESqliteError(message, sqlite3_extended_errcode(FDb));
  }
}

std::int64_t TSqliteDb::LastInsertRowId() const { return sqlite3_last_insert_rowid(FDb); }

int TSqliteDb::Changes() const { return sqlite3_changes(FDb); }

// ---- TSqliteStmt --------------------------------------------------------------

TSqliteStmt::TSqliteStmt(TSqliteDb& db, std::string_view sql) : FDb(db) {
  const int rc = sqlite3_prepare_v2(db.Handle(), sql.data(), static_cast<int>(sql.size()), &FStmt,
                                    nullptr);
  if (rc != SQLITE_OK) Raise(db.Handle(), rc, "prepare");
}

TSqliteStmt::~TSqliteStmt() { sqlite3_finalize(FStmt); }

TSqliteStmt& TSqliteStmt::Bind(int index, std::int64_t value) {
  const int rc = sqlite3_bind_int64(FStmt, index, value);
  if (rc != SQLITE_OK) Raise(FDb.Handle(), rc, "bind");
  return *this;
}

TSqliteStmt& TSqliteStmt::Bind(int index, std::string_view text) {
  const int rc = sqlite3_bind_text(FStmt, index, text.data(), static_cast<int>(text.size()),
                                   SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) Raise(FDb.Handle(), rc, "bind");
  return *this;
}

TSqliteStmt& TSqliteStmt::BindNull(int index) {
  const int rc = sqlite3_bind_null(FStmt, index);
  if (rc != SQLITE_OK) Raise(FDb.Handle(), rc, "bind");
  return *this;
}

bool TSqliteStmt::Step() {
  const int rc = sqlite3_step(FStmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  const std::string message = std::string("step: ") + sqlite3_errmsg(FDb.Handle());
  const int code = sqlite3_extended_errcode(FDb.Handle());
  // Reset so the statement can run again after the caller handled the error.
  sqlite3_reset(FStmt);
  throw ESqliteError(message, code);
}

void TSqliteStmt::Run() {
  while (Step()) {
  }
}

void TSqliteStmt::Reset() { sqlite3_reset(FStmt); }

bool TSqliteStmt::IsNull(int column) const {
  return sqlite3_column_type(FStmt, column) == SQLITE_NULL;
}

std::int64_t TSqliteStmt::Int64(int column) const { return sqlite3_column_int64(FStmt, column); }

int TSqliteStmt::Int(int column) const { return sqlite3_column_int(FStmt, column); }

std::string_view TSqliteStmt::TextView(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, column));
  if (!text) return {};
  return {text, static_cast<std::size_t>(sqlite3_column_bytes(FStmt, column))};
}

// ---- TSqliteTransaction ---------------------------------------------------------

TSqliteTransaction::TSqliteTransaction(TSqliteDb& db, bool immediate) : FDb(db) {
  FDb.Exec(immediate ? "BEGIN IMMEDIATE" : "BEGIN");
}

TSqliteTransaction::~TSqliteTransaction() {
  if (FOpen) {
    try {
      FDb.Exec("ROLLBACK");
    } catch (...) {
      // A failed statement may already have ended the transaction.
    }
  }
}

void TSqliteTransaction::Commit() {
  FDb.Exec("COMMIT");
  FOpen = false;
}
