// The server when its storage fails: a full disk, write and sync errors at any
// point of a commit, read errors, and a file locked beyond the busy timeout.
// Each answers a clear refusal, nothing is reported as saved that was not, a
// change is stored whole or not at all, and the file stays sound, so the
// same request succeeds once the fault is gone.
#include <sqlite3.h>

#include "server/SqliteDb.h"
#include "tests/server/FaultyVfs.h"
#include "tests/server/ServerFixture.h"

namespace {

struct TWriteFault {
  const char* Name;
  int Error;            // what the failing write answers
  const char* Message;  // part of the refusal
};
void PrintTo(const TWriteFault& r, std::ostream* os) { *os << r.Name; }

class StorageFaults : public ServerTest {
 protected:
  void SetUp() override {
    FaultyVfs() = TFaultPlan();
    ServerTest::SetUp();
  }
  void TearDown() override {
    FaultyVfs() = TFaultPlan();
    ServerTest::TearDown();
  }
  std::string IntegrityCheck() {
    TSqliteDb db;
    db.Open(FFolder.File("kv.db"));
    TDbStmt q(db, "PRAGMA integrity_check");
    return q.Step() ? q.Text(0) : "";
  }
  // Reopens the file, as a new day of the program would.
  void Reopen(int busyTimeoutMs = 10000) {
    TServerOptions options;
    options.SeedDemoData = false;
    options.BusyTimeoutMs = busyTimeoutMs;
    ASSERT_TRUE(FServer.Open(FFolder.File("kv.db"), options));
    FAlice = FServer.OpenTrustedSession("alice").Session;
  }
  const std::string FMonthly = PeriodicAdd(1001, 1, 2, "2025-01-01", "2026-12-31", 10, 0);
};

class WriteFaults : public StorageFaults, public ::testing::WithParamInterface<TWriteFault> {};

TEST_P(WriteFaults, AtEveryWriteOfACommitRefuseClearlyAndStoreNothing) {
  Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2025-06-30"));  // reported saved before the faults
  // The disk fails at the first write, then at the second, … until the commit needs no more.
  for (int writes = 0;; ++writes) {
    SCOPED_TRACE(writes);
    TFaultPlan plan;
    plan.WritesLeft = writes;
    plan.WriteError = GetParam().Error;
    FaultyVfs() = plan;
    const TCallResult r = Call(FAlice, "QAVIN_PLUS_ADD", FMonthly);
    FaultyVfs() = TFaultPlan();
    FServer.Close();
    ASSERT_EQ(IntegrityCheck(), "ok");
    Reopen();
    if (r.Result >= 0) {
      EXPECT_EQ(Dates(1001, 1).size(), 25u);
      EXPECT_GT(writes, 2);
      break;
    }
    EXPECT_EQ(r.Result, ccDatabase);
    EXPECT_NE(r.Message.find(GetParam().Message), std::string::npos) << r.Message;
    ASSERT_EQ(Dates(1001, 1).size(), 1u) << "a refused change left records";
    ASSERT_LT(writes, 1000);
  }
  EXPECT_EQ(Ok(FAlice, "QAVIN_PLUS_ADD", FMonthly), Ok(FAlice, "QAVIN_PLUS_ADD", FMonthly));
  EXPECT_EQ(Dates(1001, 1).size(), 25u);
}

INSTANTIATE_TEST_SUITE_P(Storage, WriteFaults,
                         ::testing::Values(TWriteFault{"DiskFull", SQLITE_FULL, "磁盘空间不足"},
                                           TWriteFault{"WriteError", SQLITE_IOERR_WRITE, "读写失败"}),
                         [](const ::testing::TestParamInfo<TWriteFault>& i) { return std::string(i.param.Name); });

TEST_F(StorageFaults, FailedSyncRefusesTheCommitAndKeepsItWholeOrNotAtAll) {
  Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2025-06-30"));
  FaultyVfs().FailSyncs = true;
  const TCallResult r = Call(FAlice, "QAVIN_PLUS_ADD", FMonthly);
  FaultyVfs() = TFaultPlan();
  EXPECT_EQ(r.Result, ccDatabase);  // a commit that may not be on the disk is not reported as saved
  EXPECT_NE(r.Message.find("读写失败"), std::string::npos) << r.Message;
  FServer.Close();
  EXPECT_EQ(IntegrityCheck(), "ok");
  Reopen();
  // The frames may have reached the disk before the sync failed: recovery then keeps them all.
  const std::size_t stored = Dates(1001, 1).size();
  EXPECT_TRUE(stored == 1 || stored == 25) << stored;
  EXPECT_GT(Ok(FAlice, "QAVIN_PLUS_ADD", FMonthly), 0);
  EXPECT_EQ(Dates(1001, 1).size(), 25u);
}

TEST_F(StorageFaults, ReadErrorsRefuseTheQueryAndPassWithTheFault) {
  Ok(FAlice, "QAVIN_PLUS_ADD", FMonthly);
  Reopen();  // nothing of the records in memory
  FaultyVfs().FailReads = true;
  const TCallResult r = Call(FAlice, "QAVIN_PLUS_LIST", ListRequest("1001"));
  FaultyVfs() = TFaultPlan();
  EXPECT_EQ(r.Result, ccDatabase);
  EXPECT_NE(r.Message.find("读写失败"), std::string::npos) << r.Message;
  EXPECT_TRUE(r.Data.empty());
  EXPECT_EQ(Dates(1001, 1).size(), 24u);
}

TEST_F(StorageFaults, LockedBeyondTheBusyTimeoutIsRefusedAndStoresNothing) {
  Reopen(100);
  TSqliteDb other;
  other.Open(FFolder.File("kv.db"));
  {
    TDbTransaction writer(other);  // holds the write lock
    const TCallResult r = Call(FAlice, "QAVIN_PLUS_ADD", FMonthly);
    EXPECT_EQ(r.Result, ccDatabase);
    EXPECT_EQ(r.Message, "业务数据库正忙，请稍后重试");
    EXPECT_TRUE(Dates(1001, 1).empty());  // reads go on meanwhile
  }
  EXPECT_GT(Ok(FAlice, "QAVIN_PLUS_ADD", FMonthly), 0);
  EXPECT_EQ(Dates(1001, 1).size(), 24u);
}

TEST_F(StorageFaults, CommitsAreSyncedInFull) {
  // synchronous=NORMAL in WAL mode may lose the last commits on a power loss.
  TSqliteDb db;
  db.Open(FFolder.File("kv.db"));
  TDbStmt q(db, "PRAGMA synchronous");
  ASSERT_TRUE(q.Step());
  EXPECT_EQ(q.Int(0), 2);  // FULL
}

}  // namespace
