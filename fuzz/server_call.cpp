// Whole business calls on the embedded server over a demo database: the first
// byte picks the method, the second the user (admin with every right, or
// operator with few), the rest is the request text. Whatever the request, a
// refusal is one of the documented codes with a short message and stores
// nothing, a call never ends in a database or internal error, and every data
// reply loads as a recordset. The database goes back to its first state after
// each change, so the inputs stay independent.
#include <unistd.h>

#include <filesystem>

#include "fuzz/FuzzSupport.h"
#include "platform/data/XmlRecordset.h"
#include "server/BusinessServer.h"
#include "server/SqliteDb.h"

namespace fs = std::filesystem;

namespace {

struct TFuzzServer {
  fs::path Dir;
  fs::path Template;
  fs::path Work;
  TBusinessServer Server;
  TSession Users[2];
  std::vector<std::string> Methods = TBusinessServer::MethodNames();

  TFuzzServer() {
    const char* tmp = std::getenv("TMPDIR");
    Dir = fs::path(tmp && *tmp ? tmp : "/tmp") / ("kvfuzz-call-" + std::to_string(getpid()));
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    Template = Dir / "template.db";
    Work = Dir / "work.db";
    TServerOptions options;
    options.BusyTimeoutMs = 100;
    KV_FUZZ_EXPECT(Server.Open(Template.string(), options));
    Server.Close();
    Reset();
  }
  ~TFuzzServer() {
    Server.Close();
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }

  // The work file as the template left it, with a session per user.
  void Reset() {
    Server.Close();
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(Work.string() + suffix);
    fs::copy_file(Template, Work);
    KV_FUZZ_EXPECT(Server.Open(Work.string()));
    Users[0] = Server.OpenTrustedSession("admin").Session;
    Users[1] = Server.OpenTrustedSession("operator").Session;
    KV_FUZZ_EXPECT(Users[0].IsValid() && Users[1].IsValid());
  }

  // Everything a business call may change, as text.
  std::string State() {
    TSqliteDb db;
    db.Open(Work.string());
    std::string s;
    TDbStmt q(db,
              "SELECT L_ID, L_ZTBH, L_FYLB, L_JSFS, D_JSRQ, L_TXTS, state, VC_LLR, VC_FHR, D_CHANGED "
              "FROM qavin_plus ORDER BY L_ID");
    while (q.Step())
      for (int c = 0; c < 10; ++c) s.append(q.TextView(c)).push_back('|');
    TDbStmt k(db, "SELECT VC_KEY, VC_VALUE FROM kv_settings ORDER BY VC_KEY");
    while (k.Step()) s.append(k.TextView(0)).append("=").append(k.TextView(1)).push_back(';');
    return s;
  }
};

bool IsRefusalCode(int code) {
  return code == ccBadRequest || code == ccNoRights || code == ccNotFound || code == ccConflict ||
         code == ccCalendar;
}

bool Changes(const std::string& method) {
  return method == "QAVIN_PLUS_ADD" || method == "QAVIN_PLUS_EDIT" || method == "QAVIN_PLUS_Del";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TFuzzServer f;
  if (size < 2) return 0;
  const std::string& method = f.Methods[data[0] % f.Methods.size()];
  const TSession& user = f.Users[data[1] % 2];
  const std::string_view request = kvfuzz::Text(data + 2, size - 2);

  const std::string before = f.State();
  const TCallResult r = f.Server.Call(user, method, request);
  if (r.Result < 0) {
    if (!IsRefusalCode(r.Result)) std::fprintf(stderr, "%s: %d %s\n", method.c_str(), r.Result, r.Message.c_str());
    KV_FUZZ_EXPECT(IsRefusalCode(r.Result));
    KV_FUZZ_EXPECT(!r.Message.empty() && r.Message.size() <= 512);
    KV_FUZZ_EXPECT(f.State() == before);
    return 0;
  }
  if (!r.Data.empty()) {
    std::string reason;
    KV_FUZZ_EXPECT(LoadRecordsetFromXml(r.Data, &reason) != nullptr);
  }
  if (Changes(method)) {
    f.Reset();
  } else {
    KV_FUZZ_EXPECT(f.State() == before);
  }
  return 0;
}
