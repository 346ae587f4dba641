// TDateTimePicker and its format language.
#include "platform/controls/DateTimePicker.h"

#include <cmath>

#include "platform/base/Exceptions.h"
#include "platform/controls/ControlsInternal.h"
#include "platform/controls/Looks.h"
#include "platform/forms/PublishGroups.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/TextLayout.h"

// Keeps one date-and-time value within optional day bounds and draws it as a box with text, a
// button and, if wanted, a check box. The setters for the date and the time go through
// SetDateTime, which checks the bounds, stores the value and repaints without raising OnChange.
// User input arrives in WndProc, which moves the value through Step or flips the tick itself, and
// then Change notifies. The text is not stored: DisplayText builds it at each paint, so a setter
// that affects it only has to invalidate.
KV_IMPLEMENT_CLASS(TDateTimePicker) {
  kv_forms::PublishWinControl(b);
  b.Prop("Checked", &TDateTimePicker::Checked, &TDateTimePicker::SetChecked);
  b.Prop("Date", &TDateTimePicker::Date, &TDateTimePicker::SetDate);
  b.Prop("DateFormat", &TDateTimePicker::DateFormat, &TDateTimePicker::SetDateFormat);
  b.Prop("DateMode", &TDateTimePicker::DateMode, &TDateTimePicker::SetDateMode);
  b.Prop("Format", &TDateTimePicker::Format, &TDateTimePicker::SetFormat);
  b.Prop("Kind", &TDateTimePicker::Kind, &TDateTimePicker::SetKind);
  b.Prop("MaxDate", &TDateTimePicker::MaxDate, &TDateTimePicker::SetMaxDate);
  b.Prop("MinDate", &TDateTimePicker::MinDate, &TDateTimePicker::SetMinDate);
  b.Prop("ShowCheckbox", &TDateTimePicker::ShowCheckbox, &TDateTimePicker::SetShowCheckbox);
  b.Prop("Time", &TDateTimePicker::Time, &TDateTimePicker::SetTime);
  b.Prop("OnChange", &TDateTimePicker::OnChange, &TDateTimePicker::SetOnChange);
}

namespace {

std::string TwoDigits(int v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

}  // namespace

// Reads the format in runs of one repeated character, and the run's length picks the form:
// "dd.MM.yyyy" gives "05.03.2024" for 5 March 2024. Case matters, as M is the month and m the
// minute.
std::string FormatPickerText(std::string_view Format, TDateTime Value) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
  DecodeDate(Value, year, month, day);
  DecodeTime(Value, hour, minute, second, msec);
  const TFormatSettings& fs = FormatSettings();
  std::string out;
  std::size_t i = 0;
  while (i < Format.size()) {
    const char c = Format[i];
    if (c == '\'') {
      // Quoted text up to the closing quote; '' inside stands for one quote.
      ++i;
      // With "'o''clock'" the doubled quote adds one quote and the loop goes on, giving o'clock.
      // The last quote ends the loop and is stepped over, so the outer loop resumes behind it.
      while (i < Format.size()) {
        if (Format[i] == '\'') {
          if (i + 1 < Format.size() && Format[i + 1] == '\'') {
            out += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        out += Format[i++];
      }
      continue;
    }
    // A run longer than the longest form acts like that form: "ddddd" is one long day name, not a
    // name followed by a day number.
    std::size_t run = 1;
    while (i + run < Format.size() && Format[i + run] == c) ++run;
    switch (c) {
      case 'd':
        // DayOfWeek counts from 1 while the name tables start at 0, hence the subtraction; the
        // month names below need the same.
        if (run == 1) out += std::to_string(day);
        else if (run == 2) out += TwoDigits(day);
        else out += (run == 3 ? fs.ShortDayNames : fs.LongDayNames)[DayOfWeek(Value) - 1];
        break;
      case 'M':
        if (run == 1) out += std::to_string(month);
        else if (run == 2) out += TwoDigits(month);
        else out += (run == 3 ? fs.ShortMonthNames : fs.LongMonthNames)[month - 1];
        break;
      case 'y':
        // For 2005 the forms are "5", "05" and, from three letters on, "2005".
        if (run == 1) out += std::to_string(year % 10);
        else if (run == 2) out += TwoDigits(year % 100);
        else out += std::to_string(year);
        break;
      case 'h': {
        // The 12-hour clock has no hour 0: 0 and 12 both show as 12, and 15 shows as 3.
        const int h12 = hour % 12 == 0 ? 12 : hour % 12;
        out += run == 1 ? std::to_string(h12) : TwoDigits(h12);
        break;
      }
      case 'H': out += run == 1 ? std::to_string(hour) : TwoDigits(hour); break;
      case 'm': out += run == 1 ? std::to_string(minute) : TwoDigits(minute); break;
      case 's': out += run == 1 ? std::to_string(second) : TwoDigits(second); break;
      case 't': {
        const std::string& ampm = hour < 12 ? fs.TimeAMString : fs.TimePMString;
        out += run == 1 ? ampm.substr(0, 1) : ampm;
        break;
      }
      // Adds the whole run, because i moves past all of it below; "--" stays two dashes.
      default: out.append(run, c); break;
    }
    i += run;
  }
  return out;
}

TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TWinControl(AOwner), FDateTime(Now()) {
  SetBounds(0, 0, 186, 21);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  SetControlStyle(ControlStyle() - csSetCaption);
}

// Compares whole days, so any time on the day of either bound is accepted: with a maximum of 10
// March, 10 March 18:00 passes. A bound of 0 is not checked.
void TDateTimePicker::CheckRange(TDateTime Value) const {
  if (FMinDate != 0 && DateOf(Value) < DateOf(FMinDate))
    throw EInvalidOperation("Date exceeds minimum of " + DateToStr(FMinDate));
  if (FMaxDate != 0 && DateOf(Value) > DateOf(FMaxDate))
    throw EInvalidOperation("Date exceeds maximum of " + DateToStr(FMaxDate));
}

void TDateTimePicker::SetDateTime(TDateTime Value) {
  // While loading, the value and its bounds arrive one property at a time, so a value is taken
  // without being held against bounds that may not be complete.
  if (!ComponentState().Contains(csLoading)) CheckRange(Value);
  if (FDateTime == Value) return;
  FDateTime = Value;
  Invalidate();
}

TDateTime TDateTimePicker::Date() const { return DateOf(FDateTime); }

// Joins the new day to the old time. The result passes the range check, so this setter can throw,
// and then the old value stays.
void TDateTimePicker::SetDate(TDateTime Value) { SetDateTime(DateOf(Value) + TimeOf(FDateTime)); }

TDateTime TDateTimePicker::Time() const { return TimeOf(FDateTime); }

void TDateTimePicker::SetTime(TDateTime Value) { SetDateTime(DateOf(FDateTime) + TimeOf(Value)); }

void TDateTimePicker::SetMinDate(TDateTime Value) {
  // The bound is stored first, because SetDateTime checks against it. A value that is too early
  // moves to the bound's day and keeps its time: 5 March 14:00 with a minimum of 10 March becomes
  // 10 March 14:00.
  FMinDate = Value;
  if (Value != 0 && FDateTime < DateOf(Value)) SetDateTime(DateOf(Value) + TimeOf(FDateTime));
}

void TDateTimePicker::SetMaxDate(TDateTime Value) {
  FMaxDate = Value;
  // Both sides are cut to days, so a value later on the bound's own day is not moved.
  if (Value != 0 && DateOf(FDateTime) > DateOf(Value)) SetDateTime(DateOf(Value) + TimeOf(FDateTime));
}

void TDateTimePicker::SetKind(TDateTimeKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  Invalidate();
}

void TDateTimePicker::SetDateFormat(TDTDateFormat Value) {
  if (FDateFormat == Value) return;
  FDateFormat = Value;
  Invalidate();
}

void TDateTimePicker::SetDateMode(TDTDateMode Value) {
  if (FDateMode == Value) return;
  FDateMode = Value;
  Invalidate();
}

void TDateTimePicker::SetFormat(const std::string& Value) {
  if (FFormat == Value) return;
  FFormat = Value;
  Invalidate();
}

void TDateTimePicker::SetShowCheckbox(bool Value) {
  if (FShowCheckbox == Value) return;
  FShowCheckbox = Value;
  Invalidate();
}

void TDateTimePicker::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  Invalidate();
}

// A format of the picker's own wins over Kind and DateFormat; DateFormat counts only when Kind is
// not dtkTime.
std::string TDateTimePicker::DisplayText() const {
  if (!FFormat.empty()) return FormatPickerText(FFormat, FDateTime);
  const TFormatSettings& fs = FormatSettings();
  if (FKind == dtkTime) return FormatDateTime(fs.LongTimeFormat, FDateTime);
  return FormatDateTime(FDateFormat == dfShort ? fs.ShortDateFormat : fs.LongDateFormat, FDateTime);
}

void TDateTimePicker::Change() {
  if (ComponentState().Contains(csLoading)) return;
  if (FOnChange) FOnChange(this);
}

void TDateTimePicker::Step(int Direction) {
  // A day has 24 * 60 minutes, so one minute is 1/1440 of the value's unit. Stepping up from 23:59
  // carries into the next day, which is why the bounds are checked for times too.
  TDateTime next = FKind == dtkTime ? FDateTime + Direction / (24.0 * 60.0) : IncDay(FDateTime, Direction);
  // A step beyond a bound is dropped without an exception or OnChange, unlike a value set through
  // SetDateTime.
  if (FMinDate != 0 && DateOf(next) < DateOf(FMinDate)) return;
  if (FMaxDate != 0 && DateOf(next) > DateOf(FMaxDate)) return;
  FDateTime = next;
  FChecked = true;  // changing the value gives one
  Invalidate();
  Change();
}

void TDateTimePicker::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: {
      kv_controls::FocusOnClick(this);
      // The position is taken before the inherited handling gets the message. The tick flips only
      // after that handling, so OnChange comes last.
      const TPoint p = Point(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
      TWinControl::WndProc(Message);
      if (FShowCheckbox && PtInRect(TLooks::PickerCheckRect(ClientRect()), p)) {
        FChecked = !FChecked;
        Invalidate();
        Change();
      }
      return;
    }
    case WM_KEYDOWN:
      // A true result means the key is already dealt with, so it must neither step the value nor
      // flip the tick.
      if (DoKeyDown(Message)) return;
      if (Message.WParam == VK_UP || Message.WParam == VK_DOWN) {
        Step(Message.WParam == VK_UP ? 1 : -1);
        return;
      }
      if (Message.WParam == VK_SPACE && FShowCheckbox) {
        FChecked = !FChecked;
        Invalidate();
        Change();
        return;
      }
      DefaultHandler(Message);
      return;
    case WM_GETDLGCODE:
      // Asks for the arrow keys; otherwise dialog navigation would use Up and Down to move the
      // focus and they would never reach WM_KEYDOWN here.
      Message.Result = DLGC_WANTARROWS;
      return;
    default:
      TWinControl::WndProc(Message);
  }
}

void TDateTimePicker::PaintWindow(TCanvas* Surface) {
  const TRect client = ClientRect();
  // A separate copy goes to the frame drawing, so that client stays whole for placing the text,
  // check box and button.
  TRect r = client;
  TLooks::DrawSunkenFrame(Surface, r);
  Surface->Brush()->SetColor(Color());
  Surface->Brush()->SetStyle(bsSolid);
  Surface->FillRect(r);
  TRect text = TLooks::EditTextRect(client, true);
  if (FShowCheckbox) {
    const TRect box = TLooks::PickerCheckRect(client);
    TLooks::DrawCheckBox(Surface, box, FChecked ? cbChecked : cbUnchecked, Enabled());
    // The text gives up the room of the check box only when there is one.
    text.Left = box.Right + TLooks::CheckBoxSpacing();
  }
  const TRect button = TLooks::DropButtonRect(client);
  if (FDateMode == dmComboBox)
    TLooks::DrawDropButton(Surface, button, false, Enabled());
  else
    TLooks::DrawSpinButton(Surface, button, Enabled());
  const std::string shown = DisplayText();
  // The frame, check box and button are drawn by now, so an empty text still leaves a complete
  // control.
  if (shown.empty()) return;
  Surface->SetFont(Font());
  // An unticked box greys the text as a disabled control does: the value is kept but does not
  // count as given. The colour is set after SetFont, which would otherwise bring back the normal
  // one.
  if (!Enabled() || (FShowCheckbox && !FChecked)) Surface->Font()->SetColor(clGrayText);
  Surface->Brush()->SetStyle(bsClear);
  Surface->DrawText(shown, text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  Surface->Brush()->SetStyle(bsSolid);
}
