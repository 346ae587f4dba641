// Reminders of coming settlement dates: "QAVIN_PLUS_Due", the dates whose
// reminder window (L_TXTS days before the date up to the date) has begun,
// and "QAVIN_PLUS_ICS", the settlement dates of a period as an iCalendar
// file whose alarms go off at the start of those windows. Both cover only the
// account sets the user may see.
#include <algorithm>
#include <ctime>
#include <string>

#include "platform/data/XmlRecordsetWriter.h"
#include "server/ICalendar.h"
#include "server/MethodContext.h"
#include "server/Request.h"
#include "server/Schema.h"
#include "server/ServerDates.h"
#include "server/SettlementRules.h"
#include "server/Storage.h"

namespace {

constexpr int kStateDeleted = 4;
constexpr int kStateVoid = 5;
// How far ahead "QAVIN_PLUS_Due" may look: ten years.
constexpr int kMaxDaysAhead = 3660;

// The records of the user's visible account sets, with the account set's
// name; the caller appends its conditions after "WHERE" and binds from 2.
std::string VisibleRecordsSql(const char* columns) {
  return std::string("SELECT ") + columns +
         " FROM qavin_plus q JOIN user_book_rights r ON r.L_ZTBH = q.L_ZTBH AND r.L_USERID = ? "
         "LEFT JOIN account_sets a ON a.L_ZTBH = q.L_ZTBH WHERE ";
}

// ---- QAVIN_PLUS_Due -------------------------------------------------------------------

// Date (optional: the database date) and Days (optional, 0): the settlement
// dates whose reminder window meets [Date, Date + Days], by date, account set
// and fee category, with the account set's name, the fee category's caption
// and the days left until each. Deleted and void records
// remind no one.
TCallResult Due(TMethodContext& ctx, const TRequest& r) {
  const int days = r.Has("Days") ? static_cast<int>(r.Int("Days", 0, kMaxDaysAhead)) : 0;
  TDbTransaction read(ctx.Db, tkRead);
  const int date = r.Has("Date") ? r.Date("Date") : DatabaseDay(ctx.Db);
  // No window is longer than the longest reminder of a date still to come.
  TDbStmt longest(ctx.Db, VisibleRecordsSql("COALESCE(MAX(q.L_TXTS), 0)") + "q.D_JSRQ >= ?");
  longest.Bind(1, ctx.UserID).Bind(2, IsoDate(date));
  const int reach = longest.Step() ? longest.Int(0) : 0;
  TDbStmt q(ctx.Db, VisibleRecordsSql("q.L_ID, q.L_ZTBH, COALESCE(a.VC_NAME, ''), q.L_FYLB, q.D_JSRQ, q.L_TXTS") +
                        "q.D_JSRQ BETWEEN ? AND ? AND q.state <> ? AND q.state <> ? "
                        "ORDER BY q.D_JSRQ, q.L_ZTBH, q.L_FYLB");
  q.Bind(1, ctx.UserID).Bind(2, IsoDate(date)).Bind(3, IsoDate(date + days + reach));
  q.Bind(4, kStateDeleted).Bind(5, kStateVoid);
  TXmlRecordsetWriter w({Column("L_ID", adInteger), Column("L_ZTBH", adInteger), Column("VC_NAME", adVarWChar, 100),
                         Column("L_FYLB", adInteger), Column("VC_FYLB", adVarWChar, 10), Column("D_JSRQ", adDate),
                         Column("L_TXTS", adInteger), Column("L_DAYS", adInteger)});
  std::vector<Variant> row(8);
  while (q.Step()) {
    const int settles = StoredDay(q.TextView(4));
    const int reminder = q.Int(5);
    if (settles - reminder > date + days) continue;  // its window has not begun yet
    row[0] = Variant(q.Int(0));
    row[1] = Variant(q.Int(1));
    row[2] = Variant(q.TextView(2));
    row[3] = Variant(q.Int(3));
    row[4] = Variant(FeeCategoryCaption(q.Int(3)));
    row[5] = Variant::FromDate(static_cast<TDateTime>(settles));
    row[6] = Variant(reminder);
    row[7] = Variant(settles - date);
    w.AddRow(row);
  }
  return DataResult(w.Finish());
}

// ---- QAVIN_PLUS_ICS -------------------------------------------------------------------

// Seconds since 1970 of a stored local time stamp; 0 when it is none.
std::int64_t StampSeconds(std::string_view stamp) {
  int day = 0, seconds = 0;
  if (!ParseStamp(stamp, day, seconds)) return 0;
  const TYmd ymd = YmdOf(day);
  std::tm tm{};
  tm.tm_year = ymd.Year - 1900;
  tm.tm_mon = ymd.Month - 1;
  tm.tm_mday = ymd.Day;
  tm.tm_sec = seconds;
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  return t == static_cast<std::time_t>(-1) ? 0 : static_cast<std::int64_t>(t);
}

std::string DatabaseId(TDb& db) {
  TDbStmt q(db, "SELECT VC_VALUE FROM kv_settings WHERE VC_KEY = ?");
  q.Bind(1, kDatabaseIdKey);
  return q.Step() ? q.Text(0) : "local";
}

// FundID (optional: every visible account set), BeginDate (optional: the
// database date), EndDate (optional: 364 days
// after BeginDate, so 365 days are covered): the
// records the list shows for these, as one event each, in VC_ICS, with their
// number in L_COUNT. An event's UID names the record and the database, so
// that a second export of the same records updates the calendar's events.
TCallResult Ics(TMethodContext& ctx, const TRequest& r) {
  const bool some = r.Has("FundID");
  const std::vector<int> requested = some ? r.IdList("FundID") : std::vector<int>();
  TDbTransaction read(ctx.Db, tkRead);
  const int begin = r.Has("BeginDate") ? r.Date("BeginDate") : DatabaseDay(ctx.Db);
  const int end = r.Has("EndDate") ? r.Date("EndDate") : std::min(begin + 364, LastDayOfMonth(9999, 12));
  std::string sql = VisibleRecordsSql(
                        "q.L_ID, q.L_ZTBH, COALESCE(a.VC_NAME, ''), q.L_FYLB, q.L_JSFS, q.D_JSRQ, q.L_TXTS, "
                        "q.D_CREATED, q.D_CHANGED, (SELECT COUNT(*) FROM qavin_plus_history h "
                        "WHERE h.L_RECORDID = q.L_ID AND h.VC_ACTION = 'edit')") +
                    "q.D_JSRQ BETWEEN ? AND ?";
  if (some) {
    sql += " AND q.L_ZTBH IN (";
    for (std::size_t i = 0; i < requested.size(); ++i) sql += i ? ",?" : "?";
    sql += ")";
  }
  sql += " ORDER BY q.D_JSRQ, q.L_ZTBH, q.L_FYLB";
  TDbStmt q(ctx.Db, sql);
  q.Bind(1, ctx.UserID).Bind(2, IsoDate(begin)).Bind(3, IsoDate(end));
  for (std::size_t i = 0; i < requested.size(); ++i) q.Bind(static_cast<int>(i) + 4, requested[i]);
  const std::string domain = DatabaseId(ctx.Db) + ".kvqavin";
  std::vector<TCalendarEvent> events;
  while (q.Step()) {
    TCalendarEvent e;
    const std::string book = std::to_string(q.Int(1));
    const std::string name(q.TextView(2));
    const std::string fee = FeeCategoryCaption(q.Int(3));
    const std::string who = name.empty() ? book : book + " " + name;
    e.Uid = "qavin-plus-" + std::to_string(q.Int(0)) + "@" + domain;
    e.Date = StoredDay(q.TextView(5));
    e.Summary = fee + "结算 · " + who;
    e.AlarmDays = q.Int(6);
    e.Description = "账套：" + who + "\n费用类别：" + fee + "\n结算方式：" + SettleMethodCaption(q.Int(4)) +
                    "\n提前提醒天数：" + std::to_string(e.AlarmDays);
    e.Created = StampSeconds(q.TextView(7));
    e.Modified = StampSeconds(q.TextView(8));
    e.Sequence = q.Int(9);
    events.push_back(std::move(e));
  }
  TXmlRecordsetWriter w({Column("VC_ICS", adLongVarWChar), Column("L_COUNT", adInteger)});
  w.AddRow({Variant(WriteICalendar("费用结算日", events)), Variant(static_cast<int>(events.size()))});
  return DataResult(w.Finish());
}

}  // namespace

const TMethodEntry kReminderMethods[] = {
    {"QAVIN_PLUS_Due", Due},
    {"QAVIN_PLUS_ICS", Ics},
    {nullptr, nullptr},
};
