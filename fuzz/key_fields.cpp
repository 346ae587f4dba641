// Key field lists over any text: the list frame's LookField with its key
// reading, the framework dataset's index fields with Locate, a dataset's
// Locate and Sort, all over one recordset. Lists naming unknown fields and
// keys of the wrong shape are refused with EDatabaseError, and a refused
// setting leaves the previous one in force. Input: index fields, key fields,
// key values (comma-separated) and sort, separated by NUL bytes.
#include "fuzz/FuzzSupport.h"
#include "host/kvfa/psADOData.h"
#include "module/listframe/Base_ListFrame.h"
#include "platform/backend/headless/Headless.h"
#include "platform/base/DateTime.h"
#include "platform/base/Decimal.h"
#include "platform/base/Exceptions.h"
#include "platform/data/DataSet.h"
#include "platform/forms/Form.h"

namespace {

TRecordsetPtr MakeRecordset() {
  std::vector<TColumnDef> c = {{"L_ID", adInteger}, {"L_ZTBH", adInteger}, {"VC_NAME", adVarWChar, 20},
                               {"N_JE", adNumeric, 0, 20, 6}, {"D_JSRQ", adDBDate}, {"ROWID", adVarChar, 8}};
  c[5].Hidden = true;
  auto rs = TRecordset::Create(c);
  rs->AddRow({1, 1001, "示例基金", Variant(TDecimal::FromString("1.000001")), Variant::FromDate(EncodeDate(2025, 3, 31)), "R1"});
  rs->AddRow({2, 1001, "abc", Variant::Null(), Variant::FromDate(EncodeDate(2025, 6, 30)), "R2"});
  rs->AddRow({3, 1002, Variant::Null(), Variant(TDecimal::FromString("-5")), Variant::Null(), "R3"});
  return rs;
}

// "a,b" as one value or a Variant array of texts.
Variant Keys(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos || parts.size() == 8) break;
    start = comma + 1;
  }
  if (parts.size() == 1) return Variant(parts[0]);
  Variant a = VarArrayCreate(0, static_cast<int>(parts.size()) - 1);
  for (std::size_t i = 0; i < parts.size(); ++i) a[static_cast<int>(i)] = Variant(parts[i]);
  return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  struct TFixture {
    TForm* Form = nullptr;
    TpsADOData* Data = nullptr;
    TBaseListFrame* Frame = nullptr;
  };
  static const TFixture fx = [] {
    Headless::Reset();
    TFixture x;
    x.Form = New<TForm>(nullptr);  // lives as long as the program
    x.Data = new TpsADOData(x.Form);
    x.Frame = New<TBaseListFrame>(x.Form);
    x.Frame->SetParent(x.Form);
    x.Frame->dsData->SetDataSet(x.Data);
    return x;
  }();
  const std::vector<std::string> f = kvfuzz::Fields(data, size, 4);
  const std::string &indexFields = f[0], &keyFields = f[1], &sort = f[3];
  const Variant keys = Keys(f[2]);

  TpsADOData* ds = fx.Data;
  ds->SetIndexFields("");
  ds->SetRecordset(MakeRecordset());
  ds->SetIndexFields("L_ID");
  try {
    ds->SetIndexFields(indexFields);
  } catch (const EDatabaseError&) {
    KV_FUZZ_EXPECT(ds->IndexFields() == "L_ID");
  }
  for (TSearchKind kind : {skExact, skCaseInsensitive, skPartialKey}) {
    try {
      ds->Locate(keys, kind);
    } catch (const EDatabaseError&) {
    }
  }
  try {
    TDataSet* plain = ds;  // the dataset's own Locate, by field names
    plain->Locate(keyFields, keys, TLocateOptions{loCaseInsensitive});
    plain->Lookup(keyFields, keys, keyFields);
  } catch (const EDatabaseError&) {
  }
  const std::string before = ds->Sort();
  try {
    ds->SetSort(sort);
  } catch (const EDatabaseError&) {
    KV_FUZZ_EXPECT(ds->Sort() == before);
  }

  fx.Frame->SetLookField(keyFields);
  try {
    fx.Frame->GetKeyValue();
    fx.Frame->ReadKeyValue(ds->Recordset().get());
  } catch (const EDatabaseError&) {
  }
  return 0;
}
