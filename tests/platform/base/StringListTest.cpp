// TStringList: delimited text read and written (a table, with round trips),
// index errors, sorted lists and duplicates, update brackets and change
// events in order, text lines, NAME=VALUE lines, Assign and published access.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Exceptions.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/StringList.h"

namespace {

using Lines = std::vector<std::string>;

Lines LinesOf(const TStrings& l) {
  Lines out;
  for (int i = 0; i < l.Count(); ++i) out.push_back(l.Strings(i));
  return out;
}

// Lines go in one at a time through Add, so the list's own settings for order and duplicates apply
// to them.
void Fill(TStrings& l, const Lines& lines) {
  l.Clear();
  for (const std::string& s : lines) l.Add(s);
}

// Serves both tables. For reading, Text is the input and Items the expected lines; for writing it
// is the other way round.
struct TDelimRow {
  const char* Name;
  std::string Text;
  Lines Items;
  bool Strict = false;
  char Delimiter = ',';
};

// GoogleTest finds this by argument lookup and prints the row's name instead of its raw bytes.
void PrintTo(const TDelimRow& r, std::ostream* os) { *os << r.Name; }

class DelimitedTextReading : public ::testing::TestWithParam<TDelimRow> {};

TEST_P(DelimitedTextReading, SplitsAsThePlatform) {
  const TDelimRow& r = GetParam();
  TStringList l;
  // This line must be gone afterwards, since setting the text replaces the content.
  l.Add("old");
  // The flags come before the text because the text is split at once, by the settings in force at
  // that moment.
  l.SetStrictDelimiter(r.Strict);
  l.SetDelimiter(r.Delimiter);
  l.SetDelimitedText(r.Text);
  EXPECT_EQ(LinesOf(l), r.Items);
}

// Without the strict flag, blanks and control characters separate items too, but blanks around a
// delimiter add no item: "a, ,b" gives three. A quote counts only at the start of an item, a
// doubled one inside quotes stands for one, and an unclosed one runs to the end of the text. With
// the strict flag only the delimiter splits, blanks are kept, and quotes still work.
INSTANTIATE_TEST_SUITE_P(
    Table, DelimitedTextReading,
    ::testing::Values(
        TDelimRow{"Plain", "a,b,c", {"a", "b", "c"}},
        TDelimRow{"BlankSeparates", "a b", {"a", "b"}},
        TDelimRow{"BlanksAroundItems", "  a , b  ", {"a", "b"}},
        TDelimRow{"ControlCharactersSeparate", "a\tb\r\nc", {"a", "b", "c"}},
        TDelimRow{"EmptyBetweenDelimiters", "a,,b", {"a", "", "b"}},
        TDelimRow{"BlankBetweenDelimiters", "a, ,b", {"a", "", "b"}},
        TDelimRow{"DelimiterAtTheEnd", "a,", {"a", ""}},
        TDelimRow{"DelimiterAtTheStart", ",a", {"", "a"}},
        TDelimRow{"NothingAtAll", "", {}},
        TDelimRow{"OnlyBlanks", "   ", {}},
        TDelimRow{"QuotedEmpty", "\"\"", {""}},
        TDelimRow{"QuotedBlank", "\"a b\",c", {"a b", "c"}},
        TDelimRow{"DoubledQuote", "\"say \"\"hi\"\"\"", {"say \"hi\""}},
        TDelimRow{"QuoteInsideAnItem", "a\"b", {"a\"b"}},
        TDelimRow{"TextRightAfterQuotes", "\"a\"b", {"a", "b"}},
        TDelimRow{"UnterminatedQuote", "\"open, ended", {"open, ended"}},
        TDelimRow{"MultiByteText", "中文,基金 代码", {"中文", "基金", "代码"}},
        TDelimRow{"StrictKeepsBlanks", " a b ,c", {" a b ", "c"}, true},
        TDelimRow{"StrictEmptyItems", "a,,", {"a", "", ""}, true},
        TDelimRow{"StrictStillUnquotes", "\"x,y\",z", {"x,y", "z"}, true},
        TDelimRow{"OtherDelimiter", "a;b c", {"a", "b", "c"}, false, ';'},
        TDelimRow{"OtherDelimiterStrict", "a,b;c", {"a,b", "c"}, true, ';'}),
    [](const ::testing::TestParamInfo<TDelimRow>& info) { return std::string(info.param.Name); });

class DelimitedTextWriting : public ::testing::TestWithParam<TDelimRow> {};

TEST_P(DelimitedTextWriting, QuotesWhatWouldSplitAndReadsBack) {
  const TDelimRow& r = GetParam();
  TStringList l;
  l.SetStrictDelimiter(r.Strict);
  l.SetDelimiter(r.Delimiter);
  Fill(l, r.Items);
  EXPECT_EQ(l.DelimitedText(), r.Text);
  TStringList back;
  back.SetStrictDelimiter(r.Strict);
  back.SetDelimiter(r.Delimiter);
  // Reading back with the same settings proves that enough was quoted, beyond the exact text
  // checked above.
  back.SetDelimitedText(l.DelimitedText());
  EXPECT_EQ(LinesOf(back), r.Items);
}

// An item is quoted when it holds the delimiter, a quote or, without the strict flag, a blank or
// control character. A single empty line is written as a pair of quotes, as otherwise it would
// look like a list without lines.
INSTANTIATE_TEST_SUITE_P(
    Table, DelimitedTextWriting,
    ::testing::Values(
        TDelimRow{"Plain", "a,b", {"a", "b"}},
        TDelimRow{"Blank", "\"a b\",c", {"a b", "c"}},
        TDelimRow{"Quote", "\"a\"\"b\"", {"a\"b"}},
        TDelimRow{"Delimiter", "\"a,b\"", {"a,b"}},
        TDelimRow{"ControlCharacter", "\"tab\there\"", {"tab\there"}},
        TDelimRow{"SingleEmpty", "\"\"", {""}},
        TDelimRow{"EmptyItems", "a,,b", {"a", "", "b"}},
        TDelimRow{"TwoEmpty", ",", {"", ""}},
        TDelimRow{"Nothing", "", {}},
        TDelimRow{"MultiByte", "中文,\"基金 代码\"", {"中文", "基金 代码"}},
        TDelimRow{"StrictLeavesBlanks", "a b,c", {"a b", "c"}, true},
        TDelimRow{"StrictQuotesDelimiter", "\"a,b\"", {"a,b"}, true},
        TDelimRow{"OtherDelimiter", "a,b;\"c;d\"", {"a,b", "c;d"}, true, ';'}),
    [](const ::testing::TestParamInfo<TDelimRow>& info) { return std::string(info.param.Name); });

TEST(StringList, CommaTextIgnoresTheDelimiterSettings) {
  TStringList l;
  l.SetDelimiter(';');
  l.SetStrictDelimiter(true);
  l.SetQuoteChar('\'');
  // CommaText works with comma, double quote and blanks as separators, whatever the list is set
  // to. The single quotes are ordinary characters here and stay part of the third item.
  l.SetCommaText("a b,'c'");
  EXPECT_EQ(LinesOf(l), (Lines{"a", "b", "'c'"}));
  EXPECT_EQ(l.CommaText(), "a,b,'c'");
  EXPECT_EQ(l.Delimiter(), ';');
  EXPECT_TRUE(l.StrictDelimiter());
  EXPECT_EQ(l.QuoteChar(), '\'');
  // DelimitedText does follow the settings. The third item contains the quote character, so each
  // one is doubled and the whole is wrapped: 'c' becomes '''c'''.
  EXPECT_EQ(l.DelimitedText(), "a;b;'''c'''");
}

TEST(StringList, IndexOutOfBoundsNamesTheIndex) {
  TStringList l;
  Fill(l, {"a", "b"});
  auto expectError = [](auto&& call, int index) {
    try {
      call();
      ADD_FAILURE() << "no error for " << index;
    } catch (const EListError& e) {
      // The handler catches the base class, so the cast checks that the error is really the string
      // list's own kind.
      EXPECT_NE(dynamic_cast<const EStringListError*>(&e), nullptr);
      EXPECT_EQ(e.Message(), "List index out of bounds (" + std::to_string(index) + ")");
    }
  };
  expectError([&] { l.Strings(2); }, 2);
  expectError([&] { l.Strings(-1); }, -1);
  expectError([&] { l.SetStrings(5, "x"); }, 5);
  expectError([&] { l.Objects(2); }, 2);
  expectError([&] { l.Delete(2); }, 2);
  expectError([&] { l.Insert(3, "x"); }, 3);
  expectError([&] { l.Exchange(0, 2); }, 2);
  // The target is checked before the line is taken out, otherwise a failed move would lose it.
  expectError([&] { l.Move(0, 7); }, 7);
  EXPECT_EQ(LinesOf(l), (Lines{"a", "b"}));  // nothing changed on the way
  l.Insert(2, "c");                          // the end itself is a valid place
  EXPECT_EQ(LinesOf(l), (Lines{"a", "b", "c"}));
}

TEST(StringList, EditingLinesAndObjects) {
  TStringList l;
  TStringList tagA, tagB;  // any objects serve as line tags
  EXPECT_EQ(l.Add("Beta"), 0);
  EXPECT_EQ(l.AddObject("alpha", &tagA), 1);
  // Inserting at 0 shifts the other lines up, and their objects go with them, so tagA is now found
  // at 2.
  l.InsertObject(0, "Gamma", &tagB);
  EXPECT_EQ(LinesOf(l), (Lines{"Gamma", "Beta", "alpha"}));
  EXPECT_EQ(l.Objects(0), &tagB);
  EXPECT_EQ(l.Objects(1), nullptr);
  EXPECT_EQ(l.IndexOfObject(&tagA), 2);
  EXPECT_EQ(l.IndexOf("ALPHA"), 2);  // case-insensitive by default
  EXPECT_EQ(l.IndexOf("delta"), -1);
  l.SetCaseSensitive(true);
  EXPECT_EQ(l.IndexOf("ALPHA"), -1);
  EXPECT_EQ(l.IndexOf("alpha"), 2);
  l.Exchange(0, 2);
  EXPECT_EQ(LinesOf(l), (Lines{"alpha", "Beta", "Gamma"}));
  EXPECT_EQ(l.Objects(0), &tagA);
  // The target is the index the line has after the move: "alpha" goes from 0 to 2 and the others
  // close up. Move(2, 0) is the exact reverse.
  l.Move(0, 2);
  EXPECT_EQ(LinesOf(l), (Lines{"Beta", "Gamma", "alpha"}));
  EXPECT_EQ(l.Objects(2), &tagA);
  l.Move(2, 0);
  EXPECT_EQ(LinesOf(l), (Lines{"alpha", "Beta", "Gamma"}));
  l.SetStrings(1, "beta");
  l.SetObjects(1, &tagB);
  EXPECT_EQ(l.Strings(1), "beta");
  EXPECT_EQ(l.Objects(1), &tagB);
  l.Delete(0);
  EXPECT_EQ(LinesOf(l), (Lines{"beta", "Gamma"}));
  l.Clear();
  EXPECT_EQ(l.Count(), 0);
}

TEST(StringList, SortedListsKeepOrderAndHandleDuplicates) {
  TStringList l;
  Fill(l, {"pear", "Apple", "fig", "apple"});
  l.SetSorted(true);
  EXPECT_EQ(LinesOf(l), (Lines{"Apple", "apple", "fig", "pear"}));  // equal lines keep their order
  int at = -1;
  EXPECT_TRUE(l.Find("FIG", at));
  EXPECT_EQ(at, 2);
  // When the text is not found, the index is the place where it would go. "grape" belongs between
  // "fig" at 2 and "pear" at 3, so it is 3.
  EXPECT_FALSE(l.Find("grape", at));
  EXPECT_EQ(at, 3);
  EXPECT_EQ(l.IndexOf("PEAR"), 3);

  EXPECT_EQ(l.Add("Fig"), 2);  // dupIgnore: the existing line's index, nothing added
  EXPECT_EQ(l.Count(), 4);
  EXPECT_EQ(l.Add("banana"), 2);
  l.SetDuplicates(dupError);
  EXPECT_THROW(l.Add("BANANA"), EStringListError);
  l.SetDuplicates(dupAccept);
  // With duplicates accepted, the new line goes in front of its equal, and "banana" moves on to 3.
  EXPECT_EQ(l.Add("BANANA"), 2);
  EXPECT_EQ(LinesOf(l), (Lines{"Apple", "apple", "BANANA", "banana", "fig", "pear"}));

  // Insert, SetStrings and Move name a position themselves, which could break the order that Find
  // depends on, so a sorted list refuses them.
  EXPECT_THROW(l.Insert(0, "zzz"), EStringListError);
  EXPECT_THROW(l.SetStrings(0, "zzz"), EStringListError);
  EXPECT_THROW(l.Move(0, 5), EStringListError);
  EXPECT_EQ(l.Count(), 6);  // a refused move loses nothing

  l.SetCaseSensitive(true);  // re-sorts by bytes: upper case first
  EXPECT_EQ(LinesOf(l), (Lines{"Apple", "BANANA", "apple", "banana", "fig", "pear"}));
  l.SetSorted(false);
  l.Add("aardvark");
  // Switching the sorting off leaves the lines as they are, and from then on Add appends at the
  // end.
  EXPECT_EQ(l.Strings(6), "aardvark");
}

TEST(StringList, CustomSortComparesByIndex) {
  TStringList l;
  Fill(l, {"ccc", "a", "bb", "dddd", "", "ee"});
  // The callback gets two indexes and looks the lines up itself; a negative result puts the first
  // one in front. The sizes are cast to int because an unsigned difference could not be negative.
  l.CustomSort([](TStringList* list, int i1, int i2) {
    return int(list->Strings(i2).size()) - int(list->Strings(i1).size());  // longest first
  });
  Lines got = LinesOf(l);
  ASSERT_EQ(got.size(), 6u);
  // "bb" and "ee" have the same length, so their order is left open and only the lengths are
  // compared.
  for (std::size_t i = 1; i < got.size(); ++i) EXPECT_GE(got[i - 1].size(), got[i].size());
  EXPECT_EQ(got.front(), "dddd");
  EXPECT_EQ(got.back(), "");
  l.Sort();
  EXPECT_EQ(LinesOf(l), (Lines{"", "a", "bb", "ccc", "dddd", "ee"}));
}

// Records the events of a list with the count seen at each.
struct TEventLog {
  std::vector<std::string> Events;
  // The sender is the list that raised the event. Its count shows whether the handler ran before
  // or after the edit.
  void Changing(TObject* sender) {
    Events.push_back("changing:" + std::to_string(static_cast<TStringList*>(sender)->Count()));
  }
  void Change(TObject* sender) {
    Events.push_back("change:" + std::to_string(static_cast<TStringList*>(sender)->Count()));
  }
  // Both handlers write to the same vector, so it also shows the order in which they ran.
  void Attach(TStringList& l) {
    l.SetOnChanging(TNotifyEvent::Bind<&TEventLog::Changing>(this));
    l.SetOnChange(TNotifyEvent::Bind<&TEventLog::Change>(this));
  }
};

TEST(StringList, ChangeEventsAndNestedUpdates) {
  TStringList l;
  TEventLog log;
  log.Attach(l);
  l.Add("a");
  EXPECT_EQ(log.Events, (std::vector<std::string>{"changing:0", "change:1"}));

  log.Events.clear();
  l.BeginUpdate();
  // This first edit inside the bracket raises OnChanging, while the count is still 1. The later
  // edits are silent, and the outer EndUpdate reports them together: 1 + 2 - 1 = 2.
  l.Add("b");
  l.BeginUpdate();
  l.Add("c");
  l.Delete(0);
  l.EndUpdate();
  EXPECT_EQ(log.Events, (std::vector<std::string>{"changing:1"}));  // inner end: still quiet
  l.EndUpdate();
  EXPECT_EQ(log.Events, (std::vector<std::string>{"changing:1", "change:2"}));
  EXPECT_EQ(l.UpdateCount(), 0);

  log.Events.clear();
  // A bracket without an edit raises neither event, so BeginUpdate alone does not announce a
  // change. The pair checked below comes from the first Clear.
  l.BeginUpdate();
  l.EndUpdate();
  l.Clear();
  l.Clear();  // an empty list does not change
  EXPECT_EQ(log.Events, (std::vector<std::string>{"changing:2", "change:0"}));

  log.Events.clear();
  l.SetCommaText("x,y,z");  // a whole text is one change
  l.SetText("1\r\n2\r\n");
  EXPECT_EQ(log.Events,
            (std::vector<std::string>{"changing:0", "change:3", "changing:3", "change:2"}));
  // The counter must not go below zero, or later brackets would no longer balance.
  l.EndUpdate();  // unbalanced: ignored
  EXPECT_EQ(l.UpdateCount(), 0);
}

TEST(StringList, TextLines) {
  TStringList l;
  // LF, CRLF and a lone CR each end a line, and the break at the very end does not open another
  // one. Writing puts CRLF after each line, the last one included.
  l.SetText("a\nb\r\nc\rd\r\n");
  EXPECT_EQ(LinesOf(l), (Lines{"a", "b", "c", "d"}));
  EXPECT_EQ(l.Text(), "a\r\nb\r\nc\r\nd\r\n");
  // Two breaks in a row enclose an empty line, and the last line counts without a break of its
  // own.
  l.SetText("x\n\ny");
  EXPECT_EQ(LinesOf(l), (Lines{"x", "", "y"}));
  l.SetText("");
  EXPECT_EQ(l.Count(), 0);
  EXPECT_EQ(l.Text(), "");
  l.SetText("\n");
  EXPECT_EQ(LinesOf(l), (Lines{""}));
  l.SetLineBreak("\n");
  Fill(l, {"p", "q"});
  EXPECT_EQ(l.Text(), "p\nq\n");
}

TEST(StringList, NamesAndValues) {
  TStringList l;
  // The first separator divides a line, so "Name=A=B" has the value "A=B". A line without a
  // separator has no name.
  Fill(l, {"Fund=001", "Name=A=B", "plain", "Empty="});
  EXPECT_EQ(l.Names(0), "Fund");
  EXPECT_EQ(l.Names(2), "");
  EXPECT_EQ(l.Values("fund"), "001");  // names compare without case
  EXPECT_EQ(l.Values("Name"), "A=B");
  EXPECT_EQ(l.Values("plain"), "");
  EXPECT_EQ(l.Values("missing"), "");
  EXPECT_EQ(l.IndexOfName("EMPTY"), 3);
  EXPECT_EQ(l.ValueFromIndex(1), "A=B");
  // SetValues rewrites the line with that name or appends a new one if there is none. The third
  // call removes the Name line, while "Empty=", added as a whole line, stays.
  l.SetValues("Fund", "002");
  l.SetValues("New", "x");
  l.SetValues("Name", "");
  EXPECT_EQ(LinesOf(l), (Lines{"Fund=002", "plain", "Empty=", "New=x"}));
  l.SetValueFromIndex(0, "003");
  EXPECT_EQ(l.Strings(0), "Fund=003");
  // The separator is used when a line is looked up, so "Key:v" now splits at the colon.
  l.SetNameValueSeparator(':');
  l.Add("Key:v");
  EXPECT_EQ(l.Values("key"), "v");
}

TEST(StringList, AssignCopiesLinesObjectsAndSettings) {
  TStringList src, dst;
  TStringList tag;
  src.SetSorted(true);
  src.SetDuplicates(dupAccept);
  src.SetDelimiter(';');
  // Sorting places the tagged "b" behind both "a" lines, so its object is expected at index 2 in
  // the copy.
  src.AddObject("b", &tag);
  src.Add("a");
  src.Add("a");
  dst.Add("old");
  TEventLog log;
  log.Attach(dst);
  dst.Assign(&src);
  EXPECT_EQ(LinesOf(dst), (Lines{"a", "a", "b"}));
  EXPECT_EQ(dst.Objects(2), &tag);
  EXPECT_TRUE(dst.Sorted());
  EXPECT_EQ(dst.Duplicates(), dupAccept);
  EXPECT_EQ(dst.Delimiter(), ';');
  EXPECT_TRUE(dst.Equals(&src));
  // Replacing one line by three counts as a single change, whatever number of steps the copy
  // takes.
  EXPECT_EQ(log.Events, (std::vector<std::string>{"changing:1", "change:3"}));

  TStringList more;
  Fill(more, {"c", "0"});
  // The target is sorted now, so the added lines are filed by order: "0" comes first and "c" last.
  dst.AddStrings(&more);
  EXPECT_EQ(LinesOf(dst), (Lines{"0", "a", "a", "b", "c"}));
  EXPECT_FALSE(dst.Equals(&src));

  // A plain TPersistent has no lines to copy, which is an error and not an empty result. A null
  // source is treated the same way.
  TPersistent other;
  EXPECT_THROW(dst.Assign(&other), EConvertError);
  EXPECT_THROW(dst.Assign(nullptr), EConvertError);
}

TEST(StringList, PublishedTextAndFlags) {
  TStringList l;
  ASSERT_TRUE(IsPublishedProp(&l, "CommaText"));
  // Setting the property by name must have the same effect as SetCommaText, so the quoted item
  // keeps its blank.
  SetPropValue(&l, "CommaText", Variant("a,\"b c\""));
  EXPECT_EQ(LinesOf(l), (Lines{"a", "b c"}));
  EXPECT_EQ(GetPropValue(&l, "Text").AsString(), "a\r\nb c\r\n");
  SetPropValue(&l, "Sorted", Variant(true));
  EXPECT_TRUE(l.Sorted());
  EXPECT_EQ(l.ClassName(), "TStringList");
  EXPECT_TRUE(l.InheritsFrom<TStrings>());
}

}  // namespace
