// "QAVIN_PLUS_ICS" read back by a reader we did not write: Python's
// icalendar (Debian's python3-icalendar). One all-day event per listed
// settlement date with its summary, an alarm L_TXTS days before and a UID per
// record; a second export gives the same UIDs (the same text while nothing
// changed), and an edited record keeps its UID with a higher SEQUENCE.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/server/ServerFixture.h"

namespace {

using V = std::vector<std::string>;

bool CanReadCalendars() { return std::system("/usr/bin/python3 -c 'import icalendar' >/dev/null 2>&1") == 0; }

class CalendarExport : public ServerStorageTest {
 protected:
  // The calendar text of the reply.
  std::string Export(const TSession& user, const std::string& request) {
    const TCallResult r = Call(user, "QAVIN_PLUS_ICS", request);
    EXPECT_EQ(r.Result, 0) << r.Message;
    TRecordsetPtr rs = ReadReply(r);
    if (!rs || rs->RecordCount() != 1) return {};
    rs->MoveFirst();
    return VarToStr(rs->Value("VC_ICS"));
  }
  // Each event as icalendar reads it: "UID|start|end|summary|alarm|sequence|description".
  V ReadBack(const std::string& text) {
    const std::string file = FFolder.File("export.ics"), script = FFolder.File("read.py"), out = FFolder.File("events");
    std::ofstream(file, std::ios::binary) << text;
    std::ofstream(script) << "import sys, icalendar\n"
                             "cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())\n"
                             "with open(sys.argv[2], 'w', encoding='utf-8') as out:\n"
                             "  for e in cal.walk('VEVENT'):\n"
                             "    alarms = [a.decoded('TRIGGER') for a in e.walk('VALARM')]\n"
                             "    out.write('|'.join([str(e['UID']), e.decoded('DTSTART').isoformat(),\n"
                             "      e.decoded('DTEND').isoformat(), str(e['SUMMARY']),\n"
                             "      ','.join(str(-t.days) + ('' if t.seconds == 0 else '+') for t in alarms),\n"
                             "      str(e.get('SEQUENCE')), str(e['DESCRIPTION']).replace('\\n', '/')]) + '\\n')\n";
    const std::string command = "/usr/bin/python3 " + script + " " + file + " " + out;
    EXPECT_EQ(std::system(command.c_str()), 0) << text;
    std::ifstream in(out);
    V events;
    for (std::string line; std::getline(in, line);) events.push_back(line);
    return events;
  }
  std::string Uid(int id) const {
    const std::vector<std::vector<std::string>> rows =
        FDatabase->Rows("SELECT VC_VALUE FROM kv_settings WHERE VC_KEY = 'database_id'");
    return "qavin-plus-" + std::to_string(id) + "@" + (rows.empty() ? "?" : rows[0][0]) + ".kvqavin";
  }
};

TEST_P(CalendarExport, EventsDatesAlarmsAndUidsReadBackAsWritten) {
  if (!CanReadCalendars()) GTEST_SKIP() << "python3 with icalendar is not installed (Debian: python3-icalendar)";
  const int feb = Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1002, 2, 3, "2025-02-28", "0"));
  const int mar = Ok(FAlice, "QAVIN_PLUS_ADD", PeriodicAdd(1001, 1, 2, "2025-02-01", "2025-03-31", 10, 0, "3"));
  const int jan = Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1001, 99, 99, "2025-01-31", "1,000"));
  Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2025-04-01"));  // after the period
  const std::string request = "<param FundID=\"1001,1002\" BeginDate=\"2025-01-01\" EndDate=\"2025-03-31\"/>";
  const std::string first = Export(FAlice, request);
  const V events = ReadBack(first);
  const V expected = {
      Uid(jan) + "|2025-01-31|2025-02-01|其他费用结算 · 1001 示例基金|1000|0|账套：1001 示例基金/费用类别：其他费用/"
                 "结算方式：自定义/提前提醒天数：1000",
      Uid(mar - 1) + "|2025-02-10|2025-02-11|管理费结算 · 1001 示例基金|3|0|账套：1001 示例基金/费用类别：管理费/"
                     "结算方式：按月结算/提前提醒天数：3",
      Uid(feb) + "|2025-02-28|2025-03-01|托管费结算 · 1002 债券基金|0|0|账套：1002 债券基金/费用类别：托管费/"
                 "结算方式：一次性结算/提前提醒天数：0",
      Uid(mar) + "|2025-03-10|2025-03-11|管理费结算 · 1001 示例基金|3|0|账套：1001 示例基金/费用类别：管理费/"
                 "结算方式：按月结算/提前提醒天数：3",
  };
  EXPECT_EQ(events, expected);
  // Nothing changed: the same file again, so a second import changes nothing.
  EXPECT_EQ(Export(FAlice, request), first);

  // The edited record keeps its UID, moves and counts one revision.
  Ok(FAlice, "QAVIN_PLUS_EDIT", "<param ItemID=\"" + std::to_string(mar) +
                                    "\" FundID=\"1001\" Txts=\"2\" sDate=\"2025-03-11\" L_FYLB=\"1\"/>");
  V edited = expected;
  edited[3] = Uid(mar) + "|2025-03-11|2025-03-12|管理费结算 · 1001 示例基金|2|1|账套：1001 示例基金/费用类别：管理费/"
                         "结算方式：按月结算/提前提醒天数：2";
  EXPECT_EQ(ReadBack(Export(FAlice, request)), edited);
}

TEST_P(CalendarExport, HoldsOnlyVisibleAccountSetsAndTheDatabasesOwnUids) {
  if (!CanReadCalendars()) GTEST_SKIP() << "python3 with icalendar is not installed (Debian: python3-icalendar)";
  const int mine = Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1001, 1, 3, "2025-06-30"));
  Ok(FAlice, "QAVIN_PLUS_ADD", SingleAdd(1002, 1, 3, "2025-06-30"));
  // bob sees 1001 only, with or without naming the account sets.
  for (const char* request : {"<p FundID=\"1001,1002\" BeginDate=\"2025-01-01\" EndDate=\"2025-12-31\"/>",
                              "<p BeginDate=\"2025-01-01\" EndDate=\"2025-12-31\"/>"}) {
    const V events = ReadBack(Export(FBob, request));
    ASSERT_EQ(events.size(), 1u) << request;
    EXPECT_EQ(events[0].substr(0, events[0].find('|')), Uid(mine));
  }
  EXPECT_EQ(Uid(mine).size(), std::string("qavin-plus-1@.kvqavin").size() + 32) << "an identity of 32 digits";
}

INSTANTIATE_TEST_SUITE_P(Storage, CalendarExport, EveryStorage(), StorageName);

}  // namespace
