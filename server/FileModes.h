// The modes of the server's files. The database holds password hashes and
// every record, so its file is created private to the user (0600) whatever
// the umask; SQLite gives the -wal and -shm files it creates beside it the
// database file's mode. A folder others may write, or a file others may read,
// is reported for the administration tool to warn about.
#pragma once
#include <string>

// Creates the file empty with mode 0600 when it does not exist (an existing
// file is left as it is); false with the reason in message when it cannot.
bool CreatePrivateFile(const std::string& path, std::string& message);

// A warning (Chinese, one line) when others than the user may write the
// database file's folder or read the file itself; "" when neither holds or
// the file does not exist yet.
std::string DatabaseAccessWarning(const std::string& path);
