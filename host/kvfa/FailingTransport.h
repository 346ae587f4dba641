// A transport for fault-injection tests: it hands calls to another transport
// until a given number have gone through, then behaves as a server that has
// become unreachable: every further call raises, as a broken connection
// does, so BussinessMethod answers −1 with the message. The call that breaks
// is lost either before the server sees it or after the server has done it
// (only the reply is lost), the two ways a connection dies mid-call.
#pragma once
#include <memory>
#include <string>

#include "host/kvfa/Dllinterface.h"

class TFailingTransport : public IBusinessTransport {
 public:
  enum TFailure { fnBeforeServer, fnAfterServer };

  // What a call answers once the server is gone.
  static constexpr const char* FailureMessage = "与业务服务器的连接已中断";

  // Passes calls to Inner (which must be set) until CallsBeforeFailure have
  // gone through; logins go to Inner as long as no call has failed.
  TFailingTransport(std::shared_ptr<IBusinessTransport> Inner, int CallsBeforeFailure,
                    TFailure Failure = fnBeforeServer);

  // Calls made so far, the failed ones included.
  int CallCount() const { return FCalls; }
  bool Failed() const { return FCalls > FCallsBeforeFailure; }

  bool Login(const std::string& UserCode, const std::string& Password, std::string& Message) override;
  void Logout() override { FInner->Logout(); }
  // Inner's answer; once the budget is spent raises Exception(FailureMessage),
  // after running the call on Inner when the failure is fnAfterServer.
  int Call(const std::string& Method, const std::string& Request, std::string& Data,
           std::string& Message) override;

 private:
  std::shared_ptr<IBusinessTransport> FInner;
  int FCallsBeforeFailure;
  TFailure FFailure;
  int FCalls = 0;
};
