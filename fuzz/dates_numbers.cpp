// Date and number parsing over any text: the platform's conversions, the exact
// decimals, the XML and filter date forms, the host's date texts and number
// test, and the server's request dates. None raises; what one accepts writes
// back to a text that reads as the same value.
#include <cmath>

#include "fuzz/FuzzSupport.h"
#include "host/kvlib/kvUtils.h"
#include "platform/base/DateTime.h"
#include "platform/base/Decimal.h"
#include "platform/base/SysUtils.h"
#include "platform/data/DataText.h"
#include "server/ServerDates.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view s = kvfuzz::Text(data, size);

  int i = 0;
  if (TryStrToInt(s, i)) {
    int again = 0;
    KV_FUZZ_EXPECT(TryStrToInt(IntToStr(i), again) && again == i);
  }
  std::int64_t i64 = 0;
  if (TryStrToInt64(s, i64)) {
    std::int64_t again = 0;
    KV_FUZZ_EXPECT(TryStrToInt64(IntToStr(i64), again) && again == i64);
  }
  double d = 0;
  if (TryStrToFloat(s, d)) KV_FUZZ_EXPECT(std::isfinite(d));
  bool b = false;
  TryStrToBool(s, b);

  TDecimal dec;
  if (TDecimal::TryFromString(s, dec)) {
    TDecimal again;
    KV_FUZZ_EXPECT(TDecimal::TryFromString(dec.ToString(), again) && again == dec);
    KV_FUZZ_EXPECT(again.ToString() == dec.ToString());
  }

  TDateTime dt = 0;
  for (bool (*parse)(std::string_view, TDateTime&) : {TryStrToDate, TryStrToTime, TryStrToDateTime})
    if (parse(s, dt)) KV_FUZZ_EXPECT(std::isfinite(dt));
  using namespace kv_data;
  if (ParseXmlDateTime(s, dt)) KV_FUZZ_EXPECT(std::isfinite(dt));
  if (ParseLiteralDateTime(s, dt)) KV_FUZZ_EXPECT(std::isfinite(dt));
  std::int64_t raw = 0;
  ParseCurrency(s, raw);
  ParseInt64(s, raw);
  ParseDouble(s, d);

  const TDateTime host = kvStrToDateTime(s, -1);
  KV_FUZZ_EXPECT(std::isfinite(host));
  if (host != -1) KV_FUZZ_EXPECT(kvStrToDateTime(kvDateToStr(host), -1) == DateOf(host));
  isNumeric(s);
  StrToArray(s, ",");

  int day = 0;
  if (ParseRequestDate(s, day)) {
    int again = 0;
    KV_FUZZ_EXPECT(ParseRequestDate(IsoDate(day), again) && again == day);
    KV_FUZZ_EXPECT(ParseRequestDate(CompactDate(day), again) && again == day);
  }
  return 0;
}
