// The reader of form descriptions over any text: it answers a tree or
// raises EReadError naming the line, and reading only the header never raises.
#include "fuzz/FuzzSupport.h"
#include "platform/base/Exceptions.h"
#include "platform/forms/FormReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = kvfuzz::Text(data, size);
  TFormNodeKind kind;
  std::string name, cls;
  const bool header = ReadFormHeader(text, kind, name, cls);
  try {
    const TFormNode node = ReadFormDescription(text, "Fuzz.form");
    KV_FUZZ_EXPECT(header);  // a description that reads has a header
    KV_FUZZ_EXPECT(node.ClassName == cls && node.Name == name);
  } catch (const EReadError& e) {
    KV_FUZZ_EXPECT(std::string_view(e.what()).substr(0, 10) == "Fuzz.form(");
  }
  return 0;
}
