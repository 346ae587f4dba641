// A thin layer over one SQLite connection for the business server: prepared
// statements with bound parameters only (no value ever reaches SQL as text),
// errors as exceptions, and a transaction guard that rolls back unless
// committed. The connection is set up for several processes on one file:
// WAL journal and a busy timeout; every commit is synced to the disk. The
// first connection of the process gives SQLite a page cache of its own, so
// that small writes do not make the heap shrink and grow (see SqliteDb.cpp).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "server/Storage.h"

struct sqlite3;

// A failed SQLite call; Code is SQLite's extended result code.
class ESqliteError : public EDbError {
 public:
  ESqliteError(std::string message, int code);
  const char* ClassName() const override { return "ESqliteError"; }
  int Code() const { return FCode; }

 private:
  int FCode;
};

class TSqliteDb : public TDb {
 public:
  TSqliteDb() = default;
  ~TSqliteDb() override;
  TSqliteDb(const TSqliteDb&) = delete;
  TSqliteDb& operator=(const TSqliteDb&) = delete;

  // Opens (creating when missing) the file, switches it to WAL and sets the
  // busy timeout; raises ESqliteError when the file cannot be opened.
  void Open(const std::string& path, int busyTimeoutMs = 10000);
  const std::string& Path() const { return FPath; }
  sqlite3* Handle() const { return FDb; }  // null when closed

  TStorageKind Kind() const override { return skSqlite; }
  bool IsOpen() const override { return FDb != nullptr; }
  void Close() override;
  void Exec(std::string_view sql) override;
  int Changes() const override;
  std::unique_ptr<TDbStmtImpl> Prepare(std::string_view sql) override;
  void Begin(TTxKind kind) override;
  void Commit() override;
  void Rollback() override;
  bool HasTable(std::string_view name) override;
  std::int64_t KeyHighWater(std::string_view table) override;
  void RaiseKeyHighWater(std::string_view table, std::int64_t value) override;

 private:
  sqlite3* FDb = nullptr;
  std::string FPath;
};
