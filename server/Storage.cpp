// Opening a storage, its description for messages, the transaction guard.
#include "server/Storage.h"

#include "server/PostgresDb.h"
#include "server/SqliteDb.h"

std::string TStorageAddress::Description() const {
  if (Kind == skSqlite) return Location;
  return "PostgreSQL " + TPostgresDb::DescribeConninfo(Location);
}

std::unique_ptr<TDb> OpenStorage(const TStorageAddress& storage, int busyTimeoutMs) {
  if (storage.Kind == skPostgres) {
    auto db = std::make_unique<TPostgresDb>();
    db->Open(storage.Location, busyTimeoutMs);
    return db;
  }
  auto db = std::make_unique<TSqliteDb>();
  db->Open(storage.Location, busyTimeoutMs);
  return db;
}

TDbTransaction::TDbTransaction(TDb& db, TTxKind kind) : FDb(db) { FDb.Begin(kind); }

TDbTransaction::~TDbTransaction() {
  if (FOpen) {
    try {
      FDb.Rollback();
    } catch (...) {
      // A failed statement or a lost connection may already have ended it.
    }
  }
}

void TDbTransaction::Commit() {
  FDb.Commit();
  FOpen = false;
}
