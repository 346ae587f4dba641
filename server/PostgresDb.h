// The PostgreSQL connection of the business server, through libpq. The SQL
// of the methods is written with "?" placeholders; a statement becomes a
// server-side prepared statement ("$1" …) once per connection and is
// executed with its parameters sent apart from the text. Write transactions
// are SERIALIZABLE, so two desks racing on the same data behave as if one
// came after the other: the loser fails with a retryable error (EDbError
// dkRetry) and the business server runs its call again. Reads see one
// snapshot (REPEATABLE READ, READ ONLY). A lock held past the busy timeout
// fails as busy. A broken connection (a restart of the database) is made
// again by the next use: a transaction that could not begin, or a read
// outside one, is tried once more, so a restart costs only the calls that
// were in the middle of a transaction.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/Storage.h"

struct pg_conn;

class TPostgresDb : public TDb {
 public:
  TPostgresDb() = default;
  ~TPostgresDb() override;
  TPostgresDb(const TPostgresDb&) = delete;
  TPostgresDb& operator=(const TPostgresDb&) = delete;

  // Connects with the libpq connection string (a connect timeout of 10 s
  // unless it names one); raises EDbError (dkConnection) with libpq's reason.
  void Open(const std::string& conninfo, int busyTimeoutMs = 10000);
  // The connection string's settings without the password, for messages;
  // a string libpq cannot read is described as such.
  static std::string DescribeConninfo(const std::string& conninfo);
  // The SQL with each "?" outside quotes and comments numbered "$1", "$2" …;
  // answers the number of parameters in count.
  static std::string NumberPlaceholders(std::string_view sql, int& count);

  TStorageKind Kind() const override { return skPostgres; }
  bool IsOpen() const override { return FConn != nullptr; }
  void Close() override;
  void Exec(std::string_view sql) override;
  int Changes() const override { return FChanges; }
  std::unique_ptr<TDbStmtImpl> Prepare(std::string_view sql) override;
  void Begin(TTxKind kind) override;
  void Commit() override;
  void Rollback() override;
  bool HasTable(std::string_view name) override;
  std::string SchemaScript(std::string_view portable) const override;
  std::int64_t KeyHighWater(std::string_view table) override;
  void RaiseKeyHighWater(std::string_view table, std::int64_t value) override;

  // ---- for the statements of this connection
  // The name of the server-side statement of the SQL, preparing it on first use.
  const std::string& PreparedName(const std::string& numberedSql, int paramCount);
  pg_conn* Handle() const { return FConn; }
  bool InTransaction() const;
  void NoteChanges(int changes) { FChanges = changes; }
  // Makes a broken connection usable again (statements are prepared anew);
  // raises EDbError (dkConnection) when the database cannot be reached.
  void EnsureConnected();

 private:
  void SetUp();
  pg_conn* FConn = nullptr;
  std::string FConninfo;
  int FBusyTimeoutMs = 10000;
  int FChanges = 0;
  std::unordered_map<std::string, std::string> FPrepared;  // numbered SQL -> statement name
};
