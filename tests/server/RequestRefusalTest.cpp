// Bad input: every refusal is a negative result with a clear Chinese
// message and stores nothing; SQL text and quotes in any attribute are
// refused or kept as plain data, never run.
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "server/Request.h"
#include "tests/server/ServerFixture.h"

namespace {

// Drives the server with malformed, out-of-range and hostile requests and checks the reply and
// what is left in storage. One table of cases runs through Call on each storage kind, against the
// empty database that the fixture's SetUp prepares. Reminder parsing is tested on TRequest alone,
// without a server. The injection tests start from requests that work, put each payload into each
// attribute in turn, and then compare tables, records and users with what the working requests
// alone should leave.
struct TBadCase {
  const char* Name;
  const char* Method;
  const char* Request;
  // Compared exactly, while Message is matched anywhere in the reply. Nearly all cases share
  // ccBadRequest, so the message is what shows that the intended check refused the request.
  int Code;
  const char* Message;  // a part of the expected message
};

// A valid one-date add: start and end are the same day, sDay is 0 and stmpDay is empty. It must
// stay valid, because the injection test needs it stored as ID 1.
const char* const kSingle =
    "<Param ItemID=\"0\" FundID=\"1001\" Fylb=\"1\" Jsfs=\"3\" Txts=\"5\" sDate=\"2025-06-30\" "
    "eDate=\"2025-06-30\" sDay=\"0\"  rqms=\"0\" stmpDay=\"\" />";

// Names become parts of test names, so they must be unique and hold only letters, digits or
// underscores. No record exists when a case runs: EditBadDate names ItemID 1 and still expects the
// date error, so the date has to be refused before a missing record is reported.
const TBadCase kBadCases[] = {
    {"UnknownMethod", "QAVIN_PLUS_DROP", "<Param/>", ccUnknownMethod, "未知的业务方法：QAVIN_PLUS_DROP"},
    {"UnclosedElement", "QAVIN_PLUS_ADD", "<Param ItemID=\"0\" FundID=\"1001\"", ccBadRequest, "不是有效的XML"},
    {"TwoRootElements", "QAVIN_PLUS_VIEW", "<Params ItemID=\"1\"/><Params ItemID=\"2\"/>", ccBadRequest, "一个XML元素"},
    {"MissingReminder", "QAVIN_PLUS_ADD",
     "<Param ItemID=\"0\" FundID=\"1001\" Fylb=\"1\" Jsfs=\"3\" sDate=\"2025-06-30\" eDate=\"2025-06-30\" sDay=\"0\" "
     "rqms=\"0\" stmpDay=\"\" />",
     ccBadRequest, "缺少参数“Txts”"},
    {"MissingItemID", "QAVIN_PLUS_Del", "<Params/>", ccBadRequest, "缺少参数“ItemID”"},
    {"NonNumericFund", "QAVIN_PLUS_ADD",
     "<Param ItemID=\"0\" FundID=\"abc\" Fylb=\"1\" Jsfs=\"3\" Txts=\"5\" sDate=\"2025-06-30\" eDate=\"2025-06-30\" "
     "sDay=\"0\"  rqms=\"0\" stmpDay=\"\" />",
     ccBadRequest, "参数“FundID”不是有效的整数"},
    {"EmptyPieceInFundList", "QAVIN_PLUS_LIST", "<param FundID=\"1001,,1002\" BeginDate=\"2025-01-01\" EndDate=\"2025-12-31\"/>",
     ccBadRequest, "以逗号分隔的账套编号"},
    {"DayMonthLacks", "QAVIN_PLUS_LIST", "<param FundID=\"1001\" BeginDate=\"2025-02-30\" EndDate=\"2025-12-31\"/>",
     ccBadRequest, "参数“BeginDate”不是有效的日期"},
    {"UnpaddedDate", "QAVIN_PLUS_GetNextValidDay", "<Param sDate=\"2025-1-5\" />", ccBadRequest, "不是有效的日期"},
    {"DayFirstDate", "QAVIN_PLUS_GetNextValidDay", "<Param sDate=\"31/12/2025\" />", ccBadRequest, "不是有效的日期"},
    {"DateWithTime", "QAVIN_PLUS_GetPrevValidDay", "<Param sDate=\"2025-12-31T00:00:00\" />", ccBadRequest, "不是有效的日期"},
    {"EmptyBoundAfterFailedLookup", "QAVIN_PLUS_ADD",
     "<Param ItemID=\"0\" FundID=\"1001\" Fylb=\"1\" Jsfs=\"2\" Txts=\"5\"   sDate=\"20250102\" eDate=\"\" sDay=\"5\" "
     "rqms=\"2\" stmpDay=\"05\" />",
     ccBadRequest, "参数“eDate”不是有效的日期"},
    {"ReminderOver9999", "QAVIN_PLUS_ADD",
     "<Param ItemID=\"0\" FundID=\"1001\" Fylb=\"1\" Jsfs=\"3\" Txts=\"10,000\" sDate=\"2025-06-30\" eDate=\"2025-06-30\" "
     "sDay=\"0\"  rqms=\"0\" stmpDay=\"\" />",
     ccBadRequest, "提前提醒天数精度超过最大值"},
    {"ReminderBadGrouping", "QAVIN_PLUS_ADD",
     "<Param ItemID=\"0\" FundID=\"1001\" Fylb=\"1\" Jsfs=\"3\" Txts=\"1,23\" sDate=\"2025-06-30\" eDate=\"2025-06-30\" "
     "sDay=\"0\"  rqms=\"0\" stmpDay=\"\" />",
     ccBadRequest, "不是有效的提前提醒天数"},
    {"ReminderNegative", "QAVIN_PLUS_ADD",
     "<Param ItemID=\"0\" FundID=\"1001\" Fylb=\"1\" Jsfs=\"3\" Txts=\"-3\" sDate=\"2025-06-30\" eDate=\"2025-06-30\" "
     "sDay=\"0\"  rqms=\"0\" stmpDay=\"\" />",
     ccBadRequest, "提前提醒天数不能为负数"},
    {"UnknownFeeCategory", "QAVIN_PLUS_ADD",
     "<Param ItemID=\"0\" FundID=\"1001\" Fylb=\"7\" Jsfs=\"3\" Txts=\"5\" sDate=\"2025-06-30\" eDate=\"2025-06-30\" "
     "sDay=\"0\"  rqms=\"0\" stmpDay=\"\" />",
     ccBadRequest, "费用类别代码无效"},
    {"UnknownMethodCode", "QAVIN_PLUS_ADD",
     "<Param ItemID=\"0\" FundID=\"1001\" Fylb=\"1\" Jsfs=\"4\" Txts=\"5\" sDate=\"2025-06-30\" eDate=\"2025-06-30\" "
     "sDay=\"0\"  rqms=\"0\" stmpDay=\"\" />",
     ccBadRequest, "结算方式代码无效"},
    {"UnknownDateMode", "QAVIN_PLUS_ADD",
     "<Param ItemID=\"0\" FundID=\"1001\" Fylb=\"1\" Jsfs=\"2\" Txts=\"5\"   sDate=\"2025-01-01\" eDate=\"2025-12-31\" "
     "sDay=\"5\" rqms=\"4\" stmpDay=\"05\" />",
     ccBadRequest, "日期模式代码无效"},
    {"Day32", "QAVIN_PLUS_ADD",
     "<Param ItemID=\"0\" FundID=\"1001\" Fylb=\"1\" Jsfs=\"2\" Txts=\"5\"   sDate=\"2025-01-01\" eDate=\"2025-12-31\" "
     "sDay=\"32\" rqms=\"0\" stmpDay=\"32\" />",
     ccBadRequest, "参数“sDay”超出范围"},
    {"TwoDigitDayDisagrees", "QAVIN_PLUS_ADD",
     "<Param ItemID=\"0\" FundID=\"1001\" Fylb=\"1\" Jsfs=\"2\" Txts=\"5\"   sDate=\"2025-01-01\" eDate=\"2025-12-31\" "
     "sDay=\"5\" rqms=\"0\" stmpDay=\"15\" />",
     ccBadRequest, "不一致"},
    {"StartAfterEnd", "QAVIN_PLUS_ADD",
     "<Param ItemID=\"0\" FundID=\"1001\" Fylb=\"1\" Jsfs=\"2\" Txts=\"5\"   sDate=\"2025-12-31\" eDate=\"2025-01-01\" "
     "sDay=\"5\" rqms=\"0\" stmpDay=\"05\" />",
     ccBadRequest, "开始日期不能大于结束日期"},
    {"EditBadDate", "QAVIN_PLUS_EDIT", "<param ItemID=\"1\" FundID=\"1001\" Txts=\"5\" sDate=\"tomorrow\" L_FYLB=\"1\"/>",
     ccBadRequest, "参数“sDate”不是有效的日期"},
    {"CheckBadMethod", "QAVIN_PLUS_Check_Qavinsz_Data",
     "<Param FundID=\"1001\" sFylb=\"1\" sJsfs=\"x\" sDate=\"2025-01-01\" eDate=\"2025-12-31\"/>", ccBadRequest,
     "参数“sJsfs”不是有效的整数"},
    {"UnknownDictionary", "KV_GetDictionary", "<param Name=\"客户列表\"/>", ccNotFound, "未知的字典：客户列表"},
};

// GoogleTest finds this overload by argument type and prints the case name in place of the
// struct's raw bytes.
void PrintTo(const TBadCase& c, std::ostream* os) { *os << c.Name; }

class BadRequest : public ServerTest, public ::testing::WithParamInterface<std::tuple<TStorageKind, TBadCase>> {
 protected:
  // SetUp calls this to create the database, so the storage half of the parameter takes effect
  // before the test body starts.
  TStorageKind Storage() const override { return std::get<0>(GetParam()); }
};

// The fixture stores no records before the body runs, so a count of 0 afterwards shows that the
// refused request added nothing. RecordCount sends a list request of its own, which also shows
// that the server still answers after the refusal.
TEST_P(BadRequest, IsRefusedWithAMessageAndStoresNothing) {
  const TBadCase& c = std::get<1>(GetParam());
  const TCallResult r = Call(FAlice, c.Method, c.Request);
  EXPECT_EQ(r.Result, c.Code);
  EXPECT_NE(r.Message.find(c.Message), std::string::npos) << r.Message;
  EXPECT_TRUE(r.Data.empty());
  EXPECT_EQ(RecordCount(), 0);
}

// Combine pairs each storage kind with each case, so a new row in the table is run on all of them
// without further code.
INSTANTIATE_TEST_SUITE_P(Server, BadRequest, ::testing::Combine(EveryStorage(), ::testing::ValuesIn(kBadCases)),
                         [](const ::testing::TestParamInfo<BadRequest::ParamType>& i) {
                           // The same case runs once per storage kind, and test names must be
                           // unique within a suite, hence the suffix: Day32 on skSqlite becomes
                           // Day32_Sqlite.
                           return std::string(std::get<1>(i.param).Name) +
                                  (std::get<0>(i.param) == skSqlite ? "_Sqlite" : "_Postgres");
                         });

// Outer spaces are dropped and a comma may only separate full groups of three digits, so " 42 "
// gives 42 and "1,234" gives 1234. The largest value accepted here is 9999, with or without its
// comma.
TEST(ReminderDays, AcceptsTheNumericEditsForms) {
  const std::pair<const char*, int> ok[] = {{"0", 0}, {"5", 5}, {" 42 ", 42}, {"1,234", 1234}, {"9,999", 9999}, {"9999", 9999}};
  for (const auto& [text, value] : ok) {
    SCOPED_TRACE(text);
    const TRequest r(std::string("<p Txts=\"") + text + "\"/>");
    EXPECT_EQ(r.ReminderDays("Txts"), value);
  }
  // "1,2345" has a group of four digits, ",123" and "12," each have an empty group, and "1 234"
  // has a space inside. The last text uses full-width digits, which are multi-byte characters in
  // UTF-8 and not ASCII digits.
  for (const char* text : {"", "1.5", "1,2345", ",123", "12,", "1 234", "+5", "0x10", "１２"}) {
    SCOPED_TRACE(text);
    // Built outside EXPECT_THROW, so the XML must load and the refusal must come from ReminderDays
    // itself.
    const TRequest r(std::string("<p Txts=\"") + text + "\"/>");
    EXPECT_THROW(r.ReminderDays("Txts"), ERequestError);
  }
}

// Base requests of every method, each attribute of which the test replaces.
const std::map<std::string, std::string> kBaseRequests = {
    {"QAVIN_PLUS_LIST", "<param FundID=\"1001\" BeginDate=\"2025-01-01\" EndDate=\"2025-12-31\"/>"},
    {"QAVIN_PLUS_VIEW", "<Params ItemID=\"1\"/>"},
    {"QAVIN_PLUS_Del", "<Params ItemID=\"2\"/>"},
    {"GetZTMC_List_Trade", "<param ZTBH=\"1001\"/>"},
    {"QAVIN_PLUS_ADD",
     "<Param ItemID=\"0\" FundID=\"1001\" Fylb=\"1\" Jsfs=\"2\" Txts=\"5\"   sDate=\"2025-01-01\" eDate=\"2025-03-31\" "
     "sDay=\"5\" rqms=\"0\" stmpDay=\"05\" />"},
    {"QAVIN_PLUS_EDIT", "<param ItemID=\"1\" FundID=\"1001\" Txts=\"5\" sDate=\"2025-06-30\" L_FYLB=\"1\"/>"},
    {"QAVIN_PLUS_Check_Qavinsz_Data",
     "<Param FundID=\"1001\" sFylb=\"1\" sJsfs=\"2\" sDate=\"2025-01-01\" eDate=\"2025-12-31\"/>"},
    {"QAVIN_PLUS_Check_Qavinsz_BusinessData", "<Param FundID=\"1001\" sFylb=\"1\" sDate=\"2025-01-01\" eDate=\"2025-12-31\"/>"},
    {"QAVIN_PLUS_GetNextValidDay", "<Param sDate=\"2025-01-01\" />"},
    {"QAVIN_PLUS_GetPrevValidDay", "<Param sDate=\"2025-01-01\" />"},
    {"KV_GetDictionary", "<param Name=\"用户账套\"/>"},
    {"KV_GetBookList", "<param BookType=\"基金账套\"/>"},
    {"KV_GetBookGrant", "<param ZTBH=\"1001\"/>"},
    {"KV_GetFormGrant", "<param FormName=\"TFrmQAVIN_PLUS\"/>"},
};

// Payloads as they stand in the XML text (quotes escaped as the host's writer escapes them).
const char* const kPayloads[] = {
    "1001&apos; OR &apos;1&apos;=&apos;1",
    "1; DROP TABLE qavin_plus; --",
    "1001) OR (1=1",
    "2025-01-01&apos;) OR 1=1 --",
    "&quot;; DELETE FROM users; --",
    "1001,1002) UNION SELECT * FROM users --",
};

// Splits a request by plain text search, without an XML parser. It relies on the form of the base
// requests: a space before each name, no space around the equals sign, and double quotes around
// each value.
std::vector<std::pair<std::string, std::string>> Attributes(const std::string& request) {
  std::vector<std::pair<std::string, std::string>> out;  // name, whole name="value" text
  std::size_t at = 0;
  while ((at = request.find("=\"", at)) != std::string::npos) {
    // Walks back from the equals sign to the space before the name. In <Params ItemID="1"/> the
    // equals sign is at 14 and the space at 7, so the name starts at 8; the closing quote is at
    // 17, which makes the whole text ten characters, ItemID="1".
    std::size_t nameStart = request.rfind(' ', at) + 1;
    // Starting two characters on skips the equals sign and the opening quote; an empty value then
    // finds its closing quote at once.
    const std::size_t close = request.find('"', at + 2);
    out.emplace_back(request.substr(nameStart, at - nameStart), request.substr(nameStart, close + 1 - nameStart));
    at = close + 1;
  }
  return out;
}

using Injection = ServerStorageTest;

// Each working request is sent once unchanged, then once per attribute and payload with only that
// attribute replaced. The unchanged requests do alter the data, so the final record count depends
// on their effects as well as on the refusals.
TEST_P(Injection, InjectedTextInEveryAttributeIsRefusedOrKeptAsData) {
  Ok(FAlice, "QAVIN_PLUS_ADD", kSingle);  // ID 1: viewed and edited
  Ok(FAlice, "QAVIN_PLUS_ADD",  // ID 2: deleted by the base delete request
     "<Param ItemID=\"0\" FundID=\"1001\" Fylb=\"2\" Jsfs=\"3\" Txts=\"5\" sDate=\"2025-07-31\" "
     "eDate=\"2025-07-31\" sDay=\"0\"  rqms=\"0\" stmpDay=\"\" />");
  // Taken before any payload is sent, so a table dropped or created by one shows up in the
  // comparison at the end.
  const std::vector<std::string> tables = FDatabase->Tables();
  // Attributes whose text the server takes as it is (names, ignored fields).
  const std::map<std::string, std::string> plain = {
      {"KV_GetDictionary Name", "未知的字典"}, {"KV_GetBookList BookType", ""}, {"KV_GetFormGrant FormName", ""}};
  int tried = 0;
  // The map runs in byte order of the method names, so QAVIN_PLUS_ADD comes before QAVIN_PLUS_Del
  // and the records it adds take IDs after 2.
  for (const auto& [method, request] : kBaseRequests) {
    // If the unchanged request failed, a later refusal could have a cause other than the payload,
    // so the test stops here.
    ASSERT_GE(Call(FAlice, method, request).Result, 0) << method << ": base request must pass";
    for (const auto& [name, whole] : Attributes(request)) {
      for (const char* payload : kPayloads) {
        std::string bad = request;
        // The search uses name and value together, so ItemID="1" becomes ItemID="1; DROP TABLE
        // qavin_plus; --" and the other attributes keep their valid values.
        bad.replace(bad.find(whole), whole.size(), name + "=\"" + payload + "\"");
        SCOPED_TRACE(bad);
        const TCallResult r = Call(FAlice, method, bad);
        ++tried;
        const auto p = plain.find(method + " " + name);
        // An attribute absent from plain must be refused as a bad request. One listed with a text
        // must have that text in its message, and one listed with an empty text must succeed with
        // a readable reply. A new attribute that takes free text therefore needs an entry in
        // plain.
        if (p == plain.end()) {
          EXPECT_EQ(r.Result, ccBadRequest) << r.Message;
        } else if (!p->second.empty()) {
          EXPECT_NE(r.Message.find(p->second), std::string::npos) << r.Message;
        } else {
          EXPECT_EQ(r.Result, 0) << r.Message;
          EXPECT_TRUE(ReadReply(r));
        }
      }
    }
  }
  // The base requests hold 36 attributes, which with 6 payloads makes 216 calls. The lower bound
  // fails the test if Attributes stops finding them, since the loops would then check almost
  // nothing.
  EXPECT_GT(tried, 150);
  EXPECT_EQ(FDatabase->Tables(), tables);
  // Two records from the set-up, plus three from the base add, less ID 2 removed by the base
  // delete: 2 + 3 - 1 = 4.
  EXPECT_EQ(RecordCount(), 4);  // the single date plus the base add's three months
  // Alice and Bob from SetUp; a payload that ran its DELETE on users would lower this.
  EXPECT_EQ(FServer.Users().size(), 2u);
}

// The names pass through both SQL and the XML reply, so each layer must escape them. The &amp; is
// literal text within the name and has to return as those five characters, not as a single
// ampersand.
TEST_P(Injection, NamesWithQuotesAndMarkupComeBackAsStored) {
  const std::string fund = "O'Brien \"基金\"; DROP TABLE account_sets; -- <b>&amp;</b>";
  const std::string user = "Robert'); DROP TABLE users;-- <李>";
  FServer.AddAccountSet(3001, fund, {"基金账套"});
  FServer.Grant("alice", 3001, 1);
  FServer.AddUser("x'y", user, "");
  EXPECT_EQ(ColumnTexts(Call(FAlice, "GetZTMC_List_Trade", "<param ZTBH=\"3001\"/>"), "vc_name"),
            std::vector<std::string>{fund});
  const std::vector<std::string> names = ColumnTexts(Call(FAlice, "KV_GetDictionary", "<param Name=\"用户列表\"/>"), "VC_NAME");
  // Two users from SetUp and the one added here. The size is asserted because names[2] is read
  // next.
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[2], user);
  // The quote is in the login name this time, so the user lookup has to treat it as data too.
  const TLoginResult login = FServer.OpenTrustedSession("x'y");
  ASSERT_TRUE(login.Ok);
  EXPECT_EQ(login.Session.UserName, user);
}

INSTANTIATE_TEST_SUITE_P(Storage, Injection, EveryStorage(), StorageName);

}  // namespace
