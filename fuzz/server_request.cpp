// The server's request reader over any text, with every attribute name the
// methods read and every way they read one: bad requests and values are
// refused with ERequestError only, with a message of bounded size, and what
// is accepted is what was asked for (numbers in range, dates that write back
// to themselves, account-set lists without repeats).
#include <set>

#include "fuzz/FuzzSupport.h"
#include "server/Request.h"
#include "server/ServerDates.h"

namespace {

const char* const kNames[] = {"ItemID", "FundID", "Fylb",     "Jsfs",   "Txts",   "sDate",    "eDate",
                              "sDay",   "rqms",   "stmpDay",  "BeginDate", "EndDate", "ZTBH", "Name",
                              "BookType", "FormName", "sFylb", "sJsfs",  "L_FYLB", "a"};

void ExpectShortMessage(const ERequestError& e) { KV_FUZZ_EXPECT(e.Message().size() <= 512); }

template <class F>
void Try(F read) {
  try {
    read();
  } catch (const ERequestError& e) {
    ExpectShortMessage(e);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::unique_ptr<TRequest> r;
  try {
    r = std::make_unique<TRequest>(kvfuzz::Text(data, size));
  } catch (const ERequestError& e) {
    ExpectShortMessage(e);
    return 0;
  }
  for (const char* name : kNames) {
    if (!r->Has(name)) {
      bool refused = false;
      try {
        r->Text(name);
      } catch (const ERequestError&) {
        refused = true;
      }
      KV_FUZZ_EXPECT(refused);
      continue;
    }
    Try([&] {
      const std::int64_t v = r->Int(name, -100, 100);
      KV_FUZZ_EXPECT(v >= -100 && v <= 100);
    });
    Try([&] { KV_FUZZ_EXPECT(r->Id(name) >= 0); });
    Try([&] {
      const std::vector<int> ids = r->IdList(name);
      KV_FUZZ_EXPECT(!ids.empty());
      KV_FUZZ_EXPECT(std::set<int>(ids.begin(), ids.end()).size() == ids.size());
      for (int id : ids) KV_FUZZ_EXPECT(id >= 0);
    });
    Try([&] {
      const int day = r->Date(name);
      int again = 0;
      KV_FUZZ_EXPECT(ParseRequestDate(IsoDate(day), again) && again == day);
    });
    Try([&] {
      const int days = r->ReminderDays(name);
      KV_FUZZ_EXPECT(days >= 0 && days <= 9999);
    });
  }
  return 0;
}
