// The embedded server of the end-to-end tests (see DemoServer.h).
#include "tests/module/feeday/DemoServer.h"

#include <gtest/gtest.h>

#include <memory>

#include "host/kvfa/Session.h"
#include "host/kvfa/inproc/InProcessTransport.h"

namespace {

// Opens the business server on a file and signs the demo administrator in. The one password
// constant is given to the server as its demo password and used again for both logins, so they
// cannot differ.
const char* const kPassword = "demo-test-pw";

}  // namespace

void TDemoServer::Open(const std::string& Folder, const std::string& DatabaseDate) {
  TServerOptions options;
  options.DemoPassword = kPassword;
  std::string why;
  ASSERT_TRUE(Server.Open(Folder + "/kv.db", options, &why)) << why;
  Server.SetDatabaseDate(DatabaseDate);
  // LoginSession takes no transport argument, so the shared one is installed first.
  SetBusinessTransport(std::make_shared<TInProcessTransport>(Server));
  ASSERT_TRUE(LoginSession("admin", kPassword, why)) << why;
}

void TDemoServer::Close() {
  LogoutSession();
  SetBusinessTransport(nullptr);
  Server.Close();
}

void TDemoServer::SignIn(IBusinessTransport& Transport) {
  std::string why;
  ASSERT_TRUE(Transport.Login("admin", kPassword, why)) << why;
}
