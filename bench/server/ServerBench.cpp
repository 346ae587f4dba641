// "QAVIN_PLUS_LIST" answering 100,000 records, next to the bare SQLite query
// of the same rows on the same file (every column read, nothing built). The
// list's time includes the rights check, the XML recordset text and the
// session check; the target is at most 3 times the bare query.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "server/BusinessServer.h"
#include "server/ServerDates.h"
#include "server/SqliteDb.h"

namespace {

constexpr int kRows = 100000;
constexpr const char* kQuery =
    "SELECT L_ID, L_ZTBH, L_FYLB, L_JSFS, D_JSRQ, L_TXTS, state, VC_LLR, VC_FHR FROM qavin_plus "
    "WHERE D_JSRQ BETWEEN ? AND ? AND L_ZTBH IN (?) ORDER BY L_ZTBH, L_FYLB, D_JSRQ";

struct TBenchDb {
  std::string Folder;
  std::string File;
  TBusinessServer Server;
  TSession Session;

  TBenchDb() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kvsrv-bench-XXXXXX";
    Folder = mkdtemp(pattern.data()) ? pattern : "/tmp";
    File = Folder + "/kv.db";
    TServerOptions options;
    options.SeedDemoData = false;
    std::string message;
    if (!Server.Open(File, options, &message)) {
      std::fprintf(stderr, "%s\n", message.c_str());
      std::exit(1);
    }
    Server.AddAccountSet(1001, "示例基金", {"基金账套"});
    Server.AddUser("bench", "测试", "");
    Server.Grant("bench", 1001, 7);
    Session = Server.OpenTrustedSession("bench").Session;
    // 25,000 days for each of the four fee categories: 100,000 records.
    TSqliteDb db;
    db.Open(File);
    TDbTransaction tx(db);
    TDbStmt insert(db,
                       "INSERT INTO qavin_plus (L_ZTBH, L_FYLB, L_JSFS, D_JSRQ, L_TXTS, state, VC_LLR, VC_FHR, "
                       "D_CREATED, D_CHANGED) VALUES (1001, ?, 2, ?, ?, 2, '1', ?, '2025-01-01T00:00:00', "
                       "'2025-01-01T00:00:00')");
    const int fees[] = {1, 2, 3, 99};
    const int first = DayOf(1960, 1, 1);
    for (int i = 0; i < kRows; ++i) {
      insert.Reset();
      insert.Bind(1, fees[i % 4]).Bind(2, IsoDate(first + i / 4)).Bind(3, i % 30);
      if (i % 3 == 0) insert.Bind(4, "2");
      else insert.BindNull(4);
      insert.Run();
    }
    tx.Commit();
  }
  ~TBenchDb() {
    Server.Close();
    std::error_code ec;
    std::filesystem::remove_all(Folder, ec);
  }
};

TBenchDb& Db() {
  static TBenchDb db;
  return db;
}

void BM_BareQuery(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(Db().File.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, kQuery, -1, &q, nullptr);
  sqlite3_bind_text(q, 1, "1900-01-01", -1, SQLITE_STATIC);
  sqlite3_bind_text(q, 2, "2100-12-31", -1, SQLITE_STATIC);
  sqlite3_bind_int(q, 3, 1001);
  int rows = 0;
  for (auto _ : state) {
    rows = 0;
    long long sum = 0;
    sqlite3_reset(q);
    while (sqlite3_step(q) == SQLITE_ROW) {
      for (int c : {0, 1, 2, 3, 5, 6}) sum += sqlite3_column_int(q, c);
      for (int c : {4, 7, 8}) sum += sqlite3_column_bytes(q, c) + (sqlite3_column_text(q, c) ? 1 : 0);
      ++rows;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["rows"] = rows;
  sqlite3_finalize(q);
  sqlite3_close(db);
}

void BM_ListMethod(benchmark::State& state) {
  const std::string request = "<param FundID=\"1001\" BeginDate=\"1900-01-01\" EndDate=\"2100-12-31\"/>";
  std::size_t bytes = 0;
  for (auto _ : state) {
    const TCallResult r = Db().Server.Call(Db().Session, "QAVIN_PLUS_LIST", request);
    if (r.Result != 0) {
      state.SkipWithError(r.Message.c_str());
      break;
    }
    bytes = r.Data.size();
    benchmark::DoNotOptimize(r.Data.data());
  }
  state.counters["reply_MB"] = double(bytes) / 1e6;
}

BENCHMARK(BM_BareQuery)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ListMethod)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Keeps each run's time per iteration so that main can print the ratio.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) Times[r.run_name.function_name] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> Times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Db();  // build the file before any timing
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto bare = reporter.Times.find("BM_BareQuery");
  const auto list = reporter.Times.find("BM_ListMethod");
  if (bare != reporter.Times.end() && list != reporter.Times.end() && bare->second > 0) {
    const double ratio = list->second / bare->second;
    std::printf("QAVIN_PLUS_LIST, %d records: %.1f ms, bare query %.1f ms, ratio %.2f (target at most 3.00: %s)\n",
                kRows, list->second, bare->second, ratio, ratio <= 3.0 ? "met" : "NOT met");
  }
  benchmark::Shutdown();
  return 0;
}
