// TpsADOData: the key index behind repeated Locate calls, and field values
// read with every decimal digit.
#include <gtest/gtest.h>

#include "host/kvfa/psADOData.h"
#include "platform/base/Exceptions.h"
#include "platform/data/KeyIndex.h"
#include "platform/data/RecordStore.h"

namespace {

// Builds the 200 rows both tests work on. L_ID equals the row number, so an expected RecNo can be
// read straight off the key. The first test gives the dataset a clone and then looks for the index
// through the original recordset, which shows that the rows are shared. The second reads the same
// decimal three ways: from the recordset, through the field object, and from the field by
// GetFieldValue.
TRecordsetPtr records() {
  TRecordsetPtr rs = TRecordset::Create(
      {{"L_ID", adInteger}, {"L_ZTBH", adInteger}, {"VC_LLR", adVarWChar, 20}, {"N_JE", adDecimal, 0, 28, 8}});
  // L_ZTBH follows i % 3: row 50 holds 1002 and row 199 holds 1001, so the key 1000 with 50
  // matches no row.
  for (int i = 1; i <= 200; ++i)
    rs->AddRow({i, 1000 + i % 3, i % 2 ? "Alice" : "bob", TDecimal::FromString(std::to_string(i) + ".12345678")});
  return rs;
}

TEST(TpsADOData, LocatesKeysThroughTheIndexItBuilt) {
  TRecordsetPtr rs = records();
  std::unique_ptr<TpsADOData> ds(new TpsADOData(nullptr));
  ds->SetIndexFields("L_ZTBH;L_ID");  // set before the recordset: built when it opens
  ds->SetRecordset(rs->Clone(true));
  // The numbers are field positions in index order: 1 is L_ZTBH, 0 is L_ID.
  EXPECT_NE(rs->Store().FindIndex({1, 0}, true), nullptr) << "the index lives in the shared rows";

  struct TRow {
    const char* Name;
    Variant Key;
    int RecNo;
  } rows[] = {{"two fields", VarArrayOf({1002, 50}), 50},
              {"key as text", VarArrayOf({"1001", "199"}), 199},
              {"absent key", VarArrayOf({1000, 50}), 0}};
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Name);
    // Back to row 1 before each search, so a miss must show RecNo 1 and not the row found before.
    ds->First();
    EXPECT_EQ(ds->Locate(r.Key), r.RecNo != 0);
    EXPECT_EQ(ds->RecNo(), r.RecNo ? r.RecNo : 1) << "a miss leaves the cursor";
  }
  EXPECT_THROW(ds->Locate(1002), EDatabaseError) << "one value for two key fields";

  ds->SetIndexFields("VC_LLR");
  EXPECT_NE(rs->Store().FindIndex({2}, true), nullptr) << "built at once on an open dataset";
  EXPECT_FALSE(ds->Locate("alice", skExact));
  EXPECT_TRUE(ds->Locate("alice", skCaseInsensitive));
  // Odd rows hold "Alice", so the first match is row 1.
  EXPECT_EQ(ds->FieldByName("L_ID")->AsInteger(), 1);
  EXPECT_THROW(ds->SetIndexFields("NoSuchField"), EDatabaseError);
  EXPECT_EQ(ds->IndexFields(), "VC_LLR");
}

TEST(TpsADOData, FieldValuesKeepEveryDecimalDigit) {
  TRecordsetPtr rs = records();
  rs->MoveFirst();
  rs->Move(9);  // the tenth row
  Variant v = TpsADOData::GetFieldValue(rs.get(), "n_je");
  EXPECT_EQ(v.VarType(), varDecimal);
  EXPECT_EQ(v.AsDecimal().ToString(), "10.12345678");
  EXPECT_TRUE(TpsADOData::GetFieldValue(rs.get(), "Missing").IsEmpty());
  EXPECT_TRUE(TpsADOData::GetFieldValue(nullptr, 0).IsEmpty());

  std::unique_ptr<TpsADOData> ds(new TpsADOData(nullptr));
  ds->SetRecordset(rs);
  ds->SetRecNo(3);
  TField* f = ds->FieldByName("N_JE");
  // 3.12345678 is rounded to 3.1235, not cut to 3.1234. GetFieldValue on the same field still
  // yields all eight places.
  EXPECT_EQ(f->Value().AsCurrency().ToString(), "3.1235") << "a BCD field holds four places";
  EXPECT_EQ(TpsADOData::GetFieldValue(f).AsDecimal().ToString(), "3.12345678");
}

}  // namespace
