// The business server's figures, each against the bare SQLite work of the
// same rows, timed in the same rounds:
//  1. a periodic add of 120 monthly dates into an empty file through
//     "QAVIN_PLUS_ADD": at most 1.5x the bare inserts of the same rows (each
//     record and its history entry) in one transaction on a file of the same shape;
//  2. "QAVIN_PLUS_LIST" answering 100,000 records (rights, session check and
//     the XML reply included): at most 3x the bare query of the same rows
//     with every column read.
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "BenchKit.h"
#include "BenchServer.h"
#include "server/BusinessServer.h"
#include "server/ServerDates.h"

using namespace kvbench;

namespace {

constexpr int kRows = 100000;
constexpr const char* kQuery =
    "SELECT L_ID, L_ZTBH, L_FYLB, L_JSFS, D_JSRQ, L_TXTS, state, VC_LLR, VC_FHR FROM qavin_plus "
    "WHERE D_JSRQ BETWEEN ? AND ? AND L_ZTBH IN (?) ORDER BY L_ZTBH, L_FYLB, D_JSRQ";
constexpr const char* kInsert =
    "INSERT INTO qavin_plus (L_ZTBH, L_FYLB, L_JSFS, D_JSRQ, L_TXTS, state, VC_LLR, D_CREATED, D_CHANGED) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (L_ZTBH, L_FYLB, D_JSRQ) DO NOTHING";
// The entry of the change history each new record gets in the add's transaction.
constexpr const char* kHistory =
    "INSERT INTO qavin_plus_history (L_RECORDID, L_ZTBH, L_FYLB, L_JSFS, VC_ACTION, L_USERID, VC_USERNAME, D_TIME, "
    "D_JSRQ_NEW, L_TXTS_NEW, state_NEW, VC_LLR_NEW) VALUES (?, ?, ?, ?, 'add', ?, ?, ?, ?, ?, ?, ?)";

std::string scratchFolder() {
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kvsrv-bench-XXXXXX";
  return mkdtemp(pattern.data()) ? pattern : "/tmp";
}

// A server file with account set 1001, its user and, optionally, 100,000 records.
struct TBenchDb {
  std::string File;
  TBusinessServer Server;
  TSession Session;

  TBenchDb(const std::string& file, bool records) : File(file) {
    OpenBenchServer(Server, File, {1001}, "");
    Session = Server.OpenTrustedSession("bench").Session;
    if (records) AddBenchRecords(File, 1001, kRows);
  }
};

void exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
    std::exit(2);
  }
}

sqlite3* openBare(const std::string& file, int flags) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) std::exit(2);
  sqlite3_busy_timeout(db, 10000);
  return db;
}

}  // namespace

int main() {
  const std::string folder = scratchFolder();
  TReport report("bench_server");
  const int rounds = Rounds(7);

  // 1. A periodic add into an empty file against the bare inserts, first,
  // while the heap is as small as a fresh program's. The floor inserts into
  // a copy of the empty file on a connection of its own; the server's rows
  // are cleared between rounds by another connection, as another desk or
  // kvsrv would change the file, so the server finds its cache out of date.
  {
    TBenchDb db(folder + "/add.db", false);
    const std::string bareFile = folder + "/bare.db";
    {
      sqlite3* src = openBare(db.File, SQLITE_OPEN_READONLY);
      exec(src, ("VACUUM INTO '" + bareFile + "'").c_str());
      sqlite3_close(src);
    }
    // The same rows the add derives: day 15 of every month of 2016 … 2025.
    std::vector<std::string> dates;
    for (int y = 2016; y <= 2025; ++y)
      for (int m = 1; m <= 12; ++m) dates.push_back(IsoDate(DayOf(y, m, 15)));
    const std::string request =
        "<param ItemID=\"0\" FundID=\"1001\" Fylb=\"1\" Jsfs=\"2\" Txts=\"5\" sDate=\"2016-01-01\" "
        "eDate=\"2025-12-31\" sDay=\"15\" rqms=\"0\" stmpDay=\"15\"/>";
    sqlite3* bare = openBare(bareFile, SQLITE_OPEN_READWRITE);
    exec(bare, "PRAGMA journal_mode=WAL");
    exec(bare, "PRAGMA synchronous=FULL");  // as the server runs its file: every commit synced
    sqlite3* other = openBare(db.File, SQLITE_OPEN_READWRITE);
    int added = 0;
    auto s = Interleave(rounds * 3, {{[&] { exec(bare, "DELETE FROM qavin_plus"); },
                                      [&] {
                                        exec(bare, "BEGIN IMMEDIATE");
                                        sqlite3_stmt* ins = nullptr;
                                        sqlite3_stmt* entry = nullptr;
                                        sqlite3_prepare_v2(bare, kInsert, -1, &ins, nullptr);
                                        sqlite3_prepare_v2(bare, kHistory, -1, &entry, nullptr);
                                        for (const std::string& d : dates) {
                                          sqlite3_reset(ins);
                                          sqlite3_bind_int(ins, 1, 1001);
                                          sqlite3_bind_int(ins, 2, 1);
                                          sqlite3_bind_int(ins, 3, 2);
                                          sqlite3_bind_text(ins, 4, d.c_str(), -1, SQLITE_STATIC);
                                          sqlite3_bind_int(ins, 5, 5);
                                          sqlite3_bind_int(ins, 6, 2);
                                          sqlite3_bind_text(ins, 7, "1", -1, SQLITE_STATIC);
                                          sqlite3_bind_text(ins, 8, "2025-01-01T00:00:00", -1, SQLITE_STATIC);
                                          sqlite3_bind_text(ins, 9, "2025-01-01T00:00:00", -1, SQLITE_STATIC);
                                          sqlite3_step(ins);
                                          sqlite3_reset(entry);
                                          sqlite3_bind_int64(entry, 1, sqlite3_last_insert_rowid(bare));
                                          sqlite3_bind_int(entry, 2, 1001);
                                          sqlite3_bind_int(entry, 3, 1);
                                          sqlite3_bind_int(entry, 4, 2);
                                          sqlite3_bind_int(entry, 5, 1);
                                          sqlite3_bind_text(entry, 6, "bench", -1, SQLITE_STATIC);
                                          sqlite3_bind_text(entry, 7, "2025-01-01T00:00:00", -1, SQLITE_STATIC);
                                          sqlite3_bind_text(entry, 8, d.c_str(), -1, SQLITE_STATIC);
                                          sqlite3_bind_int(entry, 9, 5);
                                          sqlite3_bind_int(entry, 10, 2);
                                          sqlite3_bind_text(entry, 11, "1", -1, SQLITE_STATIC);
                                          sqlite3_step(entry);
                                        }
                                        sqlite3_finalize(entry);
                                        sqlite3_finalize(ins);
                                        exec(bare, "COMMIT");
                                      }},
                                     {[&] { exec(other, "DELETE FROM qavin_plus"); },
                                      [&] {
                                        const TCallResult r = db.Server.Call(db.Session, "QAVIN_PLUS_ADD", request);
                                        if (r.Result <= 0) {
                                          std::fprintf(stderr, "%s\n", r.Message.c_str());
                                          std::exit(2);
                                        }
                                        added = r.Result;
                                      }}});
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(other, "SELECT COUNT(*) FROM qavin_plus", -1, &count, nullptr);
    sqlite3_step(count);
    const int stored = sqlite3_column_int(count, 0);
    sqlite3_finalize(count);
    sqlite3_close(other);
    sqlite3_close(bare);
    report.Ratio("periodic add of 120 dates, empty file", s[1], s[0], "bare inserts", 1.5);
    report.Note("  records the add stored", std::to_string(stored) + (added > 0 ? "" : " (the add failed)"));
  }

  // 2. The list against the bare query.
  {
    TBenchDb db(folder + "/list.db", true);
    sqlite3* bare = openBare(db.File, SQLITE_OPEN_READONLY);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(bare, kQuery, -1, &q, nullptr);
    sqlite3_bind_text(q, 1, "1900-01-01", -1, SQLITE_STATIC);
    sqlite3_bind_text(q, 2, "2100-12-31", -1, SQLITE_STATIC);
    sqlite3_bind_int(q, 3, 1001);
    const std::string request = "<param FundID=\"1001\" BeginDate=\"1900-01-01\" EndDate=\"2100-12-31\"/>";
    long long sum = 0;
    std::size_t bytes = 0;
    int rows = 0;
    auto s = Interleave(rounds, {[&] {
                                   rows = 0;
                                   sqlite3_reset(q);
                                   while (sqlite3_step(q) == SQLITE_ROW) {
                                     for (int c : {0, 1, 2, 3, 5, 6}) sum += sqlite3_column_int(q, c);
                                     for (int c : {4, 7, 8})
                                       sum += sqlite3_column_bytes(q, c) + (sqlite3_column_text(q, c) ? 1 : 0);
                                     ++rows;
                                   }
                                 },
                                 [&] {
                                   const TCallResult r = db.Server.Call(db.Session, "QAVIN_PLUS_LIST", request);
                                   if (r.Result != 0) std::exit(2);
                                   bytes = r.Data.size();
                                 }});
    sqlite3_finalize(q);
    sqlite3_close(bare);
    report.Ratio("QAVIN_PLUS_LIST, 100,000 records", s[1], s[0], "bare query", 3.0, kRows);
    report.Note("  rows read, reply", std::to_string(rows) + " rows, " + Mb(static_cast<double>(bytes)));
  }

  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return report.Finish();
}
