// The iCalendar writer (see ICalendar.h). Components are built with libical
// and freed by one guard, also when an error ends the build half-way.
#include "server/ICalendar.h"

#include <libical/ical.h>

#include <cstdlib>
#include <memory>

#include "platform/base/Exceptions.h"
#include "server/ServerDates.h"

namespace {

// Builds a tree of libical components from the leaves up: Alarm goes into Event, Event into the
// calendar, which is then turned into text. Each component sits in a TComponent while its
// properties are added; release hands it to the caller, which must attach it to a parent at once,
// since the parent then frees it. Add and NewComponent turn a null from libical into an Exception.
struct TComponentFree {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using TComponent = std::unique_ptr<icalcomponent, TComponentFree>;

// Starting from the null date keeps the value a date without a time, which is what makes the event
// all-day.
icaltimetype DateOf(int day) {
  const TYmd ymd = YmdOf(day);
  icaltimetype t = icaltime_null_date();
  t.year = ymd.Year;
  t.month = ymd.Month;
  t.day = ymd.Day;
  return t;
}

icaltimetype UtcOf(std::int64_t seconds) {
  return icaltime_from_timet_with_zone(static_cast<time_t>(seconds), 0, icaltimezone_get_utc_timezone());
}

// The component owns the property from here on, so callers must not free it.
void Add(icalcomponent* c, icalproperty* p) {
  if (p == nullptr) throw Exception("无法生成日历文件：" + std::string(icalerror_strerror(icalerrno)));
  icalcomponent_add_property(c, p);
}

icalcomponent* NewComponent(icalcomponent_kind kind) {
  icalcomponent* c = icalcomponent_new(kind);
  if (c == nullptr) throw Exception("无法生成日历文件：内存不足");
  return c;
}

icalcomponent* Alarm(const TCalendarEvent& e) {
  TComponent alarm(NewComponent(ICAL_VALARM_COMPONENT));
  Add(alarm.get(), icalproperty_new_action(ICAL_ACTION_DISPLAY));
  icaltriggertype trigger{};
  trigger.time = icaltime_null_time();
  // A negative duration fires before the event starts: AlarmDays 3 gives -259200 seconds, 0 the
  // start of the day itself. The null time above tells libical to write this duration instead of a
  // fixed moment.
  trigger.duration = icaldurationtype_from_int(-e.AlarmDays * 86400);
  Add(alarm.get(), icalproperty_new_trigger(trigger));
  Add(alarm.get(), icalproperty_new_description(e.Summary.c_str()));
  return alarm.release();
}

icalcomponent* Event(const TCalendarEvent& e) {
  TComponent event(NewComponent(ICAL_VEVENT_COMPONENT));
  Add(event.get(), icalproperty_new_uid(e.Uid.c_str()));
  // Taken from the record's last change and not from the clock, otherwise two exports of unchanged
  // events would differ.
  Add(event.get(), icalproperty_new_dtstamp(UtcOf(e.Modified)));
  if (e.Created != 0) Add(event.get(), icalproperty_new_created(UtcOf(e.Created)));
  Add(event.get(), icalproperty_new_lastmodified(UtcOf(e.Modified)));
  Add(event.get(), icalproperty_new_sequence(e.Sequence));
  Add(event.get(), icalproperty_new_dtstart(DateOf(e.Date)));
  // All-day: the end is the next day, not included.
  Add(event.get(), icalproperty_new_dtend(DateOf(e.Date + 1)));
  Add(event.get(), icalproperty_new_summary(e.Summary.c_str()));
  if (!e.Description.empty()) Add(event.get(), icalproperty_new_description(e.Description.c_str()));
  // A settlement day marks a date; it does not make the user busy.
  Add(event.get(), icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
  icalcomponent_add_component(event.get(), Alarm(e));
  return event.release();
}

}  // namespace

std::string WriteICalendar(const std::string& CalendarName, const std::vector<TCalendarEvent>& Events) {
  TComponent calendar(NewComponent(ICAL_VCALENDAR_COMPONENT));
  Add(calendar.get(), icalproperty_new_prodid("-//kvqavin//费用结算日//ZH"));
  Add(calendar.get(), icalproperty_new_version("2.0"));
  Add(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
  icalproperty* name = icalproperty_new_x(CalendarName.c_str());
  Add(calendar.get(), name);
  // Set after Add, which has already refused a null; the pointer stays usable because the calendar
  // keeps the same property.
  icalproperty_set_x_name(name, "X-WR-CALNAME");
  for (const TCalendarEvent& e : Events) icalcomponent_add_component(calendar.get(), Event(e));
  // The _r variant returns memory the caller owns, hence the copy into a string and the free.
  char* text = icalcomponent_as_ical_string_r(calendar.get());
  if (text == nullptr) throw Exception("无法生成日历文件：" + std::string(icalerror_strerror(icalerrno)));
  std::string out(text);
  std::free(text);
  return out;
}
