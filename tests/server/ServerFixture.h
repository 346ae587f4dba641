// Shared fixture of the server tests: a fresh database (an SQLite file in a
// private temporary folder, or a PostgreSQL schema of its own), two users
// with known rights, and helpers that call the server and read its replies
// back with the platform's XML reader, as the client does. ServerTest works
// on SQLite; a suite of ServerStorageTest instantiated with EveryStorage()
// runs every test on both.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/data/Recordset.h"
#include "server/BusinessServer.h"
#include "tests/server/support/TestStorage.h"

// The reply's recordset; fails the test when the text does not read back.
TRecordsetPtr ReadReply(const TCallResult& r);
// Values of one column over all rows, as text.
std::vector<std::string> ColumnTexts(const TCallResult& r, const char* column);

// Account sets 1001 (示例基金, 基金账套), 1002 (债券基金, 基金账套),
// 2001 (资管计划, 管理账套). alice: 1001 all rights, 1002 edit only, 2001
// look only. bob: 1001 look only. No demo data; the shipped calendar.
class ServerTest : public ::testing::Test {
 protected:
  // The storage the test runs on.
  virtual TStorageKind Storage() const { return skSqlite; }
  // Skips the test when its storage is not there.
  void SetUp() override;
  void TearDown() override;
  // Options for opening the test's database (no demo data).
  static TServerOptions Options();
  // Runs SQL on the database through a connection of its own (what another tool would see).
  void Sql(const std::string& sql) { FDatabase->Sql(sql); }

  TCallResult Call(const TSession& s, const std::string& method, const std::string& request) {
    return FServer.Call(s, method, request);
  }
  // Asserts success and answers the result code.
  int Ok(const TSession& s, const std::string& method, const std::string& request);
  // The periodic add request exactly as the editor formats it.
  static std::string PeriodicAdd(int fund, int fylb, int jsfs, const std::string& start,
                                 const std::string& end, int day, int rqms, const std::string& txts = "5");
  static std::string SingleAdd(int fund, int fylb, int jsfs, const std::string& date,
                               const std::string& txts = "5");
  static std::string ListRequest(const std::string& funds, const std::string& begin = "2020-01-01",
                                 const std::string& end = "2030-12-31");
  // Settlement dates (yyyy-mm-dd) the list shows for the account set and fee category.
  std::vector<std::string> Dates(int fund, int fylb);
  int RecordCount();  // all records, as alice sees them (1001, 1002, 2001)

  TTempFolder FFolder;  // holds the SQLite file kv.db
  std::unique_ptr<TTestDatabase> FDatabase;
  TBusinessServer FServer;
  TSession FAlice;
  TSession FBob;
};

// ServerTest on the storage of the row: INSTANTIATE_TEST_SUITE_P(Storage, Suite, EveryStorage(), StorageName).
class ServerStorageTest : public ServerTest, public ::testing::WithParamInterface<TStorageKind> {
 protected:
  TStorageKind Storage() const override { return GetParam(); }
};

// ServerTest on every storage for each row of a table of cases (a struct
// with a Name): ::testing::Combine(EveryStorage(), ::testing::ValuesIn(rows))
// named by StorageCaseName<TCase>.
template <class TCase>
class ServerStorageCaseTest : public ServerTest,
                              public ::testing::WithParamInterface<std::tuple<TStorageKind, TCase>> {
 protected:
  TStorageKind Storage() const override { return std::get<0>(this->GetParam()); }
  const TCase& Case() const { return std::get<1>(this->GetParam()); }
};

// The row's Name followed by "_Sqlite" or "_Postgres".
template <class TCase>
std::string StorageCaseName(const ::testing::TestParamInfo<std::tuple<TStorageKind, TCase>>& info) {
  return std::string(std::get<1>(info.param).Name) + (std::get<0>(info.param) == skSqlite ? "_Sqlite" : "_Postgres");
}

// A fresh database of the row's storage, not yet opened: for tests of
// opening, creating and migrating a database.
class ServerDatabase : public ::testing::TestWithParam<TStorageKind> {
 protected:
  void SetUp() override {
    FDatabase = std::make_unique<TTestDatabase>(GetParam(), FFolder);
    if (!FDatabase->SkipReason().empty()) GTEST_SKIP() << FDatabase->SkipReason();
  }
  const TStorageAddress& Address() const { return FDatabase->Address(); }

  TTempFolder FFolder;
  std::unique_ptr<TTestDatabase> FDatabase;
};
