// The network transport: business calls and logins go over HTTP(S) to the
// network business service kvbizd (its protocol is in
// server/protocol/BizProtocol.h). It lives in its own library (kvNet), so that
// the framework and the in-process transport never link the HTTP and TLS
// libraries. A call never hangs: connecting and each call have their time,
// and a network failure is a failed call (kvCallFailed) with a message for
// the user, as a refusal of the server is.
#pragma once
#include <memory>
#include <string>

#include "host/kvfa/Dllinterface.h"

struct TNetworkSettings {
  // http://host:port or https://host:port, optionally with a path in front
  // of the service's own (behind a reverse proxy: https://proxy/kvbiz).
  std::string Url;
  // The PEM file of the certificates that may have signed the service's;
  // "" for the system's. The service's certificate must name the URL's host.
  std::string CaFile;
  int ConnectTimeoutMs = 5000;
  int CallTimeoutMs = 30000;
};

class TNetworkTransport : public IBusinessTransport {
 public:
  explicit TNetworkTransport(TNetworkSettings Settings);
  ~TNetworkTransport() override;  // logs out

  // What is wrong with the URL ("" when it can be used): a scheme other than
  // http or https, no host, a bad port, or plain http to another machine
  // (passwords would cross the network in the clear).
  static std::string CheckUrl(const std::string& Url);

  // Logs in on the service; false with the service's or the network's reason.
  bool Login(const std::string& UserCode, const std::string& Password, std::string& Message) override;
  // Ends the session on the service; nothing when there is none. Network failures are ignored.
  void Logout() override;
  // The service's answer; kvCallFailed with the reason when it cannot be reached
  // or does not answer in time.
  int Call(const std::string& Method, const std::string& Request, std::string& Data, std::string& Message) override;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
