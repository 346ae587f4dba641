// Settlement-date derivation. Each month's date is computed from the month
// itself, never from the previous result, so a 31st does not drift to the
// 28th after February, and moved dates are gathered in a map so that natural
// dates landing on one trading day are stored once.
#include "server/SettlementRules.h"

#include <map>

#include "server/ServerDates.h"

bool IsSettleMethod(int code) {
  return code == smQuarterly || code == smMonthly || code == smOnce || code == smCustom;
}

bool IsPeriodicMethod(int code) { return code == smQuarterly || code == smMonthly; }

bool IsFeeCategory(int code) {
  return code == fcManagement || code == fcCustody || code == fcAdvisory || code == fcOther;
}

bool IsDateMode(int code) { return code >= dmNatural && code <= dmPrevTrading; }

const char* FeeCategoryCaption(int code) {
  switch (code) {
    case fcManagement: return "管理费";
    case fcCustody: return "托管费";
    case fcAdvisory: return "投资顾问费";
    case fcOther: return "其他费用";
    default: return "";
  }
}

const char* SettleMethodCaption(int code) {
  switch (code) {
    case smQuarterly: return "按季结算";
    case smMonthly: return "按月结算";
    case smOnce: return "一次性结算";
    case smCustom: return "自定义";
    default: return "";
  }
}

namespace {

// The month's candidate date before any period test, 0 when there is none.
int MonthDate(const TDerivation& d, int year, int month, const TTradingCalendar& calendar) {
  if (d.Mode == dmTradingDay) {
    return d.DayOfMonth == 31 ? calendar.LastTradingDayOfMonth(year, month)
                              : calendar.NthTradingDayOfMonth(year, month, d.DayOfMonth);
  }
  if (d.DayOfMonth == 31) return LastDayOfMonth(year, month);
  if (d.DayOfMonth > DaysInMonthOf(year, month)) return 0;
  return DayOf(year, month, d.DayOfMonth);
}

}  // namespace

std::vector<TDerivedDate> DeriveSettlementDays(const TDerivation& d, const TTradingCalendar& calendar) {
  // Natural dates come in ascending order, so the first to reach a date is the earliest.
  std::map<int, int> dates;  // date -> natural date
  if (d.Start > d.End || d.DayOfMonth < 1 || d.DayOfMonth > 31) return {};
  const TYmd from = YmdOf(d.Start);
  const TYmd to = YmdOf(d.End);
  for (int year = from.Year, month = from.Month;
       year < to.Year || (year == to.Year && month <= to.Month);) {
    if (d.Method == smMonthly || month % 3 == 0) {
      const int date = MonthDate(d, year, month, calendar);
      if (date != 0 && date >= d.Start && date <= d.End) {
        switch (d.Mode) {
          case dmNextTrading: dates.emplace(calendar.NextTradingDay(date), date); break;
          case dmPrevTrading: dates.emplace(calendar.PrevTradingDay(date), date); break;
          default: dates.emplace(date, date); break;
        }
      }
    }
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  std::vector<TDerivedDate> out;
  out.reserve(dates.size());
  for (const auto& [date, natural] : dates) out.push_back({date, natural});
  return out;
}

std::vector<int> DeriveSettlementDates(const TDerivation& d, const TTradingCalendar& calendar) {
  std::vector<int> dates;
  for (const TDerivedDate& x : DeriveSettlementDays(d, calendar)) dates.push_back(x.Date);
  return dates;
}
