// "QAVIN_PLUS_Preview" against the add it previews: a monthly setting over
// 2024 with days 5 and 月末 in each date mode lists exactly the dates the two
// add requests then store (October 2024, the National Day month, worked out
// by hand), marks the dates already stored, stores nothing itself, and
// refuses whatever the add refuses, with the add's code and message.
#include <string>
#include <tuple>
#include <vector>

#include "server/ServerDates.h"
#include "tests/server/ServerFixture.h"

namespace {

using V = std::vector<std::string>;

// "D_JSRQ<-D_NATURAL" with "*" for a moved date and "/L_DAY", as one preview row reads.
struct TModeCase {
  const char* Name;
  int Mode;
  std::size_t Count;  // dates of the year (days 5 and 月末 may land on one)
  V October;          // the rows whose natural date lies in October 2024
};

const TModeCase kModes[] = {
    {"Natural", 0, 24, {"2024-10-05<-2024-10-05/5", "2024-10-31<-2024-10-31/31"}},
    // The fifth trading day after the closures of 1–7 October.
    {"TradingDay", 1, 24, {"2024-10-14<-2024-10-14/5", "2024-10-31<-2024-10-31/31"}},
    {"NextTradingDay", 2, 24, {"2024-10-08<-2024-10-05*/5", "2024-10-31<-2024-10-31/31"}},
    // 5 October goes back over the closures to 30 September, which the month
    // end of September gives too; 5 May goes back to 30 April likewise.
    {"PrevTradingDay", 3, 22, {"2024-09-30<-2024-10-05*/5", "2024-10-31<-2024-10-31/31"}},
};

void PrintTo(const TModeCase& c, std::ostream* os) { *os << c.Name; }

class PreviewModes : public ServerStorageCaseTest<TModeCase> {};

std::string PreviewRequest(int mode) {
  return "<Param ItemID=\"0\" FundID=\"1001\" Fylb=\"1\" Jsfs=\"2\" Txts=\"5\"   sDate=\"2024-01-01\" "
         "eDate=\"2024-12-31\" sDay=\"5,31\" rqms=\"" +
         std::to_string(mode) + "\" stmpDay=\"05,31\" />";
}

TEST_P(PreviewModes, ListsTheDatesTheAddThenStores) {
  const TModeCase& c = Case();
  // Already stored: 31 January (every mode lists it) and, in another fee category, 5 March.
  Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2024-01-31"));
  Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1001, 2, 3, "2024-03-05"));

  const TCallResult preview = Call(FAlice, "QAVIN_PLUS_Preview", PreviewRequest(c.Mode));
  ASSERT_EQ(preview.Result, 0) << preview.Message;
  EXPECT_EQ(RecordCount(), 2) << "the preview stores nothing";
  const V dates = ColumnTexts(preview, "D_JSRQ"), natural = ColumnTexts(preview, "D_NATURAL"),
          moved = ColumnTexts(preview, "L_MOVED"), exists = ColumnTexts(preview, "L_EXISTS"),
          days = ColumnTexts(preview, "L_DAY");
  ASSERT_EQ(dates.size(), c.Count);
  V october, stored;
  for (std::size_t i = 0; i < dates.size(); ++i) {
    if (natural[i].compare(0, 7, "2024-10") == 0)
      october.push_back(dates[i] + "<-" + natural[i] + (moved[i] == "1" ? "*/" : "/") + days[i]);
    if (exists[i] == "1") stored.push_back(dates[i]);
    EXPECT_EQ(moved[i] == "1", dates[i] != natural[i]) << dates[i];
  }
  EXPECT_EQ(october, c.October);
  EXPECT_EQ(stored, V{"2024-01-31"});

  // The editor's two add requests, one per day, as the preview's own request lists them.
  for (int day : {5, 31}) Ok(FAlice, "QAVIN_PLUS_ADD", PeriodicAdd(1001, 1, 2, "2024-01-01", "2024-12-31", day, c.Mode));
  EXPECT_EQ(Dates(1001, 1), dates);
  EXPECT_EQ(ColumnTexts(Call(FAlice, "QAVIN_PLUS_Preview", PreviewRequest(c.Mode)), "L_EXISTS"), V(c.Count, "1"));
}

INSTANTIATE_TEST_SUITE_P(Storage, PreviewModes, ::testing::Combine(EveryStorage(), ::testing::ValuesIn(kModes)),
                         StorageCaseName<TModeCase>);

class Preview : public ServerStorageTest {};

TEST_P(Preview, TakesTheAddRequestAsItIsAndASingleDate) {
  // The periodic add's own text: one day.
  const TCallResult one = Call(FAlice, "QAVIN_PLUS_Preview", PeriodicAdd(1001, 1, 1, "2024-01-01", "2024-12-31", 31, 0));
  ASSERT_EQ(one.Result, 0) << one.Message;
  EXPECT_EQ(ColumnTexts(one, "D_JSRQ"), (V{"2024-03-31", "2024-06-30", "2024-09-30", "2024-12-31"}));
  // A single date is listed as it is, on a Saturday too.
  const TCallResult single = Call(FAlice, "QAVIN_PLUS_Preview", SingleAdd(1001, 1, 3, "2024-10-05"));
  ASSERT_EQ(single.Result, 0) << single.Message;
  EXPECT_EQ(ColumnTexts(single, "D_JSRQ"), V{"2024-10-05"});
  EXPECT_EQ(ColumnTexts(single, "L_MOVED"), V{"0"});
  EXPECT_EQ(ColumnTexts(single, "L_DAY"), V{"0"});
  EXPECT_EQ(RecordCount(), 0);
}

TEST_P(Preview, RefusesWhatTheAddRefusesAndStoresNothing) {
  FServer.AddBusinessData(1002, 1, DayOf(2024, 6, 1), "计提", "10.00");
  const std::string outsideCalendar = PeriodicAdd(1001, 1, 2, "2023-01-01", "2023-12-31", 5, 1);
  struct {
    const char* Name;
    const TSession* User;
    std::string Request;
    int Code;
  } cases[] = {
      {"look-only account set", &FBob, PeriodicAdd(1001, 1, 2, "2024-01-01", "2024-12-31", 5, 0), ccNoRights},
      {"account set not visible", &FBob, PeriodicAdd(1002, 1, 2, "2024-01-01", "2024-12-31", 5, 0), ccNoRights},
      {"look-only for alice", &FAlice, SingleAdd(2001, 1, 3, "2024-06-30"), ccNoRights},
      {"business data in the period", &FAlice, PeriodicAdd(1002, 1, 2, "2024-01-01", "2024-12-31", 5, 0), ccConflict},
      {"trading days of a year not covered", &FAlice, outsideCalendar, ccCalendar},
      {"start after end", &FAlice, PeriodicAdd(1001, 1, 2, "2024-12-31", "2024-01-01", 5, 0), ccBadRequest},
      {"day 32", &FAlice, PeriodicAdd(1001, 1, 2, "2024-01-01", "2024-12-31", 32, 0), ccBadRequest},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TCallResult preview = Call(*c.User, "QAVIN_PLUS_Preview", c.Request);
    const TCallResult add = Call(*c.User, "QAVIN_PLUS_ADD", c.Request);
    EXPECT_EQ(preview.Result, c.Code) << preview.Message;
    EXPECT_EQ(add.Result, c.Code) << add.Message;
    EXPECT_EQ(preview.Message, add.Message);
  }
  // The day list of the preview: each day two-digit in stmpDay, in step.
  const std::string garbled =
      "<Param ItemID=\"0\" FundID=\"1001\" Fylb=\"1\" Jsfs=\"2\" Txts=\"5\" sDate=\"2024-01-01\" eDate=\"2024-12-31\" "
      "sDay=\"5,31\" rqms=\"0\" stmpDay=\"05\" />";
  EXPECT_EQ(Call(FAlice, "QAVIN_PLUS_Preview", garbled).Result, ccBadRequest);
  EXPECT_EQ(RecordCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Storage, Preview, EveryStorage(), StorageName);

}  // namespace
