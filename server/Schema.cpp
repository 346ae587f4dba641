// Schema scripts, one per version, written once for both engines (each
// connection puts the column types into its own dialect). A new version
// appends a script; a released script never changes, so every database
// reaches the same schema.
#include "server/Schema.h"

#include <string>

#include "server/Sessions.h"
#include "server/Storage.h"

namespace {

const char* const kMigrations[] = {
    // Version 1: settlement-day records, account sets, users and rights,
    // trading calendar, business data, settings.
    R"sql(
CREATE TABLE kv_settings (
  VC_KEY TEXT PRIMARY KEY,
  VC_VALUE TEXT NOT NULL
);
CREATE TABLE account_sets (
  L_ZTBH INTEGER PRIMARY KEY,
  VC_NAME TEXT NOT NULL
);
CREATE TABLE account_set_book_types (
  L_ZTBH INTEGER NOT NULL REFERENCES account_sets(L_ZTBH) ON DELETE CASCADE,
  VC_BOOKTYPE TEXT NOT NULL,
  PRIMARY KEY (L_ZTBH, VC_BOOKTYPE)
);
CREATE TABLE users (
  L_ID INTEGER PRIMARY KEY,
  VC_CODE TEXT NOT NULL UNIQUE,
  VC_NAME TEXT NOT NULL,
  -- crypt(3) hash with its salt; empty while no password is set (login refused)
  VC_PASSWORD_HASH TEXT NOT NULL DEFAULT ''
);
-- A row makes the account set visible to the user; the bits say what he may
-- change: 1 edit and undo, 2 delete, 4 verify.
CREATE TABLE user_book_rights (
  L_USERID INTEGER NOT NULL REFERENCES users(L_ID) ON DELETE CASCADE,
  L_ZTBH INTEGER NOT NULL REFERENCES account_sets(L_ZTBH) ON DELETE CASCADE,
  L_RIGHTS INTEGER NOT NULL CHECK (L_RIGHTS BETWEEN 0 AND 7),
  PRIMARY KEY (L_USERID, L_ZTBH)
);
CREATE TABLE user_form_rights (
  L_USERID INTEGER NOT NULL REFERENCES users(L_ID) ON DELETE CASCADE,
  VC_FORM TEXT NOT NULL,
  L_RIGHTS INTEGER NOT NULL CHECK (L_RIGHTS BETWEEN 0 AND 7),
  PRIMARY KEY (L_USERID, VC_FORM)
);
CREATE TABLE calendar_years (
  L_YEAR INTEGER PRIMARY KEY,
  D_IMPORTED TEXT NOT NULL,
  VC_SOURCE TEXT NOT NULL
);
-- Weekday closures; weekends are closed by rule and not listed.
CREATE TABLE calendar_closures (
  D_DATE TEXT PRIMARY KEY,
  VC_REASON TEXT NOT NULL DEFAULT ''
);
CREATE TABLE qavin_plus (
  L_ID INTEGER PRIMARY KEY AUTOINCREMENT,
  L_ZTBH INTEGER NOT NULL,
  L_FYLB INTEGER NOT NULL CHECK (L_FYLB IN (1, 2, 3, 99)),
  L_JSFS INTEGER NOT NULL CHECK (L_JSFS IN (1, 2, 3, 99)),
  D_JSRQ TEXT NOT NULL,
  L_TXTS INTEGER NOT NULL CHECK (L_TXTS BETWEEN 0 AND 9999),
  state INTEGER NOT NULL DEFAULT 2 CHECK (state BETWEEN 0 AND 5),
  VC_LLR TEXT,
  VC_FHR TEXT,
  D_CREATED TEXT NOT NULL,
  D_CHANGED TEXT NOT NULL,
  UNIQUE (L_ZTBH, L_FYLB, D_JSRQ)
);
-- Fee accruals (计提) and payments (支付); any of them in a period blocks new
-- settlement days of that account set and fee category there.
CREATE TABLE business_data (
  L_ID INTEGER PRIMARY KEY,
  L_ZTBH INTEGER NOT NULL,
  L_FYLB INTEGER NOT NULL,
  D_YWRQ TEXT NOT NULL,
  VC_KIND TEXT NOT NULL,
  N_AMOUNT NUMERIC NOT NULL DEFAULT 0
);
CREATE INDEX business_data_by_fee ON business_data (L_ZTBH, L_FYLB, D_YWRQ);
)sql",
    // Version 2: the forms whose rights can be granted, so that a grant of a
    // mistyped form name is refused instead of stored.
    R"sql(
CREATE TABLE forms (
  VC_FORM TEXT PRIMARY KEY
);
INSERT INTO forms (VC_FORM) VALUES ('TFrmQAVIN_PLUS');
INSERT INTO forms (VC_FORM)
  SELECT DISTINCT VC_FORM FROM user_form_rights WHERE VC_FORM <> 'TFrmQAVIN_PLUS';
)sql",
    // Version 3: sessions live in the database, so that every server on it
    // accepts a login made through any of them. Only a hash of the token is
    // kept; L_EXPIRES is in seconds since 1970. A session outlives a removed
    // user only to tell the client why it ended.
    R"sql(
CREATE TABLE kv_sessions (
  VC_TOKEN_HASH TEXT PRIMARY KEY,
  L_USERID INTEGER NOT NULL,
  L_EXPIRES BIGINT NOT NULL,
  D_CREATED TEXT NOT NULL
);
CREATE INDEX kv_sessions_by_expiry ON kv_sessions (L_EXPIRES);
)sql",
    // Version 4: the change history of the settlement days, one entry per
    // add, edit, delete or verification, with the values before (NULL for an
    // add) and after (NULL for a delete). An entry keeps the record's account
    // set, fee category and method, so that it can be read, under the rights
    // on that account set, after the record is gone. The database also gets
    // an identity of its own (made by MigrateSchema), which keeps the
    // calendar entries of its records apart from another database's.
    R"sql(
CREATE TABLE qavin_plus_history (
  L_ID INTEGER PRIMARY KEY AUTOINCREMENT,
  L_RECORDID INTEGER NOT NULL,
  L_ZTBH INTEGER NOT NULL,
  L_FYLB INTEGER NOT NULL,
  L_JSFS INTEGER NOT NULL,
  VC_ACTION TEXT NOT NULL CHECK (VC_ACTION IN ('add', 'edit', 'delete', 'verify')),
  L_USERID INTEGER NOT NULL,
  -- the user's name then: users are renamed and removed
  VC_USERNAME TEXT NOT NULL,
  D_TIME TEXT NOT NULL,
  D_JSRQ_OLD TEXT,
  L_TXTS_OLD INTEGER,
  state_OLD INTEGER,
  VC_LLR_OLD TEXT,
  VC_FHR_OLD TEXT,
  D_JSRQ_NEW TEXT,
  L_TXTS_NEW INTEGER,
  state_NEW INTEGER,
  VC_LLR_NEW TEXT,
  VC_FHR_NEW TEXT
);
CREATE INDEX qavin_plus_history_by_record ON qavin_plus_history (L_RECORDID);
)sql",
};

// The version whose database gets its identity.
constexpr int kIdentityVersion = 4;

constexpr int kVersions = sizeof kMigrations / sizeof kMigrations[0];

}  // namespace

int CurrentSchemaVersion() { return kVersions; }

int SchemaVersionOf(TDb& db) {
  if (!db.HasTable("kv_schema_version")) return 0;
  TDbStmt version(db, "SELECT MAX(version) FROM kv_schema_version");
  return version.Step() ? version.Int(0) : 0;
}

int MigrateSchema(TDb& db) {
  db.Exec("CREATE TABLE IF NOT EXISTS kv_schema_version (version INTEGER NOT NULL)");
  const int before = SchemaVersionOf(db);
  if (before > kVersions) {
    throw ENewerSchema("数据库版本" + std::to_string(before) + "高于本程序支持的版本" +
                         std::to_string(kVersions) + "，请升级程序");
  }
  for (int v = before; v < kVersions; ++v) {
    db.Exec(db.SchemaScript(kMigrations[v]));
    if (v + 1 == kIdentityVersion) {
      // The engines share no random function: the identity is made here.
      TDbStmt id(db, "INSERT INTO kv_settings (VC_KEY, VC_VALUE) VALUES (?, ?) ON CONFLICT (VC_KEY) DO NOTHING");
      id.Bind(1, kDatabaseIdKey).Bind(2, NewSessionToken().substr(0, 32)).Run();
    }
    TDbStmt mark(db, "INSERT INTO kv_schema_version (version) VALUES (?)");
    mark.Bind(1, v + 1).Run();
  }
  return before;
}

std::vector<std::string> DataTables() {
  return {"kv_settings", "account_sets", "account_set_book_types", "users", "user_book_rights",
          "forms", "user_form_rights", "calendar_years", "calendar_closures", "qavin_plus", "qavin_plus_history", "business_data"};
}
