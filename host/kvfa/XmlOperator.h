// TXMLOperator: builds and reads the XML parameter elements of business
// calls ("<param FundID=\"1001\" BeginDate=\"2024-01-01\"/>") over a pugixml
// document. Values are written as the server reads them:
//  - dates "yyyy-mm-dd", with "Thh:nn:ss" only when there is a time of day;
//  - decimals and currency exactly, with '.' and no trailing zeros;
//  - other numbers as the platform writes them (floats with 15 digits);
//  - Booleans "True"/"False", texts as they are (escaped by the writer);
//  - Null and Empty as an empty attribute (the attribute stays, so a request
//    keeps its shape and the server says which value is missing).
// Paths name elements below the root, separated by "/" ("" is the root,
// "Items/Item" the first Item in the first Items under the root).
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Variant.h"

// Flags of SetElement: change the element the path names, making it and the
// elements above it when they are missing (xoFindOrCreate), or always append
// a new last element for the path's last step (xoAppend), for lists of
// elements such as <Item/><Item/>.
enum TXmlSetFlag { xoFindOrCreate = 0, xoAppend = 1 };
// Flags of GetElementAttr: a missing element or attribute answers Null
// (xoNullIfMissing), or raises EXmlError naming it (xoRequired).
enum TXmlGetFlag { xoNullIfMissing = 0, xoRequired = 1 };

class TXMLOperator {
 public:
  // An operator over the document the text holds ("<param/>", "<Params/>" or
  // a reply). EXmlError "Invalid XML: … at offset n" when the text is empty,
  // malformed or has no root element.
  explicit TXMLOperator(std::string_view XmlText);
  ~TXMLOperator();
  TXMLOperator(const TXMLOperator&) = delete;
  TXMLOperator& operator=(const TXMLOperator&) = delete;

  // Adds or replaces the attributes Names[i] = Values[i] of the element at
  // Path (existing attributes keep their place, new ones are appended in
  // order); a non-empty Text replaces the element's text. EXmlError when the
  // counts differ, a name is no XML name, a value is a Variant array, or
  // Flag is unknown; nothing is changed then.
  void SetElement(std::string_view Path, const std::vector<std::string>& Names,
                  const std::vector<Variant>& Values, std::string_view Text = {}, int Flag = xoFindOrCreate);
  // The attribute of the element at Path as a string Variant; for a missing
  // element or attribute Null (Flag 0) or EXmlError (Flag xoRequired).
  Variant GetElementAttr(std::string_view Path, std::string_view Name, int Flag = xoNullIfMissing) const;
  // The text inside the element at Path ("" when it has none or is missing).
  std::string GetElementText(std::string_view Path) const;
  // Whether the element at Path exists.
  bool ElementExists(std::string_view Path) const;
  // The name of the root element.
  std::string RootName() const;

  // The document as text, without an XML declaration and without added
  // blanks or line breaks: "<param FundID=\"1001\"/>".
  std::string XML() const;

  // How a value is written into an attribute (see the file comment);
  // EXmlError for a Variant array.
  static std::string ValueText(const Variant& Value);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
