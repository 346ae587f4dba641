// PostgreSQL connection, statements and transactions of the business server.
#include "server/PostgresDb.h"

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

namespace {

// What the caller may do about an error, from its SQLSTATE.
EDbError::TKind KindOf(const PGresult* r, const PGconn* conn) {
  if (PQstatus(conn) != CONNECTION_OK) return EDbError::dkConnection;
  const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
  if (!state) return EDbError::dkConnection;
  const std::string_view s(state);
  if (s == "40001" || s == "40P01") return EDbError::dkRetry;  // serialization failure, deadlock
  if (s == "55P03" || s == "57014") return EDbError::dkBusy;   // lock timeout, cancelled by a timeout
  if (s.substr(0, 2) == "23") return EDbError::dkConstraint;
  if (s == "53100") return EDbError::dkDiskFull;  // disk_full
  if (s == "58030") return EDbError::dkIoError;   // io_error
  if (s.substr(0, 2) == "08" || s.substr(0, 3) == "57P") return EDbError::dkConnection;
  return EDbError::dkOther;
}

// libpq's message on one line: its line breaks and indents become one blank.
std::string OneLine(std::string_view text) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (c == '\n' || c == '\t' || c == '\r' || c == ' ') {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

std::string ErrorText(const PGresult* r, const PGconn* conn) {
  std::string text = OneLine(r ? PQresultErrorMessage(r) : "");
  if (text.empty()) text = OneLine(PQerrorMessage(conn));
  return text.empty() ? "PostgreSQL error" : text;
}

// Raises for a result that is not a success; clears it either way when asked.
void Check(PGresult* r, PGconn* conn, std::string_view what) {
  const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
  const EDbError::TKind kind = KindOf(r, conn);
  std::string message = std::string(what) + ": " + ErrorText(r, conn);
  PQclear(r);
  throw EDbError(std::move(message), kind);
}

void IgnoreNotice(void*, const char*) {}

bool IsIdentifier(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

void RequireIdentifier(std::string_view name) {
  if (!IsIdentifier(name)) throw EDbError("not a table name: " + std::string(name), EDbError::dkOther);
}

class TPgStmt : public TDbStmtImpl {
 public:
  TPgStmt(TPostgresDb& db, std::string_view sql) : FDb(db) {
    FSql = TPostgresDb::NumberPlaceholders(sql, FParamCount);
    // Reads outside a transaction may be sent again after the connection
    // was reset: nothing was changed by the attempt that failed.
    std::size_t i = 0;
    while (i < sql.size() && (sql[i] == ' ' || sql[i] == '\n')) ++i;
    FReadOnly = sql.substr(i, 6) == "SELECT" || sql.substr(i, 6) == "select";
    FValues.resize(std::size_t(FParamCount));
  }
  ~TPgStmt() override { PQclear(FResult); }

  void Bind(int index, std::int64_t value) override { Slot(index) = std::to_string(value); }
  void Bind(int index, std::string_view text) override { Slot(index) = std::string(text); }
  void BindNull(int index) override { Slot(index).reset(); }

  bool Step() override {
    if (!FResult) Execute();
    return ++FRow < PQntuples(FResult);
  }
  std::int64_t RunInsert() override {
    // The key comes back with the insert itself, in the same round trip.
    if (!FReturning) {
      FSql += " RETURNING L_ID";
      FReturning = true;
    }
    Reset();
    const std::int64_t key = Step() ? Int64(0) : 0;
    Reset();
    return key;
  }
  void Reset() override {
    PQclear(FResult);
    FResult = nullptr;
    FRow = -1;
  }
  int ColumnCount() const override { return FResult ? PQnfields(FResult) : 0; }
  std::string ColumnName(int column) const override { return FResult ? PQfname(FResult, column) : ""; }
  bool IsNull(int column) const override { return PQgetisnull(FResult, FRow, column) != 0; }
  std::int64_t Int64(int column) const override {
    const std::string_view text = TextView(column);
    if (text == "t") return 1;  // booleans read as SQLite's 1 and 0
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
  }
  std::string_view TextView(int column) const override {
    if (PQgetisnull(FResult, FRow, column)) return {};
    return {PQgetvalue(FResult, FRow, column), std::size_t(PQgetlength(FResult, FRow, column))};
  }

 private:
  std::optional<std::string>& Slot(int index) {
    if (index < 1 || index > FParamCount) {
      throw EDbError("bind: no parameter " + std::to_string(index), EDbError::dkOther);
    }
    return FValues[std::size_t(index - 1)];
  }

  void Execute() {
    std::vector<const char*> values;
    values.reserve(FValues.size());
    for (const auto& v : FValues) values.push_back(v ? v->c_str() : nullptr);
    for (int attempt = 0;; ++attempt) {
      const bool inTransaction = FDb.InTransaction();
      if (!inTransaction) FDb.EnsureConnected();
      const std::string* name = nullptr;
      try {
        name = &FDb.PreparedName(FSql, FParamCount);
      } catch (const EDbError& e) {
        // Preparing changes nothing: on a connection found broken it is tried once more.
        if (attempt == 0 && !inTransaction && e.Kind() == EDbError::dkConnection) continue;
        throw;
      }
      PGresult* r = PQexecPrepared(FDb.Handle(), name->c_str(), FParamCount, values.data(), nullptr, nullptr, 0);
      const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
      if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && attempt == 0 && !inTransaction &&
          FReadOnly && PQstatus(FDb.Handle()) != CONNECTION_OK) {
        PQclear(r);
        continue;
      }
      Check(r, FDb.Handle(), "step");
      FResult = r;
      FRow = -1;
      const std::string_view command = PQcmdStatus(r);
      if (command.rfind("INSERT", 0) == 0 || command.rfind("UPDATE", 0) == 0 || command.rfind("DELETE", 0) == 0) {
        int changes = 0;
        const std::string_view n = PQcmdTuples(r);
        std::from_chars(n.data(), n.data() + n.size(), changes);
        FDb.NoteChanges(changes);
      }
      return;
    }
  }

  TPostgresDb& FDb;
  std::string FSql;
  int FParamCount = 0;
  bool FReadOnly = false;
  bool FReturning = false;  // RETURNING L_ID added for RunInsert
  std::vector<std::optional<std::string>> FValues;
  PGresult* FResult = nullptr;
  int FRow = -1;
};

// Replaces every whole-word occurrence of from (upper case, as the schema
// scripts write their types) with to.
void ReplaceWord(std::string& text, std::string_view from, std::string_view to) {
  const auto isWord = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    const bool starts = at == 0 || !isWord(text[at - 1]);
    const bool ends = at + from.size() == text.size() || !isWord(text[at + from.size()]);
    if (starts && ends) {
      text.replace(at, from.size(), to);
      at += to.size();
    } else {
      at += from.size();
    }
  }
}

}  // namespace

// ---- TPostgresDb --------------------------------------------------------------

TPostgresDb::~TPostgresDb() { Close(); }

void TPostgresDb::Open(const std::string& conninfo, int busyTimeoutMs) {
  Close();
  FConninfo = conninfo;
  FBusyTimeoutMs = busyTimeoutMs;
  // Entries before the connection string are defaults it may override;
  // those after it always hold.
  const char* keys[] = {"connect_timeout", "fallback_application_name", "dbname", "client_encoding", nullptr};
  const char* values[] = {"10", "kvqavin", conninfo.c_str(), "UTF8", nullptr};
  PGconn* conn = PQconnectdbParams(keys, values, 1);
  if (!conn || PQstatus(conn) != CONNECTION_OK) {
    const std::string message = conn ? ErrorText(nullptr, conn) : "out of memory";
    PQfinish(conn);
    throw EDbError(message, EDbError::dkConnection);
  }
  FConn = conn;
  try {
    SetUp();
  } catch (...) {
    Close();
    throw;
  }
}

void TPostgresDb::SetUp() {
  PQsetNoticeProcessor(FConn, IgnoreNotice, nullptr);
  FPrepared.clear();
  // A lock waited for longer than the busy timeout fails as busy, as in SQLite.
  Exec("SET lock_timeout = " + std::to_string(std::max(1, FBusyTimeoutMs)));
}

void TPostgresDb::Close() {
  if (FConn) {
    PQfinish(FConn);
    FConn = nullptr;
  }
  FPrepared.clear();
}

void TPostgresDb::EnsureConnected() {
  if (!FConn) throw EDbError("PostgreSQL connection is closed", EDbError::dkConnection);
  if (PQstatus(FConn) == CONNECTION_OK) return;
  PQreset(FConn);
  if (PQstatus(FConn) != CONNECTION_OK) {
    throw EDbError("cannot reconnect to " + DescribeConninfo(FConninfo) + ": " + ErrorText(nullptr, FConn),
                   EDbError::dkConnection);
  }
  SetUp();
}

bool TPostgresDb::InTransaction() const {
  const PGTransactionStatusType s = PQtransactionStatus(FConn);
  return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

std::string TPostgresDb::DescribeConninfo(const std::string& conninfo) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
  if (!options) {
    PQfreemem(error);
    return "(connection string that cannot be read)";
  }
  std::string out;
  for (PQconninfoOption* o = options; o->keyword; ++o) {
    if (!o->val || !*o->val || std::string_view(o->keyword) == "password") continue;
    if (!out.empty()) out += ' ';
    out += o->keyword;
    out += '=';
    out += o->val;
  }
  PQconninfoFree(options);
  return out;
}

std::string TPostgresDb::NumberPlaceholders(std::string_view sql, int& count) {
  std::string out;
  out.reserve(sql.size() + 16);
  count = 0;
  for (std::size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (c == '\'' || c == '"') {
      // A quoted literal or name, with its doubled quotes, is copied as it is.
      const std::size_t close = sql.find(c, i + 1);
      const std::size_t end = close == std::string_view::npos ? sql.size() : close + 1;
      out.append(sql.substr(i, end - i));
      i = end - 1;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      const std::size_t nl = sql.find('\n', i);
      const std::size_t end = nl == std::string_view::npos ? sql.size() : nl;
      out.append(sql.substr(i, end - i));
      i = end - 1;
    } else if (c == '?') {
      out += '$';
      out += std::to_string(++count);
    } else {
      out += c;
    }
  }
  return out;
}

const std::string& TPostgresDb::PreparedName(const std::string& numberedSql, int paramCount) {
  const auto found = FPrepared.find(numberedSql);
  if (found != FPrepared.end()) return found->second;
  const std::string name = "kv" + std::to_string(FPrepared.size() + 1);
  PGresult* r = PQprepare(FConn, name.c_str(), numberedSql.c_str(), paramCount, nullptr);
  Check(r, FConn, "prepare");
  PQclear(r);
  return FPrepared.emplace(numberedSql, name).first->second;
}

void TPostgresDb::Exec(std::string_view sql) {
  const std::string text(sql);
  PGresult* r = PQexec(FConn, text.c_str());
  Check(r, FConn, "exec");
  PQclear(r);
}

std::unique_ptr<TDbStmtImpl> TPostgresDb::Prepare(std::string_view sql) {
  if (!FConn) throw EDbError("PostgreSQL connection is closed", EDbError::dkConnection);
  return std::make_unique<TPgStmt>(*this, sql);
}

void TPostgresDb::Begin(TTxKind kind) {
  const char* begin = kind == tkRead    ? "BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY"
                      : kind == tkWrite ? "BEGIN ISOLATION LEVEL SERIALIZABLE"
                                        : "BEGIN ISOLATION LEVEL READ COMMITTED";
  EnsureConnected();
  try {
    Exec(begin);
  } catch (const EDbError& e) {
    // The database restarted since the last call: nothing was begun yet, so
    // the new connection begins again.
    if (e.Kind() != EDbError::dkConnection) throw;
    EnsureConnected();
    Exec(begin);
  }
  if (kind == tkExclusive) {
    // Schema changes see what others committed and wait for one another:
    // two servers starting on a new database create it once.
    Exec("SELECT pg_advisory_xact_lock(7102024, hashtext(COALESCE(current_schema(), '')))");
  }
}

void TPostgresDb::Commit() {
  PGresult* r = PQexec(FConn, "COMMIT");
  Check(r, FConn, "commit");
  // COMMIT of a transaction that failed earlier answers ROLLBACK, not an error.
  const bool rolledBack = std::string_view(PQcmdStatus(r)) == "ROLLBACK";
  PQclear(r);
  if (rolledBack) throw EDbError("commit: the transaction had failed and was rolled back", EDbError::dkOther);
}

void TPostgresDb::Rollback() {
  if (!FConn || !InTransaction()) return;
  PQclear(PQexec(FConn, "ROLLBACK"));
}

bool TPostgresDb::HasTable(std::string_view name) {
  TDbStmt q(*this, "SELECT 1 FROM pg_catalog.pg_tables WHERE schemaname = current_schema() AND tablename = lower(?)");
  q.Bind(1, name);
  return q.Step();
}

std::string TPostgresDb::SchemaScript(std::string_view portable) const {
  std::string text(portable);
  // Keys SQLite generates for an integer primary key are an identity here
  // (given out once, also after deletions, as AUTOINCREMENT does).
  ReplaceWord(text, "INTEGER PRIMARY KEY AUTOINCREMENT", "INTEGER PRIMARY KEY");
  ReplaceWord(text, "INTEGER PRIMARY KEY", "INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
  // Text compares and sorts by its bytes, as in SQLite, whatever the
  // database's locale.
  ReplaceWord(text, "TEXT", "TEXT COLLATE \"C\"");
  return text;
}

std::int64_t TPostgresDb::KeyHighWater(std::string_view table) {
  RequireIdentifier(table);
  std::int64_t high = 0;
  TDbStmt max(*this, "SELECT COALESCE(MAX(L_ID), 0) FROM " + std::string(table));
  if (max.Step()) high = max.Int64(0);
  TDbStmt seq(*this,
              "SELECT COALESCE(s.last_value, 0) FROM pg_catalog.pg_sequences s "
              "WHERE quote_ident(s.schemaname) || '.' || quote_ident(s.sequencename) = pg_get_serial_sequence(?, 'l_id')");
  seq.Bind(1, table);
  if (seq.Step()) high = std::max(high, seq.Int64(0));
  return high;
}

void TPostgresDb::RaiseKeyHighWater(std::string_view table, std::int64_t value) {
  const std::int64_t high = std::max(value, KeyHighWater(table));
  if (high <= 0) return;
  TDbStmt set(*this, "SELECT setval(pg_get_serial_sequence(?, 'l_id'), CAST(? AS bigint))");
  set.Bind(1, table).Bind(2, high).Step();
}
