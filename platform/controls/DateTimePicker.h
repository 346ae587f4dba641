// TDateTimePicker: shows a date (or a time) in a box, with an optional check
// box in front that says whether a value is given at all.
//
// The shown text follows Format when it is not empty, in the picker's own
// format language (see FormatPickerText), else the platform's short or long
// date format (DateFormat) or its long time format (Kind dtkTime). The
// format "'" opens a quoted text that never ends and so shows nothing: the
// way dialogs make an unchecked picker look empty while it keeps its date.
//
// The user changes the value with Up and Down (a day, or a minute for
// times) and the check box by clicking it or with Space; each such change
// raises OnChange. Values set by the program raise nothing.
#pragma once
#include <string>
#include <string_view>

#include "platform/base/DateTime.h"
#include "platform/controls/StdTypes.h"
#include "platform/forms/WinControl.h"

// Value in the picker's format language: d dd (day), ddd dddd (day name),
// M MM (month), MMM MMMM (month name), y (last digit of the year), yy, yyy
// and yyyy (full year), h hh (12-hour), H HH (24-hour), m mm (minute), s ss,
// t tt (A/P, AM/PM), 'quoted text' ('' inside a quote is one quote; a quote
// left open runs to the end). Other characters stand for themselves.
std::string FormatPickerText(std::string_view Format, TDateTime Value);

class TDateTimePicker : public TWinControl {
  KV_CLASS(TDateTimePicker, TWinControl)

 public:
  explicit TDateTimePicker(TComponent* AOwner);

  // The value (date and time). EInvalidOperation "Date exceeds minimum of …"
  // / "… maximum of …" outside MinDate … MaxDate (when they are set).
  TDateTime DateTime() const { return FDateTime; }
  void SetDateTime(TDateTime Value);
  // The date part; setting it keeps the time.
  TDateTime Date() const;
  void SetDate(TDateTime Value);
  // The time part; setting it keeps the date.
  TDateTime Time() const;
  void SetTime(TDateTime Value);
  // Earliest and latest date the value may take (0: no bound).
  TDateTime MinDate() const { return FMinDate; }
  void SetMinDate(TDateTime Value);
  TDateTime MaxDate() const { return FMaxDate; }
  void SetMaxDate(TDateTime Value);

  TDateTimeKind Kind() const { return FKind; }
  void SetKind(TDateTimeKind Value);
  TDTDateFormat DateFormat() const { return FDateFormat; }
  void SetDateFormat(TDTDateFormat Value);
  // dmComboBox shows an arrow button, dmUpDown a spin button.
  TDTDateMode DateMode() const { return FDateMode; }
  void SetDateMode(TDTDateMode Value);
  // The picker's own format ("" for the platform's default; "'" shows nothing).
  const std::string& Format() const { return FFormat; }
  void SetFormat(const std::string& Value);
  bool ShowCheckbox() const { return FShowCheckbox; }
  void SetShowCheckbox(bool Value);
  // Whether the check box is ticked (default true; kept also while no box is shown).
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);

  // The text the box shows now (see the file comment).
  std::string DisplayText() const;

  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }

  void WndProc(TMessage& Message) override;

 protected:
  // The user changed the value or the check box: raises OnChange (not while loading).
  virtual void Change();
  void PaintWindow(TCanvas* Surface) override;

 private:
  void CheckRange(TDateTime Value) const;
  // Up (+1) or Down (-1) as the user presses it.
  void Step(int Direction);

  TDateTime FDateTime;
  TDateTime FMinDate = 0;
  TDateTime FMaxDate = 0;
  TDateTimeKind FKind = dtkDate;
  TDTDateFormat FDateFormat = dfShort;
  TDTDateMode FDateMode = dmComboBox;
  std::string FFormat;
  bool FShowCheckbox = false;
  bool FChecked = true;
  TNotifyEvent FOnChange;
};
