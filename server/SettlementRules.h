// Derivation of settlement dates from a period, a day of the month, a
// settlement method and a date mode. The rules are written out in
// server/README.md; this is their one implementation.
#pragma once
#include <vector>

#include "server/TradingCalendar.h"

// Settlement methods (L_JSFS) and fee categories (L_FYLB) as stored.
enum TSettleMethod : int { smQuarterly = 1, smMonthly = 2, smOnce = 3, smCustom = 99 };
enum TFeeCategory : int { fcManagement = 1, fcCustody = 2, fcAdvisory = 3, fcOther = 99 };
// Date modes (rqms).
enum TDateMode : int { dmNatural = 0, dmTradingDay = 1, dmNextTrading = 2, dmPrevTrading = 3 };

bool IsSettleMethod(int code);
bool IsPeriodicMethod(int code);  // quarterly or monthly
bool IsFeeCategory(int code);
bool IsDateMode(int code);
// The caption of a fee category ("管理费" …), "" for an unknown code.
const char* FeeCategoryCaption(int code);
// The caption of a settlement method ("按季结算" …), "" for an unknown code.
const char* SettleMethodCaption(int code);

struct TDerivation {
  int Method = smMonthly;  // smQuarterly or smMonthly
  int DayOfMonth = 1;      // 1..31; 31 stands for the month's last (trading) day
  int Mode = dmNatural;
  int Start = 0;           // period, both ends included (day numbers)
  int End = 0;
};

// A derived settlement date and the natural date it came from: the month's
// day d for the natural-day modes (Date differs when mode 2 or 3 moved it),
// the trading day itself for mode 1.
struct TDerivedDate {
  int Date = 0;
  int Natural = 0;
  bool Moved() const { return Date != Natural; }
};

// The settlement dates of a periodic entry, ascending and each once. Months
// are every month (monthly) or March, June, September and December
// (quarterly) that meet the period. Natural-day modes take the month's day d
// (31: its last day; a day the month lacks gives no date) when it lies in
// the period, then move it for modes 2 and 3 (the moved date may leave the
// period and is kept). Mode 1 takes the d-th trading day of the month (31:
// the last), when the month has one and it lies in the period. An empty or
// inverted period gives no dates. ECalendarRange when a trading-day mode
// meets a year the calendar does not cover.
std::vector<int> DeriveSettlementDates(const TDerivation& d, const TTradingCalendar& calendar);
// The same dates with the natural date each came from; where several natural
// dates land on one date, the earliest of them.
std::vector<TDerivedDate> DeriveSettlementDays(const TDerivation& d, const TTradingCalendar& calendar);
