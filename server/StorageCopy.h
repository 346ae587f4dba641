// Moving a database to another storage (kvsrv migrate: the embedded SQLite
// file into PostgreSQL): every row of every data table, as it is, and the
// high-water marks of the generated keys, so that the copy never gives out
// a record ID the original gave out before. Sessions are not moved: users
// log in again.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "server/Storage.h"

// Rows copied, per table in copy order.
using TCopyCounts = std::vector<std::pair<std::string, int>>;

// Brings both databases to the current schema (the source must exist and be
// set up; the target is set up when new), then copies the source into the
// target in one transaction on it. Refused (EDatabaseError, nothing copied)
// when the target holds users, account sets, records or business data of
// its own; the calendar a new database is given is replaced by the source's.
TCopyCounts CopyDatabase(const TStorageAddress& source, const TStorageAddress& target);
