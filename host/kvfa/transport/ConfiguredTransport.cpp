// Reading the "Server" section and making the transport it names.
#include "host/kvfa/transport/ConfiguredTransport.h"

#include <algorithm>

#include "host/kvfa/inproc/InProcessTransport.h"
#include "host/kvfa/net/NetworkTransport.h"
#include "host/kvlib/kvIniFile.h"

namespace {

// The embedded server with the in-process transport over it; the server is
// made first and goes last.
struct TEmbeddedServer {
  TBusinessServer Server;
};

// The order of the bases matters: Server must exist before TInProcessTransport receives a
// reference to it, and must outlive it on destruction.
class TEmbeddedTransport : private TEmbeddedServer, public TInProcessTransport {
 public:
  TEmbeddedTransport() : TInProcessTransport(Server) {}
  bool Open(const std::string& path, std::string& message) { return Server.Open(path, &message); }
};

}  // namespace

TServerSettings ReadServerSettings(const std::string& IniFile) {
  const TkvIniFile ini(IniFile);
  TServerSettings s;
  s.Url = ini.ReadString("Server", "URL", "");
  s.CaFile = ini.ReadString("Server", "CAFile", "");
  // A missing key falls back to the value the struct starts with, since s still holds its
  // initializer here; ConnectTimeout=0 or -3 becomes 1.
  s.ConnectTimeoutSeconds = std::max(1, ini.ReadInteger("Server", "ConnectTimeout", s.ConnectTimeoutSeconds));
  s.CallTimeoutSeconds = std::max(1, ini.ReadInteger("Server", "CallTimeout", s.CallTimeoutSeconds));
  return s;
}

std::shared_ptr<IBusinessTransport> OpenConfiguredTransport(const std::string& IniFile, std::string& Message,
                                                            const std::string& DatabasePath) {
  const TServerSettings s = ReadServerSettings(IniFile);
  Message.clear();
  if (s.Url.empty()) {
    auto embedded = std::make_shared<TEmbeddedTransport>();
    // DatabasePath counts only in this branch; with a URL set it is ignored. When opening fails,
    // the return drops the one shared pointer, which destroys the embedded server again.
    if (!embedded->Open(DatabasePath.empty() ? TBusinessServer::DefaultDatabasePath() : DatabasePath, Message)) {
      return nullptr;
    }
    return embedded;
  }
  // The check's answer doubles as the result: an empty text means the URL is usable and leaves
  // Message empty for success.
  Message = TNetworkTransport::CheckUrl(s.Url);
  if (!Message.empty()) return nullptr;
  TNetworkSettings n;
  n.Url = s.Url;
  n.CaFile = s.CaFile;
  // Seconds become milliseconds, 5 giving 5000; the lower limit applied on reading keeps this at
  // 1000 or more.
  n.ConnectTimeoutMs = s.ConnectTimeoutSeconds * 1000;
  n.CallTimeoutMs = s.CallTimeoutSeconds * 1000;
  return std::make_shared<TNetworkTransport>(n);
}
