// The first data of a database file: the trading calendar (also imported
// later, year by year) and the demo data set a new file gets — a handful of
// account sets, two users with different rights, settlement records in
// 2025–2026 and some business data.
#pragma once
#include <string>
#include <string_view>

class TDb;

// Seeds inside the caller's transaction, after the calendar is stored; the
// demo users get the password (none when it is empty). Raises on a database error.
void SeedDemoData(TDb& db, const std::string& password);
// Stores the closures of the list, replacing those of every year it names,
// inside the caller's transaction; answers the weekday closures stored.
// Raises EDatabaseError with the reader's message for a bad list.
int StoreClosures(TDb& db, std::string_view csvText, std::string_view source);
