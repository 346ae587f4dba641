// Filter criteria and Find over a recordset with a column of every kind
// (integers, currency, floats, decimals, dates, Booleans, text, bytes,
// variants) and some nulls: bad criteria are refused with EDatabaseError and
// leave the previous filter in force. Input: the criteria, then the clause
// for Find, separated by a NUL byte.
#include "fuzz/FuzzSupport.h"
#include "platform/base/DateTime.h"
#include "platform/base/Decimal.h"
#include "platform/base/Exceptions.h"
#include "platform/data/Recordset.h"

namespace {

TRecordsetPtr MakeRecordset() {
  std::vector<TColumnDef> c = {{"L_I", adInteger},  {"L_S", adSmallInt},     {"L_B", adBigInt},
                               {"N_C", adCurrency}, {"F_D", adDouble},       {"N_JE", adNumeric, 0, 20, 6},
                               {"D_T", adDBTimeStamp}, {"B_F", adBoolean},   {"VC_S", adVarWChar, 20},
                               {"VB", adVarBinary, 8}, {"V", adVariant}};
  auto rs = TRecordset::Create(c);
  const Variant n = Variant::Null();
  rs->AddRow({1, 2, Variant(std::int64_t(9000000000)), Variant(TCurrency::FromRaw(125000)), 0.25,
              Variant(TDecimal::FromString("12345678901234.567891")),
              Variant::FromDate(EncodeDate(2024, 3, 1)), true, "abc", "\x01\x02", 7});
  rs->AddRow({-5, n, n, n, n, n, n, n, n, n, VarArrayOf({1, "a"})});
  rs->AddRow({0, -32768, Variant(std::int64_t(-1)), Variant(TCurrency::FromRaw(-1)), -1e300,
              Variant(TDecimal::FromString("-0.000001")), Variant::FromDate(EncodeDate(1, 1, 1)), false,
              "O'Malley 张三", "", "text"});
  rs->AddRow({2147483647, 32767, Variant(std::int64_t(9223372036854775807LL)), n, 1e-300, n,
              Variant::FromDate(EncodeDate(9999, 12, 31) + 0.5), true, "", n, Variant::FromDate(45000.25)});
  return rs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const TRecordsetPtr rs = MakeRecordset();
  const std::vector<std::string> f = kvfuzz::Fields(data, size, 2);
  rs->SetFilter("L_I > -10");
  try {
    rs->SetFilter(f[0]);
    KV_FUZZ_EXPECT(rs->RecordCount() <= 4);
    for (int p = 1; p <= rs->RecordCount(); ++p) rs->ValueAt(p, 0);
  } catch (const EDatabaseError&) {
    KV_FUZZ_EXPECT(rs->Filter() == "L_I > -10");
    KV_FUZZ_EXPECT(rs->RecordCount() == 4);
  }
  rs->SetFilter("");
  rs->MoveFirst();
  for (TSearchDirectionEnum direction : {adSearchForward, adSearchBackward}) {
    try {
      rs->Find(f[1], 0, direction);
    } catch (const EDatabaseError&) {
    }
    rs->MoveFirst();
  }
  return 0;
}
