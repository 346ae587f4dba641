// The load test of the network service: 50 simulated desks (threads, each
// with the host's network transport and a user of its own) against two
// kvbizd instances on one PostgreSQL, all on this machine's loopback
// address. First the desks log in and, for a fixed time, add, list and
// delete (LoadDesk.h), and the database is checked afterwards: nothing
// lost, no duplicates, no failed call. Then they only add, and pgbench runs
// the bare SQL of the same add (its twelve inserts in one transaction) with
// the same number of clients: the service's cost per add (its mean time at
// that load) must stay within 3 times that of the bare SQL. Bounded in time; it stops the instances
// itself. Needs $KV_TEST_PG (scripts/bench starts a throw-away cluster);
// without it, it says so and ends.
//
//   bench_bizload [--seconds N] [--desks N]   (defaults 10 and 50)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "BenchKit.h"
#include "bench/bizload/LoadDesk.h"
#include "platform/win/DynLib.h"
#include "server/BusinessServer.h"
#include "server/Storage.h"

namespace {

using TClock = std::chrono::steady_clock;
constexpr double kTarget = 3.0;

// A program built beside this one.
std::string Beside(const char* program) { return ExecutableDir() + "/" + program; }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "bench_bizload: %s\n", why.c_str());
  std::exit(1);
}

// A kvbizd process on the database; stopped with SIGTERM by the destructor.
class TInstance {
 public:
  TInstance(const std::string& folder, int n, const std::string& conninfo) {
    const std::string config = folder + "/kvbizd" + std::to_string(n) + ".conf";
    FLog = folder + "/kvbizd" + std::to_string(n) + ".log";
    std::ofstream(config) << "[listen]\naddress = 127.0.0.1\nport = 0\nthreads = 48\n[database]\npostgresql = "
                          << conninfo << "\nconnections = 12\n[limits]\ncalls_per_second = 1000000\nburst = 1000000\n"
                          << "[log]\nfile = " << FLog << "\n";
    const std::string program = Beside("kvbizd");
    FPid = fork();
    if (FPid == 0) {
      execl(program.c_str(), "kvbizd", "--config", config.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 1000 && FPort == 0; ++i) {
      const std::string log = ReadAll(FLog);
      const std::size_t at = log.find("\"event\":\"listening\"");
      if (at != std::string::npos) FPort = std::atoi(log.c_str() + log.find("\"port\":", at) + 7);
      else std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (FPort == 0) Fail("kvbizd did not start: " + ReadAll(FLog));
  }
  ~TInstance() {
    kill(FPid, SIGTERM);
    int status = 0;
    waitpid(FPid, &status, 0);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(FPort); }

 private:
  pid_t FPid = 0;
  int FPort = 0;
  std::string FLog;
};

struct TSummary {
  std::vector<double> Add, List, Delete;
  int Failed = 0, Lost = 0, Duplicates = 0;
  std::string FirstProblem;
  std::vector<int> LastYears;
};

TSummary RunDesks(std::vector<TDeskPlan> plans, double seconds) {
  const TClock::time_point deadline = TClock::now() + std::chrono::milliseconds(long(seconds * 1000));
  std::vector<std::future<std::pair<TDeskStats, int>>> desks;
  for (const TDeskPlan& plan : plans) {
    desks.push_back(std::async(std::launch::async, [plan, deadline] {
      int last = 0;
      TDeskStats s = RunDesk(plan, deadline, last);
      return std::make_pair(std::move(s), last);
    }));
  }
  TSummary sum;
  for (auto& f : desks) {
    auto [s, last] = f.get();
    sum.Add.insert(sum.Add.end(), s.AddMs.begin(), s.AddMs.end());
    sum.List.insert(sum.List.end(), s.ListMs.begin(), s.ListMs.end());
    sum.Delete.insert(sum.Delete.end(), s.DeleteMs.begin(), s.DeleteMs.end());
    sum.Failed += s.Failed;
    sum.Lost += s.Lost;
    sum.Duplicates += s.Duplicates;
    if (sum.FirstProblem.empty()) sum.FirstProblem = s.FirstProblem;
    sum.LastYears.push_back(last);
  }
  return sum;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

double Mean(const std::vector<double>& v) {
  return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
}

void PrintRow(const char* name, const std::vector<double>& ms, double seconds) {
  std::printf("  %-8s %8zu %9.1f %8.2f %8.2f %8.2f %8.2f %8.2f\n", name, ms.size(), double(ms.size()) / seconds,
              Mean(ms), Percentile(ms, 0.5), Percentile(ms, 0.9), Percentile(ms, 0.99),
              ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()));
}

// The twelve inserts of one monthly add, as the service runs them, in one
// transaction: pgbench's script. Account sets far from the desks' own.
std::string BareAddScript() {
  std::string s = "\\set book random(1000000, 1999999999)\nBEGIN;\n";
  for (int m = 1; m <= 12; ++m) {
    char day[16];
    std::snprintf(day, sizeof day, "2500-%02d-15", m);
    s += std::string("INSERT INTO qavin_plus (L_ZTBH, L_FYLB, L_JSFS, D_JSRQ, L_TXTS, state, VC_LLR, D_CREATED, "
                     "D_CHANGED) VALUES (:book, 1, 2, '") +
         day + "', 5, 2, '1', '2025-01-01T00:00:00', '2025-01-01T00:00:00') ON CONFLICT (L_ZTBH, L_FYLB, D_JSRQ) DO "
               "NOTHING RETURNING L_ID;\n";
  }
  return s + "COMMIT;\n";
}

std::string PgBench() {
  for (const char* dir : {"/usr/lib/postgresql/17/bin", "/usr/lib/postgresql/16/bin", "/usr/lib/postgresql/15/bin"}) {
    const std::string p = std::string(dir) + "/pgbench";
    if (access(p.c_str(), X_OK) == 0) return p;
  }
  return "pgbench";
}

// pgbench's figure after the label ("latency average = 1.234 ms"), 0 when missing.
double Figure(const std::string& out, const std::string& label) {
  const std::size_t at = out.find(label);
  return at == std::string::npos ? 0 : std::atof(out.c_str() + at + label.size());
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 10;
  int deskCount = 50;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--seconds") seconds = std::max(1.0, std::atof(argv[i + 1]));
    else if (a == "--desks") deskCount = std::clamp(std::atoi(argv[i + 1]), 1, 52);
  }
  const char* base = std::getenv("KV_TEST_PG");
  if (!base || !*base) {
    std::printf("bench_bizload: skipped, KV_TEST_PG names no PostgreSQL database (scripts/bench starts one)\n");
    return 0;
  }
  const std::string schema = "kvbench_" + std::to_string(getpid());
  const std::string conninfo = std::string(base) + " options='-c search_path=" + schema + "'";
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kvbizload-XXXXXX";
  if (!mkdtemp(pattern.data())) Fail("no temporary folder");
  const std::string folder = pattern;
  OpenStorage(TStorageAddress::Postgres(base), 10000)->Exec("CREATE SCHEMA " + schema);

  // 13 account sets, each with four fee categories: a pair of its own per desk.
  std::vector<TDeskPlan> plans;
  {
    TServerOptions options;
    options.SeedDemoData = false;
    TBusinessServer admin;
    std::string message;
    if (!admin.Open(TStorageAddress::Postgres(conninfo), options, &message)) Fail(message);
    for (int b = 0; b < 13; ++b) admin.AddAccountSet(3001 + b, "压力测试账套" + std::to_string(b + 1), {"基金账套"});
    const int fees[] = {1, 2, 3, 99};
    for (int d = 0; d < deskCount; ++d) {
      TDeskPlan p;
      p.User = "desk" + std::to_string(d + 1);
      p.Password = "pw-" + p.User;
      p.AccountSet = 3001 + d % 13;
      p.FeeCategory = fees[d / 13];
      p.Day = 1 + d % 28;
      p.FirstYear = 3000;
      admin.AddUser(p.User, "柜台" + std::to_string(d + 1), p.Password);
      admin.Grant(p.User, p.AccountSet, 7);
      plans.push_back(p);
    }
  }
  int status = 0;
  {
    const TInstance a(folder, 1, conninfo), b(folder, 2, conninfo);
    for (std::size_t d = 0; d < plans.size(); ++d) plans[d].Url = (d % 2 ? b : a).Url();

    const TSummary mixed = RunDesks(plans, seconds);
    // What the database holds now: each desk's last year, twelve days, once each.
    std::unique_ptr<TDb> db = OpenStorage(TStorageAddress::Postgres(conninfo), 10000);
    int rows = 0, wrong = 0;
    for (std::size_t d = 0; d < plans.size(); ++d) {
      TDbStmt q(*db,
                "SELECT COUNT(*), COUNT(DISTINCT D_JSRQ), MIN(D_JSRQ) FROM qavin_plus WHERE L_ZTBH = ? AND L_FYLB = ?");
      q.Bind(1, plans[d].AccountSet).Bind(2, plans[d].FeeCategory);
      q.Step();
      rows += q.Int(0);
      const std::string first = std::to_string(mixed.LastYears[d]) + "-01-";
      if (q.Int(0) != 12 || q.Int(1) != 12 || q.Text(2).rfind(first, 0) != 0) ++wrong;
    }
    std::printf("bench_bizload: %d desks, 2 kvbizd instances on one PostgreSQL, loopback; %.0f s of adds, lists and "
                "deletes\n",
                deskCount, seconds);
    std::printf("  %-8s %8s %9s %8s %8s %8s %8s %8s\n", "call", "count", "per s", "mean ms", "p50", "p90", "p99",
                "max");
    PrintRow("add", mixed.Add, seconds);
    PrintRow("list", mixed.List, seconds);
    PrintRow("delete", mixed.Delete, seconds);
    std::vector<double> all = mixed.Add;
    all.insert(all.end(), mixed.List.begin(), mixed.List.end());
    all.insert(all.end(), mixed.Delete.begin(), mixed.Delete.end());
    PrintRow("all", all, seconds);
    std::printf("  failed calls %d, days lost %d, listed twice %d; left in the database: %d records, %d desks not as "
                "expected\n",
                mixed.Failed, mixed.Lost, mixed.Duplicates, rows, wrong);
    if (!mixed.FirstProblem.empty()) std::printf("  first problem: %s\n", mixed.FirstProblem.c_str());

    // Only adds, from a year after those of the first part.
    for (TDeskPlan& p : plans) {
      p.AddOnly = true;
      p.FirstYear = 5000;
    }
    const double addSeconds = std::max(3.0, seconds / 2);
    const TSummary adds = RunDesks(plans, addSeconds);
    std::printf("  adds only, %.0f s:\n", addSeconds);
    PrintRow("add", adds.Add, addSeconds);

    const std::string script = folder + "/add.sql";
    std::ofstream(script) << BareAddScript();
    const std::string command = PgBench() + " -n -M prepared -c " + std::to_string(deskCount) + " -j 8 -T " +
                                std::to_string(int(addSeconds)) + " -f " + script + " \"" + conninfo + "\" >" +
                                folder + "/pgbench.out 2>&1";
    const int pgbench = std::system(command.c_str());
    const std::string out = ReadAll(folder + "/pgbench.out");
    const double bareMs = Figure(out, "latency average = ");
    const double bareTps = Figure(out, "tps = ");
    if (pgbench != 0 || bareMs <= 0) Fail("pgbench failed: " + out);
    const double serviceMs = Mean(adds.Add);
    std::printf("  pgbench, the add's bare SQL (12 prepared inserts, one transaction), %d clients: %.1f per s, mean %.2f ms\n",
                deskCount, bareTps, bareMs);
    std::printf("\n");
    kvbench::TReport report("bench_bizload");
    report.Note("calls of " + std::to_string(deskCount) + " desks on 2 instances",
                std::to_string(int(double(all.size()) / seconds)) + " per s, p50 " +
                    kvbench::Ms(Percentile(all, 0.5) / 1000) + ", p99 " + kvbench::Ms(Percentile(all, 0.99) / 1000));
    const int wrongs = mixed.Failed + mixed.Lost + mixed.Duplicates + wrong + adds.Failed;
    report.Figure("lost, doubled or failed calls", std::to_string(mixed.Lost) + " lost, " +
                                                       std::to_string(mixed.Duplicates) + " doubled, " +
                                                       std::to_string(mixed.Failed + adds.Failed) + " failed, " +
                                                       std::to_string(wrong) + " desks wrong",
                  wrongs, 1, "none", 0);
    report.Figure("cost per add, " + std::to_string(deskCount) + " desks", kvbench::Ms(serviceMs / 1000), serviceMs, bareMs,
                  "pgbench bare SQL " + kvbench::Ms(bareMs / 1000), kTarget);
    status = report.Finish();
  }
  OpenStorage(TStorageAddress::Postgres(base), 10000)->Exec("DROP SCHEMA " + schema + " CASCADE");
  std::system(("rm -rf " + folder).c_str());
  return status;
}
