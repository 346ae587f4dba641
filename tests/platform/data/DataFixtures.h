// Small recordsets the data tests share: a fee settlement day layout with a
// few awkward values (nulls, a quote, Chinese text, an empty string, a
// scale-6 decimal), and helpers that read a view back as a list of keys.
#pragma once
#include <string>
#include <vector>

#include "platform/base/DateTime.h"
#include "platform/base/Decimal.h"
#include "platform/data/Recordset.h"

namespace kv_test {

inline std::vector<TColumnDef> FeeColumns() {
  std::vector<TColumnDef> c(7);
  c[0] = {"L_ID", adInteger};
  c[0].Nullable = false;
  c[1] = {"L_FYLB", adInteger};
  c[2] = {"L_TXTS", adInteger};
  c[3] = {"D_JSRQ", adDBTimeStamp};
  c[4] = {"VC_LLR", adVarWChar, 20};
  c[5] = {"N_JE", adNumeric, 0, 20, 6};
  c[6] = {"ROWID", adVarChar, 18};
  c[6].Hidden = true;
  return c;
}

inline Variant D(int y, int m, int d) { return Variant::FromDate(EncodeDate(y, m, d)); }
inline Variant Dec(const char* text) { return Variant(TDecimal::FromString(text)); }

// L_ID 1..8; L_FYLB has ties so that stability shows; VC_LLR mixes case.
inline TRecordsetPtr FeeRecordset() {
  auto rs = TRecordset::Create(FeeColumns());
  rs->AddRow({1, 2, 5, D(2024, 3, 20), "abc", Dec("1.500000"), "R1"});
  rs->AddRow({2, 1, 10, D(2024, 1, 31), "ABD", Dec("-2.000001"), "R2"});
  rs->AddRow({3, 2, Null(), D(2024, 6, 30), "O'Malley", Dec("12345678901234.567891"), "R3"});
  rs->AddRow({4, 99, 3, Null(), Null(), Null(), "R4"});
  rs->AddRow({5, 1, 7, D(2024, 2, 29), "张三", Dec("0.000001"), "R5"});
  rs->AddRow({6, 2, 9, D(2024, 3, 1), "", Dec("1.5"), "R6"});
  rs->AddRow({7, 3, 5, D(2023, 12, 31), "zab", Dec("100"), "R7"});
  rs->AddRow({8, 1, 1, D(2024, 3, 1), "xyz", Dec("-0.5"), "R8"});
  return rs;
}

// The L_ID of every row of the view, in view order; the cursor ends where it started.
inline std::vector<int> Ids(TRecordset& rs) {
  std::vector<int> ids;
  for (int p = 1; p <= rs.RecordCount(); ++p) ids.push_back(rs.ValueAt(p, 0).AsInteger());
  return ids;
}

}  // namespace kv_test
