// What a "QAVIN_PLUS_ADD" request asks for, read and checked once, and the
// dates it creates: the one path that the add and its preview share, so the
// preview can never list other dates than the add then stores, nor pass a
// request the add refuses.
#pragma once
#include <vector>

class TRequest;
struct TMethodContext;

struct TAddRequest {
  int AccountSet = 0;
  int FeeCategory = 0;
  int Method = 0;
  int Reminder = 0;
  int Start = 0;
  int End = 0;
  std::vector<int> Days;  // periodic methods: the day entries (1..31), in request order
  int Mode = 0;
};

// How many day entries a periodic request may carry in sDay (and, two digits
// each, in stmpDay): the add takes one, the preview the dialog's whole list.
enum TDayEntries { deOne, deList };

// Reads and checks every attribute of the add request; ERequestError names
// the first that is missing or wrong. Single dates keep no day entries.
TAddRequest ReadAddRequest(const TRequest& r, TDayEntries entries);

// A date the request creates (or finds stored), the natural date it came
// from and the day entry that produced it (0 for a single date).
struct TAddDate {
  int Date = 0;
  int Natural = 0;
  int Day = 0;
};

// Refuses the request as the add does — without the edit right on the
// account set (ccNoRights), with business data of the fee category in the
// period (ccConflict), a trading-day question outside the calendar
// (ECalendarRange) — and answers its dates, ascending and each once; where
// several day entries give one date, the first entry in the request's order.
// Runs inside the caller's transaction and changes nothing.
std::vector<TAddDate> DeriveAddDates(TMethodContext& ctx, const TAddRequest& a);
