// TADODataSet over a recordset, with TDataSource and TDataLink: field
// definitions and classes, BCD on and off, hidden columns, navigation and
// record numbers, delete and the find walk, locate, bookmarks, filters,
// nested DisableControls, reading rows for painting, published properties.
#include <gtest/gtest.h>

#include <memory>

#include "DataFixtures.h"
#include "platform/base/Exceptions.h"
#include "platform/data/ADODataSet.h"
#include "platform/data/RecordStore.h"
#include "platform/rtl/Rtti.h"

using kv_test::FeeRecordset;

namespace {

// A fixture with a named dataset on the fee rows and a data source.
class DataSetTest : public testing::Test {
 protected:
  // Data and Source are made with Owner as their owner and kept here as plain pointers, so the
  // tests use them without freeing them; the one exception deletes both to watch what lets go. No
  // recordset is bound yet, so a test starts with a closed dataset until it calls Bind or
  // SetRecordset.
  void SetUp() override {
    Owner = std::make_unique<TComponent>(nullptr);
    Data = new TADODataSet(Owner.get());
    Data->SetName("ADODataSet1");
    Source = new TDataSource(Owner.get());
    Source->SetDataSet(Data);
  }
  // EnableBCD goes first because the field classes are chosen when the recordset is bound: N_JE
  // becomes a BCD field or a float field at that moment. Each call makes a new recordset, so
  // deletes from an earlier binding do not carry over.
  void Bind(bool enableBCD = true) {
    Data->SetEnableBCD(enableBCD);
    Data->SetRecordset(FeeRecordset());
  }
  int Id() const { return Data->FieldByName("L_ID")->AsInteger(); }
  // Walks the view by the cursor itself, so the sort and filter in force decide the result.
  // Afterwards the cursor rests on the last record with Eof set, which the navigation test relies
  // on. An empty view gives an empty list.
  std::vector<int> AllIds() {
    std::vector<int> ids;
    for (Data->First(); !Data->Eof(); Data->Next()) ids.push_back(Id());
    return ids;
  }
  std::unique_ptr<TComponent> Owner;
  TADODataSet* Data = nullptr;
  TDataSource* Source = nullptr;
};

// Records what a linked control hears.
class TRecordingLink : public TDataLink {
 public:
  // Calls in the order they came. Tests clear it between steps, so that a comparison covers one
  // step and also shows that nothing extra was sent.
  std::vector<std::string> Heard;

 protected:
  // Active() is asked while the notice is being delivered, so the text records the state after the
  // change, not the one before it.
  void ActiveChanged() override { Heard.push_back(Active() ? "active" : "inactive"); }
  void DataSetChanged() override { Heard.push_back("changed"); }
  void DataSetScrolled(int distance) override { Heard.push_back("scrolled " + std::to_string(distance)); }
  void LayoutChanged() override { Heard.push_back("layout"); }
};

TEST_F(DataSetTest, BindingARecordsetOpensItWithFieldsForVisibleColumnsOnly) {
  EXPECT_FALSE(Data->Active());
  EXPECT_THROW(Data->Open(), EDatabaseError);  // nothing bound yet
  Bind();
  EXPECT_TRUE(Data->Active());
  EXPECT_EQ(Data->State(), dsBrowse);
  EXPECT_EQ(Data->FieldDefs()->Count(), 7);
  // Seven columns give six fields: the hidden ROWID keeps its definition, which the lines below
  // look up, but gets no field object. FindField therefore returns null for it, although Locate
  // can still use the column as a key.
  EXPECT_EQ(Data->FieldCount(), 6);
  const TFieldDef* rowid = Data->FieldDefs()->Find("ROWID");
  ASSERT_NE(rowid, nullptr);
  EXPECT_TRUE(rowid->Attributes.Contains(faHiddenCol));
  // FieldNo counts columns from 1, while Index counts fields from 0. ROWID is the seventh column,
  // so 7; VC_LLR is the fifth, so its Index below is 4 and drops to 3 once L_TXTS before it is
  // deleted.
  EXPECT_EQ(rowid->FieldNo, 7);
  EXPECT_EQ(Data->FindField("ROWID"), nullptr);
  EXPECT_TRUE(Data->FieldDefs()->Find("L_ID")->Required());
  try {
    Data->FieldByName("Nope");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "ADODataSet1: Field 'Nope' not found");
  }
  EXPECT_EQ(Data->FindField("vc_llr")->FieldName(), "VC_LLR");
  EXPECT_EQ(Data->FindField("VC_LLR")->Index(), 4);
  delete Data->FindField("L_TXTS");  // a field freed on its own leaves the list
  EXPECT_EQ(Data->FieldCount(), 5);
  EXPECT_EQ(Data->FindField("VC_LLR")->Index(), 3);
  EXPECT_TRUE(Data->Bof());
  EXPECT_EQ(Id(), 1);
  // Binding null closes the dataset and removes its fields. From then on RecordCount raises, while
  // RecNo and IsEmpty still answer, with -1 and true.
  Data->SetRecordset(nullptr);
  EXPECT_FALSE(Data->Active());
  EXPECT_EQ(Data->FieldCount(), 0);
  EXPECT_THROW(Data->RecordCount(), EDatabaseError);
  EXPECT_EQ(Data->RecNo(), -1);
  EXPECT_TRUE(Data->IsEmpty());
}

// One row of the type table: a column as the recordset describes it, the EnableBCD setting, and
// the field type and class that binding must give.
struct TTypeCase {
  const char* Name;
  TColumnDef Column;
  bool EnableBCD;
  TFieldType Type;
  // Written as a number so that reordering or inserting values in the enum fails here; comparing
  // Type with itself by name would not notice.
  int Ordinal;  // the platform's value of Type
  const char* FieldClass;
};

// Arguments after the type follow the order size, precision, scale, so a numeric column passes 0
// for the size first: Column(adNumeric, 0, 20, 6) has 20 digits, 6 of them decimals.
TColumnDef Column(TDataTypeEnum type, int size = 0, int precision = 0, int scale = 0, bool autoInc = false) {
  TColumnDef c;
  c.Name = "F";
  c.Type = type;
  c.DefinedSize = size;
  c.Precision = precision;
  c.NumericScale = scale;
  c.AutoIncrement = autoInc;
  return c;
}

class FieldTypes : public testing::TestWithParam<TTypeCase> {};

// The type is checked on the field and again on its definition, because code may read either one
// and the two have to agree.
TEST_P(FieldTypes, FollowThePlatformsMapping) {
  TComponent owner(nullptr);
  auto* ds = new TADODataSet(&owner);
  ds->SetEnableBCD(GetParam().EnableBCD);
  ds->SetRecordset(TRecordset::Create({GetParam().Column}));
  ASSERT_EQ(ds->FieldCount(), 1);
  TField* f = ds->Fields()->Fields(0);
  EXPECT_EQ(f->DataType(), GetParam().Type);
  EXPECT_EQ(static_cast<int>(f->DataType()), GetParam().Ordinal);
  EXPECT_EQ(f->ClassName(), GetParam().FieldClass);
  EXPECT_EQ(ds->FieldDefs()->Items(0).DataType, GetParam().Type);
}

// EnableBCD decides for adNumeric with decimals: (20, 6) is ftBCD with it on and ftFloat with it
// off. It does not reach adCurrency, which stays ftBCD even when off. A numeric of 9 digits
// without decimals becomes ftInteger although BCD is on. An integer column turns into ftAutoInc
// through its AutoIncrement flag alone.
INSTANTIATE_TEST_SUITE_P(
    Columns, FieldTypes,
    testing::Values(
        TTypeCase{"Integer", Column(adInteger), true, ftInteger, 3, "TIntegerField"},
        TTypeCase{"AutoIncrement", Column(adInteger, 0, 0, 0, true), true, ftAutoInc, 14, "TAutoIncField"},
        TTypeCase{"SmallInt", Column(adSmallInt), true, ftSmallint, 2, "TSmallintField"},
        TTypeCase{"TinyInt", Column(adTinyInt), true, ftSmallint, 2, "TSmallintField"},
        TTypeCase{"UnsignedTinyInt", Column(adUnsignedTinyInt), true, ftWord, 4, "TWordField"},
        TTypeCase{"BigInt", Column(adBigInt), true, ftLargeint, 25, "TLargeintField"},
        TTypeCase{"Double", Column(adDouble), true, ftFloat, 6, "TFloatField"},
        TTypeCase{"CurrencyStaysBCD", Column(adCurrency), false, ftBCD, 8, "TBCDField"},
        TTypeCase{"NumericWithBCD", Column(adNumeric, 0, 20, 6), true, ftBCD, 8, "TBCDField"},
        TTypeCase{"NumericWithoutBCD", Column(adNumeric, 0, 20, 6), false, ftFloat, 6, "TFloatField"},
        TTypeCase{"SmallWholeNumeric", Column(adNumeric, 0, 9, 0), true, ftInteger, 3, "TIntegerField"},
        TTypeCase{"Boolean", Column(adBoolean), true, ftBoolean, 5, "TBooleanField"},
        TTypeCase{"DBDate", Column(adDBDate), true, ftDate, 9, "TDateField"},
        TTypeCase{"DBTime", Column(adDBTime), true, ftTime, 10, "TTimeField"},
        TTypeCase{"TimeStamp", Column(adDBTimeStamp), true, ftDateTime, 11, "TDateTimeField"},
        TTypeCase{"VarChar", Column(adVarChar, 10), true, ftString, 1, "TStringField"},
        TTypeCase{"Char", Column(adChar, 10), true, ftFixedChar, 23, "TStringField"},
        TTypeCase{"VarWChar", Column(adVarWChar, 10), true, ftWideString, 24, "TWideStringField"},
        TTypeCase{"WChar", Column(adWChar, 10), true, ftFixedWideChar, 38, "TWideStringField"},
        TTypeCase{"LongVarChar", Column(adLongVarChar), true, ftMemo, 16, "TMemoField"},
        TTypeCase{"LongVarWChar", Column(adLongVarWChar), true, ftWideMemo, 39, "TWideMemoField"},
        TTypeCase{"Guid", Column(adGUID), true, ftGuid, 35, "TGuidField"},
        TTypeCase{"VarBinary", Column(adVarBinary, 8), true, ftVarBytes, 13, "TVarBytesField"},
        TTypeCase{"LongVarBinary", Column(adLongVarBinary), true, ftBlob, 15, "TBlobField"}),
    [](const testing::TestParamInfo<TTypeCase>& i) { return std::string(i.param.Name); });

// No column in the table above maps to these two types, so their classes are asked for directly.
TEST(FieldClasses, FMTBcdHasItsOwnClass) {
  EXPECT_EQ(DefaultFieldClass(ftFMTBcd)->Name(), "TFMTBCDField");
  EXPECT_EQ(DefaultFieldClass(ftCurrency)->Name(), "TCurrencyField");
}

TEST_F(DataSetTest, Scale6DecimalIsExactOnlyInTheRecordset) {
  for (bool bcd : {true, false}) {
    SCOPED_TRACE(bcd ? "BCD on" : "BCD off");
    Bind(bcd);
    // The cursor is shared with the recordset: after this Locate, Recordset()->Value reads the
    // same row, L_ID 3, which lets the exact cell be compared with what the field makes of it.
    ASSERT_TRUE(Data->Locate("L_ID", 3, {}));
    TField* f = Data->FieldByName("N_JE");
    Variant exact = Data->Recordset()->Value("N_JE");
    EXPECT_EQ(exact.VarType(), varDecimal);
    EXPECT_EQ(exact.AsDecimal().ToString(), "12345678901234.567891");
    EXPECT_EQ(Data->FieldDefs()->Find("N_JE")->NumericScale, 6);
    if (bcd) {
      EXPECT_EQ(f->DataType(), ftBCD);
      EXPECT_EQ(Data->FieldDefs()->Find("N_JE")->Size, 6);
      EXPECT_EQ(f->Value().VarType(), varCurrency);
      // Currency holds four decimals as a scaled integer: 12345678901234.567891 rounds to
      // 12345678901234.5679, and times 10000 that is the raw value here. The last two decimals are
      // lost, so the field's value no longer equals the cell.
      EXPECT_EQ(f->AsCurrency().Raw(), 123456789012345679LL);  // 4 places, rounded
      EXPECT_EQ(f->AsString(), "12345678901234.5679");
      EXPECT_FALSE(f->Value() == exact);
    } else {
      EXPECT_EQ(f->DataType(), ftFloat);
      EXPECT_EQ(f->Value().VarType(), varDouble);
      // The amount has 20 significant digits and a double carries about 17 at best, so turning the
      // float back into a decimal cannot give the same text.
      EXPECT_NE(TDecimal::FromDouble(f->AsFloat()).ToString(), "12345678901234.567891");
    }
  }
}

TEST_F(DataSetTest, FieldsConvertAndShowTheirValues) {
  Bind();
  Data->SetRecNo(4);  // the row of Nulls
  EXPECT_TRUE(Data->FieldByName("VC_LLR")->IsNull());
  // A null reads as an empty string or as 0.0 without an error, so code that must tell null from a
  // real empty or zero value has to ask IsNull.
  EXPECT_EQ(Data->FieldByName("VC_LLR")->AsString(), "");
  EXPECT_EQ(Data->FieldByName("D_JSRQ")->DisplayText(), "");
  EXPECT_EQ(Data->FieldByName("N_JE")->AsFloat(), 0.0);
  Data->First();
  TField* date = Data->FieldByName("D_JSRQ");
  EXPECT_EQ(date->Value().VarType(), varDate);
  EXPECT_EQ(date->DisplayText(), "2024-03-20");  // the short date format
  EXPECT_EQ(date->AsDateTime(), EncodeDate(2024, 3, 20));
  EXPECT_EQ(Data->FieldByName("L_TXTS")->AsString(), "5");
  EXPECT_EQ(Data->FieldByName("L_TXTS")->AsFloat(), 5.0);
  EXPECT_EQ(Data->FieldByName("VC_LLR")->Value().VarType(), varOleStr);
  EXPECT_EQ(Data->FieldByName("N_JE")->AsString(), "1.5");
  EXPECT_THROW(Data->FieldByName("VC_LLR")->AsInteger(), Exception);  // "abc" is no number
  // The label falls back to the field name until one is set; after that DisplayName shows the
  // label.
  EXPECT_EQ(Data->FieldByName("L_ID")->DisplayLabel(), "L_ID");
  Data->FieldByName("L_ID")->SetDisplayLabel("编号");
  EXPECT_EQ(Data->FieldByName("L_ID")->DisplayName(), "编号");
}

TEST_F(DataSetTest, NavigationKeepsTheRecordAtEitherEnd) {
  Bind();
  EXPECT_EQ(AllIds(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(Data->Eof());
  EXPECT_EQ(Id(), 8);  // Next past the last record stays on it
  Data->Next();
  EXPECT_EQ(Data->RecNo(), 8);
  // Prior clears Eof and really moves, from 8 to 7: the failed Next calls before it left no extra
  // step to undo.
  Data->Prior();
  EXPECT_FALSE(Data->Eof());
  EXPECT_EQ(Data->RecNo(), 7);
  Data->First();
  Data->Prior();
  EXPECT_TRUE(Data->Bof());
  EXPECT_EQ(Id(), 1);
  // MoveBy returns the steps actually made. From record 1, three steps reach record 4; of the next
  // hundred, four are possible, up to record 8, and Eof is set.
  EXPECT_EQ(Data->MoveBy(3), 3);
  EXPECT_EQ(Data->MoveBy(100), 4);
  EXPECT_TRUE(Data->Eof());
  Data->Last();
  EXPECT_TRUE(Data->Eof());
  EXPECT_EQ(Data->RecordCount(), 8);
}

TEST_F(DataSetTest, RecNoCountsWithinSortAndFilter) {
  Bind();
  Data->SetSort("L_TXTS DESC");
  Data->SetFilter("L_FYLB <> 2");
  Data->SetFiltered(true);
  // L_FYLB <> 2, by L_TXTS descending: 2 (10), 5 (7), 7 (5), 4 (3), 8 (1)
  EXPECT_EQ(AllIds(), (std::vector<int>{2, 5, 7, 4, 8}));
  Data->SetRecNo(3);
  EXPECT_EQ(Id(), 7);
  EXPECT_EQ(Data->RecNo(), 3);
  Data->SetRecNo(9);  // outside: nothing happens
  EXPECT_EQ(Data->RecNo(), 3);
  // The filtered rows in L_ID order are 2, 4, 5, 7, 8, so record 7 moves from position 3 to
  // position 4 while the cursor stays on it.
  Data->SetSort("L_ID");  // the current record stays current
  EXPECT_EQ(Id(), 7);
  EXPECT_EQ(Data->RecNo(), 4);
  EXPECT_EQ(Data->Sort(), "L_ID");
  // Filtered is still on, so the new criteria apply at once. With no row left there is no current
  // record: RecNo is -1, and Bof and Eof are both true.
  Data->SetFilter("L_FYLB = 42");
  EXPECT_TRUE(Data->IsEmpty());
  EXPECT_EQ(Data->RecNo(), -1);
  EXPECT_TRUE(Data->Bof() && Data->Eof());
}

TEST_F(DataSetTest, AnInvalidFilterLeavesThePreviousOneInForce) {
  Bind();
  Data->SetFilter("L_FYLB = 1");
  EXPECT_EQ(Data->RecordCount(), 8);  // not Filtered yet
  Data->SetFiltered(true);
  EXPECT_EQ(Data->RecordCount(), 3);
  EXPECT_THROW(Data->SetFilter("L_FYLB = "), EDatabaseError);
  EXPECT_EQ(Data->Filter(), "L_FYLB = 1");
  EXPECT_EQ(Data->RecordCount(), 3);
  Data->SetFiltered(false);
  // With Filtered off, criteria naming an unknown field are accepted. The error comes when the
  // filter is switched on, and Filtered then stays false with all eight rows in view.
  Data->SetFilter("Nope = 1");
  EXPECT_THROW(Data->SetFiltered(true), EDatabaseError);
  EXPECT_FALSE(Data->Filtered());
  EXPECT_EQ(Data->RecordCount(), 8);
}

TEST_F(DataSetTest, DeleteLandsOnTheFollowingRecordOrTheNewLast) {
  Bind();
  Data->SetRecNo(2);
  Data->Delete();
  // Record 3 moves up into position 2. Deleting the last record has no follower to land on, so the
  // cursor goes to the new last one, L_ID 7 at position 6, without setting Eof. The loop below can
  // therefore keep calling Delete until the view is empty.
  EXPECT_EQ(Id(), 3);
  EXPECT_EQ(Data->RecNo(), 2);
  Data->Last();
  Data->Delete();
  EXPECT_EQ(Id(), 7);
  EXPECT_EQ(Data->RecNo(), 6);
  EXPECT_FALSE(Data->Eof());
  while (!Data->IsEmpty()) Data->Delete();
  EXPECT_TRUE(Data->Bof() && Data->Eof());
  EXPECT_THROW(Data->Delete(), EDatabaseError);
}

TEST_F(DataSetTest, TheFindWalkDeletesFromTheLastRecordBackwards) {
  Bind();
  // Keep the records of category 1 or 2, walking as the find command does.
  Data->Last();
  // A delete lands on the following record, which this walk has already kept, so that record is
  // read twice and Prior then goes on. For example, deleting 7 lands on 8, Prior moves to 6;
  // deleting 4 lands on 5, Prior moves to 3. The loop ends when Prior fails at record 1 and Bof is
  // set.
  while (!Data->Bof()) {
    int c = Data->FieldByName("L_FYLB")->AsInteger();
    if (c == 1 || c == 2)
      Data->Prior();
    else
      Data->Delete();
  }
  EXPECT_EQ(AllIds(), (std::vector<int>{1, 2, 3, 5, 6, 8}));
}

TEST_F(DataSetTest, LocateMovesToTheRecordAndLookupDoesNot) {
  Bind();
  // Several key fields take an array with one value for each. Rows 1, 3 and 6 have category 2, but
  // only row 6 also has 9 in L_TXTS. A single value for two fields raises, as the last line shows.
  EXPECT_TRUE(Data->Locate("L_FYLB;L_TXTS", VarArrayOf({2, 9}), {}));
  EXPECT_EQ(Id(), 6);
  EXPECT_FALSE(Data->Locate("VC_LLR", "ABC", {}));  // case counts without the option
  EXPECT_EQ(Id(), 6);
  EXPECT_TRUE(Data->Locate("VC_LLR", "ABC", {loCaseInsensitive}));
  EXPECT_EQ(Id(), 1);
  // Both "abc" and "ABD" begin with "ab" when case is ignored; the first in view order wins. The
  // search includes the record the cursor is on, here still record 1.
  EXPECT_TRUE(Data->Locate("vc_llr", "ab", {loCaseInsensitive, loPartialKey}));
  EXPECT_EQ(Id(), 1);
  EXPECT_TRUE(Data->Locate("ROWID", "R5", {}));  // a hidden column is still a key
  EXPECT_EQ(Id(), 5);
  // Lookup returns the named field of the matching row, and Null when no row matches. Since a
  // matching row may hold Null too, the result alone does not tell these cases apart.
  EXPECT_EQ(Data->Lookup("L_ID", 7, "VC_LLR").AsString(), "zab");
  EXPECT_TRUE(Data->Lookup("L_ID", 42, "VC_LLR").IsNull());
  EXPECT_EQ(Id(), 5);
  EXPECT_THROW(Data->Locate("Nope", 1, {}), EDatabaseError);
  EXPECT_THROW(Data->Locate("L_FYLB;L_TXTS", 2, {}), EDatabaseError);
}

// A run of locates by the same key field (a selection checked after a
// reload) gets an index by itself once its scans have read every row; it
// answers as the scans did, in view order, skips deleted rows, and goes
// when a cell changes.
TEST_F(DataSetTest, RepeatedLocatesByAKeyBuildAnIndexThatAnswersAsTheScans) {
  auto rs = TRecordset::Create({{"L_ID", adInteger}, {"VC_CODE", adVarWChar, 10}});
  // The codes run from "c0" to "c6" and repeat every seven rows, so a code has many matches while
  // an L_ID has one.
  for (int i = 1; i <= 300; ++i) rs->AddRow({i, "c" + std::to_string(i % 7)});
  Data->SetRecordset(rs);
  Data->SetSort("L_ID DESC");
  kv_data::TRecordStore& store = rs->Store();
  EXPECT_TRUE(Data->Locate("L_ID", 300, {loCaseInsensitive}));  // first in the view: one row read
  EXPECT_EQ(store.FindIndex({0}, true), nullptr);
  EXPECT_FALSE(Data->Locate("L_ID", 999, {loCaseInsensitive}));  // every row read
  EXPECT_NE(store.FindIndex({0}, true), nullptr);
  // 1 and 300 are the ends of the stored keys, 0 and 301 lie just outside them, so the index is
  // asked for hits and misses at both ends.
  for (int key : {1, 150, 300, 0, 301}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(Data->Locate("L_ID", key, {loCaseInsensitive}), key >= 1 && key <= 300);
    if (key >= 1 && key <= 300) {
      EXPECT_EQ(Id(), key);
    }
  }
  EXPECT_TRUE(Data->Locate("VC_CODE", "C3", {loCaseInsensitive}));  // found after four rows: no index yet
  // The view starts at 300, whose code is "c6" since 300 % 7 is 6; then come "c5", "c4" and, at
  // 297, "c3". In the order the rows were added the first match would be L_ID 3, so an index that
  // ignored the sort would be caught below.
  EXPECT_EQ(Id(), 297);
  EXPECT_EQ(store.FindIndex({1}, true), nullptr);
  EXPECT_FALSE(Data->Locate("VC_CODE", "c9", {loCaseInsensitive}));
  EXPECT_NE(store.FindIndex({1}, true), nullptr);
  EXPECT_TRUE(Data->Locate("VC_CODE", "C3", {loCaseInsensitive}));
  EXPECT_EQ(Id(), 297);  // the first "c3" of the view, through the index as by the scan
  EXPECT_FALSE(Data->Locate("VC_CODE", "C3", {}));  // exact: case counts
  ASSERT_TRUE(Data->Locate("L_ID", 150, {}));
  Data->Delete();
  EXPECT_FALSE(Data->Locate("L_ID", 150, {}));
  // The first argument is the column and the second the row counted from 0, so row 9 is the one
  // added with L_ID 10. An index kept across this change would still find 10 and miss 1000, hence
  // it has to be gone on the next line.
  store.SetValue(0, 9, 1000);  // L_ID 10 becomes 1000
  EXPECT_EQ(store.FindIndex({0}, true), nullptr);
  EXPECT_TRUE(Data->Locate("L_ID", 1000, {}));
  EXPECT_FALSE(Data->Locate("L_ID", 10, {}));
  // Other rows with the key field elsewhere: the names are looked up again.
  Data->SetRecordset(TRecordset::Create({{"VC_CODE", adVarWChar, 10}, {"L_ID", adInteger}}));
  Data->Recordset()->AddRow({"x", 10});
  // L_ID is now column 1 and not column 0; a column position remembered from the earlier recordset
  // would compare the key with VC_CODE.
  EXPECT_TRUE(Data->Locate("L_ID", 10, {}));
}

TEST_F(DataSetTest, LocateWorksOnAClone) {
  Bind();
  auto* clone = new TADODataSet(Owner.get());
  // The clone sees the same rows but has its own sort and cursor. In descending order category 1
  // is 8, 5, 2, so Locate gives 8, and 5 once the source has deleted 8.
  clone->Clone(Data);
  clone->SetSort("L_ID DESC");
  EXPECT_TRUE(clone->Locate("L_FYLB", 1, {}));
  EXPECT_EQ(clone->FieldByName("L_ID")->AsInteger(), 8);
  EXPECT_EQ(Id(), 1);  // the source's cursor stays
  EXPECT_THROW(clone->Delete(), EDatabaseError);  // read-only
  Data->Last();
  Data->Delete();  // L_ID 8 goes for both
  EXPECT_TRUE(clone->Locate("L_FYLB", 1, {}));
  EXPECT_EQ(clone->FieldByName("L_ID")->AsInteger(), 5);
}

TEST_F(DataSetTest, BookmarksComeBackUnlessTheirRecordWent) {
  Bind();
  Data->SetRecNo(5);
  TBookmark mark = Data->GetBookmark();
  Data->First();
  EXPECT_TRUE(Data->BookmarkValid(mark));
  // Negative because record 1 comes before the marked record 5.
  EXPECT_EQ(Data->CompareBookmarks(Data->GetBookmark(), mark), -1);
  Data->GotoBookmark(mark);
  EXPECT_EQ(Id(), 5);
  Data->Delete();
  // A bookmark names a record, not a position: after the delete L_ID 6 stands at position 5, yet
  // the mark is invalid and does not lead there.
  EXPECT_FALSE(Data->BookmarkValid(mark));
  EXPECT_THROW(Data->GotoBookmark(mark), EDatabaseError);
  Data->FreeBookmark(mark);
  EXPECT_TRUE(mark.IsEmpty());
}

TEST_F(DataSetTest, NestedDisableControlsSendOneRefreshAtTheEnd) {
  Bind();
  TRecordingLink link;
  link.SetDataSource(Source);
  int changes = 0;
  auto onChange = [&](TObject*, TField*) { ++changes; };
  Source->SetOnDataChange(TDataChangeEvent::Of(onChange));
  Data->Next();
  // "active" came when the link was attached to a dataset already open; the Next added the scroll,
  // with its distance.
  EXPECT_EQ(link.Heard, (std::vector<std::string>{"active", "scrolled 1"}));
  link.Heard.clear();
  Data->DisableControls();
  Data->DisableControls();
  EXPECT_TRUE(Data->ControlsDisabled());
  // The Next above has already raised the event, so counting starts again here.
  changes = 0;
  Data->Last();
  Data->Delete();
  Data->SetSort("L_ID DESC");
  // Calls nest by count: two disables need two enables. This one leaves the controls disabled, and
  // the move, the delete and the sort remain unannounced until the second merges them into a
  // single "changed".
  Data->EnableControls();
  EXPECT_TRUE(Data->ControlsDisabled());
  EXPECT_TRUE(link.Heard.empty());
  EXPECT_EQ(changes, 0);
  Data->EnableControls();
  EXPECT_FALSE(Data->ControlsDisabled());
  EXPECT_EQ(link.Heard, (std::vector<std::string>{"changed"}));
  EXPECT_EQ(changes, 1);
  link.Heard.clear();
  Data->DisableControls();
  Data->Close();
  Data->EnableControls();  // the state changed: the link hears that, once
  EXPECT_EQ(link.Heard, (std::vector<std::string>{"inactive"}));
}

TEST_F(DataSetTest, ALinkReadsAWindowOfRowsWithoutMovingTheCursor) {
  Bind();
  TRecordingLink link;
  link.SetDataSource(Source);
  Data->SetSort("L_ID DESC");
  Data->SetRecNo(2);
  TField* id = Data->FieldByName("L_ID");
  std::vector<int> painted;
  for (int r = 1; r <= link.RecordCount(); ++r) {
    // Points the fields at row r of the view, counted from 1, without moving the cursor, so the
    // same field object reads one row after another. A number past the last row returns false.
    ASSERT_TRUE(link.SetActiveRecNo(r));
    painted.push_back(id->AsInteger());
    // Handlers asked while a row paints see that row's number; the link keeps the cursor's.
    EXPECT_EQ(Data->RecNo(), r);
    EXPECT_EQ(link.RecNo(), 2);
  }
  EXPECT_FALSE(link.SetActiveRecNo(9));
  // Zero ends the painting and gives the fields the cursor's row again, position 2, which is L_ID
  // 7 in descending order.
  link.SetActiveRecNo(0);
  EXPECT_EQ(painted, (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(link.RecNo(), 2);
  EXPECT_EQ(id->AsInteger(), 7);
  EXPECT_EQ(Data->ValueAt(8, id).AsInteger(), 1);
  // ValueAt returns the value as the field converts it, currency for a BCD field, not the decimal
  // kept in the recordset.
  EXPECT_EQ(Data->ValueAt(3, Data->FieldByName("N_JE")).VarType(), varCurrency);
}

TEST_F(DataSetTest, DataSourceAndLinksLetGoOfAFreedDataSet) {
  Bind();
  TRecordingLink link;
  link.SetDataSource(Source);
  // Owner still exists and would free its components later, so one deleted by hand has to leave
  // its owner's list as well, or it would be freed twice.
  delete Data;
  EXPECT_EQ(Source->DataSet(), nullptr);
  EXPECT_FALSE(link.Active());
  // One notice for attaching and one for the freed dataset; the link hears of the end once,
  // although the source loses its dataset too.
  EXPECT_EQ(link.Heard, (std::vector<std::string>{"active", "inactive"}));
  Source->SetEnabled(false);
  delete Source;
  EXPECT_EQ(link.DataSource(), nullptr);
}

TEST_F(DataSetTest, ClassesAndPublishedPropertiesAreRegistered) {
  const TClassInfo* cls = GetClass("TADODataSet");
  ASSERT_NE(cls, nullptr);
  std::unique_ptr<TComponent> made(cls->Create(nullptr));
  auto* ds = dynamic_cast<TADODataSet*>(made.get());
  ASSERT_NE(ds, nullptr);
  EXPECT_TRUE(ds->EnableBCD());
  // These four are set by name before any recordset is bound and take effect on binding: N_JE
  // becomes a float field, the filter keeps 2, 5 and 8, and the descending sort puts 8 first.
  SetPropValue(ds, "EnableBCD", false);
  SetPropValue(ds, "Filter", "L_FYLB = 1");
  SetPropValue(ds, "Filtered", true);
  SetPropValue(ds, "Sort", "L_ID DESC");
  ds->SetRecordset(FeeRecordset());
  EXPECT_EQ(ds->FieldByName("N_JE")->DataType(), ftFloat);
  EXPECT_EQ(ds->FieldByName("L_ID")->AsInteger(), 8);
  EXPECT_EQ(ds->RecordCount(), 3);
  EXPECT_TRUE(GetPropValue(ds, "Active").AsBoolean());
  SetPropValue(ds, "Active", false);
  EXPECT_FALSE(ds->Active());

  std::unique_ptr<TComponent> src(GetClass("TDataSource")->Create(nullptr));
  SetObjectProp(src.get(), "DataSet", ds);
  EXPECT_EQ(static_cast<TDataSource*>(src.get())->DataSet(), ds);
  EXPECT_TRUE(IsPublishedProp(src.get(), "OnDataChange"));
  EXPECT_TRUE(IsPublishedProp(ds, "AfterScroll"));
  // Field classes must be found by their names, as GetClass does for the components above.
  for (const char* f : {"TIntegerField", "TBCDField", "TFMTBCDField", "TDateTimeField", "TWideStringField"})
    EXPECT_NE(GetClass(f), nullptr) << f;
}

}  // namespace
