// The host's date pickers. TkvfCommonCalendar is the platform's date picker
// with what the host's dialogs need on top: a value as a Variant (the date,
// or Null when the check box is unchecked, so an empty date travels as Null
// from a record into the picker and back), its value as text in the host's
// date form, and a ReadOnly mode that drops the user's input.
// TkvfDateTimePicker is the picker dialogs place; TkvfMonthCalendar the
// host's month calendar, which holds its value the same way.
#pragma once
#include <string>

#include "platform/base/Variant.h"
#include "platform/controls/DateTimePicker.h"

class TkvfCommonCalendar : public TDateTimePicker {
  KV_CLASS(TkvfCommonCalendar, TDateTimePicker)

 public:
  explicit TkvfCommonCalendar(TComponent* AOwner);

  // Sets the date and time and checks the check box (the value is given). Raises nothing.
  void SetDateTime(TDateTime Value);
  // The date shown (time of day dropped), whether or not the box is checked.
  TDateTime GetDate() const;
  void SetFormat(const std::string& Value) { TDateTimePicker::SetFormat(Value); }
  void SetShowCheckbox(bool Value) { TDateTimePicker::SetShowCheckbox(Value); }
  void SetChecked(bool Value) { TDateTimePicker::SetChecked(Value); }

  // The date (a date Variant) when checked, Null when unchecked.
  Variant Value() const;
  // Null or Empty unchecks (the date stays); anything else becomes the date
  // and checks the box. EVariantTypeCastError for a value that is no date.
  void SetValue(const Variant& Value);
  // The value in the host's date form ("yyyy-mm-dd", with "Thh:nn:ss" when
  // Kind is dtkTime or the value has a time), "" when unchecked.
  std::string ValueText() const;

  // Drops the user's keys and clicks, so neither the date nor the check box changes.
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }

  void WndProc(TMessage& Message) override;

 private:
  bool FReadOnly = false;
};

class TkvfDateTimePicker : public TkvfCommonCalendar {
  KV_CLASS(TkvfDateTimePicker, TkvfCommonCalendar)

 public:
  explicit TkvfDateTimePicker(TComponent* AOwner) : TkvfCommonCalendar(AOwner) {}
};

class TkvfMonthCalendar : public TkvfCommonCalendar {
  KV_CLASS(TkvfMonthCalendar, TkvfCommonCalendar)

 public:
  explicit TkvfMonthCalendar(TComponent* AOwner);
};
