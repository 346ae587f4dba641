// The questions the record editor asks before it saves: are there records
// or business data in a period, and which trading day is next to a date.
#include <string>

#include "platform/data/XmlRecordsetWriter.h"
#include "server/MethodContext.h"
#include "server/Request.h"
#include "server/ServerDates.h"
#include "server/SettlementRules.h"
#include "server/Storage.h"
#include "server/TradingCalendar.h"

namespace {

// Each handler reads its attributes from the request and answers a recordset holding a single
// value. The two count handlers share ReadPeriodQuestion, which also refuses a user who may not
// see the account set, and Count, which runs their SQL over the period. The two day handlers share
// ValidDay, which works on the trading calendar and asks for no account set. The table at the end
// ties the method names to the handlers.
struct TPeriodQuestion {
  int AccountSet = 0;
  int FeeCategory = 0;
  int Start = 0;
  int End = 0;
};

TPeriodQuestion ReadPeriodQuestion(TMethodContext& ctx, const TRequest& r) {
  TPeriodQuestion p;
  p.AccountSet = r.Id("FundID");
  p.FeeCategory = r.Code("sFylb", kFeeCategoryCode);
  p.Start = r.Date("sDate");
  p.End = r.Date("eDate");
  // Only a negative answer refuses: a user whose rights bits on the account set are 0 can still
  // see it and may ask.
  if (BookRights(ctx, p.AccountSet) < 0) {
    throw ERefusal(ccNoRights, "没有账套" + std::to_string(p.AccountSet) + "的查看权限");
  }
  return p;
}

// The SQL passed in must hold four placeholders in this order: account set, fee category, first
// day, last day. BETWEEN includes both ends, so a period with sDate equal to eDate covers that one
// day, and one whose start lies after its end counts 0.
int Count(TMethodContext& ctx, const char* sql, const TPeriodQuestion& p) {
  TDbStmt q(ctx.Db, sql);
  q.Bind(1, p.AccountSet).Bind(2, p.FeeCategory).Bind(3, IsoDate(p.Start)).Bind(4, IsoDate(p.End));
  return q.Step() ? q.Int(0) : 0;
}

TCallResult CheckRecords(TMethodContext& ctx, const TRequest& r) {
  r.Code("sJsfs", kSettleMethodCode);  // checked, though the count does not depend on it
  const TPeriodQuestion p = ReadPeriodQuestion(ctx, r);
  const int n = Count(ctx,
                      "SELECT COUNT(*) FROM qavin_plus WHERE L_ZTBH = ? AND L_FYLB = ? "
                      "AND D_JSRQ BETWEEN ? AND ?",
                      p);
  return DataResult(SingleValueReply("rCount", adInteger, Variant(n)));
}

TCallResult CheckBusinessData(TMethodContext& ctx, const TRequest& r) {
  const TPeriodQuestion p = ReadPeriodQuestion(ctx, r);
  const int n = Count(ctx,
                      "SELECT COUNT(*) FROM business_data WHERE L_ZTBH = ? AND L_FYLB = ? "
                      "AND D_YWRQ BETWEEN ? AND ?",
                      p);
  return DataResult(SingleValueReply("iCount", adInteger, Variant(n)));
}

TCallResult ValidDay(TMethodContext& ctx, const TRequest& r, bool next) {
  const int day = r.Date("sDate");
  const TTradingCalendar calendar = LoadCalendar(ctx.Db);
  const int valid = next ? calendar.NextTradingDay(day) : calendar.PrevTradingDay(day);
  return DataResult(SingleValueReply("l_date", adVarWChar, Variant(CompactDate(valid))));
}

TCallResult NextValidDay(TMethodContext& ctx, const TRequest& r) { return ValidDay(ctx, r, true); }
TCallResult PrevValidDay(TMethodContext& ctx, const TRequest& r) { return ValidDay(ctx, r, false); }

}  // namespace

// The pair of nulls closes the table, so new methods go above it.
const TMethodEntry kCheckMethods[] = {
    {"QAVIN_PLUS_Check_Qavinsz_Data", CheckRecords},
    {"QAVIN_PLUS_Check_Qavinsz_BusinessData", CheckBusinessData},
    {"QAVIN_PLUS_GetNextValidDay", NextValidDay},
    {"QAVIN_PLUS_GetPrevValidDay", PrevValidDay},
    {nullptr, nullptr},
};
