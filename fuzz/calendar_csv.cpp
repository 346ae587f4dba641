// The closure list of the trading calendar (kvsrv import-calendar) over any
// text: a list it cannot read is refused with a message naming the line and
// leaves the closures as they were; what it reads are real dates.
#include "fuzz/FuzzSupport.h"
#include "server/ServerDates.h"
#include "server/TradingCalendar.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<TClosure> closures = {{45000, "kept"}};
  std::string message;
  if (!ParseClosuresCsv(kvfuzz::Text(data, size), closures, message)) {
    KV_FUZZ_EXPECT(!message.empty());
    KV_FUZZ_EXPECT(closures.size() == 1 && closures[0].Day == 45000 && closures[0].Reason == "kept");
    return 0;
  }
  for (const TClosure& c : closures) {
    const TYmd d = YmdOf(c.Day);
    KV_FUZZ_EXPECT(IsValidYmd(d.Year, d.Month, d.Day));
  }
  return 0;
}
