// The record methods end to end on a real database file: add (periodic and
// single dates, repeats, business data), list, view, edit, delete, the two
// checks and the account-set name, with replies read back as the client
// reads them.
#include <string>
#include <vector>

#include "platform/base/Variant.h"
#include "server/ServerDates.h"
#include "tests/server/ServerFixture.h"

namespace {

// Adds the two helpers the record tests share. View reads one record back as alice, so a test
// compares what is stored and not what the add or edit claimed; Edit only builds the text of an
// edit request and sends nothing.
class RecordMethods : public ServerStorageTest {
 protected:
  TRecordsetPtr View(int id) {
    const TCallResult r = Call(FAlice, "QAVIN_PLUS_VIEW", "<Params ItemID=\"" + std::to_string(id) + "\"/>");
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value. A
    // refused view is reported here, and the caller still gets whatever ReadReply makes of it.
    EXPECT_EQ(r.Result, 0) << r.Message;
    return ReadReply(r);
  }
  // The reminder is text and not a number so that a test can send it with thousands separators, as
  // in "1,000". Account set and fee category are part of the request although an edit cannot
  // change them: a mismatch with the stored record is refused as a conflict.
  std::string Edit(int id, int fund, const std::string& txts, const std::string& date, int fylb) {
    return "<param ItemID=\"" + std::to_string(id) + "\" FundID=\"" + std::to_string(fund) + "\" Txts=\"" + txts +
           "\" sDate=\"" + date + "\" L_FYLB=\"" + std::to_string(fylb) + "\"/>";
  }
};

TEST_P(RecordMethods, ListReplyHasTheRecordLayout) {
  Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2025-06-30"));
  TRecordsetPtr rs = ReadReply(Call(FAlice, "QAVIN_PLUS_LIST", ListRequest("1001")));
  ASSERT_TRUE(rs);
  // The order counts as well as the names and types: column i of the reply must be entry i here.
  const std::pair<const char*, TDataTypeEnum> layout[] = {
      {"L_ID", adInteger},  {"L_ZTBH", adInteger}, {"L_FYLB", adInteger},   {"L_JSFS", adInteger}, {"D_JSRQ", adDate},
      {"L_TXTS", adInteger}, {"state", adInteger}, {"VC_LLR", adVarWChar}, {"VC_FHR", adVarWChar}};
  ASSERT_EQ(rs->ColumnCount(), 9);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(rs->Column(i).Name, layout[i].first);
    EXPECT_EQ(rs->Column(i).Type, layout[i].second) << layout[i].first;
  }
  ASSERT_EQ(rs->RecordCount(), 1);
  EXPECT_EQ(rs->Value("D_JSRQ").AsDateTime(), EncodeDate(2025, 6, 30));
  EXPECT_EQ(rs->Value("state").AsInteger(), 2);
  // VC_LLR holds the ID of the user who added the record, as text. VC_FHR is null on a new record,
  // not an empty string.
  EXPECT_EQ(VarToStr(rs->Value("VC_LLR")), std::to_string(FAlice.UserID));
  EXPECT_TRUE(rs->Value("VC_FHR").IsNull());
}

TEST_P(RecordMethods, PeriodicAddOneRequestPerDayAnswersTheLastID) {
  // Days 5 and 月末 of 2021 in the natural-day mode, as the editor sends them.
  const int first = Ok(FAlice, "QAVIN_PLUS_ADD", PeriodicAdd(1001, 1, 2, "2021-01-01", "2021-12-31", 5, 0));
  // Day 31 stands for the end of the month. The reminder is sent with a separator and must be
  // stored as 1234.
  const int second = Ok(FAlice, "QAVIN_PLUS_ADD", PeriodicAdd(1001, 1, 2, "2021-01-01", "2021-12-31", 31, 0, "1,234"));
  const std::vector<std::string> dates = Dates(1001, 1);
  // Twelve months with two days each. The list runs 5 January, 31 January, 5 February, 28
  // February, so index 3 shows day 31 cut to the length of the month.
  ASSERT_EQ(dates.size(), 24u);
  EXPECT_EQ(dates.front(), "2021-01-05");
  EXPECT_EQ(dates[1], "2021-01-31");
  EXPECT_EQ(dates[3], "2021-02-28");
  EXPECT_EQ(dates.back(), "2021-12-31");
  TRecordsetPtr last = View(second);
  ASSERT_TRUE(last && last->RecordCount() == 1);
  EXPECT_EQ(last->Value("D_JSRQ").AsDateTime(), EncodeDate(2021, 12, 31));
  EXPECT_EQ(last->Value("L_TXTS").AsInteger(), 1234);
  EXPECT_EQ(last->Value("L_JSFS").AsInteger(), 2);
  // The answer is the ID of the last date of that request: 5 December for the first, 31 December
  // for the second.
  EXPECT_EQ(View(first)->Value("D_JSRQ").AsDateTime(), EncodeDate(2021, 12, 5));
}

TEST_P(RecordMethods, RepeatedAndOverlappingAddsStoreEachDateOnce) {
  const std::string request = PeriodicAdd(1001, 2, 2, "2024-01-01", "2024-03-31", 29, 0);
  const int id = Ok(FAlice, "QAVIN_PLUS_ADD", request);
  // A repeat is no error: it adds nothing and answers the ID already given for the last date.
  EXPECT_EQ(Ok(FAlice, "QAVIN_PLUS_ADD", request), id);
  // The ID list is in date order here, as all three records share account set and fee category:
  // index 1 is 29 February and index 2 is 29 March.
  const std::vector<std::string> ids = ColumnTexts(Call(FAlice, "QAVIN_PLUS_LIST", ListRequest("1001")), "L_ID");
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(std::to_string(id), ids[2]);
  // 月末 of February 2024 is the 29th, already stored: found and answered, not added.
  EXPECT_EQ(std::to_string(Ok(FAlice, "QAVIN_PLUS_ADD", PeriodicAdd(1001, 2, 2, "2024-02-01", "2024-02-29", 31, 0))),
            ids[1]);
  EXPECT_EQ(Dates(1001, 2), (std::vector<std::string>{"2024-01-29", "2024-02-29", "2024-03-29"}));
  // Two days moved onto one trading day (31 Jan and 1 Feb 2025 both give 5 Feb).
  const int moved = Ok(FAlice, "QAVIN_PLUS_ADD", PeriodicAdd(1001, 3, 2, "2025-01-01", "2025-01-31", 31, 2));
  // Mode 2 moves forward to the next trading day. The second request finds 5 February taken by the
  // first and answers its ID.
  EXPECT_EQ(Ok(FAlice, "QAVIN_PLUS_ADD", PeriodicAdd(1001, 3, 2, "2025-02-01", "2025-02-28", 1, 2)), moved);
  EXPECT_EQ(Dates(1001, 3), (std::vector<std::string>{"2025-02-05"}));
  // The same date in another fee category is its own record.
  EXPECT_NE(Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1001, 99, 3, "2025-02-05")), moved);
}

TEST_P(RecordMethods, AddWithoutDerivedDateAnswersZero) {
  // The end of February 2025 is the 28th, one day outside the period, so no date is derived. That
  // is answered with 0, which is neither an ID nor a refusal.
  EXPECT_EQ(Call(FAlice, "QAVIN_PLUS_ADD", PeriodicAdd(1001, 1, 2, "2025-02-01", "2025-02-27", 31, 0)).Result, 0);
  // Method 1 takes the last month of each quarter, and January and February contain none.
  EXPECT_EQ(Call(FAlice, "QAVIN_PLUS_ADD", PeriodicAdd(1001, 1, 1, "2025-01-01", "2025-02-28", 30, 0)).Result, 0);
  EXPECT_EQ(RecordCount(), 0);
}

TEST_P(RecordMethods, SingleDateIgnoresDaysAndModeAndTakesCompactDates) {
  // A one-off entry made after checking days and a mode under a periodic method.
  const std::string request =
      "<Param ItemID=\"0\" FundID=\"1001\" Fylb=\"99\" Jsfs=\"99\" Txts=\"7\" sDate=\"20250705\" "
      "eDate=\"20250705\" sDay=\"1,15,31\"  rqms=\"2\" stmpDay=\"\" />";
  const int id = Ok(FAlice, "QAVIN_PLUS_ADD", request);
  TRecordsetPtr rs = View(id);
  ASSERT_TRUE(rs && rs->RecordCount() == 1);
  EXPECT_EQ(rs->Value("D_JSRQ").AsDateTime(), EncodeDate(2025, 7, 5));  // a Saturday, not moved
  EXPECT_EQ(rs->Value("L_JSFS").AsInteger(), 99);
  EXPECT_EQ(rs->Value("L_TXTS").AsInteger(), 7);
}

// The adds are out of order so that the reply can show its own: account set, then fee category,
// then date. The later date of category 1 (31 December) therefore stands before 1 January of
// category 2. Both ends of the period are included; 2026-01-01 falls outside.
TEST_P(RecordMethods, ListFiltersByAccountSetsAndPeriodInOrder) {
  Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1002, 2, 3, "2025-03-01"));
  Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1001, 2, 3, "2025-01-01"));
  Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2025-12-31"));
  Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2025-02-01"));
  Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2026-01-01"));
  // The account-set list is sent with blanks and with 1002 first; neither changes the reply.
  const TCallResult r = Call(FAlice, "QAVIN_PLUS_LIST", ListRequest(" 1002 ,1001", "2025-01-01", "2025-12-31"));
  ASSERT_EQ(r.Result, 0) << r.Message;
  EXPECT_EQ(ColumnTexts(r, "L_ZTBH"), (std::vector<std::string>{"1001", "1001", "1001", "1002"}));
  EXPECT_EQ(ColumnTexts(r, "L_FYLB"), (std::vector<std::string>{"1", "1", "2", "2"}));
  EXPECT_EQ(ColumnTexts(r, "D_JSRQ"),
            (std::vector<std::string>{"2025-02-01", "2025-12-31", "2025-01-01", "2025-03-01"}));
  // Only the account sets the user may see: bob sees 1001, not 1002.
  EXPECT_EQ(ColumnTexts(Call(FBob, "QAVIN_PLUS_LIST", ListRequest("1001,1002")), "L_ZTBH"),
            (std::vector<std::string>{"1001", "1001", "1001", "1001"}));
  EXPECT_TRUE(ColumnTexts(Call(FBob, "QAVIN_PLUS_LIST", ListRequest("1002")), "L_ID").empty());
}

TEST_P(RecordMethods, EditChangesReminderAndDateAndMarksVerifiedRecordsModified) {
  const int id = Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2025-06-30"));
  const int verified = Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2025-09-30"));
  // Verification is set directly in the table: state 1 and a value in VC_FHR. The edit must turn
  // these into 3 and null, while the new record keeps its 2.
  Sql("UPDATE qavin_plus SET state = 1, VC_FHR = '99' WHERE L_ID = " + std::to_string(verified));

  EXPECT_EQ(Ok(FAlice, "QAVIN_PLUS_EDIT", Edit(id, 1001, "1,000", "2025-07-01", 1)), id);
  TRecordsetPtr rs = View(id);
  EXPECT_EQ(rs->Value("D_JSRQ").AsDateTime(), EncodeDate(2025, 7, 1));
  EXPECT_EQ(rs->Value("L_TXTS").AsInteger(), 1000);
  EXPECT_EQ(rs->Value("state").AsInteger(), 2);  // a new record stays new

  Ok(FAlice, "QAVIN_PLUS_EDIT", Edit(verified, 1001, "3", "2025-09-29", 1));
  rs = View(verified);
  EXPECT_EQ(rs->Value("state").AsInteger(), 3);
  EXPECT_TRUE(rs->Value("VC_FHR").IsNull());
}

TEST_P(RecordMethods, EditRefusalsLeaveTheRecord) {
  const int id = Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2025-06-30"));
  // This second record exists only to occupy 30 September, the date the first case tries to take.
  Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2025-09-30"));
  struct {
    const char* Name;
    std::string Request;
    int Code;
    const char* Message;
  } cases[] = {
      {"date taken", Edit(id, 1001, "5", "2025-09-30", 1), ccConflict, "该账套在该日期已经存在费用类别为管理费的记录!"},
      {"other account set", Edit(id, 1002, "5", "2025-07-01", 1), ccConflict, nullptr},
      {"other fee category", Edit(id, 1001, "5", "2025-07-01", 2), ccConflict, nullptr},
      {"no such record", Edit(id + 100, 1001, "5", "2025-07-01", 1), ccNotFound, nullptr},
      {"reminder over 9999", Edit(id, 1001, "10,000", "2025-07-01", 1), ccBadRequest, "提前提醒天数精度超过最大值"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TCallResult r = Call(FAlice, "QAVIN_PLUS_EDIT", c.Request);
    EXPECT_EQ(r.Result, c.Code) << r.Message;
    if (c.Message) {
      EXPECT_EQ(r.Message, c.Message);
    }
    EXPECT_FALSE(r.Message.empty());
  }
  // After all five refusals the record still has the date it was added with.
  EXPECT_EQ(View(id)->Value("D_JSRQ").AsDateTime(), EncodeDate(2025, 6, 30));
}

TEST_P(RecordMethods, DeleteRemovesOnce) {
  const int id = Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2025-06-30"));
  const std::string request = "<Params ItemID=\"" + std::to_string(id) + "\"/>";
  EXPECT_EQ(Ok(FAlice, "QAVIN_PLUS_Del", request), id);
  EXPECT_EQ(RecordCount(), 0);
  const TCallResult again = Call(FAlice, "QAVIN_PLUS_Del", request);
  EXPECT_EQ(again.Result, ccNotFound);
  EXPECT_NE(again.Message.find("不存在"), std::string::npos);
  // A deleted ID is not given out again.
  EXPECT_GT(Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2025-06-30")), id);
}

TEST_P(RecordMethods, ChecksCountRecordsAndBusinessDataInThePeriod) {
  // Day 15 of January to June gives six records. The check from 15 February to 15 April must count
  // 3 of them, both ends included.
  Ok(FAlice, "QAVIN_PLUS_ADD", PeriodicAdd(1001, 1, 2, "2025-01-01", "2025-06-30", 15, 0));
  FServer.AddBusinessData(1001, 2, DayOf(2025, 3, 10), "计提", "100.00");
  FServer.AddBusinessData(1001, 2, DayOf(2025, 4, 10), "支付", "300.00");
  // The two checks answer in differently named fields, rCount and iCount, so the field is a
  // parameter.
  const auto count = [&](const char* method, const std::string& request, const char* field) {
    const TCallResult r = Call(FAlice, method, request);
    EXPECT_EQ(r.Result, 0) << r.Message;
    return ColumnTexts(r, field);
  };
  using V = std::vector<std::string>;
  const char* data = "QAVIN_PLUS_Check_Qavinsz_Data";
  const char* business = "QAVIN_PLUS_Check_Qavinsz_BusinessData";
  EXPECT_EQ(count(data, "<Param FundID=\"1001\" sFylb=\"1\" sJsfs=\"2\" sDate=\"2025-02-15\" eDate=\"2025-04-15\"/>", "rCount"),
            V{"3"});
  EXPECT_EQ(count(data, "<Param FundID=\"1001\" sFylb=\"2\" sJsfs=\"2\" sDate=\"2025-01-01\" eDate=\"2025-12-31\"/>", "rCount"),
            V{"0"});
  // Both ends hold an entry, on 10 March and 10 April, and both count.
  EXPECT_EQ(count(business, "<Param FundID=\"1001\" sFylb=\"2\" sDate=\"2025-03-10\" eDate=\"2025-04-10\"/>", "iCount"),
            V{"2"});
  EXPECT_EQ(count(business, "<Param FundID=\"1001\" sFylb=\"1\" sDate=\"2025-01-01\" eDate=\"2025-12-31\"/>", "iCount"),
            V{"0"});
}

TEST_P(RecordMethods, BusinessDataBlocksNewSettlementDaysInItsPeriod) {
  FServer.AddBusinessData(1001, 1, DayOf(2025, 3, 10), "计提", "100.00");
  // The whole period is checked, not the derived dates: no 15th falls on 10 March, yet the entry
  // of that day refuses the request.
  const TCallResult r = Call(FAlice, "QAVIN_PLUS_ADD", PeriodicAdd(1001, 1, 2, "2025-01-01", "2025-12-31", 15, 0));
  EXPECT_EQ(r.Result, ccConflict);
  EXPECT_NE(r.Message.find("管理费"), std::string::npos) << r.Message;
  EXPECT_EQ(Call(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2025-03-10")).Result, ccConflict);
  // A refusal leaves nothing behind, not even the dates of months without business data.
  EXPECT_EQ(RecordCount(), 0);
  // Other days, other fee categories and other account sets are free.
  Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2025-03-11"));
  Ok(FAlice, "QAVIN_PLUS_ADD", PeriodicAdd(1001, 2, 2, "2025-01-01", "2025-12-31", 15, 0));
  Ok(FAlice, "QAVIN_PLUS_ADD", PeriodicAdd(1002, 1, 2, "2025-01-01", "2025-12-31", 15, 0));
}

TEST_P(RecordMethods, AccountSetNamesOfVisibleSetsInRequestOrder) {
  // The reply follows the request, 1002 before 1001, and leaves out 4711 without an error.
  const TCallResult r = Call(FAlice, "GetZTMC_List_Trade", "<param ZTBH=\"1002,1001,4711\"/>");
  ASSERT_EQ(r.Result, 0) << r.Message;
  EXPECT_EQ(ColumnTexts(r, "vc_name"), (std::vector<std::string>{"债券基金", "示例基金"}));
  EXPECT_EQ(ColumnTexts(Call(FBob, "GetZTMC_List_Trade", "<param ZTBH=\"1002\"/>"), "vc_name").size(), 0u);
}

struct TRightsCase {
  const char* Name;
  bool AsBob;
  const char* Method;
  std::string Request;  // {id} is the record of 1001, {id2} that of 1002
  const char* Message;  // expected message, or null for any
};

TEST_P(RecordMethods, ChangesNeedTheRightsOfTheStoredAccountSet) {
  // Some requests name only a record ID, so the account set whose rights count has to come from
  // the stored record. alice can delete in 1001 but not in 1002, which the second ID shows.
  const int id = Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2025-06-30"));
  const int id2 = Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1002, 1, 3, "2025-06-30"));
  const TRightsCase cases[] = {
      {"bob adds without edit bit", true, "QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2025-07-01"),
       "没有账套1001的编辑权限，不能新增费用结算日"},
      {"alice adds on a set she only sees", false, "QAVIN_PLUS_ADD", SingleAdd(2001, 1, 3, "2025-07-01"),
       "没有账套2001的编辑权限，不能新增费用结算日"},
      {"alice adds on an unknown set", false, "QAVIN_PLUS_ADD", SingleAdd(1003, 1, 3, "2025-07-01"), nullptr},
      {"alice deletes with edit bit only", false, "QAVIN_PLUS_Del", "<Params ItemID=\"{id2}\"/>",
       "没有账套1002的删除权限，不能删除费用结算日"},
      {"bob deletes", true, "QAVIN_PLUS_Del", "<Params ItemID=\"{id}\"/>", nullptr},
      {"bob edits", true, "QAVIN_PLUS_EDIT",
       "<param ItemID=\"{id}\" FundID=\"1001\" Txts=\"9\" sDate=\"2025-07-02\" L_FYLB=\"1\"/>",
       "没有账套1001的编辑权限，不能修改费用结算日"},
      {"bob views a set he cannot see", true, "QAVIN_PLUS_VIEW", "<Params ItemID=\"{id2}\"/>", nullptr},
      {"bob checks a set he cannot see", true, "QAVIN_PLUS_Check_Qavinsz_Data",
       "<Param FundID=\"1002\" sFylb=\"1\" sJsfs=\"3\" sDate=\"2025-01-01\" eDate=\"2025-12-31\"/>", nullptr},
      {"bob checks business data of a set he cannot see", true, "QAVIN_PLUS_Check_Qavinsz_BusinessData",
       "<Param FundID=\"1002\" sFylb=\"1\" sDate=\"2025-01-01\" eDate=\"2025-12-31\"/>", nullptr},
  };
  for (const TRightsCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string request = c.Request;
    // The search for {id} cannot hit {id2}, as the closing brace is part of the key, so the order
    // of the two does not matter.
    for (const auto& [key, value] : {std::pair<std::string, int>{"{id}", id}, {"{id2}", id2}}) {
      const std::size_t at = request.find(key);
      if (at != std::string::npos) request.replace(at, key.size(), std::to_string(value));
    }
    const TCallResult r = Call(c.AsBob ? FBob : FAlice, c.Method, request);
    EXPECT_EQ(r.Result, ccNoRights) << r.Message;
    if (c.Message) {
      EXPECT_EQ(r.Message, c.Message);
    }
    EXPECT_FALSE(r.Message.empty());
  }
  // No refused add got in and no refused delete went through; the reminder is still 5, not the 9
  // of bob's edit.
  EXPECT_EQ(RecordCount(), 2);
  EXPECT_EQ(View(id)->Value("L_TXTS").AsInteger(), 5);
  // Bob sees 1001 and may read its record.
  EXPECT_EQ(Call(FBob, "QAVIN_PLUS_VIEW", "<Params ItemID=\"" + std::to_string(id) + "\"/>").Result, 0);
}

// The instantiation runs every test of the suite once for each storage that EveryStorage lists.
INSTANTIATE_TEST_SUITE_P(Storage, RecordMethods, EveryStorage(), StorageName);

}  // namespace
