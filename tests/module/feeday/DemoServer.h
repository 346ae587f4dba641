// The real embedded server of the end-to-end tests: a fresh SQLite file with
// the demo data, its database date fixed, reached through the in-process
// transport, with the demo administrator signed in.
#pragma once
#include <string>

#include "host/kvfa/Dllinterface.h"
#include "server/BusinessServer.h"

class TDemoServer {
 public:
  // Creates the file in Folder, installs the transport and signs in; a
  // failure is a fatal test failure.
  void Open(const std::string& Folder, const std::string& DatabaseDate);
  // Signs out, removes the transport and closes the file.
  void Close();
  // Signs the demo administrator in on a transport of the test's own; a
  // failure is a fatal test failure.
  void SignIn(IBusinessTransport& Transport);

  TBusinessServer Server;
};
