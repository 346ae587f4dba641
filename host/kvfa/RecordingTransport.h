// A transport for tests: it keeps every call (method and request text, in
// order) and every login, and answers from replies scripted per method, so a
// test checks the exact requests a caller sends and drives it with the
// server answers it needs, without a server.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "host/kvfa/Dllinterface.h"
#include "platform/base/Variant.h"
#include "platform/data/ColumnDef.h"

class TRecordingTransport : public IBusinessTransport {
 public:
  struct TCall {
    std::string Method;
    std::string Request;
  };
  struct TReply {
    int Result = 0;
    std::string Data;
    std::string Message;
  };

  // Queues a reply for Method. Replies of a method are used in the order
  // queued; the last one keeps answering once the others are used up.
  void Reply(const std::string& Method, int Result, std::string Data = {}, std::string Message = {});
  // Queues a successful reply whose data is a recordset of these columns and rows.
  void ReplyRecordset(const std::string& Method, const std::vector<TColumnDef>& Columns,
                      const std::vector<std::vector<Variant>>& Rows);
  // Drops the replies of Method (calls of it then fail).
  void ClearReplies(const std::string& Method);
  // Scripts the user that a login reads ("KV_GetCurrentUser").
  void ScriptUser(int ID, const std::string& Code, const std::string& Name);
  // Refuses logins with this message from now on; "" accepts them again.
  void RefuseLogins(std::string Message) { FLoginRefusal = std::move(Message); }

  // A recordset of these columns and rows as the server's XML reply text.
  static std::string RecordsetXml(const std::vector<TColumnDef>& Columns,
                                  const std::vector<std::vector<Variant>>& Rows);

  // Every call so far, oldest first.
  const std::vector<TCall>& Calls() const { return FCalls; }
  // The request texts sent to Method, oldest first.
  std::vector<std::string> Requests(const std::string& Method) const;
  int CallCount(const std::string& Method) const;
  void ClearCalls() { FCalls.clear(); }
  // User codes of every login asked for, and how many logouts came.
  const std::vector<std::string>& Logins() const { return FLogins; }
  int LogoutCount() const { return FLogouts; }

  // IBusinessTransport. A login succeeds unless refused; a call of a method
  // without scripted replies answers −1 with "no reply scripted for …".
  bool Login(const std::string& UserCode, const std::string& Password, std::string& Message) override;
  void Logout() override { ++FLogouts; }
  int Call(const std::string& Method, const std::string& Request, std::string& Data,
           std::string& Message) override;

 private:
  struct TQueue {
    std::vector<TReply> Replies;
    std::size_t Next = 0;
  };
  std::map<std::string, TQueue> FReplies;
  std::vector<TCall> FCalls;
  std::vector<std::string> FLogins;
  int FLogouts = 0;
  std::string FLoginRefusal;
};
