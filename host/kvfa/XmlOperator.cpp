// TXMLOperator on pugixml.
#include "host/kvfa/XmlOperator.h"

#include <pugixml.hpp>

#include <cctype>
#include <sstream>

#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"

// Holds one parsed XML document and reads or edits its elements by path. A path is cut into steps,
// and the steps are walked down from the root by element name, taking the first match at each
// level. Reading stops at the first missing step, while SetElement creates what is missing.
// Variants are turned into text by ValueText before they reach the document, and reading gives
// back plain strings, so the original type is not restored. The struct keeps pugixml out of the
// header.
struct TXMLOperator::TImpl {
  pugi::xml_document Doc;
  pugi::xml_node Root() const { return Doc.document_element(); }
};

namespace {

// Cuts the path at "/" and drops empty or blank steps, so "/Items// Item/" gives "Items" and
// "Item", and "" gives no steps, which means the root.
std::vector<std::string> splitPath(std::string_view path) {
  std::vector<std::string> steps;
  std::size_t start = 0;
  // The start may equal the size: for "a/" the second round starts at 2, reads an empty step,
  // drops it and ends.
  while (start <= path.size()) {
    std::size_t at = path.find('/', start);
    std::string_view step = path.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
    std::string s = Trim(step);
    if (!s.empty()) steps.push_back(std::move(s));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return steps;
}

// Bytes from 0x80 up are accepted, so names with UTF-8 letters such as Chinese ones pass without
// being decoded. The parameter is unsigned because std::isalpha must not get a negative value.
bool isNameStart(unsigned char c) { return c == '_' || c == ':' || std::isalpha(c) || c >= 0x80; }
bool isNameChar(unsigned char c) { return isNameStart(c) || std::isdigit(c) || c == '-' || c == '.'; }

// Digits, "-" and "." may not come first: "L-1" passes, "1L" does not.
bool isXmlName(std::string_view name) {
  if (name.empty() || !isNameStart(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name)
    if (!isNameChar(static_cast<unsigned char>(c))) return false;
  return true;
}

// Follows the first child of each name and does not go back: when the first Items has no Item but
// a second one has, "Items/Item" is not found. Without steps the answer is the root itself.
pugi::xml_node findElement(pugi::xml_node root, const std::vector<std::string>& steps) {
  pugi::xml_node node = root;
  for (const std::string& s : steps) {
    node = node.child(s.c_str());
    if (!node) return node;
  }
  return node;
}

}  // namespace

TXMLOperator::TXMLOperator(std::string_view XmlText) : FImpl(std::make_unique<TImpl>()) {
  pugi::xml_parse_result r = FImpl->Doc.load_buffer(XmlText.data(), XmlText.size(), pugi::parse_default,
                                                    pugi::encoding_utf8);
  if (!r) throw EXmlError(std::string("Invalid XML: ") + r.description() + " at offset " + std::to_string(r.offset));
  // The other methods start from the root without testing it, so a document without one must not
  // get past the constructor.
  if (!FImpl->Root()) throw EXmlError("Invalid XML: no root element");
}

// Defaulted here because unique_ptr needs the complete TImpl to delete it.
TXMLOperator::~TXMLOperator() = default;

std::string TXMLOperator::ValueText(const Variant& Value) {
  if (Value.IsArray()) throw EXmlError("A Variant array cannot be written into an attribute");
  switch (Value.VarType()) {
    case varEmpty:
    case varNull:
      return "";
    case varDate: {
      TDateTime d = Value.AsDateTime();
      std::string text = FormatDateTime("yyyy-mm-dd", d);
      int h, n, s, ms;
      DecodeTime(d, h, n, s, ms);
      // Milliseconds alone do not count as a time of day: 13:05:00 adds "T13:05:00", but half a
      // second past midnight gives the bare date.
      if (h != 0 || n != 0 || s != 0) text += FormatDateTime("'T'hh:nn:ss", d);
      return text;
    }
    case varDecimal:
      return Value.AsDecimal().Normalized().ToString();
    default:
      return Value.AsString();
  }
}

void TXMLOperator::SetElement(std::string_view Path, const std::vector<std::string>& Names,
                              const std::vector<Variant>& Values, std::string_view Text, int Flag) {
  if (Flag != xoFindOrCreate && Flag != xoAppend) throw EXmlError("Unknown SetElement flag " + std::to_string(Flag));
  if (Names.size() != Values.size())
    throw EXmlError("SetElement needs one value per attribute name (" + std::to_string(Names.size()) + " names, " +
                    std::to_string(Values.size()) + " values)");
  std::vector<std::string> steps = splitPath(Path);
  for (const std::string& s : steps)
    if (!isXmlName(s)) throw EXmlError("'" + s + "' is not a valid XML element name");
  // Every check and conversion first, so a refused call changes nothing.
  std::vector<std::string> texts;
  texts.reserve(Values.size());
  for (std::size_t i = 0; i < Names.size(); ++i) {
    if (!isXmlName(Names[i])) throw EXmlError("'" + Names[i] + "' is not a valid XML attribute name");
    texts.push_back(ValueText(Values[i]));
  }
  pugi::xml_node node = FImpl->Root();
  for (std::size_t i = 0; i < steps.size(); ++i) {
    bool last = i + 1 == steps.size();
    // With xoAppend the last step skips the search and so gets a new element, while the steps
    // above it are still reused: "Items/Item" set twice gives one Items with two Item. With an
    // empty path the loop does not run, and the root is changed under either flag.
    pugi::xml_node next = (last && Flag == xoAppend) ? pugi::xml_node() : node.child(steps[i].c_str());
    if (!next) next = node.append_child(steps[i].c_str());
    node = next;
  }
  for (std::size_t i = 0; i < Names.size(); ++i) {
    // A name listed twice finds the attribute made the first time, so the later value wins.
    pugi::xml_attribute a = node.attribute(Names[i].c_str());
    if (!a) a = node.append_attribute(Names[i].c_str());
    a.set_value(texts[i].c_str());
  }
  // An empty Text leaves the present text alone, so this call cannot clear it. The copy supplies
  // the closing zero that a string_view need not have.
  if (!Text.empty()) node.text().set(std::string(Text).c_str());
}

Variant TXMLOperator::GetElementAttr(std::string_view Path, std::string_view Name, int Flag) const {
  pugi::xml_node node = findElement(FImpl->Root(), splitPath(Path));
  if (!node) {
    if (Flag == xoRequired) throw EXmlError("Element '" + std::string(Path) + "' not found");
    return Variant::Null();
  }
  pugi::xml_attribute a = node.attribute(std::string(Name).c_str());
  if (!a) {
    if (Flag == xoRequired) throw EXmlError("Attribute '" + std::string(Name) + "' not found");
    return Variant::Null();
  }
  // An attribute that is present but empty answers "", not Null, so a Null written by SetElement
  // comes back as an empty string.
  return Variant(std::string(a.value()));
}

std::string TXMLOperator::GetElementText(std::string_view Path) const {
  pugi::xml_node node = findElement(FImpl->Root(), splitPath(Path));
  // Reads the first piece of text directly inside the element; text within child elements is not
  // gathered.
  return node ? std::string(node.text().get()) : std::string();
}

bool TXMLOperator::ElementExists(std::string_view Path) const {
  return static_cast<bool>(findElement(FImpl->Root(), splitPath(Path)));
}

std::string TXMLOperator::RootName() const { return FImpl->Root().name(); }

std::string TXMLOperator::XML() const {
  std::ostringstream out;
  FImpl->Doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return out.str();
}
