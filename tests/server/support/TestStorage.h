// A database of its own for one test, on either storage: an SQLite file in
// a private temporary folder, or a schema of its own in the PostgreSQL test
// database that $KV_TEST_PG names (scripts/pg-cluster starts one; .ci/run
// always does). Without $KV_TEST_PG a PostgreSQL test skips, saying why.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "server/Storage.h"

// A folder under $TMPDIR that is removed with the object.
class TTempFolder {
 public:
  TTempFolder();
  ~TTempFolder();
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;
  const std::string& Path() const { return FPath; }
  std::string File(const std::string& name) const { return FPath + "/" + name; }

 private:
  std::string FPath;
};

// The PostgreSQL test database's connection string, "" when none is set.
std::string PostgresTestConninfo();

class TTestDatabase {
 public:
  // The SQLite database is the file kv.db in Folder; the PostgreSQL one a new schema.
  TTestDatabase(TStorageKind kind, const TTempFolder& folder);
  ~TTestDatabase();
  TTestDatabase(const TTestDatabase&) = delete;
  TTestDatabase& operator=(const TTestDatabase&) = delete;

  // "" when the database is there; otherwise why not (the test then skips).
  const std::string& SkipReason() const { return FSkipReason; }
  TStorageKind Kind() const { return FAddress.Kind; }
  const TStorageAddress& Address() const { return FAddress; }

  // A connection of its own, as another program would have.
  std::unique_ptr<TDb> Connect() const;
  // A connection of its own in a transaction that keeps every other from
  // changing the records' table until it commits or rolls back.
  std::unique_ptr<TDb> HoldRecords() const;
  // Runs SQL without parameters on a connection of its own.
  void Sql(const std::string& sql) const;
  // The rows of a query, every value as text ("" for NULL).
  std::vector<std::vector<std::string>> Rows(const std::string& sql) const;
  // The names of the tables, sorted.
  std::vector<std::string> Tables() const;

 private:
  TStorageAddress FAddress;
  std::string FSchema;  // PostgreSQL: the test's own schema
  std::string FSkipReason;
};

// Every storage, for INSTANTIATE_TEST_SUITE_P, and the names of its rows.
::testing::internal::ParamGenerator<TStorageKind> EveryStorage();
std::string StorageName(const ::testing::TestParamInfo<TStorageKind>& info);
