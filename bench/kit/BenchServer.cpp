// Server files for the benchmark drivers (see BenchServer.h).
#include "BenchServer.h"

#include <cstdio>
#include <cstdlib>

#include "server/ServerDates.h"
#include "server/SqliteDb.h"

namespace kvbench {

void OpenBenchServer(TBusinessServer& server, const std::string& file, const std::vector<int>& funds,
                     const std::string& password) {
  TServerOptions options;
  options.SeedDemoData = false;
  std::string message;
  // Status 2 keeps a failed setup apart from the 1 that TReport::Finish answers for a missed
  // target.
  if (!server.Open(file, options, &message)) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::exit(2);
  }
  server.AddUser("bench", "测试", password);
  for (int fund : funds) {
    server.AddAccountSet(fund, "账套" + std::to_string(fund), {"基金账套"});
    server.Grant("bench", fund, 7);
  }
}

void AddBenchRecords(const std::string& file, int fund, int rows) {
  TSqliteDb db;
  db.Open(file);
  // Without an enclosing transaction SQLite would commit every insert on its own.
  TDbTransaction tx(db);
  TDbStmt insert(db,
                 "INSERT INTO qavin_plus (L_ZTBH, L_FYLB, L_JSFS, D_JSRQ, L_TXTS, state, VC_LLR, VC_FHR, "
                 "D_CREATED, D_CHANGED) VALUES (?, ?, 2, ?, ?, ?, '1', ?, '2025-01-01T00:00:00', "
                 "'2025-01-01T00:00:00')");
  const int fees[] = {1, 2, 3, 99};
  const int first = DayOf(1960, 1, 1);
  for (int i = 0; i < rows; ++i) {
    insert.Reset();
    // Integer division gives four neighbouring rows one date, one row per fee category: 10,000
    // rows cover 2,500 days, ending on 1966-11-04. The state turns in step with the category, so
    // fee 99 always comes with state 3.
    insert.Bind(1, fund).Bind(2, fees[i % 4]).Bind(3, IsoDate(first + i / 4)).Bind(4, i % 30).Bind(5, i % 4);
    // Both branches bind parameter 6, so no row depends on the previous row's value.
    if (i % 3 == 0)
      insert.Bind(6, "2");
    else
      insert.BindNull(6);
    insert.Run();
  }
  tx.Commit();
}

}  // namespace kvbench
