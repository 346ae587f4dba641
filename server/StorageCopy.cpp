// Copying the data tables of one database into another.
#include "server/StorageCopy.h"

#include <algorithm>

#include "server/BusinessServer.h"
#include "server/Schema.h"

namespace {

// Opens (and migrates) the database through the server, which also refuses
// a source that was never set up; answers its own connection for the copy.
std::unique_ptr<TDb> Prepared(const TStorageAddress& storage, bool mayCreate) {
  // The server object is used for its opening steps alone and closed before the copy opens a plain
  // connection with the same busy timeout.
  TServerOptions options;
  options.SeedDemoData = false;
  options.CreateIfMissing = mayCreate;
  TBusinessServer server;
  std::string message;
  if (!server.Open(storage, options, &message)) throw EDatabaseError(message);
  server.Close();
  return OpenStorage(storage, options.BusyTimeoutMs);
}

int CountOf(TDb& db, const std::string& table) {
  TDbStmt q(db, "SELECT COUNT(*) FROM " + table);
  return q.Step() ? q.Int(0) : 0;
}

// Columns are matched by the names the source reports, so the two tables may order them
// differently, but a column the target lacks makes the INSERT fail. An empty source table returns
// before that INSERT is built.
int CopyTable(TDb& from, TDb& to, const std::string& table) {
  TDbStmt read(from, "SELECT * FROM " + table);
  if (!read.Step()) return 0;
  std::string columns, marks;
  for (int c = 0; c < read.ColumnCount(); ++c) {
    columns += (c ? ", " : "") + read.ColumnName(c);
    marks += c ? ", ?" : "?";
  }
  TDbStmt write(to, "INSERT INTO " + table + " (" + columns + ") VALUES (" + marks + ")");
  int rows = 0;
  do {
    write.Reset();
    for (int c = 0; c < read.ColumnCount(); ++c) {
      // Values travel as text whatever their type. NULL has to be asked for first, because
      // TextView gives "" for it and it would arrive as an empty string.
      if (read.IsNull(c)) write.BindNull(c + 1);
      else write.Bind(c + 1, read.TextView(c));
    }
    write.Run();
    ++rows;
  } while (read.Step());
  return rows;
}

}  // namespace

TCopyCounts CopyDatabase(const TStorageAddress& source, const TStorageAddress& target) {
  std::unique_ptr<TDb> from = Prepared(source, false);
  std::unique_ptr<TDb> to = Prepared(target, true);
  // Both guards are declared after the connections, so on an exception they roll back while these
  // still exist. The read guard is never committed, as it changes nothing.
  TDbTransaction read(*from, tkRead);
  TDbTransaction write(*to, tkExclusive);
  // Checked inside the exclusive transaction, so no other connection can add rows between this
  // test and the deletes below.
  for (const char* table : {"users", "account_sets", "qavin_plus", "business_data"}) {
    if (CountOf(*to, table) > 0) {
      throw EDatabaseError("目标数据库" + target.Description() + "已有数据（" + table + "），不能迁移到其中");
    }
  }
  const std::vector<std::string> tables = DataTables();
  for (auto t = tables.rbegin(); t != tables.rend(); ++t) to->Exec("DELETE FROM " + *t);
  TCopyCounts counts;
  for (const std::string& table : tables) counts.emplace_back(table, CopyTable(*from, *to, table));
  // Copied rows alone do not carry the mark: if key 12 was given out and its row deleted, the
  // largest copied key may be 11, yet the next one must be 13.
  for (const char* table : {"qavin_plus", "qavin_plus_history", "business_data"})
    to->RaiseKeyHighWater(table, from->KeyHighWater(table));
  write.Commit();
  return counts;
}
