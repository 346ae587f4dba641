// Two servers on one database adding at the same time, as two host
// processes (or two network services) would, and two threads with their own
// connections: every add succeeds, none is lost, dates both add are stored
// once.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <thread>

#include "server/ServerDates.h"
#include "server/SqliteDb.h"
#include "tests/server/ServerFixture.h"

namespace {

constexpr int kAdds = 150;

// Adds one record a day from start on (kAdds days), each in its own call;
// answers how many calls failed.
int AddDays(const TStorageAddress& storage, int start, int fylb) {
  TBusinessServer server;
  TServerOptions options;
  options.SeedDemoData = false;
  if (!server.Open(storage, options)) return kAdds;
  const TLoginResult login = server.OpenTrustedSession("alice");
  if (!login.Ok) return kAdds;
  int failed = 0;
  for (int i = 0; i < kAdds; ++i) {
    const std::string date = IsoDate(start + i);
    const TCallResult r = server.Call(
        login.Session, "QAVIN_PLUS_ADD",
        "<Param ItemID=\"0\" FundID=\"1001\" Fylb=\"" + std::to_string(fylb) + "\" Jsfs=\"3\" Txts=\"5\" sDate=\"" +
            date + "\" eDate=\"" + date + "\" sDay=\"0\"  rqms=\"0\" stmpDay=\"\" />");
    // Reading between the writes must not fail either.
    const TCallResult list = server.Call(login.Session, "QAVIN_PLUS_LIST",
                                         "<param FundID=\"1001\" BeginDate=\"" + date + "\" EndDate=\"" + date + "\"/>");
    if (r.Result <= 0 || list.Result != 0) ++failed;
  }
  return failed;
}

class Concurrency : public ServerStorageTest {
 protected:
  // Both writers add the same days for fee 1 and days of their own for fee
  // 2: the first are stored once, the second all.
  void Check() {
    const std::vector<std::string> overlap = Dates(1001, 1);
    const std::vector<std::string> own = Dates(1001, 2);
    EXPECT_EQ(overlap.size(), std::size_t(kAdds));
    EXPECT_EQ(std::set<std::string>(overlap.begin(), overlap.end()).size(), overlap.size());
    EXPECT_EQ(own.size(), std::size_t(2 * kAdds));
  }
  const int FStart = DayOf(2025, 1, 1);
};

TEST_P(Concurrency, TwoProcessesOnOneDatabase) {
  const TStorageAddress& file = FDatabase->Address();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int failed = AddDays(file, FStart, 1) + AddDays(file, FStart + 1000, 2);
    _exit(failed == 0 ? 0 : 1);
  }
  const int failed = AddDays(file, FStart, 1) + AddDays(file, FStart + 2000, 2);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process had failed calls";
  EXPECT_EQ(failed, 0);
  Check();
}

TEST_P(Concurrency, TwoConnectionsInOneProcess) {
  const TStorageAddress& file = FDatabase->Address();
  int failedA = -1;
  int failedB = -1;
  std::thread a([&] { failedA = AddDays(file, FStart, 1) + AddDays(file, FStart + 1000, 2); });
  std::thread b([&] { failedB = AddDays(file, FStart, 1) + AddDays(file, FStart + 2000, 2); });
  a.join();
  b.join();
  EXPECT_EQ(failedA, 0);
  EXPECT_EQ(failedB, 0);
  Check();
}

INSTANTIATE_TEST_SUITE_P(Storage, Concurrency, EveryStorage(), StorageName);

// The page cache is SQLite's.
using PageCache = ServerTest;

// Another connection's writes make the server drop its cached pages; they go
// back to the process's page pool, never to the heap (which would shrink and
// grow again around every small write).
TEST_F(PageCache, CachedPagesOfEveryConnectionComeFromThePool) {
  const std::string file = FFolder.File("kv.db");
  TBusinessServer server;
  TServerOptions options;
  options.SeedDemoData = false;
  ASSERT_TRUE(server.Open(file, options));
  const TLoginResult login = server.OpenTrustedSession("alice");
  ASSERT_TRUE(login.Ok);
  TSqliteDb other;
  other.Open(file);
  for (int i = 0; i < 5; ++i) {
    other.Exec("DELETE FROM qavin_plus");
    ASSERT_GT(server.Call(login.Session, "QAVIN_PLUS_ADD", PeriodicAdd(1001, 1, 2, "2016-01-01", "2025-12-31", 15, 0))
                  .Result,
              0);
  }
  sqlite3_int64 used = 0, usedPeak = 0, heap = 0, heapPeak = 0;
  sqlite3_status64(SQLITE_STATUS_PAGECACHE_USED, &used, &usedPeak, 0);
  sqlite3_status64(SQLITE_STATUS_PAGECACHE_OVERFLOW, &heap, &heapPeak, 0);
  EXPECT_GT(usedPeak, 0);
  EXPECT_EQ(heapPeak, 0) << "bytes of cached pages taken from the heap";
}

}  // namespace
