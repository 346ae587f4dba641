// Server files for the benchmark drivers: a fresh file with account sets and
// a user holding every right on them, and records added in bulk in the shape
// the list method reads them.
#pragma once
#include <string>
#include <vector>

#include "server/BusinessServer.h"

namespace kvbench {

// Opens (creating) the file without demo data, with the account sets and the
// user "bench" (the password may be empty) holding rights 7 on each; the
// program ends when the file cannot be opened.
void OpenBenchServer(TBusinessServer& server, const std::string& file, const std::vector<int>& funds,
                     const std::string& password);
// Adds that many records of the account set in one transaction: the four fee
// categories in turn, day after day from 1960-01-01, a verifier on every third.
void AddBenchRecords(const std::string& file, int fund, int rows);

}  // namespace kvbench
