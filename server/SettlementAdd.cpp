// The add's request and its dates (see SettlementAdd.h).
#include "server/SettlementAdd.h"

#include <algorithm>
#include <map>
#include <string>

#include "server/MethodContext.h"
#include "server/Request.h"
#include "server/ServerDates.h"
#include "server/SettlementRules.h"
#include "server/Storage.h"
#include "server/TradingCalendar.h"

namespace {

// One periodic add derives at most this many months (a hundred years), so
// that a request cannot hold the write lock for a very long time; the
// preview, on the same path, cannot hold a connection that long either.
constexpr int kMaxPeriodMonths = 1200;

// sDay and stmpDay as lists: numbers 1..31, the two-digit list the same days.
std::vector<int> ReadDayList(const TRequest& r) {
  const std::vector<int> days = r.IdList("sDay");
  for (int day : days) {
    if (day < 1 || day > 31) throw ERequestError("参数“sDay”超出范围（1～31）：" + std::to_string(day));
  }
  if (r.IdList("stmpDay") != days) throw ERequestError("参数“stmpDay”与“sDay”不一致");
  return days;
}

bool HasBusinessData(TMethodContext& ctx, int accountSet, int feeCategory, int start, int end) {
  TDbStmt q(ctx.Db,
            "SELECT 1 FROM business_data WHERE L_ZTBH = ? AND L_FYLB = ? AND D_YWRQ BETWEEN ? AND ? "
            "LIMIT 1");
  q.Bind(1, accountSet).Bind(2, feeCategory).Bind(3, IsoDate(start)).Bind(4, IsoDate(end));
  return q.Step();
}

}  // namespace

TAddRequest ReadAddRequest(const TRequest& r, TDayEntries entries) {
  TAddRequest a;
  r.Id("ItemID");  // "0" for a new record; checked, not used
  a.AccountSet = r.Id("FundID");
  a.FeeCategory = r.Code("Fylb", kFeeCategoryCode);
  a.Method = r.Code("Jsfs", kSettleMethodCode);
  a.Reminder = r.ReminderDays("Txts");
  a.Start = r.Date("sDate");
  a.End = r.Date("eDate");
  a.Mode = r.Code("rqms", kDateModeCode);
  if (IsPeriodicMethod(a.Method)) {
    if (entries == deOne) {
      a.Days.push_back(static_cast<int>(r.Int("sDay", 1, 31)));
      // The two-digit day repeats sDay; a request where they differ is garbled.
      if (r.Int("stmpDay", 1, 31) != a.Days.front()) throw ERequestError("参数“stmpDay”与“sDay”不一致");
    } else {
      a.Days = ReadDayList(r);
    }
    if (a.Start > a.End) throw ERequestError("开始日期不能大于结束日期");
    const TYmd first = YmdOf(a.Start), last = YmdOf(a.End);
    if ((last.Year - first.Year) * 12 + last.Month - first.Month >= kMaxPeriodMonths) {
      throw ERequestError("结算期间不能超过100年");
    }
  } else {
    // Single dates carry the day list and the two-digit day only as the
    // dialog had them; the day list must still be numbers.
    r.IdList("sDay");
    r.Text("stmpDay");
  }
  return a;
}

std::vector<TAddDate> DeriveAddDates(TMethodContext& ctx, const TAddRequest& a) {
  RequireBookRight(ctx, a.AccountSet, kRightEdit, "新增费用结算日");
  const int blockEnd = IsPeriodicMethod(a.Method) ? a.End : a.Start;
  if (HasBusinessData(ctx, a.AccountSet, a.FeeCategory, a.Start, blockEnd)) {
    throw ERefusal(ccConflict, std::string("该账套在该日期或日期期间已经存在费用类别为") +
                                   FeeCategoryCaption(a.FeeCategory) + "的业务数据，不能新增费用结算日");
  }
  if (!IsPeriodicMethod(a.Method)) return {{a.Start, a.Start, 0}};
  TTradingCalendar calendar;
  if (a.Mode != dmNatural) calendar = LoadCalendar(ctx.Db);
  std::map<int, TAddDate> dates;  // ascending, the first entry to give a date keeps it
  for (int day : a.Days) {
    for (const TDerivedDate& d : DeriveSettlementDays({a.Method, day, a.Mode, a.Start, a.End}, calendar))
      dates.emplace(d.Date, TAddDate{d.Date, d.Natural, day});
  }
  std::vector<TAddDate> out;
  out.reserve(dates.size());
  for (const auto& [date, d] : dates) out.push_back(d);
  return out;
}
