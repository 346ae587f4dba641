// The edit model on its own: typing byte by byte in UTF-8 and GBK, Backspace
// and Delete over whole characters, selection replacement, limits,
// read-only refusal, caret moves and paste rules.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/win/EditModel.h"

namespace {

// 甲乙丙 in GBK and in UTF-8.
const std::string kGbk = "\xBC\xD7\xD2\xD2\xB1\xFB";
const std::string kUtf8 = "甲乙丙";

struct TTypingCase {
  const char* Name;
  int CodePage;
  std::string Text;
  int SelStart, SelEnd;  // caret at SelEnd
  std::string Typed;     // bytes as WM_CHARs arrive; "\b" is Backspace
  std::string Expected;
  int ExpectedCaret;
  bool ReadOnly = false;
  int MaxLength = 0;
};
// Names the row in test listings instead of dumping its bytes.
void PrintTo(const TTypingCase& c, std::ostream* os) { *os << c.Name; }


class EditTypingTest : public ::testing::TestWithParam<TTypingCase> {};

TEST_P(EditTypingTest, BytesChangeTextAndCaret) {
  const TTypingCase& c = GetParam();
  TEditModel m;
  m.SetCodePage(c.CodePage);
  m.SetText(c.Text);
  m.SetSel(c.SelStart, c.SelEnd);
  m.SetReadOnly(c.ReadOnly);
  m.SetMaxLength(c.MaxLength);
  for (char b : c.Typed) m.KeyChar(static_cast<unsigned char>(b));
  EXPECT_EQ(m.Text(), c.Expected);
  EXPECT_EQ(m.CaretPos(), c.ExpectedCaret);
  EXPECT_EQ(m.SelLength(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditTypingTest,
    ::testing::Values(
        TTypingCase{"AsciiAtCaret", 65001, "ad", 1, 1, "bc", "abcd", 3},
        TTypingCase{"Utf8CharacterFromItsBytes", 65001, "", 0, 0, "乙", "乙", 3},
        TTypingCase{"GbkCharacterFromItsBytes", 936, "a", 1, 1, "\xD2\xD2", "a\xD2\xD2", 3},
        TTypingCase{"SelectionReplaced", 65001, "hello", 1, 4, "X", "hXo", 2},
        TTypingCase{"BackspaceRemovesWholeUtf8Character", 65001, kUtf8, 6, 6, "\b", "甲丙", 3},
        TTypingCase{"BackspaceRemovesWholeGbkCharacter", 936, kGbk, 4, 4, "\b", "\xBC\xD7\xB1\xFB", 2},
        // 0x81 0x41 is one GBK character whose trail byte looks like "A".
        TTypingCase{"BackspaceAfterGbkTrailThatLooksAscii", 936, "\x81\x41\x41", 3, 3, "\b", "\x81\x41", 2},
        TTypingCase{"BackspaceOverGbkTrailThatLooksAscii", 936, "\x81\x41\x41", 2, 2, "\b", "\x41", 0},
        TTypingCase{"BackspaceAtStartDoesNothing", 65001, "ab", 0, 0, "\b", "ab", 0},
        TTypingCase{"BackspaceRemovesSelection", 936, kGbk, 2, 6, "\b", "\xBC\xD7", 2},
        TTypingCase{"BrokenCharacterIsDropped", 65001, "", 0, 0, "\xE7\x94z", "z", 1},
        TTypingCase{"ControlCharactersIgnored", 65001, "a", 1, 1, "\t\r\x1B", "a", 1},
        TTypingCase{"ReadOnlyRefusesTypingAndBackspace", 65001, "abc", 3, 3, "x\b", "abc", 3, true},
        TTypingCase{"MaxLengthStopsTyping", 65001, "ab", 2, 2, "cd", "abc", 3, false, 3},
        TTypingCase{"MaxLengthRefusesWholeCharacter", 65001, "ab", 2, 2, "甲", "ab", 2, false, 4}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(EditModelTest, LeadByteWaitsForItsTrailBytes) {
  TEditModel m;
  m.SetCodePage(65001);
  EXPECT_FALSE(m.KeyChar(0xE7));
  EXPECT_FALSE(m.KeyChar(0x94));
  EXPECT_EQ(m.Text(), "");
  EXPECT_TRUE(m.KeyChar(0xB2));
  EXPECT_EQ(m.Text(), "甲");
}

TEST(EditModelTest, DeleteAndCaretMovesStepOverWholeCharacters) {
  TEditModel m;
  m.SetCodePage(936);
  m.SetText(kGbk);
  m.MoveCaret(cmEnd, false);
  m.MoveCaret(cmLeft, false);
  EXPECT_EQ(m.CaretPos(), 4);
  m.MoveCaret(cmLeft, true);  // Shift+Left selects 乙
  EXPECT_EQ(m.SelStart(), 2);
  EXPECT_EQ(m.SelLength(), 2);
  m.MoveCaret(cmRight, false);  // collapses to the selection's end
  EXPECT_EQ(m.CaretPos(), 4);
  m.MoveCaret(cmHome, false);
  EXPECT_TRUE(m.DeleteForward());
  EXPECT_EQ(m.Text(), "\xD2\xD2\xB1\xFB");
  m.MoveCaret(cmEnd, false);
  EXPECT_FALSE(m.DeleteForward());
}

TEST(EditModelTest, SetSelFollowsTheEditMessageRules) {
  TEditModel m;
  m.SetCodePage(65001);
  m.SetText("a甲b");
  m.SetSel(0, -1);
  EXPECT_EQ(m.SelText(), "a甲b");
  m.SetSel(2, 100);  // inside 甲: moves back to its start; past the end: the end
  EXPECT_EQ(m.SelStart(), 1);
  EXPECT_EQ(m.SelEnd(), 5);
  m.SetSel(-1, 0);  // deselects, caret stays
  EXPECT_EQ(m.SelLength(), 0);
  EXPECT_EQ(m.CaretPos(), 5);
}

TEST(EditModelTest, PasteTakesFirstLineAndRespectsLimitAndReadOnly) {
  TEditModel m;
  m.SetCodePage(65001);
  m.SetText("ab");
  m.SetSel(1, 1);
  EXPECT_TRUE(m.Paste("甲乙\r\nnext"));
  EXPECT_EQ(m.Text(), "a甲乙b");
  EXPECT_EQ(m.CaretPos(), 7);

  m.SetText("ab");
  m.SetMaxLength(6);
  m.SetSel(2, 2);
  EXPECT_TRUE(m.Paste("甲乙"));  // room for 4 bytes: only 甲 fits whole
  EXPECT_EQ(m.Text(), "ab甲");

  m.SetReadOnly(true);
  EXPECT_FALSE(m.Paste("x"));
  m.SelectAll();
  EXPECT_FALSE(m.Clear());
  EXPECT_TRUE(m.ReplaceSel("program"));  // the program may still change it
  EXPECT_EQ(m.Text(), "progra");         // …within the limit
}

}  // namespace
