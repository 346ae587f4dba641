// The settings of kvbizd: a text file of "[section]" and "key = value" lines
// ("#" and ";" start comment lines; values keep everything after the "=",
// blanks at the ends dropped). Every key is known; an unknown one, a value
// that is not one and a key given twice are errors naming the line, so that
// `kvbizd --check` finds a mistyped setting before the service starts.
//
//   [listen]   address (127.0.0.1), port (8710; 0: any free one), threads (16),
//              certificate, key (PEM files; both or neither — without them
//              only a loopback address may be used)
//   [database] postgresql (a libpq connection string) or sqlite (a file),
//              connections (8), busy_timeout_ms (10000)
//   [sessions] lifetime_minutes (720)
//   [limits]   max_request_bytes (1048576), calls_per_second (20), burst (40),
//              read_timeout_seconds (10), keep_alive_seconds (5)
//   [log]      file (empty: standard error)
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "server/Storage.h"

struct TDaemonConfig {
  std::string Address = "127.0.0.1";
  int Port = 8710;
  int Threads = 16;
  std::string Certificate;
  std::string Key;

  TStorageAddress Storage;  // Location "" until given
  int Connections = 8;
  int BusyTimeoutMs = 10000;

  int SessionMinutes = 720;

  int MaxRequestBytes = 1 << 20;
  double CallsPerSecond = 20;
  int Burst = 40;
  int ReadTimeoutSeconds = 10;
  int KeepAliveSeconds = 5;

  std::string LogFile;

  bool UsesTls() const { return !Certificate.empty(); }
};

// Reads the settings text into config (keys not given keep their defaults);
// false with every problem in errors, each naming its line ("第3行：…").
bool ParseDaemonConfig(std::string_view text, TDaemonConfig& config, std::vector<std::string>& errors);
// The same for a file; a file that cannot be read is one error.
bool ReadDaemonConfig(const std::string& path, TDaemonConfig& config, std::vector<std::string>& errors);
// What the text alone cannot tell: a database is named, the certificate and
// key are both given and readable, plain HTTP only on a loopback address.
// false with every problem in errors.
bool CheckDaemonConfig(const TDaemonConfig& config, std::vector<std::string>& errors);
// Whether the address is the machine's own: localhost, 127.0.0.0/8 or ::1.
bool IsLoopbackAddress(const std::string& address);
