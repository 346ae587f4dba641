// The database schema of the business server and its migrations. A database
// records its schema version in kv_schema_version; opening one runs the
// migrations it lacks inside one exclusive transaction, so two processes
// opening a new database at once create it once.
#pragma once
#include <string>
#include <vector>

#include "platform/base/Exceptions.h"

class TDb;

// kv_settings key of the database's identity: 32 random hexadecimal digits,
// given once (with the schema version 4) and moved along with the data.
constexpr const char* kDatabaseIdKey = "database_id";

// A database written by a newer build than this one.
KV_DECLARE_EXCEPTION(ENewerSchema, EDatabaseError);

// The version this build writes.
int CurrentSchemaVersion();
// The database's version (0 for a new, empty one).
int SchemaVersionOf(TDb& db);
// Brings the database up to CurrentSchemaVersion inside the caller's
// transaction; answers the version it had before (0: it was new). Raises
// ENewerSchema when it was written by a newer build.
int MigrateSchema(TDb& db);
// The tables that hold the data, each after those it refers to; sessions
// and the schema version are not data.
std::vector<std::string> DataTables();
