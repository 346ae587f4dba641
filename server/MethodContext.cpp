// Method lookup and the helpers shared by the method files.
#include "server/MethodContext.h"

#include <ctime>

#include "platform/base/DateTime.h"
#include "platform/data/XmlRecordsetWriter.h"
#include "server/ServerDates.h"
#include "server/SettlementRules.h"
#include "server/Storage.h"
#include "server/TradingCalendar.h"

namespace {

// Finds the handler of a business method by name and gives the handlers their shared tools. A
// lookup walks the method tables in the order listed here, each up to its null name. Rights come
// from rows of user_book_rights, where a missing row and a row without bits mean different things.
// Days are plain ints read from stored text, with 0 for "no day", and the calendar and database
// date helpers build on that convention.
const TMethodEntry* const kTables[] = {kRecordMethods, kCheckMethods, kHostMethods, kHistoryMethods,
                                       kReminderMethods};

}  // namespace

TMethodHandler FindMethod(std::string_view name) {
  for (const TMethodEntry* table : kTables) {
    for (const TMethodEntry* e = table; e->Name; ++e) {
      // The first match wins, so a name present in two tables goes to the one listed earlier in
      // kTables.
      if (name == e->Name) return e->Handler;
    }
  }
  return nullptr;
}

std::vector<std::string> AllMethodNames() {
  std::vector<std::string> names;
  for (const TMethodEntry* table : kTables) {
    for (const TMethodEntry* e = table; e->Name; ++e) names.emplace_back(e->Name);
  }
  return names;
}

const TCodeRule kFeeCategoryCode{"费用类别", "1、2、3或99", IsFeeCategory};
const TCodeRule kSettleMethodCode{"结算方式", "1、2、3或99", IsSettleMethod};
const TCodeRule kDateModeCode{"日期模式", "0、1、2或3", IsDateMode};

int BookRights(TMethodContext& ctx, int accountSet) {
  TDbStmt q(ctx.Db, "SELECT L_RIGHTS FROM user_book_rights WHERE L_USERID = ? AND L_ZTBH = ?");
  q.Bind(1, ctx.UserID).Bind(2, accountSet);
  // A row holding 0 still lets the user see the account set; only a missing row gives -1.
  return q.Step() ? q.Int(0) : -1;
}

void RequireBookRight(TMethodContext& ctx, int accountSet, int bit, const char* action) {
  const int rights = BookRights(ctx, accountSet);
  // The sign is tested first because -1 has all its bits set: -1 & 2 is 2, which would pass as the
  // delete right.
  if (rights >= 0 && (rights & bit) != 0) return;
  const char* right = bit == kRightDelete ? "删除" : bit == kRightVerify ? "复核" : "编辑";
  throw ERefusal(ccNoRights, "没有账套" + std::to_string(accountSet) + "的" + right + "权限，不能" +
                                 action);
}

std::vector<int> VisibleBooks(TMethodContext& ctx, const std::vector<int>& ids) {
  std::vector<int> visible;
  TDbStmt q(ctx.Db, "SELECT 1 FROM user_book_rights WHERE L_USERID = ? AND L_ZTBH = ?");
  q.Bind(1, ctx.UserID);
  for (int id : ids) {
    // Reset readies the statement for the next id, while the user bound once above stays in place.
    // A repeated id is answered again, so duplicates in ids remain in the result.
    q.Reset();
    q.Bind(2, id);
    if (q.Step()) visible.push_back(id);
  }
  return visible;
}

TTradingCalendar LoadCalendar(TDb& db) {
  TTradingCalendar calendar;
  TDbStmt years(db, "SELECT L_YEAR FROM calendar_years");
  while (years.Step()) calendar.AddYear(years.Int(0));
  TDbStmt closures(db, "SELECT D_DATE FROM calendar_closures");
  while (closures.Step()) {
    const int day = StoredDay(closures.TextView(0));
    // A closure whose text is not a date reads as 0 and is left out of the calendar.
    if (day != 0) calendar.AddClosure(day);
  }
  return calendar;
}

int FixedDatabaseDay(TDb& db) {
  TDbStmt q(db, "SELECT VC_VALUE FROM kv_settings WHERE VC_KEY = 'database_date'");
  return q.Step() ? StoredDay(q.TextView(0)) : 0;
}

int DatabaseDay(TDb& db) {
  const int fixed = FixedDatabaseDay(db);
  // An unreadable setting also gives 0 and so falls back to today, just as an absent one does.
  return fixed != 0 ? fixed : static_cast<int>(Date());
}

std::string NowStamp() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  return buf;
}

int StoredDay(std::string_view text) {
  int day = 0;
  return ParseRequestDate(text, day) ? day : 0;
}

TColumnDef Column(const char* name, TDataTypeEnum type, int size) {
  TColumnDef c;
  c.Name = name;
  c.Type = type;
  c.DefinedSize = size;
  return c;
}

std::string SingleValueReply(const char* name, TDataTypeEnum type, const Variant& value) {
  // Text columns are declared 50 characters wide; other types carry size 0.
  TXmlRecordsetWriter w({Column(name, type, IsTextType(type) ? 50 : 0)});
  w.AddRow({value});
  return w.Finish();
}

TCallResult DataResult(std::string data, int result) {
  TCallResult r;
  r.Result = result;
  r.Data = std::move(data);
  return r;
}
