// A strict, allocation-free XML scanner over text held by the caller, for the
// recordset reader: it walks start and end tags one by one (text, comments,
// processing instructions and CDATA between them are checked and passed
// over), hands out attribute values as they stand between their quotes, and
// decodes them only when they hold references or white space to normalise.
// No tree is built and nothing is copied, so a reply of a million rows is
// read in one pass at the speed of the bytes. A document that is not
// well-formed (tags that do not match or close, a stray '<', a bad reference,
// text after the root, a document type declaration) raises EXmlSyntax with
// the offset; the scanner never reads outside the text.
//
// The reader's row loop reaches into the cursor (Cursor, End) to read the
// attributes it expects without a general scan; everything else goes
// through the members below.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kv_data {

class EXmlSyntax : public std::runtime_error {
 public:
  EXmlSyntax(const std::string& What, std::size_t AOffset) : std::runtime_error(What), Offset(AOffset) {}
  std::size_t Offset;
};

// Byte classes of the scanner, exposed for the reader's inline fast paths.
enum : std::uint8_t {
  xcNameStart = 1,   // may begin a name (letters, '_', ':', bytes of multi-byte characters)
  xcName = 2,        // may continue a name (the above, digits, '-', '.')
  xcSpace = 4,       // blank: space, tab, line feed, carriage return
  xcValueStop = 8,   // ends the plain run of an attribute value: quotes, '&', '<', tab, line breaks, NUL
};

constexpr std::array<std::uint8_t, 256> MakeXmlClasses() {
  std::array<std::uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    const bool start = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
    if (start) t[c] |= xcNameStart | xcName;
    if ((c >= '0' && c <= '9') || c == '-' || c == '.') t[c] |= xcName;
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') t[c] |= xcSpace;
    if (c == '\'' || c == '"' || c == '&' || c == '<' || c == '\t' || c == '\n' || c == '\r' || c == 0)
      t[c] |= xcValueStop;
  }
  return t;
}
inline constexpr std::array<std::uint8_t, 256> kXmlClass = MakeXmlClasses();

struct TXmlAttribute {
  std::string_view Name;
  std::string_view Raw;  // between the quotes, undecoded
  bool Plain = true;     // Raw is the value itself (no references, nothing to normalise)
};

class TXmlScanner {
 public:
  // Starts before the text's first byte (a UTF-8 byte order mark is skipped).
  explicit TXmlScanner(std::string_view Text);

  enum TTag { xtStart, xtEnd, xtNone };
  // Passes over the prolog and answers the root element's start tag (xtStart;
  // its attributes follow). EXmlSyntax when there is none.
  void Root();
  // The next start or end tag inside the current element: xtStart with its
  // name (attributes follow through NextAttribute), or xtEnd when the current
  // element ends (its end tag checked against its name). Attributes of the
  // last start tag not yet read are passed over first. After the root's end
  // tag, only white space, comments and processing instructions may follow:
  // then xtNone.
  TTag Next();
  // Name of the element of the last xtStart, or of the element the last xtEnd closed.
  std::string_view Name() const { return FName; }
  // The next attribute of the start tag just read; false (and the tag read to
  // its end) when there is none left.
  bool NextAttribute(TXmlAttribute& Attribute);
  // Passes over the rest of the element whose start tag was just read: its
  // attributes, content and end tag.
  void SkipElement();
  // Inside an element, between its children: when white space and then the
  // start tag of an element of exactly that name come next, reads to the end
  // of the name as Next would and answers true; otherwise moves nothing (but
  // the white space) and answers false, leaving the rest to Next. Cheap
  // enough to be tried before every row.
  bool NextIs(std::string_view AName);
  // Starts over at the start tag at that offset (a TagOffset of a scanner
  // over the same text), reading that element as if it were the root.
  void StartAt(std::size_t AOffset);
  // Offset of the '<' of the last start tag.
  std::size_t TagOffset() const { return FTagOffset; }
  // Open elements, the root counted (1 inside the root's start tag).
  std::size_t Depth() const { return FOpen.size(); }
  // Offset of the cursor in the text, for messages and for coming back.
  std::size_t Offset() const { return static_cast<std::size_t>(FPos - FBegin); }

  // Decodes an attribute value: references replaced, tab and line breaks as
  // spaces (a CR LF pair as one). The text was checked when it was scanned.
  static void Decode(std::string_view Raw, std::string& Out);

  // --- for the reader's fast path over expected attributes ---
  const char*& Cursor() { return FPos; }
  const char* End() const { return FEnd; }
  // Scans a value from the cursor (just past its opening Quote) to its
  // closing quote, which it passes; Raw and Plain as above.
  void ScanValue(char Quote, TXmlAttribute& Attribute);
  // After a value: the tag goes on with a blank, or ends ("/>" or ">").
  // Answers true when the start tag ended (the cursor past it).
  bool AfterValue() {
    if (FPos < FEnd && (kXmlClass[static_cast<unsigned char>(*FPos)] & xcSpace)) return false;
    return EndOfTag();
  }
  [[noreturn]] void Fail(const char* What) const;

 private:
  void SkipSpace() {
    while (FPos < FEnd && (kXmlClass[static_cast<unsigned char>(*FPos)] & xcSpace)) ++FPos;
  }
  std::string_view ScanName(const char* What);
  void StartTag();                 // at '<' of a start tag
  bool FinishStartTag();           // after the attributes; true when it was "<a/>"
  bool EndOfTag();                 // after a value and no blank: "/>" or ">" must follow
  void SkipMarkup();               // at "<!" or "<?": a comment, PI or CDATA section
  void SkipPast(std::string_view Terminator, const char* What);
  void CheckReference();           // at '&'

  const char* FBegin;
  const char* FPos;
  const char* FEnd;
  std::string_view FName;
  std::vector<std::string_view> FOpen;  // names of the open elements
  bool FInTag = false;                  // inside a start tag: attributes may follow
  bool FEmpty = false;                  // the last start tag closed itself
  std::size_t FTagOffset = 0;
};

}  // namespace kv_data
