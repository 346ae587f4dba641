// Settlement-date derivation. Each month's date is computed from the month
// itself, never from the previous result, so a 31st does not drift to the
// 28th after February, and moved dates are gathered in a set so that natural
// dates landing on one trading day are stored once.
#include "server/SettlementRules.h"

#include <set>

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

std::vector<int> DeriveSettlementDates(const TDerivation& d, const TTradingCalendar& calendar) {
  std::set<int> dates;
  if (d.Start > d.End || d.DayOfMonth < 1 || d.DayOfMonth > 31) return {};
  const TYmd from = YmdOf(d.Start);
  const TYmd to = YmdOf(d.End);
  for (int year = from.Year, month = from.Month;
       year < to.Year || (year == to.Year && month <= to.Month);) {
    if (d.Method == smMonthly || month % 3 == 0) {
      const int date = MonthDate(d, year, month, calendar);
      if (date != 0 && date >= d.Start && date <= d.End) {
        switch (d.Mode) {
          case dmNextTrading: dates.insert(calendar.NextTradingDay(date)); break;
          case dmPrevTrading: dates.insert(calendar.PrevTradingDay(date)); break;
          default: dates.insert(date); break;
        }
      }
    }
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  return {dates.begin(), dates.end()};
}
