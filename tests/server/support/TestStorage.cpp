// Test databases on SQLite and PostgreSQL.
#include "tests/server/support/TestStorage.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

// mkdtemp writes the final name over the X's in place, hence the string's own mutable buffer. When
// it fails, FPath stays empty, which TTestDatabase turns into a skip reason for SQLite.
TTempFolder::TTempFolder() {
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kvsrv-test-XXXXXX";
  if (mkdtemp(pattern.data())) FPath = pattern;
}

TTempFolder::~TTempFolder() {
  std::error_code ec;
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  if (!FPath.empty()) std::filesystem::remove_all(FPath, ec);
}

std::string PostgresTestConninfo() {
  const char* v = getenv("KV_TEST_PG");
  return v ? v : "";
}

// An unusable storage is recorded in FSkipReason rather than thrown.
TTestDatabase::TTestDatabase(TStorageKind kind, const TTempFolder& folder) {
  if (kind == skSqlite) {
    FAddress = TStorageAddress::Sqlite(folder.File("kv.db"));
    if (folder.Path().empty()) FSkipReason = "no temporary folder";
    return;
  }
  const std::string base = PostgresTestConninfo();
  if (base.empty()) {
    FSkipReason = "PostgreSQL: KV_TEST_PG is not set (eval \"$(scripts/pg-cluster start)\" provides it)";
    FAddress = TStorageAddress::Postgres("");
    return;
  }
  static std::atomic<int> counter{0};
  // Process number and counter keep databases apart between and within test programs: the second
  // one in process 4711 gets kvt_4711_2.
  FSchema = "kvt_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
  // The search path travels in the address, so every connection made from it finds unqualified
  // table names in this schema.
  FAddress = TStorageAddress::Postgres(base + " options='-c search_path=" + FSchema + "'");
  try {
    // Connects without the search path to make the schema; the DROP clears one left by an earlier
    // process with the same number.
    std::unique_ptr<TDb> db = OpenStorage(TStorageAddress::Postgres(base), 10000);
    db->Exec("DROP SCHEMA IF EXISTS " + FSchema + " CASCADE; CREATE SCHEMA " + FSchema);
  } catch (const std::exception& e) {
    FSkipReason = std::string("PostgreSQL: ") + e.what();
    // An empty name tells the destructor that there is no schema to drop.
    FSchema.clear();
  }
}

TTestDatabase::~TTestDatabase() {
  if (FSchema.empty()) return;
  try {
    OpenStorage(TStorageAddress::Postgres(PostgresTestConninfo()), 10000)->Exec("DROP SCHEMA " + FSchema + " CASCADE");
  } catch (const std::exception&) {
    // A schema left behind goes with the throw-away cluster.
  }
}

std::unique_ptr<TDb> TTestDatabase::Connect() const { return OpenStorage(FAddress, 10000); }

// The lock lives in the returned connection's transaction, so the caller must keep the object and
// commit to let others write.
std::unique_ptr<TDb> TTestDatabase::HoldRecords() const {
  std::unique_ptr<TDb> db = Connect();
  if (Kind() == skSqlite) {
    db->Begin(tkWrite);  // the file's write lock
  } else {
    // PostgreSQL allows LOCK TABLE only inside a transaction, and its EXCLUSIVE mode stops writers
    // while plain reads go on.
    db->Exec("BEGIN");
    db->Exec("LOCK TABLE qavin_plus IN EXCLUSIVE MODE");
  }
  return db;
}

void TTestDatabase::Sql(const std::string& sql) const { Connect()->Exec(sql); }

std::vector<std::vector<std::string>> TTestDatabase::Rows(const std::string& sql) const {
  // Declared before the statement so that it outlives it: locals are destroyed in reverse order.
  std::unique_ptr<TDb> db = Connect();
  TDbStmt q(*db, sql);
  std::vector<std::vector<std::string>> rows;
  while (q.Step()) {
    std::vector<std::string> row;
    for (int c = 0; c < q.ColumnCount(); ++c) row.push_back(q.Text(c));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<std::string> TTestDatabase::Tables() const {
  std::vector<std::string> names;
  const char* sql = Kind() == skSqlite
                        ? "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"
                        : "SELECT tablename FROM pg_catalog.pg_tables WHERE schemaname = current_schema()";
  for (const auto& row : Rows(sql)) names.push_back(row[0]);
  // Neither query orders its rows, so sorting makes the lists of both storages comparable.
  std::sort(names.begin(), names.end());
  return names;
}

::testing::internal::ParamGenerator<TStorageKind> EveryStorage() { return ::testing::Values(skSqlite, skPostgres); }

// GoogleTest puts this into the test's name, where only letters, digits and underscores are
// allowed.
std::string StorageName(const ::testing::TestParamInfo<TStorageKind>& info) {
  return info.param == skSqlite ? "Sqlite" : "Postgres";
}
