// Key fields and key values: LookField parsing, plain and array keys, Null
// for no record, keys read from the recordset (leaving the cursor alone)
// when the fields cannot hold them, also for the rows a selection
// highlights, and a key field the dataset lacks raising its error.
#include <gtest/gtest.h>

#include "ListFrameFixture.h"
#include "platform/base/Exceptions.h"
#include "platform/data/Recordset.h"
#include "platform/rtl/StringList.h"

namespace {

struct TLookFieldCase {
  const char* Label;
  const char* Value;
  const char* Reads;
  std::vector<std::string> Keys;
};

void PrintTo(const TLookFieldCase& c, std::ostream* os) { *os << c.Label; }

class LookFieldCases : public ListFrameTest, public ::testing::WithParamInterface<TLookFieldCase> {};

TEST_P(LookFieldCases, SeparatorsAreUnifiedAndTheListFilled) {
  const TLookFieldCase& c = GetParam();
  Frame->SetLookField("PREVIOUS");
  Frame->SetLookField(c.Value);
  EXPECT_EQ(Frame->LookField(), c.Reads);
  std::vector<std::string> keys;
  for (int i = 0; i < Frame->KeyFieldList->Count(); ++i) keys.push_back(Frame->KeyFieldList->Get(i));
  EXPECT_EQ(keys, c.Keys);
}

INSTANTIATE_TEST_SUITE_P(
    Values, LookFieldCases,
    ::testing::Values(TLookFieldCase{"Plain", "L_ID", "L_ID", {"L_ID"}},
                      TLookFieldCase{"BlanksAround", " L_ID ", "L_ID", {"L_ID"}},
                      TLookFieldCase{"Comma", "L_ZTBH,L_FYLB", "L_ZTBH;L_FYLB", {"L_ZTBH", "L_FYLB"}},
                      TLookFieldCase{"CommaAndBar", "A,B|C", "A;B;C", {"A", "B", "C"}},
                      TLookFieldCase{"LeadingAndTrailingBars", "|A|B|", "A;B", {"A", "B"}},
                      TLookFieldCase{"OnlyOneLeadingDelimiterGoes", ",,A", ";A", {"", "A"}},
                      TLookFieldCase{"BlankInsideSplitsToo", "A B", "A B", {"A", "B"}},
                      // Blank only: the value is stored, the previous key fields stay.
                      TLookFieldCase{"BlankOnly", "   ", "", {"PREVIOUS"}}),
    [](const ::testing::TestParamInfo<TLookFieldCase>& info) { return std::string(info.param.Label); });

TEST_F(ListFrameTest, KeyValuesArePlainOrArraysAndNullWithoutRecord) {
  EXPECT_TRUE(Frame->GetKeyValue().IsNull());  // nothing bound yet
  Frame->SetLookField("L_ID");
  Frame->RefreshList();
  Frame->Data->SetRecNo(2);
  EXPECT_EQ(VarType(Frame->GetKeyValue()), varInteger);
  EXPECT_EQ(Frame->GetKeyValue().AsInteger(), 2);

  Frame->SetLookField("L_ID,VC_NAME|L_FYLB");
  const Variant key = Frame->GetKeyValue();
  ASSERT_TRUE(key.IsArray());
  EXPECT_EQ(key.LowBound(), 0);
  ASSERT_EQ(key.HighBound(), 2);
  EXPECT_EQ(key[0].AsInteger(), 2);
  EXPECT_EQ(key[1].AsString(), "n2");
  EXPECT_EQ(key[2].AsInteger(), 1);
  EXPECT_TRUE(Frame->Data->Locate(Frame->LookField(), key, {}));  // the array locates its record

  Frame->Rows.clear();
  Frame->RefreshList();
  EXPECT_TRUE(Frame->GetKeyValue().IsNull());  // empty
  Frame->Data->Close();
  EXPECT_TRUE(Frame->GetKeyValue().IsNull());  // closed
}

TEST_F(ListFrameTest, KeyFieldMissingFromTheDatasetRaisesItsError) {
  Frame->SetLookField("L_ID");
  Frame->RefreshList();
  Frame->SetLookField("L_MISSING");
  EXPECT_THROW(Frame->GetKeyValue(), EDatabaseError);
  EXPECT_THROW(Frame->ReadKeyValue(Frame->Data->Recordset().get()), EDatabaseError);
}

// A recordset with a 6-place decimal key, a 2-place decimal and a hidden column.
TRecordsetPtr DecimalRecordset() {
  TColumnDef hidden{"H_ID", adInteger};
  hidden.Hidden = true;
  TRecordsetPtr rs = TRecordset::Create({{"N_KEY", adDecimal, 0, 18, 6}, {"N_AMOUNT", adDecimal, 0, 18, 2},
                                         {"VC_NAME", adVarWChar, 20}, hidden});
  rs->AddRow({TDecimal::FromString("1.234567"), TDecimal::FromString("10.50"), "b", 20});
  rs->AddRow({TDecimal::FromString("2.000001"), TDecimal::FromString("20.25"), "a", 10});
  rs->AddRow({TDecimal::FromString("3.500000"), TDecimal::FromString("30.00"), "c", 30});
  return rs;
}

struct TRecordsetKeyCase {
  const char* Label;
  const char* LookField;
  bool Ado;
  bool Needed;
};

void PrintTo(const TRecordsetKeyCase& c, std::ostream* os) { *os << c.Label; }

class RecordsetKeyCases : public ListFrameTest, public ::testing::WithParamInterface<TRecordsetKeyCase> {};

TEST_P(RecordsetKeyCases, KeysComeFromTheRecordsetExactlyWhenFieldsCannotHoldThem) {
  const TRecordsetKeyCase& c = GetParam();
  TPlainDataSet plain(nullptr);
  Frame->OnLoad = [&](TDataSet*& ADataSet) {
    if (c.Ado) {
      Frame->Data->SetRecordset(DecimalRecordset());
      ADataSet = Frame->Data;
    } else {
      plain.Load(DecimalRecordset());
      ADataSet = &plain;
    }
  };
  Frame->SetLookField(c.LookField);
  Frame->RefreshList();
  EXPECT_EQ(Frame->KeyFromRecordset, c.Needed);
  Frame->dsData->SetDataSet(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, RecordsetKeyCases,
    ::testing::Values(TRecordsetKeyCase{"SixPlaceDecimalKey", "N_KEY", true, true},
                      TRecordsetKeyCase{"TwoPlaceDecimalKey", "N_AMOUNT", true, false},
                      TRecordsetKeyCase{"HiddenColumnKey", "VC_NAME;H_ID", true, true},
                      TRecordsetKeyCase{"TextKey", "VC_NAME", true, false},
                      TRecordsetKeyCase{"FirstFieldWithoutLookField", "", true, true},
                      TRecordsetKeyCase{"NotARecordsetDataset", "N_KEY", false, false}),
    [](const ::testing::TestParamInfo<TRecordsetKeyCase>& info) { return std::string(info.param.Label); });

TEST_F(ListFrameTest, RecordsetKeysAreExactAndLeaveTheCursorWhereItIs) {
  Frame->OnLoad = [&](TDataSet*& ADataSet) {
    Frame->Data->SetRecordset(DecimalRecordset());
    ADataSet = Frame->Data;
  };
  Frame->SetLookField("N_KEY");
  Frame->RefreshList();
  ASSERT_TRUE(Frame->KeyFromRecordset);
  Frame->Data->SetSort("VC_NAME DESC");  // c, b, a
  Frame->Data->SetRecNo(2);
  const Variant key = Frame->GetKeyValue();
  EXPECT_EQ(VarType(key), varDecimal);
  EXPECT_EQ(key.AsDecimal().ToString(), "1.234567");
  EXPECT_EQ(Frame->Data->RecNo(), 2);
  // The field itself holds only 4 places.
  EXPECT_NE(Frame->ReadKeyValue(Frame->Data).AsDecimal(), TDecimal::FromString("1.234567"));

  Frame->SetLookField("VC_NAME;H_ID");
  const Variant pair = Frame->GetKeyValue();
  EXPECT_EQ(pair[0].AsString(), "b");
  EXPECT_EQ(pair[1].AsInteger(), 20);
  EXPECT_THROW(Frame->ReadKeyValue(Frame->Data), EDatabaseError);  // hidden columns have no field
}

// Keys the fields would round (1.234567 reads 1.2346 there) select and highlight their own rows.
TEST_F(ShownListFrameTest, ExactRecordsetKeysSelectAndHighlightTheirOwnRows) {
  Frame->OnLoad = [&](TDataSet*& ADataSet) {
    TRecordsetPtr rs = DecimalRecordset();
    rs->AddRow({TDecimal::FromString("1.234568"), TDecimal::FromString("1.00"), "d", 40});  // the same to 4 places
    Frame->Data->SetRecordset(rs);
    ADataSet = Frame->Data;
  };
  Frame->dsData->SetDataSet(nullptr);  // the shown list had other key fields
  Frame->SetLookField("N_KEY");
  Frame->RefreshList();
  ASSERT_TRUE(Frame->KeyFromRecordset);
  Frame->Data->SetSort("VC_NAME DESC");  // d, c, b, a
  Frame->SetMultiSelect(true);
  Frame->SelectedKeys->Clear();
  ClickCell("VC_NAME", 3, {ssCtrl});  // b: 1.234567
  ClickCell("VC_NAME", 2, {ssCtrl});
  ClickCell("VC_NAME", 2, {ssCtrl});  // c on and off again: the cursor stays on row 2
  ASSERT_EQ(Frame->SelectedKeys->Count(), 1);
  EXPECT_EQ(Frame->SelectedKeys->Get(0).AsDecimal().ToString(), "1.234567");
  Paint();
  std::vector<bool> checked;
  for (int rec = 1; rec <= 4; ++rec) checked.push_back(LastIn(dkFrameControl, Cell("_Select", rec))->Checked());
  EXPECT_EQ(checked, (std::vector<bool>{false, false, true, false}));
  EXPECT_EQ(Frame->Data->RecNo(), 2);
}

}  // namespace
