// The searchable box's search apart from its window: the local filter and
// what it finds in a real dataset (text matched as typed, quotes and
// wildcards included), captions and how many records are listed, and what
// each typed key does to the text and caret, in UTF-8 and in code page 936.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "ComboFixture.h"
#include "module/controls/kvComboSearch.h"
#include "platform/rtl/StringList.h"

using kv_test::TCodePageScope;

namespace {

// Exercises TkvComboSearch without a window. Search builds one configured with key field, display
// fields and limit; LocalFilter turns typed text into a filter expression, which one suite
// compares as text and another runs on a real dataset. List copies records into two parallel
// lists, captions and key values. TypeKey needs no configured object: it takes text, selection and
// character and returns the kind of key, the new text and the caret, with offsets in bytes. Each
// table of rows feeds one parameterised test, and a row's Name becomes the test's suffix.
TkvComboSearch Search(std::vector<std::string> DisplayFields, int ViewRecordCount = 100) {
  TkvComboSearch s;
  s.SetKeyField("L_ID");
  s.SetDisplayFields(std::move(DisplayFields));
  s.SetViewRecordCount(ViewRecordCount);
  return s;
}

// --- the filter text -----------------------------------------------------------------------

struct TFilterRow {
  const char* Name;
  std::vector<std::string> Fields;
  const char* Text;
  const char* Filter;
};
void PrintTo(const TFilterRow& Row, std::ostream* Out) { *Out << Row.Name; }

class LocalFilterText : public ::testing::TestWithParam<TFilterRow> {};

TEST_P(LocalFilterText, IsBuiltFromTheFieldsAndTheText) {
  EXPECT_EQ(Search(GetParam().Fields).LocalFilter(GetParam().Text), GetParam().Filter);
}

// Empty field names drop out without leaving a stray or. In the last row the text 5%*[ becomes
// 5[%][*][[]: each wildcard stands in brackets of its own, so the filter reads it as a plain
// character, while the outer % signs remain wildcards.
INSTANTIATE_TEST_SUITE_P(
    Rows, LocalFilterText,
    ::testing::Values(TFilterRow{"TwoFields", {"A", "B"}, "ab", "(A like '%ab%') or (B like '%ab%')"},
                      TFilterRow{"EmptyTextKeepsEverything", {"A", "B"}, "", ""},
                      TFilterRow{"NoFieldsKeepEverything", {}, "ab", ""},
                      TFilterRow{"EmptyNamesAreSkipped", {"", "B", ""}, "x", "(B like '%x%')"},
                      TFilterRow{"QuoteIsDoubled", {"A"}, "O'N", "(A like '%O''N%')"},
                      TFilterRow{"WildcardsAreBracketed", {"A"}, "5%*[", "(A like '%5[%][*][[]%')"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// --- what the filter finds -----------------------------------------------------------------

struct TMatchRow {
  const char* Name;
  const char* Text;
  std::set<int> Keys;
};
void PrintTo(const TMatchRow& Row, std::ostream* Out) { *Out << Row.Name; }

class LocalFilterFinds : public ::testing::TestWithParam<TMatchRow> {};

// The text is matched as typed: a quote neither breaks the expression nor a
// wildcard widens the match.
TEST_P(LocalFilterFinds, TheRecordsHoldingTheTextAsTyped) {
  // The funds carry keys 1 to 5 and none holds a star or a bracket, so two records are added for
  // those rows.
  auto records = kv_test::Funds();
  records->AddRow({6, "a*b", "星号"});
  records->AddRow({7, "[x]", "方括号"});
  std::unique_ptr<TADODataSet, TObjectDeleter> data(new TADODataSet(nullptr));
  data->SetRecordset(records);
  data->SetFilter(Search({"VC_DM", "VC_MC"}).LocalFilter(GetParam().Text));
  data->SetFiltered(true);
  std::set<int> keys;
  for (data->First(); !data->Eof(); data->Next()) keys.insert(data->FieldByName("L_ID")->AsInteger());
  EXPECT_EQ(keys, GetParam().Keys);
}

// Text 0% must find key 4 alone: as a wildcard its % would reduce the search to 0, and ab01, cd02
// and ef03 would match as well.
INSTANTIATE_TEST_SUITE_P(Rows, LocalFilterFinds,
                         ::testing::Values(TMatchRow{"InEitherField", "ab", {1, 2}},
                                           TMatchRow{"IgnoringLetterCase", "AB", {1, 2}},
                                           TMatchRow{"ChineseText", "基金", {1}},
                                           TMatchRow{"Quote", "'", {5}},
                                           TMatchRow{"QuoteInsideText", "O'N", {5}},
                                           TMatchRow{"Percent", "%", {4}},
                                           TMatchRow{"PercentInsideText", "0%", {4}},
                                           TMatchRow{"Star", "*", {6}},
                                           TMatchRow{"Bracket", "[x", {7}},
                                           TMatchRow{"Nothing", "zz", {}},
                                           TMatchRow{"EmptyTextFindsAll", "", {1, 2, 3, 4, 5, 6, 7}}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// --- captions and listing ------------------------------------------------------------------

TEST(SearchListing, CaptionsJoinTheDisplayFieldsFromTheFirstNonEmptyText) {
  auto records = TRecordset::Create({{"L_ID", adInteger}, {"A", adVarWChar, 10}, {"B", adVarWChar, 10}});
  records->AddRow({1, "甲", "乙"});
  records->AddRow({2, "", "乙"});
  std::unique_ptr<TADODataSet, TObjectDeleter> data(new TADODataSet(nullptr));
  data->SetRecordset(records);
  TStringList items, values;
  // Line n of values is the key of the record whose caption is line n of items; the box depends on
  // this pairing to turn an entry into a value.
  Search({"A", "B"}).List(*data, items, values);
  // CommaText puts quotes round 甲 乙 because it holds a blank, so the quotes are not part of the
  // caption.
  EXPECT_EQ(items.CommaText(), "\"甲 乙\",乙");  // no leading blank for an empty first text
  EXPECT_EQ(values.CommaText(), "1,2");
}

struct TListRow {
  const char* Name;
  int Records;
  int ViewRecordCount;
  // The smaller of Records and ViewRecordCount, after the latter is raised to at least 1.
  int Listed;
};
void PrintTo(const TListRow& Row, std::ostream* Out) { *Out << Row.Name; }

class SearchListCount : public ::testing::TestWithParam<TListRow> {};

TEST_P(SearchListCount, IsViewRecordCountButNeverBelowOne) {
  std::unique_ptr<TADODataSet, TObjectDeleter> data(new TADODataSet(nullptr));
  data->SetRecordset(kv_test::ManyFunds(GetParam().Records));
  TStringList items, values;
  Search({"VC_DM", "VC_MC"}, GetParam().ViewRecordCount).List(*data, items, values);
  ASSERT_EQ(items.Count(), GetParam().Listed);
  ASSERT_EQ(values.Count(), GetParam().Listed);
  if (GetParam().Listed > 0) {
    EXPECT_EQ(items.Strings(0), "ab1 基金1");  // from the first record on
    // Keys count up from 1, so the last listed value equals the number listed: 100 of 250 ends
    // with key 100.
    EXPECT_EQ(values.Strings(GetParam().Listed - 1), std::to_string(GetParam().Listed));
  }
}

// A limit of 0 or -5 lists one entry, but the floor adds none where there are no records.
INSTANTIATE_TEST_SUITE_P(Rows, SearchListCount,
                         ::testing::Values(TListRow{"MoreThanShown", 250, 100, 100},
                                           TListRow{"FewerThanShown", 3, 100, 3},
                                           TListRow{"CountOne", 250, 1, 1},
                                           TListRow{"CountZeroListsOne", 250, 0, 1},
                                           TListRow{"NegativeListsOne", 250, -5, 1},
                                           TListRow{"NoRecords", 0, 100, 0}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// --- typing --------------------------------------------------------------------------------

struct TKeyRow {
  const char* Name;
  int CodePage;
  const char* Text;
  // Byte offsets, not character counts: the caret after 甲乙 is 6 in UTF-8 and 4 in 936.
  int SelStart, SelLength;
  const char* Character;
  TkvComboSearch::TKeyKind Kind;
  const char* After;
  int Caret;
  // 0 sets no limit, which is why rows that leave it out can still insert.
  int MaxLength = 0;
};
void PrintTo(const TKeyRow& Row, std::ostream* Out) { *Out << Row.Name; }

class SearchTyping : public ::testing::TestWithParam<TKeyRow> {};

TEST_P(SearchTyping, ChangesTextAndCaretByTheKeyRules) {
  const TKeyRow& row = GetParam();
  // How many bytes make up one character depends on the code page, so it is set before the key is
  // typed.
  TCodePageScope codePage(row.CodePage);
  const auto result = TkvComboSearch::TypeKey(row.Text, row.SelStart, row.SelLength, row.Character, row.MaxLength);
  EXPECT_EQ(result.Kind, row.Kind);
  EXPECT_EQ(result.Text, row.After);
  EXPECT_EQ(result.Caret, row.Caret);
}

using K = TkvComboSearch;
// 甲乙丙 in code page 936.
#define GBK_JIA "\xBC\xD7"
// As string literals these join with their neighbours, so GBK_JIA GBK_YI GBK_BING is one six-byte
// text.
#define GBK_YI "\xD2\xD2"
#define GBK_BING "\xB1\xFB"

// Inserting 甲 at 1 moves the caret to 4, past its three bytes. At the length limit the key still
// counts as an insert but leaves text and caret alone. A refused quote removes the selection all
// the same: abc with its first two bytes selected becomes c with the caret at 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, SearchTyping,
    ::testing::Values(
        TKeyRow{"InsertAtCaret", CP_UTF8, "ac", 1, 0, "b", K::kkInsert, "abc", 2},
        TKeyRow{"InsertReplacesSelection", CP_UTF8, "abcd", 1, 2, "x", K::kkInsert, "axd", 2},
        TKeyRow{"InsertWholeMultiByteCharacter", CP_UTF8, "ab", 1, 0, "甲", K::kkInsert, "a甲b", 4},
        TKeyRow{"InsertKeepsMaxLength", CP_UTF8, "abc", 3, 0, "d", K::kkInsert, "abc", 3, 3},
        TKeyRow{"QuoteRefused", CP_UTF8, "abc", 1, 0, "'", K::kkRefused, "abc", 1},
        TKeyRow{"DoubleQuoteRemovesOnlyTheSelection", CP_UTF8, "abc", 0, 2, "\"", K::kkRefused, "c", 0},
        TKeyRow{"BackspaceRemovesWholeCharacter", CP_UTF8, "甲乙丙", 6, 0, "\b", K::kkBackspace, "甲丙", 3},
        TKeyRow{"BackspaceRemovesWholeGbkCharacter", CP_GBK, GBK_JIA GBK_YI GBK_BING, 4, 0, "\b", K::kkBackspace,
                GBK_JIA GBK_BING, 2},
        TKeyRow{"BackspaceRemovesTheSelection", CP_UTF8, "abcd", 1, 2, "\b", K::kkBackspace, "ad", 1},
        TKeyRow{"BackspaceAtTheStartRemovesNothing", CP_UTF8, "ab", 0, 0, "\b", K::kkBackspace, "ab", 0},
        TKeyRow{"Tab", CP_UTF8, "ab", 1, 0, "\t", K::kkTab, "ab", 1},
        TKeyRow{"EscapePasses", CP_UTF8, "ab", 1, 0, "\x1B", K::kkPass, "ab", 1},
        TKeyRow{"CtrlVPasses", CP_UTF8, "ab", 1, 0, "\x16", K::kkPass, "ab", 1}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
