// Where the business server keeps its data, behind one interface: a
// connection (TDb) to an SQLite file or a PostgreSQL database, statements
// with bound parameters only (TDbStmt; no value ever reaches SQL as text),
// errors as exceptions (EDbError) and a transaction guard (TDbTransaction)
// that rolls back unless committed. The methods write their SQL once, with
// "?" placeholders, in the part of the language both engines share; a
// connection turns it into its own dialect where they differ (placeholders,
// generated keys, the schema's column types).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Exceptions.h"

enum TStorageKind { skSqlite, skPostgres };

// Which storage a server opens: a file path, or a libpq connection string
// ("host=… dbname=…" or a postgresql:// URI).
struct TStorageAddress {
  TStorageKind Kind = skSqlite;
  std::string Location;

  static TStorageAddress Sqlite(std::string path) { return {skSqlite, std::move(path)}; }
  static TStorageAddress Postgres(std::string conninfo) { return {skPostgres, std::move(conninfo)}; }
  // The location for messages and logs: the file, or the connection string
  // without its password.
  std::string Description() const;
};

// A failed database call. Kind says what the caller may do about it.
class EDbError : public EDatabaseError {
 public:
  enum TKind {
    dkOther,
    dkBusy,        // locked past the busy timeout: try again later
    dkConstraint,  // a unique or other constraint refused the change
    dkRetry,       // the transaction lost a race with another one; running it again may succeed
    dkConnection,  // the database cannot be reached
    dkDiskFull,    // the disk (or the file's quota) had no room left
    dkIoError,     // the file system failed a read, write or sync
  };
  EDbError(std::string message, TKind kind) : EDatabaseError(std::move(message)), FKind(kind) {}
  const char* ClassName() const override { return "EDbError"; }
  TKind Kind() const { return FKind; }
  bool IsBusy() const { return FKind == dkBusy || FKind == dkRetry; }
  bool IsConstraint() const { return FKind == dkConstraint; }
  bool IsRetryable() const { return FKind == dkRetry; }
  bool IsDiskFull() const { return FKind == dkDiskFull; }
  bool IsIoError() const { return FKind == dkIoError; }

 private:
  TKind FKind;
};

// One prepared statement of a connection; parameters and columns as TDbStmt has them.
class TDbStmtImpl {
 public:
  virtual ~TDbStmtImpl() = default;
  virtual void Bind(int index, std::int64_t value) = 0;
  virtual void Bind(int index, std::string_view text) = 0;
  virtual void BindNull(int index) = 0;
  virtual bool Step() = 0;
  virtual std::int64_t RunInsert() = 0;
  virtual void Reset() = 0;
  virtual int ColumnCount() const = 0;
  virtual std::string ColumnName(int column) const = 0;
  virtual bool IsNull(int column) const = 0;
  virtual std::int64_t Int64(int column) const = 0;
  virtual std::string_view TextView(int column) const = 0;
};

// How a transaction takes part with the others on the same data.
enum TTxKind {
  tkRead,       // a consistent view for reading
  tkWrite,      // reads and changes as if alone (writers queue or are retried)
  tkExclusive,  // one at a time across every connection (schema changes)
};

// One connection. Used by one thread at a time.
class TDb {
 public:
  virtual ~TDb() = default;
  virtual TStorageKind Kind() const = 0;
  virtual bool IsOpen() const = 0;
  virtual void Close() = 0;  // no-op when closed
  // Runs SQL without parameters (schema scripts); raises EDbError on error.
  virtual void Exec(std::string_view sql) = 0;
  // Rows changed by the last statement that ran to its end.
  virtual int Changes() const = 0;
  // A statement of the SQL text; raises EDbError on a syntax error.
  virtual std::unique_ptr<TDbStmtImpl> Prepare(std::string_view sql) = 0;
  virtual void Begin(TTxKind kind) = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;  // ends the transaction; no error when none is open
  // Whether the table exists (in the connection's schema).
  virtual bool HasTable(std::string_view name) = 0;
  // The schema script written in the shared language, in this engine's
  // dialect: its own column types for generated keys and text.
  virtual std::string SchemaScript(std::string_view portable) const { return std::string(portable); }
  // The highest key ever given out by the generated key column L_ID of
  // table (0 when none), and raising it to at least value, so that a copy of
  // a database never hands out a key the original gave out before.
  virtual std::int64_t KeyHighWater(std::string_view table) = 0;
  virtual void RaiseKeyHighWater(std::string_view table, std::int64_t value) = 0;
};

// Opens a connection to the storage; raises EDbError when it cannot be reached.
std::unique_ptr<TDb> OpenStorage(const TStorageAddress& storage, int busyTimeoutMs);

// A prepared statement; parameters are numbered from 1 in the order of the
// "?" in the text.
class TDbStmt {
 public:
  TDbStmt(TDb& db, std::string_view sql) : FImpl(db.Prepare(sql)) {}
  TDbStmt(const TDbStmt&) = delete;
  TDbStmt& operator=(const TDbStmt&) = delete;

  // Binds a value to the 1-based parameter (text is copied); EDbError for an
  // index the statement does not have.
  TDbStmt& Bind(int index, std::int64_t value) { return FImpl->Bind(index, value), *this; }
  TDbStmt& Bind(int index, int value) { return Bind(index, static_cast<std::int64_t>(value)); }
  TDbStmt& Bind(int index, std::string_view text) { return FImpl->Bind(index, text), *this; }
  TDbStmt& Bind(int index, const char* text) { return Bind(index, std::string_view(text)); }
  TDbStmt& Bind(int index, const std::string& text) { return Bind(index, std::string_view(text)); }
  TDbStmt& BindNull(int index) { return FImpl->BindNull(index), *this; }

  // Advances to the next row: true while there is one, false when done;
  // raises EDbError on failure (busy, constraint …).
  bool Step() { return FImpl->Step(); }
  // Step() that must finish without rows (INSERT, UPDATE, DELETE).
  void Run() {
    while (Step()) {
    }
  }
  // Runs an INSERT into a table whose key L_ID is generated; answers the
  // key of the row it stored, 0 when it stored none (ON CONFLICT DO NOTHING).
  std::int64_t RunInsert() { return FImpl->RunInsert(); }
  // Rewinds for another run; bindings are kept.
  void Reset() { FImpl->Reset(); }

  int ColumnCount() const { return FImpl->ColumnCount(); }
  std::string ColumnName(int column) const { return FImpl->ColumnName(column); }  // lower case
  // Values of the current row by 0-based column; NULL reads as 0 or "".
  bool IsNull(int column) const { return FImpl->IsNull(column); }
  std::int64_t Int64(int column) const { return FImpl->Int64(column); }
  int Int(int column) const { return static_cast<int>(FImpl->Int64(column)); }
  // The column as UTF-8 text ("" for NULL); the view lives until the next Step.
  std::string_view TextView(int column) const { return FImpl->TextView(column); }
  std::string Text(int column) const { return std::string(TextView(column)); }

 private:
  std::unique_ptr<TDbStmtImpl> FImpl;
};

// Begins a transaction; rolls back in the destructor unless Commit ran.
class TDbTransaction {
 public:
  explicit TDbTransaction(TDb& db, TTxKind kind = tkWrite);
  ~TDbTransaction();
  TDbTransaction(const TDbTransaction&) = delete;
  TDbTransaction& operator=(const TDbTransaction&) = delete;
  void Commit();  // raises EDbError when the commit fails (the destructor then rolls back)

 private:
  TDb& FDb;
  bool FOpen = true;
};
