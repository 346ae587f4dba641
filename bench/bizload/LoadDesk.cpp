// A desk of the load test, through the host's own network transport.
#include "bench/bizload/LoadDesk.h"

#include <cstdio>
#include <map>

#include "host/kvfa/net/NetworkTransport.h"
#include "platform/base/SysUtils.h"
#include "platform/base/Variant.h"
#include "platform/data/XmlRecordset.h"

namespace {

using TClock = std::chrono::steady_clock;

// Pads to two digits, so 3 gives "03"; the day strings built with it must match the "yyyy-mm-dd"
// keys in ListAndCheck character for character.
std::string Two(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// Keeps references to the plan and the statistics, so both must outlive the desk. Login comes
// first; the other calls go through the same transport.
class TDesk {
 public:
  TDesk(const TDeskPlan& plan, TDeskStats& stats) : FPlan(plan), FStats(stats), FTransport(Settings(plan)) {}

  bool Login() {
    std::string message;
    if (FTransport.Login(FPlan.User, FPlan.Password, message)) return true;
    Problem("login: " + message);
    return false;
  }

  // Adds the year; answers the ID of its last day, 0 when it failed.
  int Add(int year) {
    const std::string request = "<Param ItemID=\"0\" FundID=\"" + std::to_string(FPlan.AccountSet) + "\" Fylb=\"" +
                                std::to_string(FPlan.FeeCategory) + "\" Jsfs=\"2\" Txts=\"5\"   sDate=\"" +
                                std::to_string(year) + "-01-01\" eDate=\"" + std::to_string(year) +
                                "-12-31\" sDay=\"" + std::to_string(FPlan.Day) + "\" rqms=\"0\" stmpDay=\"" +
                                Two(FPlan.Day) + "\" />";
    std::string data;
    const int id = Timed(FStats.AddMs, "QAVIN_PLUS_ADD", request, data);
    if (id <= 0) Problem("add " + std::to_string(year) + " answered " + std::to_string(id) + ": " + FMessage);
    return id > 0 ? id : 0;
  }

  // Lists the year and checks its twelve days; answers the IDs of its records.
  std::vector<int> ListAndCheck(int year) {
    const std::string request = "<param FundID=\"" + std::to_string(FPlan.AccountSet) + "\" BeginDate=\"" +
                                std::to_string(year) + "-01-01\" EndDate=\"" + std::to_string(year) + "-12-31\"/>";
    std::string data;
    std::vector<int> ids;
    if (Timed(FStats.ListMs, "QAVIN_PLUS_LIST", request, data) != 0) {
      Problem("list: " + FMessage);
      return ids;
    }
    TRecordsetPtr rs = LoadRecordsetFromXml(data, nullptr);
    // The call itself answered 0, so Timed has not counted it; an unreadable reply is added to
    // Failed here.
    if (!rs) {
      Problem("list: the reply does not read back");
      ++FStats.Failed;
      return ids;
    }
    std::map<std::string, int> seen;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      // The request names an account set and dates but no fee category, so rows of other
      // categories are dropped here and their IDs never reach Delete.
      if (rs->Value("L_FYLB").AsInteger() != FPlan.FeeCategory) continue;
      ++seen[FormatDateTime("yyyy-mm-dd", rs->Value("D_JSRQ").AsDateTime())];
      ids.push_back(rs->Value("L_ID").AsInteger());
    }
    // With year 2031 and Day 5 this looks for 2031-01-05 to 2031-12-05. Day must exist in each
    // month, so 1 to 28: 30 would look for 2031-02-30 and count it as lost.
    for (int m = 1; m <= 12; ++m) {
      const std::string day = std::to_string(year) + "-" + Two(m) + "-" + Two(FPlan.Day);
      const auto found = seen.find(day);
      if (found == seen.end()) {
        ++FStats.Lost;
        Problem("lost " + day);
      } else if (found->second > 1) {
        // Counts the surplus rows, not the day: one listed three times adds 2.
        FStats.Duplicates += found->second - 1;
        Problem("listed twice " + day);
      }
    }
    return ids;
  }

  void Delete(int id) {
    std::string data;
    const int r = Timed(FStats.DeleteMs, "QAVIN_PLUS_Del", "<Params ItemID=\"" + std::to_string(id) + "\"/>", data);
    if (r != id) Problem("delete " + std::to_string(id) + " answered " + std::to_string(r) + ": " + FMessage);
  }

 private:
  // Static because it runs in the constructor's initializer list, before FTransport exists.
  static TNetworkSettings Settings(const TDeskPlan& plan) {
    TNetworkSettings s;
    s.Url = plan.Url;
    s.CallTimeoutMs = 60000;
    return s;
  }

  // Times the transport call alone, without the reading of the reply. Failed calls leave a time
  // too, and FMessage holds text for the latest call, so callers report it before the next one.
  int Timed(std::vector<double>& into, const char* method, const std::string& request, std::string& data) {
    const TClock::time_point start = TClock::now();
    const int r = FTransport.Call(method, request, data, FMessage);
    into.push_back(std::chrono::duration<double, std::milli>(TClock::now() - start).count());
    if (r < 0) ++FStats.Failed;
    return r;
  }

  // Keeps the first problem and drops later ones; the user name tells which desk met it.
  void Problem(const std::string& what) {
    if (FStats.FirstProblem.empty()) FStats.FirstProblem = FPlan.User + ": " + what;
  }

  const TDeskPlan& FPlan;
  TDeskStats& FStats;
  TNetworkTransport FTransport;
  std::string FMessage;
};

}  // namespace

// The deadline is checked after an add, so a desk that logs in tries at least one year even when
// time is already up.
TDeskStats RunDesk(const TDeskPlan& plan, std::chrono::steady_clock::time_point deadline, int& lastYear) {
  TDeskStats stats;
  TDesk desk(plan, stats);
  lastYear = 0;
  if (!desk.Login()) {
    ++stats.Failed;
    return stats;
  }
  for (int year = plan.FirstYear;; ++year) {
    if (desk.Add(year) == 0) break;
    if (plan.AddOnly) {
      // Set on each pass, so if a later add fails, lastYear still names the last year that was
      // added.
      lastYear = year;
      if (TClock::now() >= deadline) break;
      continue;
    }
    // Listing comes before the deadline check, so the year that stays is checked too. If time runs
    // out during 2032 after a start at 2030, 2030 and 2031 have been through Delete and lastYear
    // is 2032.
    const std::vector<int> ids = desk.ListAndCheck(year);
    // The year added when the time is up stays in the database.
    if (TClock::now() >= deadline) {
      lastYear = year;
      break;
    }
    for (int id : ids) desk.Delete(id);
  }
  return stats;
}
