// Business calls: the one way the host and its plug-ins reach the business
// server. BussinessMethod hands a method name and its request text (an XML
// element whose attributes carry the parameters) to the transport the host
// program installed at start-up and answers the server's result code, reply
// data and message. The transport is an interface, so the host can talk to an
// in-process server, a network server or, in tests, a recording transport
// with scripted replies.
#pragma once
#include <memory>
#include <string>

#include "platform/base/Variant.h"

// Carries business calls and logins to a server.
class IBusinessTransport {
 public:
  virtual ~IBusinessTransport() = default;
  // Logs the user in for this transport's session; false with the reason in Message.
  virtual bool Login(const std::string& UserCode, const std::string& Password, std::string& Message) = 0;
  // Ends the session; nothing when there is none.
  virtual void Logout() = 0;
  // Runs the business method: below 0 is a refusal with the reason in
  // Message; 0 or more is success with the reply (an XML recordset for
  // queries, often empty for changes) in Data. A reply can be large: it
  // should be moved into Data, not copied.
  virtual int Call(const std::string& Method, const std::string& Request, std::string& Data,
                   std::string& Message) = 0;
};

// Installs the transport business calls go through (null: none); the current
// session ends with the old transport (see Session.h).
void SetBusinessTransport(std::shared_ptr<IBusinessTransport> Transport);
// The installed transport, or null.
IBusinessTransport* BusinessTransport();

// The result of a failed call when no transport is installed or the transport itself failed.
constexpr int kvCallFailed = -1;

// Runs the business method AMethod on the request AParam (zero-terminated
// narrow texts; null counts as empty). AData becomes the reply text (a
// string Variant, "" when there is none; the transport's text itself, never
// a copy) and AMsg the server's message.
// Answers the result: below 0 = failure, AMsg then says why (−1 with a
// message when no transport is installed or the transport raised).
int BussinessMethod(const char* AMethod, const char* AParam, Variant& AData, std::string& AMsg);
// The same with the texts as strings.
int BussinessMethod(const std::string& AMethod, const std::string& AParam, Variant& AData, std::string& AMsg);
