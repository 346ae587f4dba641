// iCalendar files (RFC 5545) of settlement dates, written with libical: one
// all-day event per date with a reminder some days before. A calendar that
// imports a second file with the same UIDs updates its events instead of
// adding them again; the same events give the same text, byte for byte.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct TCalendarEvent {
  std::string Uid;          // stable per record
  int Date = 0;             // the day (day number): an all-day event
  std::string Summary;
  std::string Description;  // may hold line breaks
  int AlarmDays = 0;        // the alarm goes off this many days before (0: on the day)
  int Sequence = 0;         // revision: grows each time the event is changed
  std::int64_t Created = 0;   // seconds since 1970 (UTC); 0: not written
  std::int64_t Modified = 0;  // last change, also the event's DTSTAMP
};

// A VCALENDAR named CalendarName (X-WR-CALNAME) holding the events in the
// given order, lines ending in CRLF and folded at 75 octets between
// characters. Exception when libical cannot build it.
std::string WriteICalendar(const std::string& CalendarName, const std::vector<TCalendarEvent>& Events);
