// The host's XML operator over any text: a reply or request it cannot read is
// refused with EXmlError; one it reads serialises to a document that reads
// back to the same text (once line ends in element text are normalised, as
// XML does), and an attribute it sets reads back exactly as written.
// Input: element path, attribute name, attribute value and the document,
// separated by NUL bytes.
#include "fuzz/FuzzSupport.h"
#include "host/kvfa/XmlOperator.h"
#include "platform/base/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> f = kvfuzz::Fields(data, size, 4);
  const std::string &path = f[0], &name = f[1], &value = f[2], &xml = f[3];
  std::unique_ptr<TXMLOperator> op;
  try {
    op = std::make_unique<TXMLOperator>(xml);
  } catch (const EXmlError&) {
    return 0;
  }
  const std::string text = TXMLOperator(op->XML()).XML();
  op = std::make_unique<TXMLOperator>(text);
  KV_FUZZ_EXPECT(op->XML() == text);
  op->GetElementAttr(path, name);
  op->GetElementText(path);
  op->ElementExists(path);
  try {
    op->SetElement(path, {name}, {Variant(value)});
  } catch (const EXmlError&) {
    KV_FUZZ_EXPECT(op->XML() == text);  // a refused call changes nothing
    return 0;
  }
  KV_FUZZ_EXPECT(VarToStr(op->GetElementAttr(path, name, xoRequired)) == value);
  const std::string changed = op->XML();
  TXMLOperator reread(changed);
  KV_FUZZ_EXPECT(VarToStr(reread.GetElementAttr(path, name, xoRequired)) == value);
  return 0;
}
