// What syncing every commit costs an add, on the file system of $TMPDIR:
//  - ServerAdd: one single-date "QAVIN_PLUS_ADD" as the server runs it
//    (synchronous=FULL, the shipped setting), a new date each time;
//  - BareCommit/NORMAL and /FULL: one row inserted and committed by bare
//    SQLite in WAL mode, so the difference is the sync the server pays;
//  - ListOfAccountSets/N: "QAVIN_PLUS_LIST" naming N account sets, up to the
//    10,000 a request may name, to show its reading stays linear.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <string>

#include "server/BusinessServer.h"
#include "server/ServerDates.h"

namespace {

std::string NewFolder() {
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kv-durability-XXXXXX";
  return mkdtemp(pattern.data()) ? pattern : "/tmp";
}

struct TServerDb {
  TBusinessServer Server;
  TSession Session;
  TServerDb() {
    TServerOptions options;
    options.SeedDemoData = false;
    std::string message;
    if (!Server.Open(NewFolder() + "/kv.db", options, &message)) {
      std::fprintf(stderr, "%s\n", message.c_str());
      std::exit(1);
    }
    Server.AddAccountSet(1001, "示例基金", {"基金账套"});
    Server.AddUser("bench", "测试", "");
    Server.Grant("bench", 1001, 7);
    Session = Server.OpenTrustedSession("bench").Session;
  }
};

void ServerAdd(benchmark::State& state) {
  TServerDb db;
  int day = DayOf(2000, 1, 1);
  for (auto _ : state) {
    const std::string date = IsoDate(day++);
    const TCallResult r = db.Server.Call(
        db.Session, "QAVIN_PLUS_ADD",
        "<Param ItemID=\"0\" FundID=\"1001\" Fylb=\"1\" Jsfs=\"3\" Txts=\"5\" sDate=\"" + date + "\" eDate=\"" +
            date + "\" sDay=\"0\"  rqms=\"0\" stmpDay=\"\" />");
    if (r.Result <= 0) state.SkipWithError(r.Message.c_str());
  }
}
BENCHMARK(ServerAdd)->Unit(benchmark::kMicrosecond);

void Exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
    std::exit(1);
  }
}

void BareCommit(benchmark::State& state, const char* synchronous) {
  sqlite3* db = nullptr;
  sqlite3_open((NewFolder() + "/bare.db").c_str(), &db);
  Exec(db, "PRAGMA journal_mode=WAL");
  Exec(db, (std::string("PRAGMA synchronous=") + synchronous).c_str());
  Exec(db, "CREATE TABLE t (id INTEGER PRIMARY KEY, d TEXT UNIQUE, n INTEGER)");
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t (d, n) VALUES (?, 5)", -1, &insert, nullptr);
  int day = DayOf(2000, 1, 1);
  for (auto _ : state) {
    Exec(db, "BEGIN IMMEDIATE");
    const std::string date = IsoDate(day++);
    sqlite3_bind_text(insert, 1, date.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
    Exec(db, "COMMIT");
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
}
BENCHMARK_CAPTURE(BareCommit, NORMAL, "NORMAL")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BareCommit, FULL, "FULL")->Unit(benchmark::kMicrosecond);

void ListOfAccountSets(benchmark::State& state) {
  TServerDb db;
  std::string ids = "1001";
  for (int i = 1; i < state.range(0); ++i) ids += "," + std::to_string(100000 + i);
  const std::string request = "<param FundID=\"" + ids + "\" BeginDate=\"2025-01-01\" EndDate=\"2025-12-31\"/>";
  for (auto _ : state) {
    const TCallResult r = db.Server.Call(db.Session, "QAVIN_PLUS_LIST", request);
    if (r.Result < 0) state.SkipWithError(r.Message.c_str());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(ListOfAccountSets)->RangeMultiplier(10)->Range(10, 10000)->Complexity()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
