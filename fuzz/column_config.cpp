// Column configuration strings of the list frame ("width=80;title=费用类别;
// align=left") over any text, applied to one of three grid columns: unknown
// items and unreadable values are skipped, nothing raises, and the columns
// stay three, each of its own field.
#include "fuzz/FuzzSupport.h"
#include "module/listframe/Base_ListFrame.h"
#include "platform/backend/headless/Headless.h"
#include "platform/forms/Form.h"
#include "platform/grid/DBGridEh.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const fields[] = {"L_ID", "VC_NAME", "L_FYLB"};
  static TBaseListFrame* frame = [] {
    Headless::Reset();
    auto* form = New<TForm>(nullptr);  // lives as long as the program
    auto* f = New<TBaseListFrame>(form);
    f->SetParent(form);
    for (const char* name : fields) f->FindColumn(name, true);
    return f;
  }();
  const std::vector<std::string> f = kvfuzz::Fields(data, size, 2);
  const int target = f[0].empty() ? 0 : static_cast<unsigned char>(f[0][0]) % 3;
  frame->ApplyColumnConfig(frame->FindColumn(fields[target], false), f[1]);
  KV_FUZZ_EXPECT(frame->DBGridEh1->Columns()->Count() == 3);
  for (const char* name : fields) KV_FUZZ_EXPECT(frame->FindColumn(name, false) != nullptr);
  return 0;
}
