// The storage under the methods: one schema on both engines, the
// placeholders turned into PostgreSQL's, a lock held too long answered as
// busy on both, and a PostgreSQL connection cut under a server mended by
// the next call.
#include <unistd.h>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "server/PostgresDb.h"
#include "server/Schema.h"
#include "tests/server/ServerFixture.h"

namespace {

// The rows cover the places where a question mark is plain text: string literals, including one
// with a doubled quote inside, quoted identifiers and line comments. After the newline that ends a
// comment, numbering goes on from where it stopped, so the last mark of that row becomes $2.
TEST(PostgresDb, PlaceholdersAreNumberedOutsideQuotesAndComments) {
  const struct {
    const char* Sql;
    const char* Numbered;
    int Count;
  } rows[] = {
      {"SELECT ? , ?", "SELECT $1 , $2", 2},
      {"SELECT '?' || ?", "SELECT '?' || $1", 1},
      {"SELECT 'it''s ?', ?", "SELECT 'it''s ?', $1", 1},
      {"SELECT \"odd?name\" FROM t WHERE a = ?", "SELECT \"odd?name\" FROM t WHERE a = $1", 1},
      {"SELECT ? -- why?\n, ?", "SELECT $1 -- why?\n, $2", 2},
      {"SELECT 1", "SELECT 1", 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Sql);
    // Starting at -1 shows that the count is written even when the text has no placeholder, where
    // 0 is expected.
    int count = -1;
    EXPECT_EQ(TPostgresDb::NumberPlaceholders(row.Sql, count), row.Numbered);
    EXPECT_EQ(count, row.Count);
  }
}

// Both spellings of a connection string, key=value pairs and URI, give the same text in the same
// order. One that cannot be parsed is replaced by a fixed phrase instead of being echoed, since
// its unread part might hold the password.
TEST(PostgresDb, DescriptionsLeaveThePasswordOut) {
  EXPECT_EQ(TPostgresDb::DescribeConninfo("host=db port=5433 dbname=kv user=biz password=s3cret"),
            "user=biz dbname=kv host=db port=5433");
  EXPECT_EQ(TPostgresDb::DescribeConninfo("postgresql://biz:s3cret@db:5433/kv"), "user=biz dbname=kv host=db port=5433");
  EXPECT_EQ(TPostgresDb::DescribeConninfo("host='unclosed"), "(connection string that cannot be read)");
}

// Both engines, each brought to the current schema, have the same tables
// with the same columns.
TEST(Storage, OneSchemaOnBothEngines) {
  TTempFolder folder;
  TTestDatabase sqlite(skSqlite, folder), pg(skPostgres, folder);
  if (!pg.SkipReason().empty()) GTEST_SKIP() << pg.SkipReason();
  // Index 0 is SQLite and 1 is PostgreSQL, following the loop below. Sets leave the order of
  // columns out of the comparison, so only their names must agree.
  std::map<std::string, std::set<std::string>> columns[2];
  int i = 0;
  for (const TTestDatabase* db : {&sqlite, &pg}) {
    TServerOptions options;
    options.SeedDemoData = false;
    TBusinessServer server;
    // Opening the database through the server is what brings it to the current schema, so it must
    // come before the tables are listed.
    ASSERT_TRUE(server.Open(db->Address(), options));
    std::unique_ptr<TDb> c = db->Connect();
    for (const std::string& table : db->Tables()) {
      // The condition matches no row; the statement is run only for the column names of its
      // result, which it has even without rows.
      TDbStmt q(*c, "SELECT * FROM " + table + " WHERE 1 = 0");
      q.Step();
      for (int n = 0; n < q.ColumnCount(); ++n) columns[i][table].insert(q.ColumnName(n));
    }
    ++i;
  }
  EXPECT_EQ(columns[0], columns[1]);
  // The comparison above would also pass if both engines lacked the same table; the count rules
  // that out.
  EXPECT_EQ(columns[0].size(), DataTables().size() + 2) << "data, sessions and the schema version";
}

class StorageLocks : public ServerStorageTest {};

// A second server with a short busy timeout works on the fixture's database, so the refusal comes
// after about 200 ms instead of the usual wait.
TEST_P(StorageLocks, ALockHeldTooLongIsAnsweredAsBusy) {
  TServerOptions quick = Options();
  quick.BusyTimeoutMs = 200;
  TBusinessServer server;
  ASSERT_TRUE(server.Open(FDatabase->Address(), quick));
  const TSession alice = server.OpenTrustedSession("alice").Session;
  // The lock lasts until Rollback below. The same add is sent before and after it, which shows
  // that the refusal came from the lock alone and left the server usable.
  std::unique_ptr<TDb> holder = FDatabase->HoldRecords();
  const TCallResult busy = server.Call(alice, "QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2025-06-30"));
  EXPECT_EQ(busy.Result, ccDatabase);
  EXPECT_EQ(busy.Message, "业务数据库正忙，请稍后重试");
  EXPECT_EQ(server.Call(alice, "QAVIN_PLUS_LIST", ListRequest("1001")).Result, 0) << "reading goes on";
  holder->Rollback();
  EXPECT_GT(server.Call(alice, "QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2025-06-30")).Result, 0);
}

INSTANTIATE_TEST_SUITE_P(Storage, StorageLocks, EveryStorage(), StorageName);

TEST(PostgresStorage, AConnectionCutUnderTheServerIsMadeAgain) {
  TTempFolder folder;
  TTestDatabase pg(skPostgres, folder);
  if (!pg.SkipReason().empty()) GTEST_SKIP() << pg.SkipReason();
  // The process id keeps the name apart from other runs on the same PostgreSQL server, so the cut
  // below ends only this test's connections.
  const std::string name = "kvcut_" + std::to_string(getpid());
  TServerOptions options;
  options.SeedDemoData = false;
  TBusinessServer server;
  // The name is appended as another key=value pair, so the address must be in that form and not a
  // URI.
  ASSERT_TRUE(server.Open(TStorageAddress::Postgres(pg.Address().Location + " application_name=" + name), options));
  server.AddAccountSet(1001, "示例基金", {"基金账套"});
  server.AddUser("alice", "张三", "");
  server.Grant("alice", 1001, 7);
  const TSession alice = server.OpenTrustedSession("alice").Session;
  // What a restart of the database does to the connections it had.
  const auto cut = [&] {
    pg.Rows("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = '" + name + "'");
    // pg_terminate_backend only signals the backend and returns before it has exited; the pause
    // gives the connection time to go down.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  };
  cut();
  EXPECT_GT(server.AddUser("bob", "李四", ""), 0) << "a transaction begins on a new connection";
  // The first cut is followed by a change that begins a transaction, the second by a plain query,
  // so both ways into the database have to reconnect.
  cut();
  // The session was opened before either cut and still answers, so it does not depend on the
  // connection it was made on.
  const TCallResult r = server.Call(alice, "KV_GetCurrentUser", "");
  EXPECT_EQ(r.Result, 0) << r.Message;
  // The request is spelled out because this is a plain TEST, which cannot reach the fixture's
  // protected SingleAdd.
  const TCallResult add = server.Call(alice, "QAVIN_PLUS_ADD",
                                      "<Param ItemID=\"0\" FundID=\"1001\" Fylb=\"1\" Jsfs=\"3\" Txts=\"5\" "
                                      "sDate=\"2025-06-30\" eDate=\"2025-06-30\" sDay=\"0\" rqms=\"0\" stmpDay=\"\"/>");
  EXPECT_GT(add.Result, 0) << add.Message;
}

}  // namespace
