// The numeric edit: the text shown for a value under the display formats
// the dialogs use, typing checked character by character, Value following
// the text, MaxValue bounding the program's values but not the typed ones,
// MaxLength counting the typed characters, and formatting while editing.
#include <gtest/gtest.h>

#include <string>

#include "ControlsFixture.h"
#include "platform/controls/CurrencyEdit.h"

namespace {

struct TFormatRow {
  const char* Name;
  const char* Format;
  double Value;
  bool ZeroEmpty;
  const char* Shown;
};

class CurrencyFormatTest : public ControlsTest, public ::testing::WithParamInterface<TFormatRow> {};

TEST_P(CurrencyFormatTest, ShowsTheValueInTheDisplayFormat) {
  const TFormatRow& row = GetParam();
  auto* edit = Add<TCurrencyEdit>(10, 10);
  edit->SetZeroEmpty(row.ZeroEmpty);
  edit->SetDisplayFormat(row.Format);
  edit->SetValue(row.Value);
  EXPECT_EQ(edit->Text(), row.Shown);
  EXPECT_EQ(edit->DisplayText(), row.Shown);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, CurrencyFormatTest,
    ::testing::Values(TFormatRow{"Money", ",0.00;-,0.00", 1234567.891, true, "1,234,567.89"},
                      TFormatRow{"NegativeMoney", ",0.00;-,0.00", -1234.5, true, "-1,234.50"},
                      TFormatRow{"OptionalDecimalsWhole", ",0.####;-,0.####", 9999, true, "9,999"},
                      TFormatRow{"OptionalDecimalsShown", ",0.####;-,0.####", 0.125, true, "0.125"},
                      TFormatRow{"ZeroEmpty", ",0.00;-,0.00", 0, true, ""},
                      TFormatRow{"ZeroShown", ",0.00;-,0.00", 0, false, "0.00"},
                      TFormatRow{"NoFormatUsesDecimalPlaces", "", 2.5, true, "2.50"}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TTypingRow {
  const char* Name;
  int DecimalPlaces;
  double MinValue;
  double MaxValue;
  int MaxLength;
  const char* Typed;
  const char* Text;  // while still editing
  double Value;
};

class CurrencyTypingTest : public ControlsTest, public ::testing::WithParamInterface<TTypingRow> {};

TEST_P(CurrencyTypingTest, TypingKeepsOnlyWhatMakesANumber) {
  const TTypingRow& row = GetParam();
  auto* edit = Add<TCurrencyEdit>(10, 10);
  edit->SetDecimalPlaces(row.DecimalPlaces);
  edit->SetMinValue(row.MinValue);
  edit->SetMaxValue(row.MaxValue);
  edit->SetMaxLength(row.MaxLength);
  Focus(edit);
  Headless::TypeText(row.Typed);
  EXPECT_EQ(edit->Text(), row.Text);
  EXPECT_DOUBLE_EQ(edit->Value(), row.Value);
}

INSTANTIATE_TEST_SUITE_P(
    Typing, CurrencyTypingTest,
    ::testing::Values(TTypingRow{"DigitsAndOnePoint", 2, 0, 0, 0, "12a3.4.5", "123.45", 123.45},
                      TTypingRow{"NoMoreDecimalsThanAllowed", 2, 0, 0, 0, "1.2345", "1.23", 1.23},
                      TTypingRow{"NoPointWithoutDecimals", 0, 0, 0, 0, "1.5", "15", 15},
                      TTypingRow{"MinusInFrontWithoutRange", 2, 0, 0, 0, "-4-2", "-42", -42},
                      TTypingRow{"NoMinusWhenTheRangeIsPositive", 0, 0, 9999, 0, "-42", "42", 42},
                      TTypingRow{"SeparatorsAreTheEditsOwn", 2, 0, 0, 0, "1,000", "1000", 1000},
                      TTypingRow{"TypedValueIsNotBoundedByMaxValue", 0, 0, 9999, 5, "123456", "12345", 12345}),
    [](const auto& info) { return std::string(info.param.Name); });

using CurrencyEditTest = ControlsTest;

TEST_F(CurrencyEditTest, ProgramValuesAreBoundedAndShownWhileTypedOnesFollowTheText) {
  auto* edit = Add<TCurrencyEdit>(10, 10);
  edit->SetMaxValue(9999);
  edit->SetValue(12345);
  EXPECT_DOUBLE_EQ(edit->Value(), 9999);
  EXPECT_EQ(edit->Text(), "9,999.00");
  edit->SetValue(-5);
  EXPECT_DOUBLE_EQ(edit->Value(), 0);
  // Text set by the program becomes the value and is shown in the format.
  edit->SetText("1234.5");
  EXPECT_DOUBLE_EQ(edit->Value(), 1234.5);
  EXPECT_EQ(edit->Text(), "1,234.50");
  EXPECT_EQ(edit->AsInteger(), 1234);
  // Editing shows the plain number, leaving shows the format again; neither is a change.
  auto* other = Add<TCurrencyEdit>(10, 40);
  int changes = 0;
  auto onChange = [&](TObject*) { ++changes; };
  edit->SetOnChange(TNotifyEvent::Of(onChange));
  Focus(edit);
  EXPECT_EQ(edit->Text(), "1234.5");
  EXPECT_EQ(changes, 0);
  Headless::PressKey(VK_END);
  Headless::PressKey(VK_BACK);
  Headless::TypeText("9");
  EXPECT_DOUBLE_EQ(edit->Value(), 1234.9);
  other->SetFocus();
  EXPECT_EQ(edit->Text(), "1,234.90");
  EXPECT_EQ(changes, 2);  // Backspace and the typed digit
  edit->SetText("7");
  EXPECT_EQ(edit->Text(), "7.00");
  EXPECT_EQ(changes, 3);  // one for the program's text, shown in the format
}

TEST_F(CurrencyEditTest, FormatOnEditingGroupsAsTheUserTypesAndLengthCountsTypedCharacters) {
  // The reminder-days box of the record editor.
  auto* edit = Add<TCurrencyEdit>(10, 10);
  edit->SetDecimalPlaces(0);
  edit->SetDisplayFormat(",0.####;-,0.####");
  edit->SetFormatOnEditing(true);
  edit->SetMaxLength(5);
  edit->SetMaxValue(9999);
  int changes = 0;
  auto onChange = [&](TObject*) { ++changes; };
  edit->SetOnChange(TNotifyEvent::Of(onChange));
  Focus(edit);
  Headless::TypeText("10000");
  EXPECT_EQ(edit->Text(), "10,000");
  EXPECT_DOUBLE_EQ(edit->Value(), 10000);
  EXPECT_EQ(edit->SelStart(), 6);  // the caret stays after the last digit
  EXPECT_EQ(changes, 5);
  Headless::PressKey(VK_BACK);
  EXPECT_EQ(edit->Text(), "1,000");
  // A paste that is no number is refused whole.
  Headless::Paste("12x");
  EXPECT_EQ(edit->Text(), "1,000");
  Headless::Paste("5");
  EXPECT_DOUBLE_EQ(edit->Value(), 10005);
}

}  // namespace
