// Shortcut encoding and texts, both ways.
#include <gtest/gtest.h>

#include "platform/actions/ShortCut.h"

namespace {

// Checks shortcut values against their texts in both directions. Each table row pairs a number
// with its text and runs through one parameterised test that encodes and parses it. The single
// tests cover what a round trip cannot show: parsing that ignores case, outer blanks and modifier
// order, inputs that yield nothing, and conversion to and from a key with a shift state.
struct ShortCutRow {
  const char* Name;
  TShortCut Value;
  const char* Text;
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const ShortCutRow& r, std::ostream* os) { *os << r.Name; }

class ShortCutText : public ::testing::TestWithParam<ShortCutRow> {};

TEST_P(ShortCutText, RoundTrips) {
  const ShortCutRow& r = GetParam();
  EXPECT_EQ(ShortCutToText(r.Value), r.Text);
  EXPECT_EQ(TextToShortCut(r.Text), r.Value);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ShortCutText,
    ::testing::Values(ShortCutRow{"Insert", 45, "Ins"}, ShortCutRow{"Enter", 13, "Enter"},
                      ShortCutRow{"Delete", 46, "Del"}, ShortCutRow{"F2", 113, "F2"},
                      ShortCutRow{"F5", 116, "F5"}, ShortCutRow{"CtrlF", 16454, "Ctrl+F"},
                      ShortCutRow{"AllModifiers", scShift | scCtrl | scAlt | 'A', "Shift+Ctrl+Alt+A"},
                      ShortCutRow{"ShiftF12", scShift | 0x7B, "Shift+F12"},
                      ShortCutRow{"AltDigit", scAlt | '1', "Alt+1"}, ShortCutRow{"Escape", 27, "Esc"},
                      ShortCutRow{"PageDown", 34, "PgDn"}, ShortCutRow{"CtrlMinus", scCtrl | 0xBD, "Ctrl+-"},
                      ShortCutRow{"Numpad", 0x63, "Num 3"}),
    [](const ::testing::TestParamInfo<ShortCutRow>& info) { return std::string(info.param.Name); });

TEST(ShortCut, LenientParsingAndUnknownTexts) {
  // 16454 is 0x4046: the key 'F' (0x46) in the low byte and scCtrl above it.
  EXPECT_EQ(TextToShortCut("ctrl+f"), 16454);
  EXPECT_EQ(TextToShortCut("  Alt+Ctrl+Del "), scAlt | scCtrl | 46);
  EXPECT_EQ(TextToShortCut(""), scNone);
  EXPECT_EQ(TextToShortCut("Ctrl+"), scNone);
  EXPECT_EQ(TextToShortCut("Ctrl+Nothing"), scNone);
  EXPECT_EQ(TextToShortCut("+"), scNone);
  EXPECT_EQ(ShortCutToText(scNone), "");
  EXPECT_EQ(ShortCutToText(scCtrl | 0xFF), "");  // a key without a name
  EXPECT_EQ(ShortCutOf('F', scCtrl), 16454);
  // A key must fit the low byte; 0x100 would spill into the bits above it, so the result is
  // scNone.
  EXPECT_EQ(ShortCutOf(0x100, scCtrl), scNone);
  EXPECT_EQ(ShortCutKey(16454), 'F');
}

}  // namespace

namespace {

TEST(ShortCut, FromAndToKeyAndShiftState) {
  EXPECT_EQ(ShortCut('F', TShiftState{ssCtrl}), 16454);
  EXPECT_EQ(ShortCut(VK_INSERT, TShiftState{ssLeft}), 45);  // mouse buttons do not count
  EXPECT_EQ(ShortCut(VK_F5, TShiftState{ssShift, ssAlt}), scShift | scAlt | VK_F5);
  WORD key = 0;
  // Starts with a button held, so the last check shows that the old state is replaced, not added
  // to.
  TShiftState shift{ssLeft};
  ShortCutToKey(scCtrl | scAlt | VK_DELETE, key, shift);
  EXPECT_EQ(key, VK_DELETE);
  EXPECT_EQ(shift, (TShiftState{ssCtrl, ssAlt}));
}

}  // namespace
