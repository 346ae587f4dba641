// The change history: an add, an edit and a delete each leave one entry with
// the user, the time and the values before and after, read back newest first
// through "QAVIN_PLUS_History" under the record's viewing rights (also once
// the record is gone); a refused change leaves none, and a change whose entry
// cannot be written is not made.
#include <string>
#include <vector>

#include "server/ServerDates.h"
#include "tests/server/ServerFixture.h"

namespace {

using V = std::vector<std::string>;

class History : public ServerStorageTest {
 protected:
  TCallResult HistoryOf(const TSession& user, int id) {
    return Call(user, "QAVIN_PLUS_History", "<Params ItemID=\"" + std::to_string(id) + "\"/>");
  }
  // One line per entry, newest first: action, user, then date, reminder, state, VC_LLR and VC_FHR before → after.
  V Entries(int id) {
    const TCallResult r = HistoryOf(FAlice, id);
    EXPECT_EQ(r.Result, 0) << r.Message;
    const char* columns[] = {"VC_ACTION", "VC_USERNAME", "D_JSRQ_OLD", "L_TXTS_OLD", "state_OLD", "VC_LLR_OLD",
                             "VC_FHR_OLD", "D_JSRQ_NEW", "L_TXTS_NEW", "state_NEW", "VC_LLR_NEW", "VC_FHR_NEW"};
    std::vector<V> values;
    for (const char* c : columns) values.push_back(ColumnTexts(r, c));
    V lines(values[0].size());
    for (std::size_t row = 0; row < lines.size(); ++row) {
      for (std::size_t c = 0; c < values.size(); ++c) lines[row] += (c == 0 ? "" : c == 7 ? " -> " : " ") + values[c][row];
    }
    return lines;
  }
  int EntryCount() { return std::stoi(FDatabase->Rows("SELECT COUNT(*) FROM qavin_plus_history")[0][0]); }
  std::string Edit(int id, const std::string& txts, const std::string& date) {
    return "<param ItemID=\"" + std::to_string(id) + "\" FundID=\"1001\" Txts=\"" + txts + "\" sDate=\"" + date +
           "\" L_FYLB=\"1\"/>";
  }
};

TEST_P(History, AddEditAndDeleteEachLeaveOneEntryNewestFirst) {
  const std::string alice = std::to_string(FAlice.UserID);
  const int id = Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2025-06-30", "5"));
  EXPECT_EQ(Entries(id), V{"新增 张三     " + std::string(" -> 2025-06-30 5 2 ") + alice + " "});
  // A repeat finds the record and changes nothing.
  Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2025-06-30", "9"));
  EXPECT_EQ(Entries(id).size(), 1u);

  // Verified by someone else, then edited: the entry shows the verification lost.
  Sql("UPDATE qavin_plus SET state = 1, VC_LLR = '77', VC_FHR = '99' WHERE L_ID = " + std::to_string(id));
  Ok(FAlice, "QAVIN_PLUS_EDIT", Edit(id, "1,000", "2025-07-01"));
  Ok(FAlice, "QAVIN_PLUS_Del", "<Params ItemID=\"" + std::to_string(id) + "\"/>");
  EXPECT_EQ(Entries(id), (V{
                             "删除 张三 2025-07-01 1000 3 " + alice + "  ->     ",
                             "修改 张三 2025-06-30 5 1 77 99 -> 2025-07-01 1000 3 " + alice + " ",
                             "新增 张三      -> 2025-06-30 5 2 " + alice + " ",
                         }));
  const TCallResult r = HistoryOf(FAlice, id);
  EXPECT_EQ(ColumnTexts(r, "L_USERID"), V(3, alice));
  EXPECT_EQ(ColumnTexts(r, "L_RECORDID"), V(3, std::to_string(id)));
  TRecordsetPtr rs = ReadReply(r);
  ASSERT_TRUE(rs && rs->RecordCount() == 3);
  rs->MoveFirst();
  // Stamped now, to the second.
  EXPECT_NEAR(rs->Value("D_TIME").AsDateTime(), Now(), 60.0 / 86400);

  // Each date of a periodic add is a record of its own with its own entry.
  const int last = Ok(FAlice, "QAVIN_PLUS_ADD", PeriodicAdd(1001, 2, 2, "2025-01-01", "2025-03-31", 10, 0));
  for (int k : {last - 2, last - 1, last}) EXPECT_EQ(Entries(k).size(), 1u) << k;
  EXPECT_EQ(EntryCount(), 6);
}

TEST_P(History, IsReadUnderTheRecordsViewingRights) {
  const int mine = Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2025-06-30"));
  const int hidden = Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1002, 1, 3, "2025-06-30"));
  EXPECT_EQ(HistoryOf(FBob, mine).Result, 0) << "bob may look at 1001";
  EXPECT_EQ(HistoryOf(FBob, hidden).Result, ccNoRights);
  FServer.Grant("alice", 1002, 3);
  Ok(FAlice, "QAVIN_PLUS_Del", "<Params ItemID=\"" + std::to_string(hidden) + "\"/>");
  // Gone, yet its entries keep its account set and so their rights.
  EXPECT_EQ(HistoryOf(FBob, hidden).Result, ccNoRights);
  EXPECT_EQ(ColumnTexts(HistoryOf(FAlice, hidden), "VC_ACTION"), (V{"删除", "新增"}));
  EXPECT_EQ(HistoryOf(FAlice, hidden + 100).Result, ccNotFound);
}

TEST_P(History, ARefusedChangeLeavesNoEntry) {
  const int id = Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2025-06-30"));
  Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2025-09-30"));
  FServer.AddBusinessData(1001, 2, DayOf(2025, 3, 10), "计提", "100.00");
  const std::string del = "<Params ItemID=\"" + std::to_string(id) + "\"/>";
  struct {
    const char* Name;
    const TSession* User;
    const char* Method;
    std::string Request;
  } cases[] = {
      {"edit onto a date taken", &FAlice, "QAVIN_PLUS_EDIT", Edit(id, "5", "2025-09-30")},
      {"edit without the right", &FBob, "QAVIN_PLUS_EDIT", Edit(id, "5", "2025-07-01")},
      {"delete without the right", &FBob, "QAVIN_PLUS_Del", del},
      {"add without the right", &FBob, "QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2025-10-31")},
      {"add over business data", &FAlice, "QAVIN_PLUS_ADD", PeriodicAdd(1001, 2, 2, "2025-01-01", "2025-12-31", 5, 0)},
  };
  const int before = EntryCount();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_LT(Call(*c.User, c.Method, c.Request).Result, 0);
    EXPECT_EQ(EntryCount(), before);
  }
  // A change whose entry cannot be written is not made either.
  Sql("DROP TABLE qavin_plus_history");
  EXPECT_EQ(Call(FAlice, "QAVIN_PLUS_Del", del).Result, ccDatabase);
  EXPECT_EQ(Call(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2025-12-31")).Result, ccDatabase);
  EXPECT_EQ(Dates(1001, 1), (V{"2025-06-30", "2025-09-30"}));
}

INSTANTIATE_TEST_SUITE_P(Storage, History, EveryStorage(), StorageName);

}  // namespace
