// Replies of the business server as the host reads them: any text through
// XmlToRecordSet. A recordset that results must have readable values (numbers
// finite), and saving it must give a document that reads back and saves to
// the same text.
#include <cmath>

#include "fuzz/FuzzSupport.h"
#include "host/kvfa/FrameworkUtils.h"
#include "platform/data/XmlRecordset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(kvfuzz::Text(data, size));  // zero-terminated, as the host passes it
  TRecordsetPtr rs = XmlToRecordSet(text.c_str());
  if (!rs) return 0;
  for (int p = 1; p <= rs->RecordCount(); ++p)
    for (int c = 0; c < rs->ColumnCount(); ++c) {
      const Variant v = rs->ValueAt(p, c);
      if (!v.IsArray()) VarToStr(v);  // bytes come as a byte array, which has no text
      if (v.VarType() == varSingle || v.VarType() == varDouble) KV_FUZZ_EXPECT(std::isfinite(v.AsDouble()));
    }
  const std::string saved = SaveRecordsetToXml(*rs);
  TRecordsetPtr again = XmlToRecordSet(saved.c_str());
  KV_FUZZ_EXPECT(again != nullptr);
  KV_FUZZ_EXPECT(again->RecordCount() == rs->RecordCount());
  KV_FUZZ_EXPECT(again->ColumnCount() == rs->ColumnCount());
  KV_FUZZ_EXPECT(SaveRecordsetToXml(*again) == saved);
  return 0;
}
