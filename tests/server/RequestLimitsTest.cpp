// Requests at the edges of what the server takes: a repeated attribute and
// text after a NUL byte are malformed, an error quotes only a short prefix of
// a bad value, a list names at most 10,000 account sets, and one periodic add
// spans at most 100 years. Each refusal stores nothing.
#include <string>

#include "server/Request.h"
#include "tests/server/ServerFixture.h"

namespace {

struct TLimitCase {
  const char* Name;
  const char* Method;
  std::string Request;
  const char* Message;  // a part of the expected message
};
void PrintTo(const TLimitCase& c, std::ostream* os) { *os << c.Name; }

std::string Ids(int first, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += (i ? "," : "") + std::to_string(first + i);
  return s;
}

const std::string kHuge(10 * 1024 * 1024, '9');

// A literal with the NUL bytes inside it.
template <std::size_t N>
std::string Bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

class RequestLimits : public ServerTest, public ::testing::WithParamInterface<TLimitCase> {};

TEST_P(RequestLimits, AreRefusedWithAShortMessageAndStoreNothing) {
  Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2025-06-30"));  // ID 1
  Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1001, 2, 3, "2025-07-31"));  // ID 2
  const TLimitCase& c = GetParam();
  const TCallResult r = Call(FAlice, c.Method, c.Request);
  EXPECT_EQ(r.Result, ccBadRequest);
  EXPECT_NE(r.Message.find(c.Message), std::string::npos) << r.Message.substr(0, 300);
  EXPECT_LE(r.Message.size(), 300u);
  EXPECT_EQ(RecordCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Server, RequestLimits,
    ::testing::Values(
        TLimitCase{"RepeatedAttribute", "QAVIN_PLUS_Del", "<Params ItemID=\"999999\" ItemID=\"1\"/>", "参数“ItemID”重复"},
        TLimitCase{"TextAfterNul", "QAVIN_PLUS_Del", Bytes("<Params ItemID=\"1\"/>\0<Params ItemID=\"2\"/>"),
                   "空字符"},
        TLimitCase{"NulInsideValue", "QAVIN_PLUS_Del", Bytes("<Params ItemID=\"1\0\"/>"), "空字符"},
        TLimitCase{"HugeNumber", "QAVIN_PLUS_Del", "<Params ItemID=\"" + kHuge + "\"/>", "参数“ItemID”不是有效的整数：9999"},
        TLimitCase{"HugeAccountSetList", "QAVIN_PLUS_LIST",
                   "<param FundID=\"x" + kHuge + "\" BeginDate=\"2025-01-01\" EndDate=\"2025-12-31\"/>", "x999"},
        TLimitCase{"HugeDate", "QAVIN_PLUS_GetNextValidDay", "<Param sDate=\"" + kHuge + "\" />", "不是有效的日期"},
        TLimitCase{"TooManyAccountSets", "QAVIN_PLUS_LIST",
                   "<param FundID=\"" + Ids(1, 10001) + "\" BeginDate=\"2025-01-01\" EndDate=\"2025-12-31\"/>",
                   "最多10000个账套编号"},
        TLimitCase{"PeriodOfAllYears", "QAVIN_PLUS_ADD",
                   "<Param ItemID=\"0\" FundID=\"1001\" Fylb=\"1\" Jsfs=\"2\" Txts=\"5\"   sDate=\"0001-01-01\" "
                   "eDate=\"9999-12-31\" sDay=\"31\" rqms=\"0\" stmpDay=\"31\" />",
                   "结算期间不能超过100年"},
        TLimitCase{"PeriodOfOneMonthTooMany", "QAVIN_PLUS_ADD",
                   "<Param ItemID=\"0\" FundID=\"1001\" Fylb=\"1\" Jsfs=\"2\" Txts=\"5\"   sDate=\"2001-01-01\" "
                   "eDate=\"2101-01-01\" sDay=\"1\" rqms=\"0\" stmpDay=\"01\" />",
                   "结算期间不能超过100年"}),
    [](const ::testing::TestParamInfo<TLimitCase>& i) { return std::string(i.param.Name); });

TEST_F(ServerTest, UnknownMethodIsNamedByAShortPrefix) {
  const TCallResult r = Call(FAlice, "QAVIN_" + kHuge, "<param/>");
  EXPECT_EQ(r.Result, ccUnknownMethod);
  EXPECT_EQ(r.Message.rfind("未知的业务方法：QAVIN_999", 0), 0u) << r.Message.substr(0, 300);
  EXPECT_LE(r.Message.size(), 300u);
}

TEST_F(ServerTest, AtTheLimitsRequestsAreTaken) {
  const TCallResult list = Call(FAlice, "QAVIN_PLUS_LIST", ListRequest("1001," + Ids(5000, 9999)));
  EXPECT_EQ(list.Result, 0) << list.Message;
  // A hundred years of month ends: 1,200 records.
  EXPECT_GT(Ok(FAlice, "QAVIN_PLUS_ADD", PeriodicAdd(1001, 1, 2, "2001-01-01", "2100-12-31", 31, 0)), 0);
  EXPECT_EQ(RecordCount(), 1200);
}

TEST(RequestValues, ShownByAShortPrefixCutBetweenCharacters) {
  EXPECT_EQ(MessageValue("2025-13-01"), "2025-13-01");
  const std::string chinese = std::string(100, 'a').substr(0, 63) + "账套账套";
  const std::string shown = MessageValue(chinese);
  EXPECT_EQ(shown, std::string(63, 'a') + "…");  // the character across the cut is left out whole
  EXPECT_EQ(MessageValue(std::string(64, 'b')), std::string(64, 'b'));
  EXPECT_EQ(MessageValue(std::string(65, 'b')), std::string(64, 'b') + "…");
}

}  // namespace
