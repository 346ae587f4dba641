// The in-process transport: business calls and logins go straight to a
// business server object in the same process (the embedded SQLite server).
// It lives in its own small library (kvInproc) so that the framework itself
// never links the server.
#pragma once
#include <string>

#include "host/kvfa/Dllinterface.h"
#include "server/BusinessServer.h"

class TInProcessTransport : public IBusinessTransport {
 public:
  // Talks to Server, which must outlive the transport and be open for logins to succeed.
  explicit TInProcessTransport(TBusinessServer& Server) : FServer(Server) {}
  ~TInProcessTransport() override;

  // True: a login without a password is trusted (the server's trusted
  // session), for a host whose user holds the database file and so its data
  // anyway; a login with a password is always checked. Off by default.
  bool TrustedLogin() const { return FTrustedLogin; }
  void SetTrustedLogin(bool Value) { FTrustedLogin = Value; }

  // Logs in on the server; an open session ends first.
  bool Login(const std::string& UserCode, const std::string& Password, std::string& Message) override;
  void Logout() override;
  // The server's answer; without a login the server refuses the call.
  int Call(const std::string& Method, const std::string& Request, std::string& Data,
           std::string& Message) override;

 private:
  TBusinessServer& FServer;
  TSession FSession;
  bool FTrustedLogin = false;
};
