// Calendar import and the demo data set. The demo settlement records are
// derived with the server's own rules, so they look like records a user
// would have entered through the editor, and their history says who entered
// and who verified each.
#include "server/Seed.h"

#include <set>
#include <vector>

#include "server/MethodContext.h"
#include "server/Passwords.h"
#include "server/RecordHistory.h"
#include "server/ServerDates.h"
#include "server/SettlementRules.h"
#include "server/Storage.h"
#include "server/TradingCalendar.h"

// Loads a market's closure list into the calendar tables and fills a new database with demo books,
// users, rights, settlement records and amounts. StoreClosures parses the whole list before it
// touches a table, so a list that cannot be read changes nothing. SeedDemoData reads the stored
// calendar back to derive its dates, which is why the closures have to be in the database first.
// It writes each demo record together with its history, switching between two writers so that the
// entry and the verification carry different users.
int StoreClosures(TDb& db, std::string_view csvText, std::string_view source) {
  std::vector<TClosure> closures;
  std::string message;
  if (!ParseClosuresCsv(csvText, closures, message)) throw EDatabaseError(message);
  std::set<int> years;
  // The set holds each year once, however many closures fall in it, so the loop below clears a
  // year a single time and before any insert.
  for (const TClosure& c : closures) years.insert(YmdOf(c.Day).Year);
  TDbStmt clear(db, "DELETE FROM calendar_closures WHERE D_DATE BETWEEN ? AND ?");
  // A year that was imported before keeps its one row and takes the new time and source. A year
  // whose listed closures all fall on weekends still gets its row here.
  TDbStmt year(db,
               "INSERT INTO calendar_years (L_YEAR, D_IMPORTED, VC_SOURCE) VALUES (?, ?, ?) "
               "ON CONFLICT (L_YEAR) DO UPDATE SET D_IMPORTED = excluded.D_IMPORTED, "
               "VC_SOURCE = excluded.VC_SOURCE");
  const std::string now = NowStamp();
  for (int y : years) {
    clear.Reset();
    // Clearing 1 January to 31 December drops closures that an earlier import had and this list no
    // longer names. BETWEEN works on the ISO text because it sorts like the days.
    clear.Bind(1, IsoDate(DayOf(y, 1, 1))).Bind(2, IsoDate(DayOf(y, 12, 31))).Run();
    year.Reset();
    year.Bind(1, y).Bind(2, now).Bind(3, source).Run();
  }
  // A day repeated in the list keeps the last reason instead of failing on the conflict.
  TDbStmt insert(db,
                 "INSERT INTO calendar_closures (D_DATE, VC_REASON) VALUES (?, ?) "
                 "ON CONFLICT (D_DATE) DO UPDATE SET VC_REASON = excluded.VC_REASON");
  int stored = 0;
  for (const TClosure& c : closures) {
    // Weekends are closed by rule; listing one changes nothing.
    if (IsWeekend(c.Day)) continue;
    insert.Reset();
    insert.Bind(1, IsoDate(c.Day)).Bind(2, c.Reason).Run();
    ++stored;
  }
  return stored;
}

namespace {

// These IDs serve both as L_ID of the users and, turned into text, as the entering and verifying
// user of the records.
constexpr int kAdmin = 1;
constexpr int kOperator = 2;

struct TDemoBook {
  int Number;
  const char* Name;
  const char* BookType;
};

const TDemoBook kBooks[] = {
    {1001, "示例基金", "基金账套"},
    {1002, "稳健收益债券基金", "基金账套"},
    {1003, "成长优选混合基金", "基金账套"},
    {1004, "沪深300指数基金", "基金账套"},
    {2001, "示例集合资产管理计划", "管理账套"},
    {2002, "稳盈一号单一资产管理计划", "管理账套"},
};

// Operator's rights: edit and delete on 1001, edit on 1002, look only at 1003.
const int kOperatorRights[][2] = {{1001, 3}, {1002, 1}, {1003, 0}};

// One row describes a rule, not a record: a periodic row expands into one record for each derived
// date.
struct TDemoEntry {
  int Book;
  int Fee;
  int Method;
  int Day;    // periodic: day of month; single: unused
  int Mode;
  const char* Start;
  const char* End;  // single dates: the date is Start
  int Reminder;
  int EnteredBy;
  bool Verified;
};

// Rows whose method is not periodic have only Start read as a date; their Day, Mode and End play
// no part in the seeding.
const TDemoEntry kEntries[] = {
    {1001, fcManagement, smQuarterly, 31, dmPrevTrading, "2025-01-01", "2026-12-31", 5, kOperator, true},
    {1001, fcCustody, smMonthly, 10, dmNextTrading, "2025-01-01", "2025-12-31", 3, kOperator, false},
    {1002, fcManagement, smMonthly, 31, dmTradingDay, "2026-01-01", "2026-06-30", 5, kAdmin, false},
    {1002, fcAdvisory, smOnce, 0, dmNatural, "2025-06-30", "2025-06-30", 10, kAdmin, true},
    {1003, fcOther, smCustom, 0, dmNatural, "2026-03-20", "2026-03-20", 7, kAdmin, false},
    {2001, fcManagement, smQuarterly, 20, dmNatural, "2025-01-01", "2025-12-31", 5, kAdmin, false},
};

// Text that does not parse would leave d at 0, the day 1899-12-30, so the table above must hold
// real dates.
int Day(const char* iso) {
  int d = 0;
  ParseRequestDate(iso, d);
  return d;
}

}  // namespace

void SeedDemoData(TDb& db, const std::string& password) {
  TDbStmt book(db, "INSERT INTO account_sets (L_ZTBH, VC_NAME) VALUES (?, ?)");
  TDbStmt type(db, "INSERT INTO account_set_book_types (L_ZTBH, VC_BOOKTYPE) VALUES (?, ?)");
  for (const TDemoBook& b : kBooks) {
    book.Reset();
    book.Bind(1, b.Number).Bind(2, b.Name).Run();
    type.Reset();
    type.Bind(1, b.Number).Bind(2, b.BookType).Run();
  }

  TDbStmt user(db, "INSERT INTO users (L_ID, VC_CODE, VC_NAME, VC_PASSWORD_HASH) VALUES (?, ?, ?, ?)");
  user.Bind(1, kAdmin).Bind(2, "admin").Bind(3, "系统管理员").Bind(4, HashPassword(password)).Run();
  user.Reset();
  user.Bind(1, kOperator).Bind(2, "operator").Bind(3, "操作员").Bind(4, HashPassword(password)).Run();

  TDbStmt grant(db, "INSERT INTO user_book_rights (L_USERID, L_ZTBH, L_RIGHTS) VALUES (?, ?, ?)");
  for (const TDemoBook& b : kBooks) {
    grant.Reset();
    // By the operator's pairs above, 1 is edit and 2 is delete, so 3 grants both; 7 sets these two
    // bits and the next one.
    grant.Bind(1, kAdmin).Bind(2, b.Number).Bind(3, 7).Run();
  }
  // The operator gets no row at all for 1004, 2001 and 2002, unlike 1003, which has a row with
  // rights 0.
  for (const auto& r : kOperatorRights) {
    grant.Reset();
    grant.Bind(1, kOperator).Bind(2, r[0]).Bind(3, r[1]).Run();
  }
  TDbStmt form(db, "INSERT INTO user_form_rights (L_USERID, VC_FORM, L_RIGHTS) VALUES (?, ?, ?)");
  form.Bind(1, kAdmin).Bind(2, "TFrmQAVIN_PLUS").Bind(3, 7).Run();
  form.Reset();
  form.Bind(1, kOperator).Bind(2, "TFrmQAVIN_PLUS").Bind(3, 1).Run();

  const TTradingCalendar calendar = LoadCalendar(db);
  TDbStmt rec(db,
              "INSERT INTO qavin_plus (L_ZTBH, L_FYLB, L_JSFS, D_JSRQ, L_TXTS, state, VC_LLR, VC_FHR, "
              "D_CREATED, D_CHANGED) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  // One stamp is taken for the whole run, so all demo records share the same creation and change
  // time.
  const std::string now = NowStamp();
  // The records' history as if their users had entered and verified them.
  TMethodContext admin{db, kAdmin, "admin", "系统管理员"}, op{db, kOperator, "operator", "操作员"};
  THistoryWriter byAdmin(admin), byOperator(op);
  // The explicit reference return type matters: without it the lambda would return a copy of the
  // chosen writer.
  const auto writer = [&](int userID) -> THistoryWriter& { return userID == kAdmin ? byAdmin : byOperator; };
  for (const TDemoEntry& e : kEntries) {
    std::vector<int> dates;
    if (IsPeriodicMethod(e.Method)) {
      dates = DeriveSettlementDates({e.Method, e.Day, e.Mode, Day(e.Start), Day(e.End)}, calendar);
    } else {
      dates.push_back(Day(e.Start));
    }
    for (int d : dates) {
      rec.Reset();
      rec.Bind(1, e.Book).Bind(2, e.Fee).Bind(3, e.Method).Bind(4, IsoDate(d)).Bind(5, e.Reminder);
      rec.Bind(6, e.Verified ? 1 : 2).Bind(7, std::to_string(e.EnteredBy)).Bind(9, now).Bind(10, now);
      // The verifier is the other of the two users, so nobody verifies an own entry: the advisory
      // fee of 1002, entered by user 1, is verified by user 2.
      const int verifier = e.EnteredBy == kAdmin ? kOperator : kAdmin;
      if (e.Verified) rec.Bind(8, std::to_string(verifier));
      else rec.BindNull(8);
      // The insert runs inside this initializer because the snapshot needs the new row's ID. The
      // snapshot has state 2 and no verifier even when the row is stored as verified, since it
      // shows the record as first entered.
      const TRecordSnapshot entered{static_cast<int>(rec.RunInsert()), e.Book, e.Fee, e.Method, IsoDate(d),
                                    e.Reminder, 2, std::to_string(e.EnteredBy), std::nullopt};
      writer(e.EnteredBy).Write(haAdd, std::nullopt, entered);
      // A verified record gets a second history entry that leads from the entered snapshot to one
      // differing only in state and verifier.
      if (e.Verified) {
        TRecordSnapshot verified = entered;
        verified.State = 1;
        verified.VerifiedBy = std::to_string(verifier);
        writer(verifier).Write(haVerify, entered, verified);
      }
    }
  }

  // Fee accruals at each month end of 2024 and a quarterly payment for the
  // management fee of 1001; custody accruals of 1002 in the first quarter of 2025.
  TDbStmt biz(db, "INSERT INTO business_data (L_ZTBH, L_FYLB, D_YWRQ, VC_KIND, N_AMOUNT) VALUES (?, ?, ?, ?, ?)");
  for (int m = 1; m <= 12; ++m) {
    biz.Reset();
    biz.Bind(1, 1001).Bind(2, fcManagement).Bind(3, IsoDate(LastDayOfMonth(2024, m))).Bind(4, "计提");
    biz.Bind(5, "12500.00").Run();
    // Months 3, 6, 9 and 12 also get a payment of 37500.00, the sum of three monthly accruals of
    // 12500.00.
    if (m % 3 == 0) {
      biz.Reset();
      biz.Bind(1, 1001).Bind(2, fcManagement).Bind(3, IsoDate(calendar.PrevTradingDay(LastDayOfMonth(2024, m))));
      biz.Bind(4, "支付").Bind(5, "37500.00").Run();
    }
  }
  // These rows also make DeriveAddDates refuse a custody fee on 1002 with ccConflict when the
  // period touches one of the three month ends.
  for (int m = 1; m <= 3; ++m) {
    biz.Reset();
    biz.Bind(1, 1002).Bind(2, fcCustody).Bind(3, IsoDate(LastDayOfMonth(2025, m))).Bind(4, "计提");
    biz.Bind(5, "3100.00").Run();
  }
}
