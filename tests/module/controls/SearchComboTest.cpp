// The searchable value combo box through its window: typing searches (local
// mode through the filter, query mode through the owner's recordsets), the
// list opened with the first match highlighted and the typed text kept,
// Backspace over a whole multi-byte character (UTF-8 and code page 936),
// quotes refused, paste and cut searching again (a pasted quote or wildcard
// matched as typed), Enter taking the highlighted entry, values set from
// code fetched and put at the top once, the list's length, and no search in
// the other styles or while read-only. The open list is painted to a picture.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "ComboFixture.h"
#include "platform/backend/desktop/RasterCanvas.h"
#include "platform/backend/desktop/Snapshot.h"
#include "platform/controls/ComboListWindow.h"
#include "platform/graphics/Colors.h"
#include "platform/win/Input.h"

using kv_test::ComboTest;
using kv_test::TCodePageScope;

namespace {

// Feeds simulated keys, clicks and clipboard commands to a searchable box and checks its text,
// caret, entries and the events it told its owner. The ComboTest fixture makes the box over local
// records or over an owner that answers queries, and Focus comes before typing so that input
// reaches it. TakeLog hands over the events logged so far and starts afresh, so calling it right
// before a step isolates that step. In the log, Query 0 is a search by text and Query 1 a lookup
// by value. Captions copies the entries so that lists compare whole and in order.
std::vector<std::string> Captions(const TkvComboBoxValueEn* Box) {
  std::vector<std::string> out;
  for (int i = 0; i < Box->Items()->Count(); ++i) out.push_back(Box->Items()->Strings(i));
  return out;
}

using Strings = std::vector<std::string>;

TEST_F(ComboTest, TypingFiltersBothFieldsAndHighlightsTheFirstMatchKeepingTheText) {
  TkvComboBoxValueEn* box = AddLocal(kv_test::Funds());
  Focus(box);
  Headless::TypeText("a");
  Headless::TypeText("b");
  EXPECT_EQ(box->SearchDataSet()->Filter(), "(VC_DM like '%ab%') or (VC_MC like '%ab%')");
  EXPECT_TRUE(box->SearchDataSet()->Filtered());
  // Key 1 matches by its code ab01, key 2 by the ab inside its name, so both fields of the filter
  // are exercised.
  EXPECT_EQ(Captions(box), (Strings{"ab01 南方基金", "cd02 华夏ab成长"}));
  EXPECT_EQ(box->Values()->CommaText(), "1,2");
  EXPECT_TRUE(box->DroppedDown());
  EXPECT_EQ(box->ItemIndex(), 0) << "the first match is highlighted";
  EXPECT_EQ(box->Text(), "ab") << "the typed text stays as typed";
  EXPECT_EQ(box->SelStart(), 2);
  EXPECT_EQ(box->SelLength(), 0);
  EXPECT_EQ(box->GetValue(), "") << "typing alone selects no value";
  EXPECT_TRUE(box->ReloadOnDropDown());
  EXPECT_TRUE(TakeLog().empty()) << "typing tells the owner nothing";
}

TEST_F(ComboTest, QueryModeAsksTheOwnerAndListsWhatItAnswers) {
  TkvComboBoxValueEn* box = AddQuery(kv_test::Funds());
  Focus(box);
  Headless::TypeText("ab");
  // One query for each typed character, carrying the whole text so far rather than the new
  // character.
  EXPECT_EQ(TakeLog(), (Strings{"Query 0 a", "Query 0 ab"}));
  EXPECT_EQ(box->Items()->Count(), 5) << "the owner's records, unfiltered";
  EXPECT_EQ(box->SearchDataSet()->Filter(), "");
  // A pick is told and its value re-asserted, each time asking the owner for the value.
  const TRect list = box->DroppedListRect();
  // One border pixel, two full rows and half a row down is the middle of the third entry, index 2.
  Headless::Click(box, list.Left + 5, list.Top + 1 + box->ItemHeight() * 2 + box->ItemHeight() / 2);
  EXPECT_EQ(box->ItemIndex(), 2);
  EXPECT_EQ(box->GetValue(), "3");
  EXPECT_EQ(TakeLog(), (Strings{"Click", "Query 1 3", "Change", "Query 1 3"}));
}

// --- Backspace ------------------------------------------------------------------------------

struct TBackspaceRow {
  const char* Name;
  int CodePage;
  // The bytes of one character in the row's code page: three in UTF-8, two in 936. The same goes
  // for the two below.
  const char* Jia;
  const char* Yi;
  const char* Bing;
};
// GoogleTest finds this by argument-dependent lookup and shows the name in failure output instead
// of the row's raw bytes.
void PrintTo(const TBackspaceRow& Row, std::ostream* Out) { *Out << Row.Name; }

// ComboTest is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second testing::Test base.
class BackspaceTest : public ComboTest, public ::testing::WithParamInterface<TBackspaceRow> {};

TEST_P(BackspaceTest, RemovesTheWholeCharacterBeforeTheCaret) {
  const TBackspaceRow& row = GetParam();
  // Set before the box exists, so that typing, caret moves and Backspace all run under the row's
  // code page.
  TCodePageScope codePage(row.CodePage);
  TkvComboBoxValueEn* box = AddQuery(nullptr);
  Focus(box);
  for (const char* character : {row.Jia, row.Yi, row.Bing}) TypeBytes(character);
  ASSERT_EQ(box->Text(), std::string(row.Jia) + row.Yi + row.Bing);
  Headless::PressKey(VK_LEFT);  // the caret after 乙
  TakeLog();
  // SelStart counts bytes. In UTF-8 the caret goes from 9 to 6 with Left and to 3 with Backspace;
  // in 936 from 6 to 4 to 2. Removing a single byte would leave half a character.
  Headless::PressKey(VK_BACK);
  EXPECT_EQ(box->Text(), std::string(row.Jia) + row.Bing);
  EXPECT_EQ(box->SelStart(), static_cast<int>(std::string(row.Jia).size())) << "between 甲 and 丙";
  EXPECT_EQ(TakeLog(), (Strings{"Change", "Query 0 " + box->Text()})) << "told, then searched";
}

INSTANTIATE_TEST_SUITE_P(CodePages, BackspaceTest,
                         ::testing::Values(TBackspaceRow{"Utf8", CP_UTF8, "甲", "乙", "丙"},
                                           TBackspaceRow{"Gbk", CP_GBK, "\xBC\xD7", "\xD2\xD2", "\xB1\xFB"}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(ComboTest, BackspaceToAnEmptyBoxListsEveryRecordAndSelectsNothing) {
  TkvComboBoxValueEn* box = AddLocal(kv_test::Funds());
  Focus(box);
  Headless::TypeText("ef");
  ASSERT_EQ(box->Items()->Count(), 1);
  // Two presses use up ef; the third finds nothing to delete and must still leave the full list.
  for (int i = 0; i < 3; ++i) Headless::PressKey(VK_BACK);  // the last one in an empty box
  EXPECT_EQ(box->Text(), "");
  EXPECT_EQ(box->ItemIndex(), -1);
  EXPECT_EQ(box->SearchDataSet()->Filter(), "") << "the filter is cleared";
  EXPECT_EQ(box->Items()->Count(), 5);
}

TEST_F(ComboTest, QuotesAreRefusedButTheSearchRunsAgain) {
  TkvComboBoxValueEn* box = AddQuery(kv_test::Funds());
  Focus(box);
  Headless::TypeText("abc");
  // Selects the b of abc, so the refused quote has a selection to remove.
  box->SetSelStart(1);
  box->SetSelLength(1);
  TakeLog();
  Headless::TypeText("'");
  EXPECT_EQ(box->Text(), "ac") << "only the selection went";
  EXPECT_EQ(box->SelStart(), 1);
  Headless::TypeText("\"");
  EXPECT_EQ(box->Text(), "ac");
  // The second quote changes no text, yet its search runs too, hence two equal queries.
  EXPECT_EQ(TakeLog(), (Strings{"Query 0 ac", "Query 0 ac"}));
}

// A Tab character that reaches the box (the form's Tab key moves the focus
// before one is typed) closes the list with the platform's automatic
// drop-down on; without it the list stays. Neither searches.
TEST_F(ComboTest, TabClosesTheListOnlyWithAutomaticDropDown) {
  for (const bool automatic : {true, false}) {
    TkvComboBoxValueEn* box = AddLocal(kv_test::Funds());
    box->SetAutoDropDown(automatic);
    Focus(box);
    Headless::TypeText("a");
    ASSERT_TRUE(box->DroppedDown());
    TakeLog();
    Headless::TypeText("\t");
    EXPECT_EQ(box->DroppedDown(), !automatic) << automatic;
    EXPECT_EQ(box->Text(), "a") << automatic;
    // The a matches ab01 and 华夏ab成长; a search for a followed by a Tab would find neither.
    EXPECT_EQ(box->Items()->Count(), 2) << "no search";
    FreeObject(box);
  }
}

// --- paste and cut --------------------------------------------------------------------------

struct TPasteRow {
  const char* Name;
  const char* Pasted;
  Strings Captions;
};
void PrintTo(const TPasteRow& Row, std::ostream* Out) { *Out << Row.Name; }

class PasteTest : public ComboTest, public ::testing::WithParamInterface<TPasteRow> {};

// A pasted quote must not break the filter, nor a wildcard widen it.
TEST_P(PasteTest, SearchesThePastedTextAsTyped) {
  TMessageBoxRecorder boxes;
  TkvComboBoxValueEn* box = AddLocal(kv_test::Funds());
  Focus(box);
  Headless::Paste(GetParam().Pasted);
  EXPECT_EQ(box->Text(), GetParam().Pasted);
  EXPECT_EQ(box->SelStart(), static_cast<int>(std::string(GetParam().Pasted).size()));
  EXPECT_EQ(Captions(box), GetParam().Captions);
  // With no match there is nothing to highlight, yet the list still opens, as the Star row shows.
  EXPECT_EQ(box->ItemIndex(), GetParam().Captions.empty() ? -1 : 0);
  EXPECT_TRUE(box->DroppedDown());
  EXPECT_TRUE(boxes.Boxes().empty()) << "no error reached the user";
}

// Unescaped, the % would match all five records instead of the one holding 50%. No fund contains a
// star, so that row must list nothing, where a wildcard would list everything.
INSTANTIATE_TEST_SUITE_P(Texts, PasteTest,
                         ::testing::Values(TPasteRow{"Quote", "'", {"O'Neil 引号"}},
                                           TPasteRow{"Percent", "%", {"50% 百分比"}},
                                           TPasteRow{"Star", "*", {}},
                                           TPasteRow{"Name", "华夏", {"cd02 华夏ab成长"}}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(ComboTest, CutSearchesWhatTheBoxHoldsAndOnlyPasteAsksTheOwner) {
  TkvComboBoxValueEn* local = AddLocal(kv_test::Funds());
  Focus(local);
  Headless::TypeText("ef");
  ASSERT_EQ(Captions(local), Strings{"ef03 易方达"});
  local->SetSelStart(1);
  local->SetSelLength(1);
  Headless::PressKey('X', {ssCtrl});
  EXPECT_EQ(local->Text(), "e");
  EXPECT_EQ(Captions(local), (Strings{"ef03 易方达", "O'Neil 引号"})) << "filtered again for e";
  EXPECT_EQ(local->SelStart(), 1) << "the selection is put back";
  FreeObject(local);

  TkvComboBoxValueEn* query = AddQuery(kv_test::Funds());
  Focus(query);
  Headless::TypeText("ab");
  query->SelectAll();
  TakeLog();
  Headless::PressKey(VK_DELETE, {ssShift});
  EXPECT_EQ(query->Text(), "");
  // The user's change is told, and the highlighted entry's value re-asserted; the cut runs no query.
  EXPECT_EQ(TakeLog(), (Strings{"Change", "Query 1 1"}));
  EXPECT_EQ(GetClipboardText(), "ab");
  Headless::PressKey('V', {ssCtrl});
  EXPECT_EQ(query->Text(), "ab");
  EXPECT_EQ(TakeLog(), (Strings{"Change", "Query 0 ab"}));
  EXPECT_EQ(query->ItemIndex(), 0);
}

// --- Enter and values -----------------------------------------------------------------------

TEST_F(ComboTest, EnterTakesTheHighlightedEntryUnlessItIsShownAlready) {
  TkvComboBoxValueEn* box = AddLocal(kv_test::Funds());
  Focus(box);
  Headless::TypeText("华夏");
  TakeLog();
  Headless::PressKey(VK_RETURN);
  EXPECT_EQ(box->Text(), "cd02 华夏ab成长");
  EXPECT_EQ(box->GetValue(), "2");
  EXPECT_FALSE(box->DroppedDown());
  EXPECT_EQ(TakeLog(), Strings{"Change"});
  Headless::PressKey(VK_F4);
  ASSERT_TRUE(box->DroppedDown());
  Headless::PressKey(VK_RETURN);
  EXPECT_EQ(box->Text(), "cd02 华夏ab成长");
  EXPECT_TRUE(TakeLog().empty()) << "the caption is the text already";
}

TEST_F(ComboTest, SetValueFetchesAnUnlistedValueAndPutsItAtTheTopOnce) {
  TkvComboBoxValueEn* box = AddQuery(kv_test::Funds());
  // Keeps the list at two of the five funds, so that value 5 exists with the owner but not in the
  // list.
  box->SetViewRecordCount(2);
  Focus(box);
  Headless::TypeText("x");
  ASSERT_EQ(Captions(box), (Strings{"ab01 南方基金", "cd02 华夏ab成长"}));
  TakeLog();
  // The steps run in order on one box, each starting where the last ended. Value 5 is fetched and
  // put on top, so the list grows to three despite the limit of two; asking again repeats the
  // lookup but adds no entry and tells no change. Value 2 is then at index 2, pushed down from 1,
  // and it stays selected when 99 is not found.
  const struct {
    const char* Value;
    Strings Captions;
    int Selected;
    Strings Log;
  } steps[] = {
      {"5", {"O'Neil 引号", "ab01 南方基金", "cd02 华夏ab成长"}, 0, {"Query 1 5", "Change"}},
      {"5", {"O'Neil 引号", "ab01 南方基金", "cd02 华夏ab成长"}, 0, {"Query 1 5"}},
      {"2", {"O'Neil 引号", "ab01 南方基金", "cd02 华夏ab成长"}, 2, {"Query 1 2", "Change"}},
      {"99", {"O'Neil 引号", "ab01 南方基金", "cd02 华夏ab成长"}, 2, {"Query 1 99"}},  // no such record
      {"", {"O'Neil 引号", "ab01 南方基金", "cd02 华夏ab成长"}, 2, {}},             // ignored
  };
  for (const auto& s : steps) {
    box->SetValue(s.Value);
    EXPECT_EQ(Captions(box), s.Captions) << s.Value;
    EXPECT_EQ(box->ItemIndex(), s.Selected) << s.Value;
    EXPECT_EQ(TakeLog(), s.Log) << s.Value;
  }
  EXPECT_EQ(box->GetValue(), "2");
}

TEST_F(ComboTest, LocalSetValueNeedsTheLocalRecords) {
  TkvComboBoxValueEn* box = AddSearch();
  box->SetConnecttDBQuery(false);
  // Goes straight to the dataset instead of through SetLocalRecordset, which is what marks records
  // as the box's own.
  box->SearchDataSet()->SetRecordset(kv_test::Funds());
  box->SetValue("3");
  EXPECT_EQ(box->Items()->Count(), 0) << "records bound past the box are not its local records";
  box->SetLocalRecordset(kv_test::Funds());
  box->SetValue("3");
  EXPECT_EQ(Captions(box), Strings{"ef03 易方达"});
  EXPECT_EQ(box->GetValue(), "3");
  // The log is read here for the first time, so it also shows that the first SetValue, which
  // listed nothing, told nothing.
  EXPECT_EQ(TakeLog(), Strings{"Change"});
}

// --- the list -------------------------------------------------------------------------------

TEST_F(ComboTest, TheListHoldsAtMostViewRecordCountAndFitsItsLines) {
  TkvComboBoxValueEn* box = AddLocal(kv_test::ManyFunds(250));
  Focus(box);
  Headless::TypeText("ab");
  EXPECT_EQ(box->Items()->Count(), 100);
  // The 2 is one border pixel above and one below the rows; 84 of the 100 entries lie outside the
  // window.
  EXPECT_EQ(box->ListWindow()->Height(), 2 + 16 * box->ItemHeight()) << "16 lines show";
  box->SetViewRecordCount(0);
  // The limit of 0 takes effect with this search, for ab1, and counts as 1.
  Headless::TypeText("1");
  EXPECT_EQ(Captions(box), Strings{"ab1 基金1"}) << "never fewer than one";
  EXPECT_EQ(box->ListWindow()->Height(), 2 + box->ItemHeight()) << "fitted to one line";
}

// --- no search ------------------------------------------------------------------------------

struct TNoSearchRow {
  const char* Name;
  TComboBoxStyle Style;
  bool ReadOnly;
  std::function<void()> Input;
};
void PrintTo(const TNoSearchRow& Row, std::ostream* Out) { *Out << Row.Name; }

class NoSearchTest : public ComboTest, public ::testing::WithParamInterface<TNoSearchRow> {};

TEST_P(NoSearchTest, RunsForTheInput) {
  TkvComboBoxValueEn* box = AddQuery(kv_test::Funds(), GetParam().Style);
  // Done before the box turns read-only and before the log is emptied, so the lookup's own query
  // and change don't count against the input.
  box->SetValue("1");  // one entry, fetched by value
  box->SetReadOnly(GetParam().ReadOnly);
  Focus(box);
  // A drop-down list style has no edit part and so no text to select. In the others the selection
  // gives Backspace and cut something they could remove.
  if (box->EditHandle() != 0) box->SelectAll();
  TakeLog();
  GetParam().Input();
  EXPECT_FALSE(box->ReloadOnDropDown()) << "every search sets it";
  EXPECT_EQ(Captions(box), Strings{"ab01 南方基金"});
  // rfind from position 0 is a prefix test. Other events, such as lookups by value, are allowed; a
  // search by text is not.
  for (const std::string& entry : TakeLog()) EXPECT_NE(entry.rfind("Query 0", 0), 0u) << entry;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, NoSearchTest,
    ::testing::Values(TNoSearchRow{"DropDownListTyping", csDropDownList, false, [] { Headless::TypeText("x"); }},
                      TNoSearchRow{"ReadOnlyTyping", csDropDown, true, [] { Headless::TypeText("x"); }},
                      TNoSearchRow{"ReadOnlyBackspace", csDropDown, true, [] { Headless::PressKey(VK_BACK); }},
                      TNoSearchRow{"ReadOnlyPaste", csDropDown, true, [] { Headless::Paste("x"); }},
                      TNoSearchRow{"ReadOnlyCut", csDropDown, true, [] { Headless::PressKey(VK_DELETE, {ssShift}); }}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// --- what a person sees ---------------------------------------------------------------------

TEST_F(ComboTest, TheOpenListShowsTheMatchesWithTheFirstHighlighted) {
  Form->SetCaption("基金查询");
  TkvComboBoxValueEn* box = AddLocal(kv_test::Funds());
  box->SetWidth(260);
  Focus(box);
  Headless::TypeText("a");
  ASSERT_TRUE(box->DroppedDown());
  SnapshotForTest(Form.get(), "SearchCombo_Open");
  SnapshotForTest(box->ListWindow(), "SearchCombo_OpenList");
  const auto list = RenderControl(box->ListWindow());
  const int row = box->ItemHeight();
  // Both probes sit four pixels in from the right edge, clear of these short captions, and at
  // mid-row below the one-pixel border.
  EXPECT_EQ(list->PixelAt(list->Width() - 4, 1 + row / 2), ColorToRGB(clHighlight)) << "the first row";
  EXPECT_EQ(list->PixelAt(list->Width() - 4, 1 + row + row / 2), ColorToRGB(clWindow)) << "the second row";
}

}  // namespace
