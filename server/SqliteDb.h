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

#include "platform/base/Exceptions.h"

struct sqlite3;
struct sqlite3_stmt;

// A failed SQLite call; Code is SQLite's extended result code.
class ESqliteError : public EDatabaseError {
 public:
  ESqliteError(std::string message, int code) : EDatabaseError(std::move(message)), FCode(code) {}
  const char* ClassName() const override { return "ESqliteError"; }
  int Code() const { return FCode; }
  bool IsBusy() const;        // the file stayed locked past the busy timeout
  bool IsConstraint() const;  // a unique or other constraint refused the change
  bool IsDiskFull() const;    // the disk (or the file's quota) had no room left
  bool IsIoError() const;     // the file system failed a read, write or sync

 private:
  int FCode;
};

class TSqliteStmt;

class TSqliteDb {
 public:
  TSqliteDb() = default;
  ~TSqliteDb();
  TSqliteDb(const TSqliteDb&) = delete;
  TSqliteDb& operator=(const TSqliteDb&) = delete;

  // Opens (creating when missing) the file, switches it to WAL and sets the
  // busy timeout; raises ESqliteError when the file cannot be opened.
  void Open(const std::string& path, int busyTimeoutMs = 10000);
  void Close();  // no-op when not open
  bool IsOpen() const { return FDb != nullptr; }
  const std::string& Path() const { return FPath; }

  // Runs SQL without parameters (schema scripts, pragmas); raises on error.
  void Exec(std::string_view sql);
  // Row ID of the last insert and rows changed by the last statement.
  std::int64_t LastInsertRowId() const;
  int Changes() const;
  sqlite3* Handle() const { return FDb; }  // null when closed

 private:
  sqlite3* FDb = nullptr;
  std::string FPath;
};

// One prepared statement; parameters are numbered from 1 as in SQLite.
class TSqliteStmt {
 public:
  TSqliteStmt(TSqliteDb& db, std::string_view sql);  // raises on a syntax error
  ~TSqliteStmt();
  TSqliteStmt(const TSqliteStmt&) = delete;
  TSqliteStmt& operator=(const TSqliteStmt&) = delete;

  // Binds a value to the 1-based parameter (text is copied); ESqliteError for
  // an index the statement does not have.
  TSqliteStmt& Bind(int index, std::int64_t value);
  TSqliteStmt& Bind(int index, int value) { return Bind(index, static_cast<std::int64_t>(value)); }
  TSqliteStmt& Bind(int index, std::string_view text);
  TSqliteStmt& Bind(int index, const char* text) { return Bind(index, std::string_view(text)); }
  TSqliteStmt& Bind(int index, const std::string& text) { return Bind(index, std::string_view(text)); }
  TSqliteStmt& BindNull(int index);

  // Advances to the next row: true while there is one, false when done;
  // raises ESqliteError on failure (busy, constraint …).
  bool Step();
  // Step() that must finish without rows (INSERT, UPDATE, DELETE).
  void Run();
  // Rewinds for another run; bindings are kept.
  void Reset();

  // Values of the current row by 0-based column; NULL reads as 0 or "".
  bool IsNull(int column) const;
  std::int64_t Int64(int column) const;
  int Int(int column) const;
  // The column as UTF-8 text ("" for NULL); the view lives until the next Step.
  std::string_view TextView(int column) const;
  std::string Text(int column) const { return std::string(TextView(column)); }

 private:
  TSqliteDb& FDb;
  sqlite3_stmt* FStmt = nullptr;
};

// BEGIN IMMEDIATE (so that writers queue on the busy timeout instead of
// failing on a lock upgrade); rolls back in the destructor unless Commit ran.
class TSqliteTransaction {
 public:
  explicit TSqliteTransaction(TSqliteDb& db, bool immediate = true);
  ~TSqliteTransaction();
  TSqliteTransaction(const TSqliteTransaction&) = delete;
  TSqliteTransaction& operator=(const TSqliteTransaction&) = delete;
  void Commit();  // raises ESqliteError when the commit fails (the destructor then rolls back)

 private:
  TSqliteDb& FDb;
  bool FOpen = true;
};
