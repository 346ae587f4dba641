// The database schema of the business server and its migrations. The file
// records its schema version in kv_schema_version; opening a file runs the
// migrations it lacks inside one write transaction, so two processes opening
// a new file at once create it once.
#pragma once
#include "platform/base/Exceptions.h"

class TSqliteDb;

// A file written by a newer build than this one.
KV_DECLARE_EXCEPTION(ENewerSchema, EDatabaseError);

// The version this build writes.
int CurrentSchemaVersion();
// The file's version (0 for a new, empty file).
int SchemaVersionOf(TSqliteDb& db);
// Brings the file up to CurrentSchemaVersion inside the caller's write
// transaction; answers the version the file had before (0: it was new).
// Raises ENewerSchema when the file was written by a newer build.
int MigrateSchema(TSqliteDb& db);
