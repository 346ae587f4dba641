// TCustomNumEdit and TCurrencyEdit: number text while typing, shown text
// out of the focus, and Value following the text.
#include "platform/controls/CurrencyEdit.h"

#include <algorithm>
#include <cmath>

#include "platform/base/ScopeGuard.h"
#include "platform/base/SysUtils.h"
#include "platform/forms/PublishGroups.h"
#include "platform/win/Clipboard.h"

// Keeps a number, FValue, and its text in step both ways. Setters change FValue and go through
// ShowValue to WriteText; text typed or set by the program reaches Change, which parses it back
// into FValue. FWriting, FInChange and FReshowing mark text the control writes itself, so that it
// is not parsed again or reported twice. Typing and pasting are first checked by AcceptableText,
// and gaining or losing the focus swaps between plain and formatted text through Reshow.
KV_IMPLEMENT_CLASS(TCustomNumEdit) {}

KV_IMPLEMENT_CLASS(TCurrencyEdit) {
  kv_forms::PublishWinControl(b);
  b.Prop("Alignment", &TCustomNumEdit::Alignment, &TCustomNumEdit::SetAlignment);
  b.Prop("AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect);
  b.Prop("BorderStyle", &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle);
  b.Prop("DecimalPlaces", &TCustomNumEdit::DecimalPlaces, &TCustomNumEdit::SetDecimalPlaces);
  b.Prop("DisplayFormat", &TCustomNumEdit::DisplayFormat, &TCustomNumEdit::SetDisplayFormat);
  b.Prop("FormatOnEditing", &TCustomNumEdit::FormatOnEditing, &TCustomNumEdit::SetFormatOnEditing);
  b.Prop("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength);
  b.Prop("MaxValue", &TCustomNumEdit::MaxValue, &TCustomNumEdit::SetMaxValue);
  b.Prop("MinValue", &TCustomNumEdit::MinValue, &TCustomNumEdit::SetMinValue);
  b.Prop("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly);
  b.Prop("Value", &TCustomNumEdit::Value, &TCustomNumEdit::SetValue);
  b.Prop("ZeroEmpty", &TCustomNumEdit::ZeroEmpty, &TCustomNumEdit::SetZeroEmpty);
  b.Prop("OnChange", &TCustomEdit::OnChange, &TCustomEdit::SetOnChange);
}

namespace {

// Drops every ',' and nothing else: "1,234.50" becomes "1234.50". The parsing and checking below
// expect text in this form.
std::string StripSeparators(std::string_view Text) {
  std::string s;
  for (char c : Text)
    if (c != ',') s += c;
  return s;
}

// The number a text stands for: separators left out, 0 for an empty or unfinished text.
double ParseNumber(std::string_view Text) {
  double v = 0;
  return TryStrToFloat(StripSeparators(Text), v) ? v : 0;
}

// The digits before the decimal point grouped by three with ','.
std::string GroupDigits(const std::string& Plain) {
  std::size_t begin = !Plain.empty() && Plain[0] == '-' ? 1 : 0;
  std::size_t end = Plain.find('.');
  if (end == std::string::npos) end = Plain.size();
  std::string out = Plain.substr(0, begin);
  const std::string digits = Plain.substr(begin, end - begin);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // Plain must hold no separators yet. A comma goes in wherever the digits left are a multiple
    // of three: "-1234567.5" has seven digits, so commas fall before the second and the fifth,
    // giving "-1,234,567.5". The test i > 0 keeps "123" from becoming ",123".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out + Plain.substr(end);
}

}  // namespace

TCustomNumEdit::TCustomNumEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
  SetControlStyle(ControlStyle() - csSetCaption);
  SetTextAlignment(taRightJustify);
}

// Cuts towards zero: 2.7 gives 2 and -2.7 gives -2.
int TCustomNumEdit::AsInteger() const { return static_cast<int>(std::trunc(FValue)); }

double TCustomNumEdit::CheckValue(double Value) const {
  // Equal limits, such as 0 and 0, mean no limits. Otherwise the smaller one serves as the lower
  // bound, so the range holds even while only one of the pair has been changed: with minimum 5 and
  // maximum still 0, a value of 9 becomes 5.
  if (FMaxValue == FMinValue) return Value;
  return std::clamp(Value, std::min(FMinValue, FMaxValue), std::max(FMinValue, FMaxValue));
}

void TCustomNumEdit::SetValue(double Value) {
  FValue = CheckValue(Value);
  ShowValue();
}

void TCustomNumEdit::SetDecimalPlaces(int Value) {
  // Clamped before the comparison, so asking for 20 when 15 is already set changes nothing.
  Value = std::clamp(Value, 0, 15);
  if (FDecimalPlaces == Value) return;
  FDecimalPlaces = Value;
  ShowValue();
}

void TCustomNumEdit::SetDisplayFormat(const std::string& Value) {
  if (FDisplayFormat == Value) return;
  FDisplayFormat = Value;
  ShowValue();
}

void TCustomNumEdit::SetFormatOnEditing(bool Value) {
  if (FFormatOnEditing == Value) return;
  FFormatOnEditing = Value;
  ShowValue();
}

void TCustomNumEdit::SetZeroEmpty(bool Value) {
  if (FZeroEmpty == Value) return;
  FZeroEmpty = Value;
  ShowValue();
}

void TCustomNumEdit::SetMaxValue(double Value) {
  FMaxValue = Value;
  // Applies the new limit to the current value. During loading the limit is only stored, so the
  // value is not clamped against a pair of which one half has yet to be read.
  if (!ComponentState().Contains(csLoading)) SetValue(FValue);
}

void TCustomNumEdit::SetMinValue(double Value) {
  FMinValue = Value;
  if (!ComponentState().Contains(csLoading)) SetValue(FValue);
}

std::string TCustomNumEdit::DisplayText() const {
  if (FValue == 0 && FZeroEmpty) return {};
  // FDecimalPlaces shapes the text only when there is no display format; a format brings its own
  // number of decimals.
  if (FDisplayFormat.empty()) return FloatToStrF(FValue, ffFixed, 15, FDecimalPlaces);
  return FormatFloat(FDisplayFormat, FValue);
}

bool TCustomNumEdit::Editing() const { return Focused(); }

void TCustomNumEdit::WriteText(const std::string& Text) {
  if (this->Text() == Text) return;
  // Makes Change leave FValue alone, so rounding in the text does not reach the value: 1.239 shown
  // as "1.24" stays 1.239.
  TValueRestorer<bool> writing(FWriting, true);
  SetText(Text);
}

void TCustomNumEdit::ShowValue() {
  // With 2 decimal places the pattern is "0.##", which shows 1234.5 as "1234.5", without
  // separators or padding zeros.
  if (Editing() && !FFormatOnEditing) {
    // The plain number, with as many decimals as it has.
    std::string pattern = FDecimalPlaces > 0 ? "0." + std::string(static_cast<std::size_t>(FDecimalPlaces), '#') : "0";
    WriteText(FValue == 0 && FZeroEmpty ? std::string() : FormatFloat(pattern, FValue));
    return;
  }
  WriteText(DisplayText());
}

void TCustomNumEdit::RegroupWhileEditing() {
  // Only the part of the format before the first ';' decides: ",0.00;-,0.00" yields ",0.00", whose
  // comma turns grouping on.
  const std::string section = FDisplayFormat.substr(0, FDisplayFormat.find(';'));
  if (section.find(',') == std::string::npos) return;
  const std::string text = Text();
  const int caret = SelStart();
  int kept = 0;  // characters other than separators before the caret
  for (int i = 0; i < caret && i < static_cast<int>(text.size()); ++i)
    if (text[static_cast<std::size_t>(i)] != ',') ++kept;
  const std::string grouped = GroupDigits(StripSeparators(text));
  if (grouped == text) return;
  WriteText(grouped);
  // Puts the caret back behind the same character. Typing 9 after the 2 in "1,234" gives "1,2934"
  // with the caret at 4, so kept is 3; in "12,934" the third character other than a comma ends at
  // position 4.
  int pos = 0;
  for (int seen = 0; pos < static_cast<int>(grouped.size()) && seen < kept; ++pos)
    if (grouped[static_cast<std::size_t>(pos)] != ',') ++seen;
  SetSelStart(pos);
}

void TCustomNumEdit::Change() {
  // The text written while handling a change is part of that change: one
  // OnChange; showing the same value another way on entering or leaving is none.
  if (FInChange || FReshowing) return;
  // Text written by WriteText already matches FValue, so it is not parsed but is still reported
  // below.
  if (!FWriting) {
    // Set before ShowValue or RegroupWhileEditing write, whose own Change calls then return at
    // once. It ends with this block, so a handler run by TCustomEdit::Change can set Value and
    // have that reported as a change of its own.
    TValueRestorer<bool> inChange(FInChange, true);
    FValue = ParseNumber(Text());
    // Text the program sets out of editing is shown the way the value is.
    if (FProgramText && !Editing())
      ShowValue();
    else if (Editing() && FFormatOnEditing)
      RegroupWhileEditing();
  }
  TCustomEdit::Change();
}

// Expects text without separators, so MaxLength does not count them. Beginnings of a number such
// as "", "-" and "5." pass, or it could not be typed one character at a time.
bool TCustomNumEdit::AcceptableText(const std::string& Candidate) const {
  if (MaxLength() > 0 && static_cast<int>(Candidate.size()) > MaxLength()) return false;
  std::size_t i = 0;
  if (!Candidate.empty() && Candidate[0] == '-') {
    // A minus sign needs a minimum below 0 or no limits at all; limits of 0 and 100 refuse it.
    if (!(FMinValue < 0 || FMinValue == FMaxValue)) return false;
    i = 1;
  }
  bool point = false;
  int decimals = 0;
  for (; i < Candidate.size(); ++i) {
    const char c = Candidate[i];
    if (c == '.') {
      if (point || FDecimalPlaces == 0) return false;
      point = true;
    } else if (c >= '0' && c <= '9') {
      // Counts digits after the point: with 2 decimal places "1.23" passes and "1.234" fails at
      // the 4.
      if (point && ++decimals > FDecimalPlaces) return false;
    } else {
      return false;
    }
  }
  return true;
}

// The text as it would be after Insert replaces the selection. Both ends are held within the text,
// since substr throws for a start past the end.
std::string TCustomNumEdit::TextWithInsert(const std::string& Insert) const {
  const std::string text = Text();
  const auto start = static_cast<std::size_t>(std::min(SelStart(), static_cast<int>(text.size())));
  const auto end = std::min(text.size(), start + static_cast<std::size_t>(SelLength()));
  return text.substr(0, start) + Insert + text.substr(end);
}

void TCustomNumEdit::KeyPress(char& Key) {
  TCustomEdit::KeyPress(Key);
  // A Key of 0 means the base class has already used it up.
  if (Key == 0 || ReadOnly()) return;
  const auto c = static_cast<unsigned char>(Key);
  if (c == 22) {  // Ctrl+V: the paste is checked like typing
    Key = 0;
    PasteFromClipboard();
    return;
  }
  if (c < 32) return;  // Backspace, Ctrl+C, Ctrl+X and the like keep their meaning
  // A typed comma is refused outright, since separators come only from formatting. Those already
  // shown are stripped before the check, which would otherwise reject them.
  if (c == ',' || !AcceptableText(StripSeparators(TextWithInsert(std::string(1, Key))))) Key = 0;
}

void TCustomNumEdit::Reshow(bool ForEditing) {
  // Stops Change before it parses or notifies, so FValue keeps its full precision while the text
  // switches form.
  TValueRestorer<bool> reshowing(FReshowing, true);
  if (ForEditing)
    ShowValue();
  else
    WriteText(DisplayText());
}

void TCustomNumEdit::DoEnter() {
  if (!FFormatOnEditing) Reshow(true);
  TCustomEdit::DoEnter();
}

void TCustomNumEdit::DoExit() {
  // Passes false so that DisplayText is written directly; ShowValue would choose the form by
  // Focused(), which may still be true while the focus is leaving.
  Reshow(false);
  TCustomEdit::DoExit();
}

void TCustomNumEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PASTE: {
      if (ReadOnly()) return;
      const std::string pasted = StripSeparators(Trim(GetClipboardText()));
      // The paste is taken whole or not at all: "1,234.50" goes in as "1234.50", while "12a"
      // leaves the text as it was.
      if (!pasted.empty() && AcceptableText(StripSeparators(TextWithInsert(pasted)))) SetSelText(pasted);
      return;
    }
    case WM_SETTEXT:
    case CM_TEXTCHANGED: {
      // The program's text: Change sees it as such.
      TValueRestorer<bool> programText(FProgramText, true);
      TCustomEdit::WndProc(Message);
      return;
    }
    default:
      TCustomEdit::WndProc(Message);
  }
}

TCurrencyEdit::TCurrencyEdit(TComponent* AOwner) : TCustomNumEdit(AOwner) {
  // The comma before the ';' also switches on grouping during typing once FormatOnEditing is set.
  SetDisplayFormat(",0.00;-,0.00");
}
