// Which business server the host talks to, from its settings file: section
// "Server", key URL — empty or missing for the embedded server in the host's
// own process (the default), the address of the network service kvbizd
// otherwise — with CAFile (the certificates that may sign the service's),
// ConnectTimeout and CallTimeout (seconds; 5 and 30). A library of its own
// (kvTransport) over both transports, for the host program.
#pragma once
#include <memory>
#include <string>

#include "host/kvfa/Dllinterface.h"

struct TServerSettings {
  std::string Url;
  std::string CaFile;
  int ConnectTimeoutSeconds = 5;
  int CallTimeoutSeconds = 30;
};

// The "Server" section of the settings file (defaults for what is missing;
// timeouts below 1 second count as 1).
TServerSettings ReadServerSettings(const std::string& IniFile);

// The transport the settings file chooses: the network one when a URL is
// set, the in-process one on the embedded database file otherwise
// (databasePath, "" for the default file). Null with the reason in Message
// when it cannot be used: a URL that is not one, or a database file that
// cannot be opened.
std::shared_ptr<IBusinessTransport> OpenConfiguredTransport(const std::string& IniFile, std::string& Message,
                                                            const std::string& DatabasePath = "");
