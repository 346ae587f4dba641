// TInProcessTransport.
#include "host/kvfa/inproc/InProcessTransport.h"

// Forwards logins and calls to the server object and keeps the one session that ties them
// together: Login stores it, Call sends it along, and Logout or destruction gives it up.
TInProcessTransport::~TInProcessTransport() { Logout(); }

bool TInProcessTransport::Login(const std::string& UserCode, const std::string& Password, std::string& Message) {
  // The old session is gone even when the new login is refused.
  Logout();
  TLoginResult r = FTrustedLogin && Password.empty() ? FServer.OpenTrustedSession(UserCode)
                                                     : FServer.Login(UserCode, Password);
  Message = r.Message;
  if (r.Ok) FSession = r.Session;
  return r.Ok;
}

void TInProcessTransport::Logout() {
  if (!FSession.IsValid()) return;
  // A closed server is not told, but the session is forgotten either way.
  if (FServer.IsOpen()) FServer.Logout(FSession);
  FSession = TSession();
}

int TInProcessTransport::Call(const std::string& Method, const std::string& Request, std::string& Data,
                              std::string& Message) {
  TCallResult r = FServer.Call(FSession, Method, Request);
  Data = std::move(r.Data);
  Message = std::move(r.Message);
  return r.Result;
}
