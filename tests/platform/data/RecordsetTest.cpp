// The recordset view: cursor rules, sort, positions under sort, filter and
// deletions (checked against a plain list model), clones, bookmarks, Find and
// Locate with and without a key index.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

#include "DataFixtures.h"
#include "platform/base/Exceptions.h"

using kv_test::FeeRecordset;
using kv_test::Ids;

namespace {

// Drives a recordset through its cursor, sort, filter, delete, bookmark and search calls and
// checks what each one leaves behind. Most tests start from one eight-row fixture whose first
// column holds L_ID 1 to 8 in natural order, so a list of ids states both which rows a view shows
// and their order. View positions count from 1 and columns from 0. Parameterised suites run one
// body over a table of cases; the locate table runs twice, without and with a key index, so that
// both paths must give the same row.
TEST(RecordsetCursor, EmptyViewHasBothEndsAndRefusesMoves) {
  auto rs = TRecordset::Create(kv_test::FeeColumns());
  EXPECT_TRUE(rs->Bof());
  EXPECT_TRUE(rs->Eof());
  EXPECT_EQ(rs->RecordCount(), 0);
  // With no rows both flags are set, yet the position has to be one value: it is the BOF constant,
  // not the EOF one.
  EXPECT_EQ(rs->AbsolutePosition(), adPosBOF);
  EXPECT_THROW(rs->MoveNext(), EDatabaseError);
  EXPECT_THROW(rs->Value(0), EDatabaseError);
  // MoveFirst is accepted on an empty view, unlike MoveNext above, so callers may rewind without
  // checking the count first.
  rs->MoveFirst();
  EXPECT_TRUE(rs->Bof() && rs->Eof());
}

TEST(RecordsetCursor, MovesPastTheEndsSetTheFlags) {
  auto rs = FeeRecordset();
  EXPECT_EQ(rs->AbsolutePosition(), 1);
  // Stepping back from row 1 is allowed once and parks the cursor on BOF; only a further step back
  // from there throws.
  rs->MovePrevious();
  EXPECT_TRUE(rs->Bof());
  EXPECT_FALSE(rs->Eof());
  EXPECT_THROW(rs->MovePrevious(), EDatabaseError);
  rs->MoveNext();  // from BOF onto the first row
  EXPECT_EQ(rs->Value("L_ID").AsInteger(), 1);
  rs->Move(6);
  EXPECT_EQ(rs->AbsolutePosition(), 7);
  // From row 7 of 8 this would reach 12. The overshoot ends on EOF without an exception.
  rs->Move(5);
  EXPECT_TRUE(rs->Eof());
  EXPECT_EQ(rs->AbsolutePosition(), adPosEOF);
  rs->MovePrevious();  // from EOF onto the last row
  EXPECT_EQ(rs->Value(0).AsInteger(), 8);
  rs->SetAbsolutePosition(3);
  EXPECT_EQ(rs->Value(0).AsInteger(), 3);
  // An absolute position is not clamped the way Move is: 9 of 8 rows throws.
  EXPECT_THROW(rs->SetAbsolutePosition(9), EDatabaseError);
}

// One sort text with the L_IDs expected from top to bottom of the view. Name becomes the suffix of
// the generated test's name, so it has to be unique and made of identifier characters.
struct TSortCase {
  const char* Name;
  const char* Sort;
  std::vector<int> Expected;
};

class RecordsetSort : public testing::TestWithParam<TSortCase> {};

TEST_P(RecordsetSort, IsStableInBothDirections) {
  auto rs = FeeRecordset();
  rs->SetSort(GetParam().Sort);
  EXPECT_EQ(Ids(*rs), GetParam().Expected);
}

// L_FYLB splits the rows into 2, 5, 8, then 1, 3, 6, then 7, then 4. Descending order swaps these
// groups but not the rows inside them: a plain reversal of the ascending list would give 4, 7, 6,
// 3, 1, 8, 5, 2, which must not happen. Row 3 has a null L_TXTS, so it moves from the first place
// to the last when that sort turns round. The lower-case "l_fylb" also shows that field names
// match regardless of case.
INSTANTIATE_TEST_SUITE_P(
    Keys, RecordsetSort,
    testing::Values(
        // Ties keep the natural order in both directions.
        TSortCase{"OneFieldAsc", "L_FYLB ASC", {2, 5, 8, 1, 3, 6, 7, 4}},
        TSortCase{"OneFieldDesc", "L_FYLB DESC", {4, 7, 1, 3, 6, 2, 5, 8}},
        TSortCase{"DefaultIsAscending", "l_fylb", {2, 5, 8, 1, 3, 6, 7, 4}},
        TSortCase{"TwoFields", "L_FYLB, L_TXTS DESC", {2, 5, 8, 6, 1, 3, 7, 4}},
        TSortCase{"NullsFirstAscending", "L_TXTS", {3, 8, 4, 1, 7, 5, 6, 2}},
        TSortCase{"NullsLastDescending", "L_TXTS DESC", {2, 6, 5, 1, 7, 4, 8, 3}},
        TSortCase{"TextIgnoresCase", "VC_LLR", {4, 6, 1, 2, 3, 8, 7, 5}},
        TSortCase{"Dates", "D_JSRQ DESC", {3, 1, 6, 8, 5, 2, 7, 4}},
        TSortCase{"Decimals", "N_JE", {4, 2, 8, 5, 1, 6, 7, 3}},
        TSortCase{"BracketedName", "[L_ID] DESC", {8, 7, 6, 5, 4, 3, 2, 1}},
        TSortCase{"EmptyRestoresNaturalOrder", "", {1, 2, 3, 4, 5, 6, 7, 8}}),
    [](const testing::TestParamInfo<TSortCase>& i) { return std::string(i.param.Name); });

TEST(RecordsetSortRules, KeepsTheCurrentRowAndRefusesBadText) {
  auto rs = FeeRecordset();
  rs->SetAbsolutePosition(5);  // L_ID 5
  // Sorting moves rows around the cursor, not the cursor to another row: in 4, 7, 1, 3, 6, 2, 5, 8
  // the row with L_ID 5 is now seventh.
  rs->SetSort("L_FYLB DESC");
  EXPECT_EQ(rs->Value(0).AsInteger(), 5);
  EXPECT_EQ(rs->AbsolutePosition(), 7);
  EXPECT_THROW(rs->SetSort("Nope"), EDatabaseError);
  EXPECT_THROW(rs->SetSort("L_ID UP"), EDatabaseError);
  // A refused sort must leave the previous one in force, both in the text reported and in the
  // order of the rows.
  EXPECT_EQ(rs->Sort(), "L_FYLB DESC");
  EXPECT_EQ(Ids(*rs), (std::vector<int>{4, 7, 1, 3, 6, 2, 5, 8}));
}

// Random sorts, filters and deletions (through the view and through a clone)
// against a list model: counts, positions and the order of every view agree.
TEST(RecordsetPositions, FollowSortFilterAndDeletionsLikeAListModel) {
  std::vector<TColumnDef> cols = {{"K", adInteger}, {"G", adInteger}};
  auto rs = TRecordset::Create(cols);
  const int n = 400;
  // The fixed seed repeats the same steps on each run, so a failure at a traced step can be
  // reproduced.
  std::mt19937 rng(7);
  // K equals the row's index, so an id read from any view indexes the model's vectors directly.
  for (int i = 0; i < n; ++i) rs->AddRow({i, static_cast<int>(rng() % 10)});
  // The argument false makes the clone writable, which its deletions below need.
  auto clone = rs->Clone(false);
  std::vector<int> group(n);
  // The groups are read back while the view is still in natural order, where position i + 1 is row
  // i. After SetSort that link would be lost.
  for (int i = 0; i < n; ++i) group[std::size_t(i)] = rs->ValueAt(i + 1, 1).AsInteger();
  std::vector<bool> alive(n, true);
  int minGroup = 0;
  bool desc = false;
  // This sort and filter match the model's starting values, ascending with a minimum group of 0. G
  // runs from 0 to 9, so the filter hides nothing yet.
  rs->SetSort("G");
  rs->SetFilter("G >= 0");

  // Computes the ids a view should show from alive and group alone. True stands for the sorted and
  // filtered main view, false for the clone, which keeps natural order and sees all living rows.
  auto modelView = [&](bool filtered) {
    std::vector<int> ids;
    for (int i = 0; i < n; ++i)
      if (alive[std::size_t(i)] && (!filtered || group[std::size_t(i)] >= minGroup)) ids.push_back(i);
    if (filtered)  // the main view is sorted by G, stable
      std::stable_sort(ids.begin(), ids.end(), [&](int a, int b) {
        // Descending order swaps the comparison instead of reversing the result, so equal groups
        // stay in id order both ways, as the recordset's own sort must do.
        return desc ? group[std::size_t(a)] > group[std::size_t(b)] : group[std::size_t(a)] < group[std::size_t(b)];
      });
    return ids;
  };
  for (int step = 0; step < 300; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    // 0 turns the sort, 1 changes the filter, 2 to 6 delete through the main view and 7 to 9
    // through the clone. When the filter leaves the main view empty, 2 to 6 fall through to the
    // clone as well. At most 300 of the 400 rows can go, so the clone never runs dry.
    int op = static_cast<int>(rng() % 10);
    if (op == 0) {
      desc = !desc;
      rs->SetSort(desc ? "G DESC" : "G");
    } else if (op == 1) {
      minGroup = static_cast<int>(rng() % 6);
      rs->SetFilter("G >= " + std::to_string(minGroup));
    } else if (op <= 6 && rs->RecordCount() > 0) {
      int pos = 1 + static_cast<int>(rng() % static_cast<unsigned>(rs->RecordCount()));
      rs->SetAbsolutePosition(pos);
      int id = rs->Value(0).AsInteger();
      // The model is asked before alive changes, since the row must still be counted at its
      // position.
      EXPECT_EQ(modelView(true)[std::size_t(pos - 1)], id);
      rs->Delete();
      alive[std::size_t(id)] = false;
      EXPECT_EQ(rs->AbsolutePosition(), adPosUnknown);
      // Leaving a deleted row forwards lands on the row that moved up into its place. With
      // position 3 of 10 deleted, the cursor is again at 3, now of 9; with the last row deleted it
      // reaches EOF.
      rs->MoveNext();
      std::vector<int> view = modelView(true);
      if (pos <= static_cast<int>(view.size())) {
        EXPECT_EQ(rs->AbsolutePosition(), pos);
        EXPECT_EQ(rs->Value(0).AsInteger(), view[std::size_t(pos - 1)]);
      } else {
        EXPECT_TRUE(rs->Eof());
      }
    } else if (clone->RecordCount() > 0) {
      int pos = 1 + static_cast<int>(rng() % static_cast<unsigned>(clone->RecordCount()));
      clone->SetAbsolutePosition(pos);
      // The id has to be read before Delete, because a deleted current row no longer gives values.
      alive[std::size_t(clone->Value(0).AsInteger())] = false;
      clone->Delete();
    }
    // Both views are compared after every step, so a deletion made through one must also have
    // reached the other. ASSERT stops at the first difference, before later steps build on it.
    ASSERT_EQ(Ids(*rs), modelView(true));
    ASSERT_EQ(Ids(*clone), modelView(false));
  }
}

TEST(RecordsetDelete, DeletedRowStaysCurrentUntilTheCursorMoves) {
  auto rs = FeeRecordset();
  rs->MoveLast();
  rs->Delete();
  EXPECT_THROW(rs->Value(0), EDatabaseError);
  // Deleting the last row does not push the cursor to EOF by itself; that takes the MoveNext
  // below.
  EXPECT_FALSE(rs->Eof());
  rs->MoveNext();
  EXPECT_TRUE(rs->Eof());
  rs->MovePrevious();
  EXPECT_EQ(rs->Value(0).AsInteger(), 7);
  EXPECT_EQ(rs->RecordCount(), 7);
  EXPECT_THROW(rs->Clone()->Delete(), EDatabaseError);  // clones are read-only by default
}

TEST(RecordsetClone, SharesRowsButHasItsOwnCursorSortAndFilter) {
  auto rs = FeeRecordset();
  rs->SetSort("L_ID DESC");
  rs->SetFilter("L_FYLB = 1");
  auto clone = rs->Clone();
  // The clone starts unsorted, unfiltered and on its first row, although its source is sorted and
  // filtered.
  EXPECT_EQ(Ids(*clone), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(clone->AbsolutePosition(), 1);
  clone->SetFilter("L_FYLB = 2");
  EXPECT_EQ(Ids(*rs), (std::vector<int>{8, 5, 2}));
  rs->Delete();  // L_ID 8, the current row of the source
  // The deleted row had L_FYLB 1, so the clone's view of L_FYLB 2 keeps rows 1, 3 and 6. Only
  // clearing the filter shows that the deletion arrived.
  EXPECT_EQ(clone->RecordCount(), 3);
  clone->SetFilter("");
  EXPECT_EQ(Ids(*clone), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST(RecordsetBookmarks, TravelBetweenClonesAndNotElsewhere) {
  auto rs = FeeRecordset();
  rs->SetAbsolutePosition(4);
  Variant mark = rs->Bookmark();
  auto clone = rs->Clone(false);
  clone->SetSort("L_ID DESC");
  clone->SetBookmark(mark);
  EXPECT_EQ(clone->Value(0).AsInteger(), 4);
  // In the order 8, 7, 6, 5, 4 the marked row is fifth: a bookmark names the row, not its
  // position.
  EXPECT_EQ(clone->AbsolutePosition(), 5);
  EXPECT_EQ(rs->CompareBookmarks(mark, clone->Bookmark()), adCompareEqual);
  clone->MoveFirst();
  // Bookmarks compare by the order of the view that is asked. L_ID 8 stands first in this
  // descending clone, so it is less than the mark on L_ID 4.
  EXPECT_EQ(clone->CompareBookmarks(clone->Bookmark(), mark), adCompareLessThan);
  auto other = FeeRecordset();
  // Equal data is not enough: a recordset built separately does not accept the mark.
  EXPECT_FALSE(other->BookmarkValid(mark));
  EXPECT_THROW(other->SetBookmark(mark), EDatabaseError);
  rs->SetFilter("L_FYLB = 1");
  EXPECT_FALSE(rs->BookmarkValid(mark));  // filtered out
  clone->SetBookmark(mark);
  clone->Delete();
  clone->MoveFirst();
  EXPECT_FALSE(clone->BookmarkValid(mark));
}

TEST(RecordsetFind, SearchesFromTheCurrentRowInBothDirections) {
  auto rs = FeeRecordset();
  EXPECT_TRUE(rs->Find("L_FYLB = 1"));
  EXPECT_EQ(rs->Value(0).AsInteger(), 2);
  // Row 2 matches too, so the skip of 1 is what carries the search on to row 5.
  EXPECT_TRUE(rs->Find("L_FYLB = 1", 1));
  EXPECT_EQ(rs->Value(0).AsInteger(), 5);
  EXPECT_TRUE(rs->Find("VC_LLR like 'a*'", 0, adSearchBackward));
  EXPECT_EQ(rs->Value(0).AsInteger(), 2);
  EXPECT_FALSE(rs->Find("L_FYLB = 42"));
  // A failed search does not keep the old row; callers that need it must save a bookmark first.
  EXPECT_TRUE(rs->Eof());
  // Find takes a single condition. A compound one throws instead of returning false.
  EXPECT_THROW(rs->Find("L_FYLB = 1 AND L_ID = 2", 0, adSearchBackward), EDatabaseError);
}

// One lookup: Fields is a list of names separated by semicolons, and Keys holds one value for each
// of them in the same order.
struct TLocateCase {
  const char* Name;
  const char* Fields;
  std::vector<Variant> Keys;
  bool CaseInsensitive;
  bool Partial;
  int Expected;  // L_ID found, 0 for none
};

class RecordsetLocate : public testing::TestWithParam<TLocateCase> {
 protected:
  // Turns the list of names into column indexes. For "L_FYLB;L_TXTS" the first pass cuts at 6 and
  // the second starts at 7 and finds no further semicolon, which ends the loop.
  static std::vector<int> Columns(TRecordset& rs, std::string fields) {
    std::vector<int> cols;
    std::size_t at = 0;
    while (at <= fields.size()) {
      std::size_t semi = fields.find(';', at);
      // For the last name semi is npos, so the length is far too large and substr cuts it at the
      // end of the text.
      cols.push_back(rs.ColumnByName(fields.substr(at, semi - at)));
      if (semi == std::string::npos) break;
      at = semi + 1;
    }
    return cols;
  }
  int Found(TRecordset& rs) const {
    const auto& c = GetParam();
    int pos = rs.LocatePosition(Columns(rs, c.Fields), c.Keys, c.CaseInsensitive, c.Partial);
    // Position 0 means no match and must not reach ValueAt, whose rows start at 1.
    return pos == 0 ? 0 : rs.ValueAt(pos, 0).AsInteger();
  }
};

TEST_P(RecordsetLocate, FindsTheFirstRowOfTheView) {
  auto rs = FeeRecordset();
  rs->SetSort("L_ID DESC");  // "first" is in view order
  EXPECT_EQ(Found(*rs), GetParam().Expected);
}

TEST_P(RecordsetLocate, GivesTheSameAnswerThroughAKeyIndexOnAClone) {
  auto rs = FeeRecordset();
  rs->AddIndex(GetParam().Fields, true);
  rs->AddIndex(GetParam().Fields, false);
  // The indexes are added to the source but the search runs on a sorted clone, so an indexed
  // lookup must still answer in the clone's view order.
  auto clone = rs->Clone();
  clone->SetSort("L_ID DESC");
  EXPECT_EQ(Found(*clone), GetParam().Expected);
}

// The view is descending, so the highest matching L_ID wins: L_FYLB 1 is held by 2, 5 and 8 and
// gives 8. L_TXTS 5 is held by 1 and 7 and gives 7 alone, but 1 once L_FYLB 2 is also asked for.
// Keys convert to the column's type where the value survives: "3" finds 3, while 5.5 is not
// rounded and "x" finds nothing without throwing. A null key matches a null cell.
INSTANTIATE_TEST_SUITE_P(
    Keys, RecordsetLocate,
    testing::Values(
        TLocateCase{"OneField", "L_FYLB", {1}, true, false, 8},
        TLocateCase{"TwoFields", "L_FYLB;L_TXTS", {Variant(2), Variant(5)}, true, false, 1},
        TLocateCase{"ThreeFieldsNoMatch", "L_FYLB;L_TXTS;VC_LLR", {2, 5, "zab"}, true, false, 0},
        TLocateCase{"CaseInsensitive", "VC_LLR", {"ABC"}, true, false, 1},
        TLocateCase{"CaseSensitive", "VC_LLR", {"ABC"}, false, false, 0},
        TLocateCase{"Chinese", "VC_LLR", {"张三"}, true, false, 5},
        TLocateCase{"PartialPrefix", "VC_LLR", {"ab"}, true, true, 2},
        TLocateCase{"NumberGivenAsText", "L_ID", {"3"}, true, false, 3},
        TLocateCase{"WholeNumberOverNulls", "L_TXTS", {Variant(std::int64_t(5))}, true, false, 7},
        TLocateCase{"FractionOnIntegers", "L_TXTS", {5.5}, true, false, 0},
        TLocateCase{"TextThatIsNoNumber", "L_ID", {"x"}, true, false, 0},
        TLocateCase{"NullKey", "L_TXTS", {Null()}, true, false, 3},
        TLocateCase{"DateKey", "D_JSRQ", {kv_test::D(2024, 3, 1)}, true, false, 8},
        TLocateCase{"DecimalKeyAnyScale", "N_JE", {kv_test::Dec("1.5")}, true, false, 6},
        TLocateCase{"DoubleKeyOnDecimal", "N_JE", {-0.5}, true, false, 8},
        TLocateCase{"HiddenColumn", "ROWID", {"r3"}, true, false, 3}),
    [](const testing::TestParamInfo<TLocateCase>& i) { return std::string(i.param.Name); });

TEST(RecordsetLocateView, SkipsRowsOutsideTheViewAndFollowsDeletions) {
  auto rs = FeeRecordset();
  rs->AddIndex("L_FYLB");
  // This hides row 8 and also row 3, whose null does not pass the comparison, leaving 1, 2, 4, 5,
  // 6, 7.
  rs->SetFilter("L_TXTS > 1");
  EXPECT_TRUE(rs->Locate({1}, {1}, true, false));  // L_ID 8 (L_TXTS 1) is filtered out
  EXPECT_EQ(rs->Value(0).AsInteger(), 2);
  rs->Delete();
  EXPECT_EQ(rs->LocatePosition({1}, {1}, true, false), 3);  // L_ID 5 in the view 1, 4, 5, 6, 7
  // The new row has L_FYLB 1 and L_TXTS 4, so it passes the filter and, under the descending sort,
  // is the first match.
  rs->AddRow({9, 1, 4, Null(), "late", Null(), "R9"});
  rs->SetSort("L_ID DESC");
  EXPECT_TRUE(rs->Locate({1}, {1}, true, false));
  EXPECT_EQ(rs->Value(0).AsInteger(), 9);  // appended rows join the index
  EXPECT_THROW(rs->AddIndex("Nope"), EDatabaseError);
}

// Integer keys are spread over the index in runs of neighbouring keys: keys
// on both sides of a run's edge, strides that share bits with the table's
// size, negative keys, the extremes and nulls are each found at their row,
// also when rows come after the index and the key's kind differs from the
// column's.
TEST(RecordsetLocateIndex, FindsIntegerKeysInRunsStridesAndAtTheExtremes) {
  for (TDataTypeEnum type : {adInteger, adBigInt}) {
    SCOPED_TRACE(type);
    auto rs = TRecordset::Create({{"K", type}});
    std::vector<Variant> keys;                                   // row i + 1 holds keys[i]
    for (int i = 0; i < 600; ++i) keys.push_back(i);            // across the edges at 256 and 512
    for (int i = 1; i <= 300; ++i) keys.push_back(-i);          // below zero
    // Starts at 3 because 256 and 512 are already among the first 600 keys. The keys must stay
    // distinct: a repeated one would be found at its earlier row and break the i + 1 rule below.
    for (int i = 3; i <= 200; ++i) keys.push_back(i * 256);     // one a run
    for (int i = 1; i <= 200; ++i) keys.push_back(i << 16);     // a multiple of every table size
    keys.push_back(std::numeric_limits<std::int32_t>::max());
    keys.push_back(std::numeric_limits<std::int32_t>::min());
    keys.push_back(Null());
    for (const Variant& k : keys) rs->AddRow({k});
    rs->AddIndex("K");
    for (int i = 1; i <= 100; ++i) {  // rows after the index join it on the next locate
      keys.push_back(1000000 + i);
      rs->AddRow({keys.back()});
    }
    for (std::size_t i = 0; i < keys.size(); ++i)
      ASSERT_EQ(rs->LocatePosition({0}, {keys[i]}, false, false), static_cast<int>(i) + 1) << VarToStr(keys[i]);
    // A 64-bit key has to find its row in the 32-bit column too; key 513 was the 514th added.
    EXPECT_EQ(rs->LocatePosition({0}, {Variant(std::int64_t(513))}, false, false), 514);
    // Absent keys close to stored ones: one step past the end of four ranges, and one just below
    // the appended rows, which start at 1000001.
    for (const Variant& absent : {Variant(600), Variant(-301), Variant(201 * 256), Variant(201 << 16), Variant(999999)})
      EXPECT_EQ(rs->LocatePosition({0}, {absent}, false, false), 0) << VarToStr(absent);
  }
}

TEST(RecordsetAddRow, RefusesBadRowsWithoutAddingAnything) {
  auto rs = FeeRecordset();
  EXPECT_THROW(rs->AddRow({1, 2}), EDatabaseError);
  // The second value fails after the first was acceptable, so the count below shows that no
  // half-filled row stays behind.
  EXPECT_THROW(rs->AddRow({9, "not a number", 1, Null(), "x", Null(), "R9"}), EDatabaseError);
  EXPECT_EQ(rs->RecordCount(), 8);
  rs->AddRow({9, "7", 1, "2024-05-06", 42, "3.25", Null()});  // text converts where it can
  rs->MoveLast();
  EXPECT_EQ(rs->Value(1).AsInteger(), 7);
  EXPECT_EQ(rs->Value(3).AsDateTime(), EncodeDate(2024, 5, 6));
  EXPECT_EQ(rs->Value(4).AsString(), "42");
  EXPECT_EQ(rs->Value(5).VarType(), varDecimal);
  EXPECT_EQ(rs->Value(5).AsDecimal().ToString(), "3.250000");  // the column's scale
}

}  // namespace
