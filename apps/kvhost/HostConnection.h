// The business server the host program works with and the transport its
// calls go through. ConnectBusinessServer is the one place that chooses
// them: the embedded SQLite server in this process, on the file --db names
// or the embedded default; or, when the settings file names one in section
// "Server" (URL, CAFile, timeouts) and no --db is given, the network
// business service kvbizd.
//
// Every way the embedded file can refuse to open is an EHostError with a
// message a person can act on: a data folder that cannot be written, another
// program holding the file locked, a file of a newer schema, anything else.
#pragma once
#include <memory>
#include <string>

#include "host/kvfa/Dllinterface.h"

class TBusinessServer;
class TInProcessTransport;
struct THostOptions;

struct THostConnection {
  THostConnection();
  // Signs out, takes the transport down, then closes the server.
  ~THostConnection();
  THostConnection(const THostConnection&) = delete;
  THostConnection& operator=(const THostConnection&) = delete;

  // The embedded server; null when the calls go elsewhere.
  std::unique_ptr<TBusinessServer> Server;
  std::shared_ptr<IBusinessTransport> Transport;
  // Where the data lives, as a person reads it (the database file, "~" for the home folder).
  std::string Location;
  // Whether no user of the embedded server's file has a password, so that
  // nobody could log in with one.
  bool NoPasswords = false;

  // Whether the user of this machine can be signed in without a password:
  // only on the embedded server, whose file he holds (and so its data).
  bool CanTrustLocalUser() const { return FInProcess != nullptr; }
  // Signs UserCode in without a password (CanTrustLocalUser must hold);
  // false with the reason in Message (an unknown user).
  bool LoginTrusted(const std::string& UserCode, std::string& Message);

 private:
  friend std::unique_ptr<THostConnection> ConnectBusinessServer(const THostOptions& Options,
                                                                const std::string& SettingsFile);
  TInProcessTransport* FInProcess = nullptr;
};

// How long a write waits for another program that holds the database before
// it is refused; also how long the start waits for it.
constexpr int kHostBusyTimeoutMs = 3000;

// Opens the business server for Options and the settings file SettingsFile
// and installs its transport for business calls (before any plug-in loads).
// EHostError when it cannot.
std::unique_ptr<THostConnection> ConnectBusinessServer(const THostOptions& Options, const std::string& SettingsFile);
