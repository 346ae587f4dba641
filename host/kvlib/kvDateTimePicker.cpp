// TkvfCommonCalendar, TkvfDateTimePicker and TkvfMonthCalendar.
#include "host/kvlib/kvDateTimePicker.h"

#include "platform/forms/PublishGroups.h"
#include "platform/win/Messages.h"

KV_IMPLEMENT_CLASS(TkvfCommonCalendar) {
  kv_forms::PublishWinControl(b);
  b.Prop("Checked", &TDateTimePicker::Checked, &TkvfCommonCalendar::SetChecked);
  b.Prop("Date", &TDateTimePicker::Date, &TDateTimePicker::SetDate);
  // This names the class's own SetDateTime, so setting the property also checks the box; Date
  // above goes to the platform's setter directly.
  b.Prop("DateTime", &TDateTimePicker::DateTime, &TkvfCommonCalendar::SetDateTime);
  b.Prop("DateFormat", &TDateTimePicker::DateFormat, &TDateTimePicker::SetDateFormat);
  b.Prop("DateMode", &TDateTimePicker::DateMode, &TDateTimePicker::SetDateMode);
  b.Prop("Format", &TDateTimePicker::Format, &TkvfCommonCalendar::SetFormat);
  b.Prop("Kind", &TDateTimePicker::Kind, &TDateTimePicker::SetKind);
  b.Prop("MaxDate", &TDateTimePicker::MaxDate, &TDateTimePicker::SetMaxDate);
  b.Prop("MinDate", &TDateTimePicker::MinDate, &TDateTimePicker::SetMinDate);
  b.Prop("ShowCheckbox", &TDateTimePicker::ShowCheckbox, &TkvfCommonCalendar::SetShowCheckbox);
  b.Prop("Time", &TDateTimePicker::Time, &TDateTimePicker::SetTime);
  b.Prop("ReadOnly", &TkvfCommonCalendar::ReadOnly, &TkvfCommonCalendar::SetReadOnly);
  b.Prop("OnChange", &TDateTimePicker::OnChange, &TDateTimePicker::SetOnChange);
}
KV_IMPLEMENT_CLASS(TkvfDateTimePicker) {}
KV_IMPLEMENT_CLASS(TkvfMonthCalendar) {}

TkvfCommonCalendar::TkvfCommonCalendar(TComponent* AOwner) : TDateTimePicker(AOwner) {}

void TkvfCommonCalendar::SetDateTime(TDateTime Value) {
  TDateTimePicker::SetDateTime(Value);
  TDateTimePicker::SetChecked(true);
}

TDateTime TkvfCommonCalendar::GetDate() const { return Date(); }

Variant TkvfCommonCalendar::Value() const {
  // An unchecked picker still holds a date, so the check box has to be asked first.
  if (!Checked()) return Variant::Null();
  // For a date-only picker the time of day is left out, so a time it may still hold does not reach
  // the record.
  return Variant::FromDate(Kind() == dtkDate ? Date() : DateTime());
}

void TkvfCommonCalendar::SetValue(const Variant& Value) {
  if (Value.IsNull() || Value.IsEmpty()) {
    TDateTimePicker::SetChecked(false);
    return;
  }
  // The conversion runs before anything is set, so a value that is no date throws and leaves the
  // picker as it was.
  SetDateTime(Value.AsDateTime());
}

std::string TkvfCommonCalendar::ValueText() const {
  if (!Checked()) return {};
  TDateTime v = Kind() == dtkDate ? Date() : DateTime();
  std::string text = FormatDateTime("yyyy-mm-dd", v);
  // Half past two gives "2024-03-05T14:30:00", midnight just "2024-03-05". The quotes keep T a
  // plain letter, and nn stands for minutes because mm is the month.
  if (TimeOf(v) > 0) text += FormatDateTime("'T'hh:nn:ss", v);
  return text;
}

void TkvfCommonCalendar::WndProc(TMessage& Message) {
  // Only these input messages are dropped; SetValue and SetDateTime still work, so the program can
  // load a record into a read-only picker.
  if (FReadOnly) {
    switch (Message.Msg) {
      case WM_KEYDOWN:
      case WM_CHAR:
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        return;
      default:
        break;
    }
  }
  TDateTimePicker::WndProc(Message);
}

// Up-down mode gives arrow buttons in place of the drop-down calendar.
TkvfMonthCalendar::TkvfMonthCalendar(TComponent* AOwner) : TkvfCommonCalendar(AOwner) { SetDateMode(dmUpDown); }
