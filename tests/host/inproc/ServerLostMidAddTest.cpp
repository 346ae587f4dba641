// The business server becoming unreachable in the middle of a periodic add:
// the editor's requests (the business-data check, the two valid-day requests
// of a date mode that moves to the next trading day, one add per checked day)
// go through the host's business call to the embedded server, over a
// transport that fails after k calls, for every k. The save then ends with
// the failure and its message, what the server stored is exactly what it
// acknowledged (with the reply lost, also the add it did), and pressing OK
// again once the server is back stores every date once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/kvfa/Dllinterface.h"
#include "host/kvfa/FailingTransport.h"
#include "host/kvfa/FrameworkUtils.h"
#include "host/kvfa/inproc/InProcessTransport.h"
#include "platform/base/DateTime.h"

namespace fs = std::filesystem;

namespace {

const char* const kPassword = "fault-test";
const std::vector<std::string> kDays = {"5", "15", "31"};

// What one press of OK did: the save's result and message, and the days whose add the server acknowledged.
struct TSave {
  int Result = -1;
  std::string Message;
  std::vector<std::string> AcknowledgedDays;
};

// The first row's field of a reply, "" when there is none.
std::string Field(const Variant& data, const char* name) {
  TRecordsetPtr rs = XmlToRecordSet(VarToStr(data).c_str());
  if (!rs || rs->RecordCount() == 0) return {};
  return VarToStr(rs->Value(name));
}

// The editor's new-mode save of a monthly entry of account set 1001, management
// fee, 2025, days 5, 15 and month end, moved to the next trading day, in the
// order the editor sends its requests: a failed check or valid-day request is
// reported and passed over, the first add that leaves a message ends the save.
TSave SaveMonthlyEntry() {
  TSave save;
  Variant data;
  std::string message;
  const std::string start = "2025-01-01", end = "2025-12-31";
  BussinessMethod("QAVIN_PLUS_Check_Qavinsz_BusinessData",
                  "<Param FundID=\"1001\" sFylb=\"1\" sDate=\"" + start + "\" eDate=\"" + end + "\"/>", data, message);
  std::string bounds[2];
  const std::string picked[2] = {start, end};
  for (int i = 0; i < 2; ++i) {
    if (BussinessMethod("QAVIN_PLUS_GetNextValidDay", "<Param sDate=\"" + picked[i] + "\" />", data, message) >= 0)
      bounds[i] = Field(data, "l_date");
  }
  for (const std::string& day : kDays) {
    message.clear();
    const std::string twoDigits = day.size() == 1 ? "0" + day : day;
    save.Result = BussinessMethod("QAVIN_PLUS_ADD",
                                  "<Param ItemID=\"0\" FundID=\"1001\" Fylb=\"1\" Jsfs=\"2\" Txts=\"5\"   sDate=\"" +
                                      bounds[0] + "\" eDate=\"" + bounds[1] + "\" sDay=\"" + day +
                                      "\" rqms=\"2\" stmpDay=\"" + twoDigits + "\" />",
                                  data, message);
    if (save.Result >= 0) save.AcknowledgedDays.push_back(day);
    if (!message.empty()) {
      save.Message = message;
      break;
    }
  }
  return save;
}

// The management-fee dates of 1001 the server lists, through a transport of their own.
std::vector<std::string> StoredDates(TBusinessServer& server) {
  auto t = std::make_shared<TInProcessTransport>(server);
  std::string message;
  EXPECT_TRUE(t->Login("alice", kPassword, message)) << message;
  std::string data;
  EXPECT_EQ(t->Call("QAVIN_PLUS_LIST", "<param FundID=\"1001\" BeginDate=\"2024-01-01\" EndDate=\"2027-12-31\"/>",
                    data, message),
            0)
      << message;
  std::vector<std::string> dates;
  TRecordsetPtr rs = XmlToRecordSet(data.c_str());
  for (rs->MoveFirst(); rs && !rs->Eof(); rs->MoveNext())
    if (rs->Value("L_FYLB").AsInteger() == 1) dates.push_back(FormatDateTime("yyyy-mm-dd", rs->Value("D_JSRQ").AsDateTime()));
  return dates;
}

// Every date of a day entry for 2025: the month's day (31: its last day)
// moved to the next trading day, as the server's valid-day method answers.
std::set<std::string> DatesOfDay(const std::string& day) {
  std::set<std::string> dates;
  Variant data;
  std::string message;
  for (int month = 1; month <= 12; ++month) {
    const int d = day == "31" ? DaysInAMonth(2025, month) : std::stoi(day);
    const std::string natural = FormatDateTime("yyyy-mm-dd", EncodeDate(2025, month, d));
    EXPECT_EQ(BussinessMethod("QAVIN_PLUS_GetNextValidDay", "<Param sDate=\"" + natural + "\" />", data, message), 0)
        << message;
    const std::string next = Field(data, "l_date");  // yyyymmdd
    dates.insert(next.substr(0, 4) + "-" + next.substr(4, 2) + "-" + next.substr(6, 2));
  }
  return dates;
}

class ServerLostMidAdd : public ::testing::TestWithParam<TFailingTransport::TFailure> {
 protected:
  static void SetUpTestSuite() {
    const char* tmp = std::getenv("TMPDIR");
    FDir = fs::path(tmp && *tmp ? tmp : "/tmp") / ("kv-lost-" + std::to_string(getpid()));
    fs::create_directories(FDir);
    {
      TBusinessServer server;
      TServerOptions options;
      options.SeedDemoData = false;
      ASSERT_TRUE(server.Open((FDir / "template.db").string(), options));
      server.AddAccountSet(1001, "示例基金", {"基金账套"});
      server.AddUser("alice", "张三", kPassword);
      server.Grant("alice", 1001, 7);
    }
    TBusinessServer server;
    OpenCopy(server, "oracle.db");
    Connect(server, 1000, TFailingTransport::fnBeforeServer);
    for (const std::string& day : kDays) FDates[day] = DatesOfDay(day);
    SetBusinessTransport(nullptr);
  }
  static void TearDownTestSuite() {
    SetBusinessTransport(nullptr);
    fs::remove_all(FDir);
  }

  // A fresh copy of the template, opened.
  static void OpenCopy(TBusinessServer& server, const std::string& name) {
    const fs::path file = FDir / name;
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
    fs::copy_file(FDir / "template.db", file);
    ASSERT_TRUE(server.Open(file.string()));
  }
  // Business calls go to the server over a transport failing after that many calls, alice logged in.
  static std::shared_ptr<TFailingTransport> Connect(TBusinessServer& server, int calls,
                                                    TFailingTransport::TFailure failure) {
    auto t = std::make_shared<TFailingTransport>(std::make_shared<TInProcessTransport>(server), calls, failure);
    std::string message;
    EXPECT_TRUE(t->Login("alice", kPassword, message)) << message;
    SetBusinessTransport(t);
    return t;
  }
  // The dates the adds of these days store.
  static std::set<std::string> Expected(const std::vector<std::string>& days) {
    std::set<std::string> out;
    for (const std::string& day : days) out.insert(FDates[day].begin(), FDates[day].end());
    return out;
  }

  static fs::path FDir;
  static std::map<std::string, std::set<std::string>> FDates;
};

fs::path ServerLostMidAdd::FDir;
std::map<std::string, std::set<std::string>> ServerLostMidAdd::FDates;

TEST_P(ServerLostMidAdd, StoresExactlyWhatTheServerAcknowledged) {
  const int requests = 6;  // the check, two valid days, three adds
  for (int k = 0; k <= requests; ++k) {
    SCOPED_TRACE("the server is lost after " + std::to_string(k) + " calls");
    TBusinessServer server;
    OpenCopy(server, "run.db");
    const std::shared_ptr<TFailingTransport> transport = Connect(server, k, GetParam());

    const TSave save = SaveMonthlyEntry();
    std::vector<std::string> done = save.AcknowledgedDays;
    if (k >= requests) {
      EXPECT_GT(save.Result, 0) << save.Message;
      EXPECT_EQ(transport->CallCount(), requests);
    } else {
      // The editor reports this under "新建数据" and stays open.
      EXPECT_EQ(save.Result, kvCallFailed);
      EXPECT_EQ(save.Message, TFailingTransport::FailureMessage);
      EXPECT_EQ(done.size(), static_cast<std::size_t>(std::max(0, k - 3)));
      // An add whose reply was lost was done all the same.
      if (GetParam() == TFailingTransport::fnAfterServer && k >= 3) done.push_back(kDays[static_cast<std::size_t>(k - 3)]);
    }
    SetBusinessTransport(nullptr);
    const std::vector<std::string> stored = StoredDates(server);
    EXPECT_EQ(std::set<std::string>(stored.begin(), stored.end()), Expected(done));
    EXPECT_EQ(stored.size(), Expected(done).size()) << "a date stored twice";

    // OK again once the server is back: every date, each once.
    Connect(server, 1000, GetParam());
    EXPECT_GT(SaveMonthlyEntry().Result, 0);
    SetBusinessTransport(nullptr);
    const std::vector<std::string> again = StoredDates(server);
    EXPECT_EQ(std::set<std::string>(again.begin(), again.end()), Expected(kDays));
    EXPECT_EQ(again.size(), Expected(kDays).size());
  }
}

INSTANTIATE_TEST_SUITE_P(Failures, ServerLostMidAdd,
                         ::testing::Values(TFailingTransport::fnBeforeServer, TFailingTransport::fnAfterServer),
                         [](const ::testing::TestParamInfo<TFailingTransport::TFailure>& i) {
                           return i.param == TFailingTransport::fnBeforeServer ? "RequestLost" : "ReplyLost";
                         });

}  // namespace
