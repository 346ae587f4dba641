// The date picker: its shown text under the picker's format language (the
// blank format "'" above all), the check box the user ticks, and the
// value the user steps, each raising OnChange while the program's changes
// raise nothing.
#include <gtest/gtest.h>

#include <string>

#include "ControlsFixture.h"
#include "platform/base/Exceptions.h"
#include "platform/controls/DateTimePicker.h"
#include "platform/controls/Looks.h"

namespace {

struct TPickerFormatRow {
  const char* Name;
  const char* Format;
  const char* Shown;
};

class PickerFormatTest : public ::testing::TestWithParam<TPickerFormatRow> {};

TEST_P(PickerFormatTest, FormatsTheValue) {
  const TDateTime value = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0);
  EXPECT_EQ(FormatPickerText(GetParam().Format, value), GetParam().Shown);
}

INSTANTIATE_TEST_SUITE_P(Formats, PickerFormatTest,
                         ::testing::Values(TPickerFormatRow{"Blank", "'", ""},
                                           TPickerFormatRow{"IsoDate", "yyyy-MM-dd", "2024-03-05"},
                                           TPickerFormatRow{"ShortParts", "d/M/yy", "5/3/24"},
                                           TPickerFormatRow{"MonthIsNotMinute", "HH:mm M", "14:07 3"},
                                           TPickerFormatRow{"TwelveHour", "h:mm tt", "2:07 PM"},
                                           TPickerFormatRow{"Names", "ddd d MMM", "Tue 5 Mar"},
                                           TPickerFormatRow{"QuotedText", "yyyy'年'M'月'", "2024年3月"},
                                           TPickerFormatRow{"QuoteInQuote", "'it''s' d", "it's 5"},
                                           TPickerFormatRow{"OpenQuoteRunsToTheEnd", "d 'x yyyy", "5 x yyyy"}),
                         [](const auto& info) { return std::string(info.param.Name); });

using DateTimePickerTest = ControlsTest;

TEST_F(DateTimePickerTest, DefaultTextFollowsKindAndDateFormatAndBlankFormatShowsNothing) {
  auto* picker = Add<TDateTimePicker>(10, 10);
  picker->SetDateTime(EncodeDate(2021, 12, 31) + EncodeTime(8, 30, 0, 0));
  EXPECT_EQ(picker->DisplayText(), "2021-12-31");
  picker->SetKind(dtkTime);
  EXPECT_EQ(picker->DisplayText(), "08:30:00");
  picker->SetKind(dtkDate);
  picker->SetFormat("'");
  EXPECT_EQ(picker->DisplayText(), "");
  // Blanking hides the date only: the picker keeps it.
  EXPECT_DOUBLE_EQ(picker->Date(), EncodeDate(2021, 12, 31));
  picker->SetDate(EncodeDate(2022, 1, 1));
  EXPECT_DOUBLE_EQ(picker->Time(), EncodeTime(8, 30, 0, 0));
}

TEST_F(DateTimePickerTest, UserTogglesTheCheckBoxAndStepsTheDateWithOnChange) {
  auto* picker = Add<TDateTimePicker>(10, 10);
  picker->SetDateTime(EncodeDate(2021, 1, 31));
  picker->SetShowCheckbox(true);
  int changes = 0;
  auto onChange = [&](TObject*) {
    ++changes;
    // The base dialog's handler: an unchecked picker looks empty.
    picker->SetFormat(picker->Checked() ? "" : "'");
  };
  picker->SetOnChange(TNotifyEvent::Of(onChange));
  picker->SetChecked(false);  // the program's change: no event
  EXPECT_EQ(changes, 0);
  Focus(picker);
  const TRect box = TLooks::PickerCheckRect(picker->ClientRect());
  Headless::Click(picker, box.Left + 2, box.Top + 2);
  EXPECT_TRUE(picker->Checked());
  EXPECT_EQ(picker->DisplayText(), "2021-01-31");
  Headless::PressKey(VK_SPACE);
  EXPECT_FALSE(picker->Checked());
  EXPECT_EQ(picker->DisplayText(), "");
  // Stepping gives a value again, so the box is ticked.
  Headless::PressKey(VK_UP);
  EXPECT_TRUE(picker->Checked());
  EXPECT_DOUBLE_EQ(picker->Date(), EncodeDate(2021, 2, 1));
  EXPECT_EQ(changes, 3);
  // A click beside the box changes nothing.
  Headless::Click(picker, picker->Width() / 2, 5);
  EXPECT_EQ(changes, 3);
}

TEST_F(DateTimePickerTest, BoundsRefuseTheProgramAndStopTheUser) {
  auto* picker = Add<TDateTimePicker>(10, 10);
  picker->SetDateTime(EncodeDate(2021, 6, 1));
  picker->SetMaxDate(EncodeDate(2021, 6, 1));
  EXPECT_THROW(picker->SetDate(EncodeDate(2021, 6, 2)), EInvalidOperation);
  Focus(picker);
  Headless::PressKey(VK_UP);
  EXPECT_DOUBLE_EQ(picker->Date(), EncodeDate(2021, 6, 1));
  Headless::PressKey(VK_DOWN);
  EXPECT_DOUBLE_EQ(picker->Date(), EncodeDate(2021, 5, 31));
}

}  // namespace
