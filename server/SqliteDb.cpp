// SQLite connection, statements and transactions of the business server.
#include "server/SqliteDb.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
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

EDbError::TKind KindOf(int code) {
  switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return EDbError::dkBusy;
    case SQLITE_CONSTRAINT:
      return EDbError::dkConstraint;
    case SQLITE_CANTOPEN:
      return EDbError::dkConnection;
    case SQLITE_FULL:
      return EDbError::dkDiskFull;
    case SQLITE_IOERR:
      return EDbError::dkIoError;
    default:
      return EDbError::dkOther;
  }
}

[[noreturn]] void Raise(sqlite3* db, int code, std::string_view what) {
  std::string message(what);
  message += ": ";
  message += db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  throw ESqliteError(message, db ? sqlite3_extended_errcode(db) : code);
}

class TSqliteStmt : public TDbStmtImpl {
 public:
  TSqliteStmt(TSqliteDb& db, std::string_view sql) : FDb(db) {
    const int rc = sqlite3_prepare_v2(db.Handle(), sql.data(), static_cast<int>(sql.size()), &FStmt, nullptr);
    if (rc != SQLITE_OK) Raise(db.Handle(), rc, "prepare");
  }
  ~TSqliteStmt() override { sqlite3_finalize(FStmt); }

  void Bind(int index, std::int64_t value) override {
    const int rc = sqlite3_bind_int64(FStmt, index, value);
    if (rc != SQLITE_OK) Raise(FDb.Handle(), rc, "bind");
  }
  void Bind(int index, std::string_view text) override {
    const int rc = sqlite3_bind_text(FStmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) Raise(FDb.Handle(), rc, "bind");
  }
  void BindNull(int index) override {
    const int rc = sqlite3_bind_null(FStmt, index);
    if (rc != SQLITE_OK) Raise(FDb.Handle(), rc, "bind");
  }
  bool Step() override {
    const int rc = sqlite3_step(FStmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    const std::string message = std::string("step: ") + sqlite3_errmsg(FDb.Handle());
    const int code = sqlite3_extended_errcode(FDb.Handle());
    // Reset so the statement can run again after the caller handled the error.
    sqlite3_reset(FStmt);
    throw ESqliteError(message, code);
  }
  std::int64_t RunInsert() override {
    while (Step()) {
    }
    return sqlite3_changes(FDb.Handle()) > 0 ? sqlite3_last_insert_rowid(FDb.Handle()) : 0;
  }
  void Reset() override { sqlite3_reset(FStmt); }
  int ColumnCount() const override { return sqlite3_column_count(FStmt); }
  std::string ColumnName(int column) const override {
    std::string name = sqlite3_column_name(FStmt, column);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
  }
  bool IsNull(int column) const override { return sqlite3_column_type(FStmt, column) == SQLITE_NULL; }
  std::int64_t Int64(int column) const override { return sqlite3_column_int64(FStmt, column); }
  std::string_view TextView(int column) const override {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, column));
    if (!text) return {};
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(FStmt, column))};
  }

 private:
  TSqliteDb& FDb;
  sqlite3_stmt* FStmt = nullptr;
};

}  // namespace

ESqliteError::ESqliteError(std::string message, int code) : EDbError(std::move(message), KindOf(code)), FCode(code) {}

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

int TSqliteDb::Changes() const { return sqlite3_changes(FDb); }

std::unique_ptr<TDbStmtImpl> TSqliteDb::Prepare(std::string_view sql) {
  return std::make_unique<TSqliteStmt>(*this, sql);
}

void TSqliteDb::Begin(TTxKind kind) { Exec(kind == tkRead ? "BEGIN" : "BEGIN IMMEDIATE"); }

void TSqliteDb::Commit() { Exec("COMMIT"); }

void TSqliteDb::Rollback() {
  // A failed statement may already have ended the transaction.
  if (FDb && !sqlite3_get_autocommit(FDb)) Exec("ROLLBACK");
}

bool TSqliteDb::HasTable(std::string_view name) {
  TDbStmt q(*this, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
  q.Bind(1, name);
  return q.Step();
}

std::int64_t TSqliteDb::KeyHighWater(std::string_view table) {
  // AUTOINCREMENT keeps the highest key ever given out in sqlite_sequence.
  std::int64_t high = 0;
  if (HasTable("sqlite_sequence")) {
    TDbStmt seq(*this, "SELECT seq FROM sqlite_sequence WHERE name = ?");
    seq.Bind(1, table);
    if (seq.Step()) high = seq.Int64(0);
  }
  TDbStmt max(*this, "SELECT COALESCE(MAX(L_ID), 0) FROM \"" + std::string(table) + "\"");
  if (max.Step()) high = std::max(high, max.Int64(0));
  return high;
}

void TSqliteDb::RaiseKeyHighWater(std::string_view table, std::int64_t value) {
  if (!HasTable("sqlite_sequence")) return;  // no AUTOINCREMENT table: keys follow the largest one
  TDbStmt update(*this, "UPDATE sqlite_sequence SET seq = MAX(seq, ?) WHERE name = ?");
  update.Bind(1, value).Bind(2, table).Run();
  if (Changes() == 0) {
    TDbStmt insert(*this, "INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)");
    insert.Bind(1, table).Bind(2, value).Run();
  }
}
