// "QAVIN_PLUS_Due": which settlement dates a day falls in the reminder
// window of (L_TXTS days before the date up to the date), at a month end, a
// leap February, across a year end and with L_TXTS 0; the days looked
// ahead; the database date as the default; only visible account sets.
#include <string>
#include <vector>

#include "tests/server/ServerFixture.h"

namespace {

using V = std::vector<std::string>;

struct TDueCase {
  const char* Name;
  const char* Request;
  bool Bob;  // asked by bob, who sees only 1001
  V Due;     // "D_JSRQ L_ZTBH VC_FYLB L_DAYS", in the reply's order
};

void PrintTo(const TDueCase& c, std::ostream* os) { *os << c.Name; }

const TDueCase kCases[] = {
    {"MonthEndWindowOpens", "<p Date=\"2024-01-28\"/>", false, {"2024-01-31 1001 管理费 3"}},
    {"DayBeforeTheWindow", "<p Date=\"2024-01-27\"/>", false, {}},
    {"OnTheSettlementDay", "<p Date=\"2024-01-31\"/>", false, {"2024-01-31 1001 管理费 0"}},
    {"DayAfter", "<p Date=\"2024-02-01\"/>", false, {}},
    {"ZeroDaysNotBefore", "<p Date=\"2024-02-28\"/>", false, {}},
    {"ZeroDaysOnTheDayAndTheNextMonthsFirst", "<p Date=\"2024-02-29\"/>", false,
     {"2024-02-29 1001 托管费 0", "2024-03-01 1001 管理费 1"}},
    {"YearEndBeforeTheOtherWindow", "<p Date=\"2024-12-29\"/>", false,
     {"2024-12-31 1001 管理费 2", "2025-01-02 1001 管理费 4"}},
    {"YearEndDayByAccountSet", "<p Date=\"2024-12-31\"/>", false,
     {"2024-12-31 1001 管理费 0", "2024-12-31 1002 托管费 0", "2025-01-02 1001 管理费 2"}},
    {"AcrossTheYearEnd", "<p Date=\"2025-01-01\"/>", false, {"2025-01-02 1001 管理费 1"}},
    {"LookingAheadMeetsTheWindow", "<p Date=\"2024-01-20\" Days=\"8\"/>", false, {"2024-01-31 1001 管理费 11"}},
    {"LookingAheadShortOfIt", "<p Date=\"2024-01-20\" Days=\"7\"/>", false, {}},
    {"OnlyVisibleAccountSets", "<p Date=\"2024-12-31\"/>", true, {"2024-12-31 1001 管理费 0", "2025-01-02 1001 管理费 2"}},
};

class DueDates : public ServerStorageCaseTest<TDueCase> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const auto& [fund, fylb, date, txts] : std::vector<std::tuple<int, int, const char*, const char*>>{
             {1001, 1, "2024-01-31", "3"},
             {1001, 2, "2024-02-29", "0"},
             {1001, 1, "2024-03-01", "1"},
             {1001, 1, "2024-12-31", "5"},
             {1001, 1, "2025-01-02", "4"},
             {1002, 2, "2024-12-31", "1"},
         })
      Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(fund, fylb, 3, date, txts));
  }
  // The reply's rows as TDueCase::Due writes them.
  V DueRows(const TSession& user, const std::string& request) {
    const TCallResult r = Call(user, "QAVIN_PLUS_Due", request);
    EXPECT_EQ(r.Result, 0) << r.Message;
    const V dates = ColumnTexts(r, "D_JSRQ"), books = ColumnTexts(r, "L_ZTBH"), fees = ColumnTexts(r, "VC_FYLB"),
            left = ColumnTexts(r, "L_DAYS");
    V rows;
    for (std::size_t i = 0; i < dates.size(); ++i) rows.push_back(dates[i] + " " + books[i] + " " + fees[i] + " " + left[i]);
    return rows;
  }
};

TEST_P(DueDates, ListsTheDatesWhoseReminderWindowHolds) {
  const TDueCase& c = Case();
  EXPECT_EQ(DueRows(c.Bob ? FBob : FAlice, c.Request), c.Due);
}

INSTANTIATE_TEST_SUITE_P(Storage, DueDates, ::testing::Combine(EveryStorage(), ::testing::ValuesIn(kCases)),
                         StorageCaseName<TDueCase>);

class Due : public ServerStorageTest {};

TEST_P(Due, DefaultsToTheDatabaseDateAndNamesTheAccountSet) {
  Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2024-01-31", "3"));
  FServer.SetDatabaseDate("2024-01-30");
  const TCallResult r = Call(FAlice, "QAVIN_PLUS_Due", "");
  ASSERT_EQ(r.Result, 0) << r.Message;
  EXPECT_EQ(ColumnTexts(r, "D_JSRQ"), V{"2024-01-31"});
  EXPECT_EQ(ColumnTexts(r, "VC_NAME"), V{"示例基金"});
  EXPECT_EQ(ColumnTexts(r, "L_FYLB"), V{"1"});
  EXPECT_EQ(ColumnTexts(r, "L_TXTS"), V{"3"});
  EXPECT_EQ(ColumnTexts(r, "L_DAYS"), V{"1"});
  // A voided setting reminds no one.
  Sql("UPDATE qavin_plus SET state = 5");
  EXPECT_TRUE(ColumnTexts(Call(FAlice, "QAVIN_PLUS_Due", ""), "L_ID").empty());
  for (const char* bad : {"<p Date=\"2024-02-30\"/>", "<p Days=\"-1\"/>", "<p Days=\"3661\"/>"})
    EXPECT_EQ(Call(FAlice, "QAVIN_PLUS_Due", bad).Result, ccBadRequest) << bad;
}

INSTANTIATE_TEST_SUITE_P(Storage, Due, EveryStorage(), StorageName);

}  // namespace
