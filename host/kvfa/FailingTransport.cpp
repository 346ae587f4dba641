// TFailingTransport.
#include "host/kvfa/FailingTransport.h"

#include "platform/base/Exceptions.h"

// Forwards calls to the wrapped transport and counts them; that count alone decides when failure
// starts. Login consults the count without advancing it, and nothing resets it.
TFailingTransport::TFailingTransport(std::shared_ptr<IBusinessTransport> Inner, int CallsBeforeFailure,
                                     TFailure Failure)
    : FInner(std::move(Inner)), FCallsBeforeFailure(CallsBeforeFailure), FFailure(Failure) {}

bool TFailingTransport::Login(const std::string& UserCode, const std::string& Password, std::string& Message) {
  if (Failed()) {
    Message = FailureMessage;
    return false;
  }
  return FInner->Login(UserCode, Password, Message);
}

int TFailingTransport::Call(const std::string& Method, const std::string& Request, std::string& Data,
                            std::string& Message) {
  // Counted before the test: with a budget of 2, calls 1 and 2 pass, and call 3 makes Failed()
  // true.
  ++FCalls;
  if (!Failed()) return FInner->Call(Method, Request, Data, Message);
  // Only the call that breaks the connection still reaches Inner; later ones raise without it.
  if (FFailure == fnAfterServer && FCalls == FCallsBeforeFailure + 1) {
    std::string lostData, lostMessage;
    FInner->Call(Method, Request, lostData, lostMessage);  // done by the server, the reply lost
  }
  throw Exception(FailureMessage);
}
