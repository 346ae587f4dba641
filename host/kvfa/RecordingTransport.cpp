// TRecordingTransport.
#include "host/kvfa/RecordingTransport.h"

#include "platform/data/XmlRecordsetWriter.h"

// Plays the server's side of a conversation from scripted replies. Scripting appends to a queue
// kept per method name, and a call logs its request, then takes the reply at that queue's
// position. Logins bypass the queues and depend only on the refusal text. A reply added after the
// queue has run out is the next one used.
void TRecordingTransport::Reply(const std::string& Method, int Result, std::string Data, std::string Message) {
  FReplies[Method].Replies.push_back({Result, std::move(Data), std::move(Message)});
}

std::string TRecordingTransport::RecordsetXml(const std::vector<TColumnDef>& Columns,
                                              const std::vector<std::vector<Variant>>& Rows) {
  TXmlRecordsetWriter w(Columns);
  for (const auto& row : Rows) w.AddRow(row);
  return w.Finish();
}

void TRecordingTransport::ReplyRecordset(const std::string& Method, const std::vector<TColumnDef>& Columns,
                                         const std::vector<std::vector<Variant>>& Rows) {
  Reply(Method, 0, RecordsetXml(Columns, Rows));
}

void TRecordingTransport::ClearReplies(const std::string& Method) { FReplies.erase(Method); }

// Old replies go first; otherwise the new user would wait in the queue behind the earlier ones.
void TRecordingTransport::ScriptUser(int ID, const std::string& Code, const std::string& Name) {
  ClearReplies("KV_GetCurrentUser");
  ReplyRecordset("KV_GetCurrentUser",
                 {{"L_ID", adInteger}, {"VC_CODE", adVarWChar, 50}, {"VC_NAME", adVarWChar, 100}},
                 {{ID, Code, Name}});
}

std::vector<std::string> TRecordingTransport::Requests(const std::string& Method) const {
  std::vector<std::string> out;
  for (const TCall& c : FCalls)
    if (c.Method == Method) out.push_back(c.Request);
  return out;
}

int TRecordingTransport::CallCount(const std::string& Method) const {
  int n = 0;
  for (const TCall& c : FCalls) n += c.Method == Method;
  return n;
}

bool TRecordingTransport::Login(const std::string& UserCode, const std::string&, std::string& Message) {
  FLogins.push_back(UserCode);
  Message = FLoginRefusal;
  return FLoginRefusal.empty();
}

int TRecordingTransport::Call(const std::string& Method, const std::string& Request, std::string& Data,
                              std::string& Message) {
  // Logged before the lookup, so calls without a scripted reply are counted too.
  FCalls.push_back({Method, Request});
  auto it = FReplies.find(Method);
  if (it == FReplies.end() || it->second.Replies.empty()) {
    Data.clear();
    Message = "no reply scripted for " + Method;
    return -1;
  }
  TQueue& q = it->second;
  // With replies A and B, Next runs 0, 1, 2 and stays there, so the calls get A, B, B. The check
  // for an empty queue above keeps size() - 1 from wrapping around.
  const std::size_t at = std::min(q.Next, q.Replies.size() - 1);
  TReply& r = q.Replies[at];
  if (q.Next < q.Replies.size()) ++q.Next;
  // A reply used for the last time is handed over; the last one keeps answering.
  if (at + 1 < q.Replies.size())
    Data = std::move(r.Data);
  else
    Data = r.Data;
  Message = r.Message;
  return r.Result;
}
