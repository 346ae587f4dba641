// Fixture and reply helpers of the server tests.
#include "tests/server/ServerFixture.h"

#include "platform/base/Variant.h"
#include "platform/data/XmlRecordset.h"

// Prepares a server with known account sets, users and grants for each test, builds request texts,
// and turns XML replies into plain values to compare. SetUp must succeed before a test uses FAlice
// or FBob, as it opens both sessions. The counting and listing helpers go through Call as Alice,
// so they see stored data only as the server reports it to her.
TRecordsetPtr ReadReply(const TCallResult& r) {
  std::string reason;
  TRecordsetPtr rs = LoadRecordsetFromXml(r.Data, &reason);
  EXPECT_TRUE(rs) << "reply does not read back: " << reason << "\n" << r.Data;
  return rs;
}

std::vector<std::string> ColumnTexts(const TCallResult& r, const char* column) {
  std::vector<std::string> out;
  TRecordsetPtr rs = ReadReply(r);
  // ReadReply has already recorded a failure, so an empty list only keeps the caller from using a
  // null recordset.
  if (!rs) return out;
  const int c = rs->ColumnByName(column);
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    const Variant v = rs->Value(c);
    // Dates are written as ISO text, so tests can compare them with literals such as 2025-06-30
    // whatever the default date format is.
    if (v.VarType() == varDate) {
      out.push_back(FormatDateTime("yyyy-mm-dd", v.AsDateTime()));
    } else {
      out.push_back(VarToStr(v));
    }
  }
  return out;
}

TServerOptions ServerTest::Options() {
  TServerOptions options;
  // Without demo records, tests can expect exact counts and IDs that start from 1.
  options.SeedDemoData = false;
  return options;
}

void ServerTest::SetUp() {
  ASSERT_FALSE(FFolder.Path().empty());
  FDatabase = std::make_unique<TTestDatabase>(Storage(), FFolder);
  // Leaves SetUp before the server is opened; GoogleTest then skips the test body but still calls
  // TearDown.
  if (!FDatabase->SkipReason().empty()) GTEST_SKIP() << FDatabase->SkipReason();
  std::string message;
  ASSERT_TRUE(FServer.Open(FDatabase->Address(), Options(), &message)) << message;
  FServer.AddAccountSet(1001, "示例基金", {"基金账套"});
  FServer.AddAccountSet(1002, "债券基金", {"基金账套"});
  FServer.AddAccountSet(2001, "资管计划", {"管理账套"});
  FServer.AddUser("alice", "张三", "");
  FServer.AddUser("bob", "李四", "");
  // Grants name a user and an account set, so both are added first. The two users get different
  // grants.
  FServer.Grant("alice", 1001, 7);
  FServer.Grant("alice", 1002, 1);
  FServer.Grant("alice", 2001, 0);
  FServer.Grant("bob", 1001, 0);
  const TLoginResult a = FServer.OpenTrustedSession("alice");
  const TLoginResult b = FServer.OpenTrustedSession("bob");
  ASSERT_TRUE(a.Ok && b.Ok);
  FAlice = a.Session;
  FBob = b.Session;
}

// Also runs after a skipped or failed SetUp, so Close must cope with a server that was not opened.
void ServerTest::TearDown() { FServer.Close(); }

int ServerTest::Ok(const TSession& s, const std::string& method, const std::string& request) {
  const TCallResult r = Call(s, method, request);
  EXPECT_GE(r.Result, 0) << method << " " << request << ": " << r.Message;
  return r.Result;
}

std::string ServerTest::PeriodicAdd(int fund, int fylb, int jsfs, const std::string& start,
                                    const std::string& end, int day, int rqms, const std::string& txts) {
  const std::string d = std::to_string(day);
  // sDay and stmpDay carry the same day and must agree, or the server refuses the request: day 5
  // is sent as 5 and 05, day 31 as 31 in both.
  return "<Param ItemID=\"0\" FundID=\"" + std::to_string(fund) + "\" Fylb=\"" + std::to_string(fylb) +
         "\" Jsfs=\"" + std::to_string(jsfs) + "\" Txts=\"" + txts + "\"   sDate=\"" + start +
         "\" eDate=\"" + end + "\" sDay=\"" + d + "\" rqms=\"" + std::to_string(rqms) +
         "\" stmpDay=\"" + (d.size() == 1 ? "0" + d : d) + "\" />";
}

std::string ServerTest::SingleAdd(int fund, int fylb, int jsfs, const std::string& date,
                                  const std::string& txts) {
  return "<Param ItemID=\"0\" FundID=\"" + std::to_string(fund) + "\" Fylb=\"" + std::to_string(fylb) +
         "\" Jsfs=\"" + std::to_string(jsfs) + "\" Txts=\"" + txts + "\" sDate=\"" + date +
         "\" eDate=\"" + date + "\" sDay=\"0\"  rqms=\"0\" stmpDay=\"\" />";
}

std::string ServerTest::ListRequest(const std::string& funds, const std::string& begin,
                                    const std::string& end) {
  return "<param FundID=\"" + funds + "\" BeginDate=\"" + begin + "\" EndDate=\"" + end + "\"/>";
}

std::vector<std::string> ServerTest::Dates(int fund, int fylb) {
  const TCallResult r = Call(FAlice, "QAVIN_PLUS_LIST", ListRequest(std::to_string(fund)));
  EXPECT_EQ(r.Result, 0) << r.Message;
  const std::vector<std::string> dates = ColumnTexts(r, "D_JSRQ");
  const std::vector<std::string> fees = ColumnTexts(r, "L_FYLB");
  std::vector<std::string> out;
  for (std::size_t i = 0; i < dates.size(); ++i) {
    // Both columns come from the same reply in row order, so index i means the same record in
    // each.
    if (fees[i] == std::to_string(fylb)) out.push_back(dates[i]);
  }
  return out;
}

int ServerTest::RecordCount() {
  // Covers the three account sets of SetUp over a very wide date range; records of a set added by
  // a test are not counted.
  const TCallResult r = Call(FAlice, "QAVIN_PLUS_LIST", ListRequest("1001,1002,2001", "1900-01-01", "9999-12-31"));
  EXPECT_EQ(r.Result, 0) << r.Message;
  TRecordsetPtr rs = ReadReply(r);
  // An unreadable reply gives -1, which cannot be mistaken for an empty list.
  return rs ? rs->RecordCount() : -1;
}
