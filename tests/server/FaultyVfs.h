// A file system for SQLite that fails on command, over the system's own: the
// database and WAL files opened while it is the default VFS (every file the
// server opens in this process) write, sync and read through it, so a test
// can run out of disk space or meet I/O errors at any point of a transaction.
#pragma once

struct TFaultPlan {
  int WritesLeft = -1;     // writes that still succeed before each one fails; -1: no limit
  int WriteError = 13;     // what a failing write answers (SQLITE_FULL; SQLITE_IOERR_WRITE is 778)
  bool FailSyncs = false;  // every sync answers SQLITE_IOERR_FSYNC
  bool FailReads = false;  // every read answers SQLITE_IOERR_READ
};

// Registers the VFS as the default (once) and answers the plan it follows;
// a test sets the plan and puts back TFaultPlan() when done.
TFaultPlan& FaultyVfs();
