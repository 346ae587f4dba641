// Making controls read-only by class and published property, the whole form
// for viewing, and the key handler a previewing dialog may bind.
#include <functional>
#include <ostream>

#include "DialogFixture.h"
#include "host/kvlib/kvComboBox.h"
#include "host/kvlib/kvDateTimePicker.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/CurrencyEdit.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Label.h"
#include "platform/controls/Memo.h"
#include "platform/controls/Panel.h"
#include "platform/rtl/Rtti.h"

namespace {

// All three channels are equal, so the value is the same grey whether red or blue comes first.
constexpr TColor kGrey = TColor(0xF0F0F0);

// One control class and what the read-only switch must change on it. The flags are independent: an
// edit is switched and recoloured but stays enabled, while a button is just disabled.
struct TReadOnlyRow {
  const char* Name;
  // A function and not a control, because the rows are built before SetUp has made the dialog that
  // owns the control.
  std::function<TControl*(DialogTest&)> Make;
  bool TakesReadOnly;  // publishes ReadOnly
  bool Recoloured;     // publishes Color and is no panel
  bool Disabled;       // speed or push button
};
// GoogleTest finds this by argument type and prints the row's name on failure instead of its raw
// bytes. It must stay in the namespace of the row type.
void PrintTo(const TReadOnlyRow& Row, std::ostream* Out) { *Out << Row.Name; }

class ReadOnlyTest : public DialogTest, public ::testing::WithParamInterface<TReadOnlyRow> {};

TEST_P(ReadOnlyTest, SwitchesByClassAndPublishedProperties) {
  const TReadOnlyRow& row = GetParam();
  TControl* control = row.Make(*this);
  // Yellow is neither the grey nor clWindow, so an untouched control can be told from a recoloured
  // one in both directions.
  control->SetColor(clYellow);
  // Null for the label and the speed button, which have no window and so no tab stop to check.
  auto* windowed = dynamic_cast<TWinControl*>(control);
  TObject notAControl;
  // The object that is no control comes first and the null last, so the call must step over the
  // one to reach the control and then survive the other.
  Dialog->SetControlsReadOnly({&notAControl, control, nullptr}, true);
  if (windowed != nullptr) {
    EXPECT_FALSE(windowed->TabStop());
  }
  if (row.TakesReadOnly) {
    EXPECT_TRUE(GetPropValue(control, "ReadOnly", false).AsBoolean());
  }
  EXPECT_EQ(control->Color(), row.Recoloured ? kGrey : clYellow);
  EXPECT_EQ(control->Enabled(), !row.Disabled);

  Dialog->SetControlsReadOnly({control}, false);
  if (windowed != nullptr) {
    // Switching back turns the tab stop on for every windowed class in the table, the panel
    // included.
    EXPECT_TRUE(windowed->TabStop());
  }
  if (row.TakesReadOnly) {
    EXPECT_FALSE(GetPropValue(control, "ReadOnly", false).AsBoolean());
  }
  // Recoloured controls go to clWindow, not back to the yellow they had, so a colour of their own
  // is lost after a round trip.
  EXPECT_EQ(control->Color(), row.Recoloured ? clWindow : clYellow);
  EXPECT_TRUE(control->Enabled());
}

template <class T>
std::function<TControl*(DialogTest&)> Maker() {
  // Returning the base pointer lets one row type hold makers for all classes. Top 40 lies below
  // the 25 pixel head panel.
  return [](DialogTest& t) -> TControl* { return t.template Place<T>(10, 40); };
}

// The row names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Classes, ReadOnlyTest,
    ::testing::Values(TReadOnlyRow{"Edit", Maker<TEdit>(), true, true, false},
                      TReadOnlyRow{"NumericEdit", Maker<TCurrencyEdit>(), true, true, false},
                      TReadOnlyRow{"ValueCombo", Maker<TkvComboBoxValue>(), true, true, false},
                      TReadOnlyRow{"HostDatePicker", Maker<TkvfDateTimePicker>(), true, true, false},
                      TReadOnlyRow{"PanelKeepsItsColour", Maker<TPanel>(), false, false, false},
                      TReadOnlyRow{"BitmapButton", Maker<TBitBtn>(), false, false, true},
                      TReadOnlyRow{"SpeedButton", Maker<TSpeedButton>(), false, false, true},
                      TReadOnlyRow{"LabelPublishesColour", Maker<TLabel>(), false, true, false}),
    [](const ::testing::TestParamInfo<TReadOnlyRow>& i) { return std::string(i.param.Name); });

TEST_F(DialogTest, FormReadOnlyLeavesHeadAndFootButtonsUsable) {
  auto* edit = Place<TEdit>(10, 40);
  auto* panel = Place<TPanel>(10, 80, 300, 60);
  auto* inPanel = Place<TkvComboBoxValue>(10, 10, 100, 21, panel);
  auto* group = Place<TGroupBox>(10, 150, 300, 60);
  // The group box and the label get a colour that read-only mode does not use, so any recolouring
  // would show.
  group->SetColor(clYellow);
  auto* inGroup = Place<TEdit>(10, 20, 100, 21, group);
  auto* label = Place<TLabel>(200, 40);
  label->SetColor(clYellow);
  // Taken before the switch, so the check does not depend on the group box's default.
  const bool groupTabStop = group->TabStop();

  Dialog->SetFormReadOnly();
  EXPECT_TRUE(edit->ReadOnly());
  EXPECT_TRUE(inPanel->ReadOnly()) << "the walk goes into panels";
  EXPECT_TRUE(inGroup->ReadOnly()) << "and into group boxes";
  EXPECT_EQ(group->Color(), clYellow) << "a group box itself is left alone";
  EXPECT_EQ(group->TabStop(), groupTabStop);
  EXPECT_EQ(label->Color(), clYellow) << "controls without a window are not touched";
  // The head and foot panels are treated like other panels and lose their tab stop, but the walk
  // must not reach the buttons in the foot: a TBitBtn handed to SetControlsReadOnly is disabled,
  // and the dialog could no longer be closed with them.
  EXPECT_FALSE(Dialog->PanelHead->TabStop());
  EXPECT_FALSE(Dialog->PanelFoot->TabStop());
  EXPECT_TRUE(Dialog->BBtnOK->Enabled());
  EXPECT_TRUE(Dialog->BBtnCancel->Enabled());
  EXPECT_TRUE(Dialog->BBtnCancel->TabStop());
}

// --- the key handler --------------------------------------------------------------------

struct TKeyRow {
  const char* Name;
  bool InMemo;  // the focus in a memo that takes line breaks, else in an edit
  TFormBorderStyle Border;
  // A lone "\r" is sent as the Enter key, anything else as typed characters.
  const char* Typed;
  const char* Text;  // what the focused control then holds
  bool FocusMoves;
};
void PrintTo(const TKeyRow& Row, std::ostream* Out) { *Out << Row.Name; }

class KeyPressTest : public DialogTest, public ::testing::WithParamInterface<TKeyRow> {};

TEST_P(KeyPressTest, EnterMovesOnAndPlainEditsRefuseMarkup) {
  const TKeyRow& row = GetParam();
  Dialog->SetBorderStyle(row.Border);
  // Without key preview the focused control would get the characters and the form's handler would
  // not see them first.
  Dialog->SetKeyPreview(true);
  Dialog->SetOnKeyPress(TKeyPressEvent::Bind<&TBaseDialogForm::FormKeyPress>(Dialog.get()));
  // TMemo and TEdit pointers have no common type for the conditional operator, so one side is cast
  // to the shared base.
  TCustomEdit* first = row.InMemo ? static_cast<TCustomEdit*>(Place<TMemo>(10, 40, 200, 60)) : Place<TEdit>(10, 40);
  // Created after the first control, it follows it in the tab order and is where Enter should
  // lead. Top 120 clears the memo, which ends at 100.
  auto* second = Place<TEdit>(10, 120);
  Dialog->Show();
  // The window must be showing before a control in it can take the focus.
  first->SetFocus();
  if (std::string(row.Typed) == "\r")
    Headless::PressKey(VK_RETURN);
  else
    Headless::TypeText(row.Typed);
  EXPECT_EQ(first->Text(), row.Text);
  EXPECT_EQ(Dialog->ActiveControl(), row.FocusMoves ? static_cast<TWinControl*>(second) : first);
}

// The first and third rows differ in the border style alone, which ties moving on with Enter to
// the dialog border. In the fourth, five of the eleven typed characters are dropped, leaving
// abcdef.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyPressTest,
    ::testing::Values(TKeyRow{"EnterInAnEditMovesOn", false, bsDialog, "\r", "", true},
                      TKeyRow{"EnterInAMemoBreaksTheLine", true, bsDialog, "\r", "\r\n", false},
                      TKeyRow{"EnterOnASizeableFormStays", false, bsSizeable, "\r", "", false},
                      TKeyRow{"EditRefusesMarkupCharacters", false, bsDialog, "a\"b&c'd<e>f", "abcdef", false},
                      TKeyRow{"MemoTakesThem", true, bsDialog, "<a&b>", "<a&b>", false}),
    [](const ::testing::TestParamInfo<TKeyRow>& i) { return std::string(i.param.Name); });

}  // namespace
