// The strict XML scanner of the recordset reader (see XmlScan.h).
#include "platform/data/XmlScan.h"

#include <cstring>

#include "platform/base/CodePage.h"

namespace kv_data {

namespace {

// Walks XML text held by the caller with one cursor, FPos, and keeps a stack of open element
// names, FOpen, as views into that text, which must therefore outlive the scanner. StartTag and
// NextIs push a name and set FInTag, reading the attributes up to the tag's end clears it, and
// Next pops the name at the end tag. Errors go through Fail, which throws with the cursor's
// offset. Values are checked while they are scanned, and Decode relies on that.
constexpr std::size_t kMaxDepth = 256;

// Reads a reference after its '&' up to and past its ';'. Answers false for
// anything but the five named entities and character references of code
// points up to 0x10FFFF; cp gets the character.
bool readReference(const char*& p, const char* end, std::uint32_t& cp) {
  if (p < end && *p == '#') {
    ++p;
    const bool hex = p < end && *p == 'x';
    if (hex) ++p;
    const char* digits = p;
    std::uint32_t v = 0;
    while (p < end && *p != ';') {
      const unsigned char c = static_cast<unsigned char>(*p);
      std::uint32_t d;
      if (c >= '0' && c <= '9')
        d = c - '0';
      else if (hex && c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
      else if (hex && c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
      else
        return false;
      v = v * (hex ? 16 : 10) + d;
      // Checked after each digit so that v cannot wrap: at most 0x10FFFF goes into the next step,
      // and times 16 plus 15 that still fits 32 bits. For "#x41;" v goes 4, then 4 * 16 + 1 = 65,
      // 'A'.
      if (v > 0x10FFFF) return false;
      ++p;
    }
    // Refuses a reference without digits ("&#;", "&#x;") and one the text ends in before its ';'.
    if (p == digits || p >= end) return false;
    ++p;
    cp = v;
    return true;
  }
  static const struct {
    const char* Name;
    char Char;
  } named[] = {{"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
  // The names include the ';', so "&ampx" does not match. The length is compared first to keep
  // memcmp inside the text.
  for (const auto& n : named) {
    const std::size_t len = std::strlen(n.Name);
    if (static_cast<std::size_t>(end - p) >= len && std::memcmp(p, n.Name, len) == 0) {
      p += len;
      cp = static_cast<unsigned char>(n.Char);
      return true;
    }
  }
  return false;
}

}  // namespace

TXmlScanner::TXmlScanner(std::string_view Text)
    : FBegin(Text.data()), FPos(Text.data()), FEnd(Text.data() + Text.size()) {
  // FBegin stays at the mark, so offsets count its three bytes: a '<' right after it is at offset
  // 3.
  if (Text.size() >= 3 && std::memcmp(FPos, "\xEF\xBB\xBF", 3) == 0) FPos += 3;
}

void TXmlScanner::Fail(const char* What) const { throw EXmlSyntax(What, Offset()); }

std::string_view TXmlScanner::ScanName(const char* What) {
  const char* start = FPos;
  if (FPos >= FEnd || !(kXmlClass[static_cast<unsigned char>(*FPos)] & xcNameStart)) Fail(What);
  ++FPos;
  while (FPos < FEnd && (kXmlClass[static_cast<unsigned char>(*FPos)] & xcName)) ++FPos;
  return std::string_view(start, static_cast<std::size_t>(FPos - start));
}

void TXmlScanner::StartTag() {
  // Taken before the '<' is passed, because StartAt expects to find that '<' at the offset.
  FTagOffset = Offset();
  ++FPos;  // '<'
  FName = ScanName("an element name is expected after '<'");
  if (FOpen.size() >= kMaxDepth) Fail("the elements are nested too deeply");
  FOpen.push_back(FName);
  FInTag = true;
  FEmpty = false;
}

// The caller must have seen '/' or '>' at the cursor; the first byte is read here without a bounds
// check.
bool TXmlScanner::FinishStartTag() {
  FInTag = false;
  if (*FPos == '>') {
    ++FPos;
    return false;
  }
  if (FEnd - FPos < 2 || FPos[1] != '>') Fail("'/' in a start tag must be followed by '>'");
  FPos += 2;
  return true;
}

void TXmlScanner::SkipPast(std::string_view Terminator, const char* What) {
  const std::string_view rest(FPos, static_cast<std::size_t>(FEnd - FPos));
  const std::size_t at = rest.find(Terminator);
  if (at == std::string_view::npos) Fail(What);
  FPos += at + Terminator.size();
}

void TXmlScanner::SkipMarkup() {
  const std::string_view rest(FPos, static_cast<std::size_t>(FEnd - FPos));
  if (rest.substr(0, 4) == "<!--") {
    // The opening is passed before the search so that its dashes cannot serve the end as well:
    // "<!-->" is still an open comment.
    FPos += 4;
    SkipPast("-->", "a comment is not closed");
  } else if (rest.substr(0, 2) == "<?") {
    FPos += 2;
    SkipPast("?>", "a processing instruction is not closed");
  } else if (rest.substr(0, 9) == "<![CDATA[") {
    if (FOpen.empty()) Fail("a CDATA section outside the root element");
    FPos += 9;
    SkipPast("]]>", "a CDATA section is not closed");
  } else if (rest.substr(0, 9) == "<!DOCTYPE") {
    Fail("a document type declaration is not allowed");
  } else {
    Fail("'<!' that starts no comment or CDATA section");
  }
}

void TXmlScanner::Root() {
  for (;;) {
    SkipSpace();
    if (FPos >= FEnd) Fail("the document has no root element");
    if (*FPos != '<') Fail("text before the root element");
    if (FEnd - FPos >= 2 && (FPos[1] == '?' || FPos[1] == '!')) {
      SkipMarkup();
      continue;
    }
    StartTag();
    return;
  }
}

bool TXmlScanner::NextIs(std::string_view AName) {
  // After a self-closed tag its xtEnd is still due, and Next has to deliver that before a sibling
  // can be read.
  if (FInTag || FEmpty || FOpen.empty()) return false;
  SkipSpace();
  const std::size_t len = AName.size();
  // Demands one byte beyond '<' and the name, since that byte is read next. For "row" at least
  // five bytes must remain, as in "<row>".
  if (static_cast<std::size_t>(FEnd - FPos) <= len + 1 || FPos[0] != '<' || std::memcmp(FPos + 1, AName.data(), len) != 0)
    return false;
  const unsigned char after = static_cast<unsigned char>(FPos[len + 1]);
  // The name must end here, or "<rows>" would pass for "row".
  if (!(kXmlClass[after] & xcSpace) && after != '/' && after != '>') return false;
  if (FOpen.size() >= kMaxDepth) Fail("the elements are nested too deeply");
  FTagOffset = Offset();
  FPos += len + 1;
  // Points into the scanned text rather than at AName, so the caller's string need not live on.
  FName = std::string_view(FPos - len, len);
  FOpen.push_back(FName);
  FInTag = true;
  FEmpty = false;
  return true;
}

// With the stack cleared, this element is the only one open. After its xtEnd another call of Next
// would take a following sibling for content after the root and raise, so the caller stops there.
void TXmlScanner::StartAt(std::size_t AOffset) {
  FOpen.clear();
  FInTag = FEmpty = false;
  FPos = FBegin + AOffset;
  if (FPos >= FEnd || *FPos != '<') Fail("no start tag at the offset");
  StartTag();
}

// Only checks the reference and moves past it; the character is dropped, and Decode works it out
// again if the value is wanted.
void TXmlScanner::CheckReference() {
  ++FPos;  // '&'
  std::uint32_t cp;
  if (!readReference(FPos, FEnd, cp)) Fail("a reference that is not valid ('&' must be written &amp;)");
}

void TXmlScanner::ScanValue(char Quote, TXmlAttribute& Attribute) {
  const char* start = FPos;
  bool plain = true;
  for (;;) {
    while (FPos < FEnd && !(kXmlClass[static_cast<unsigned char>(*FPos)] & xcValueStop)) ++FPos;
    if (FPos >= FEnd) Fail("an attribute value is not closed");
    const char c = *FPos;
    if (c == Quote) break;
    switch (c) {
      // The closing quote was handled above, so this is the other kind and ordinary text: "it's"
      // in double quotes stays plain.
      case '\'':
      case '"': ++FPos; break;
      case '<': Fail("'<' in an attribute value");
      case '&':
        CheckReference();
        plain = false;
        break;
      case '\0': Fail("a NUL byte in an attribute value");
      default:  // tab and line breaks: normalised to blanks
        plain = false;
        ++FPos;
        break;
    }
  }
  Attribute.Raw = std::string_view(start, static_cast<std::size_t>(FPos - start));
  Attribute.Plain = plain;
  ++FPos;
}

// Returns true or raises, which lets AfterValue hand the result straight on.
bool TXmlScanner::EndOfTag() {
  if (FPos >= FEnd) Fail("a start tag is not closed");
  if (*FPos != '/' && *FPos != '>') Fail("attributes must be separated by blanks");
  FEmpty = FinishStartTag();
  return true;
}

bool TXmlScanner::NextAttribute(TXmlAttribute& Attribute) {
  if (!FInTag) return false;
  const char* before = FPos;
  SkipSpace();
  if (FPos >= FEnd) Fail("a start tag is not closed");
  if (*FPos == '/' || *FPos == '>') {
    FEmpty = FinishStartTag();
    return false;
  }
  // The first attribute follows the name, each later one a value: a blank must part them.
  if (FPos == before) Fail("attributes must be separated by blanks");
  Attribute.Name = ScanName("an attribute name is expected");
  SkipSpace();
  if (FPos >= FEnd || *FPos != '=') Fail("'=' is expected after an attribute name");
  ++FPos;
  SkipSpace();
  if (FPos >= FEnd || (*FPos != '\'' && *FPos != '"')) Fail("an attribute value must be quoted");
  const char quote = *FPos++;
  ScanValue(quote, Attribute);
  return true;
}

TXmlScanner::TTag TXmlScanner::Next() {
  if (FInTag) {
    TXmlAttribute a;
    while (NextAttribute(a)) {
    }
  }
  // A self-closed element gets its own xtEnd without moving the cursor, so "<a/>" and "<a></a>"
  // look the same to the caller.
  if (FEmpty) {
    FEmpty = false;
    FName = FOpen.back();
    FOpen.pop_back();
    return xtEnd;
  }
  // Root or StartAt must have run before: with nothing open, even the root's own '<' would be
  // refused here.
  if (FOpen.empty()) {
    // After the root: white space, comments and processing instructions only.
    for (;;) {
      SkipSpace();
      if (FPos >= FEnd) return xtNone;
      if (FEnd - FPos >= 2 && FPos[0] == '<' && (FPos[1] == '?' || FPos[1] == '!')) {
        SkipMarkup();
        continue;
      }
      Fail("content after the root element");
    }
  }
  for (;;) {
    const void* lt = std::memchr(FPos, '<', static_cast<std::size_t>(FEnd - FPos));
    if (lt == nullptr) {
      // Moved to the end so that the error gives the offset where the text stops.
      FPos = FEnd;
      Fail("an element is not closed");
    }
    FPos = static_cast<const char*>(lt);
    if (FEnd - FPos >= 2 && FPos[1] == '/') {
      FPos += 2;
      const std::string_view name = ScanName("an end tag needs a name");
      if (name != FOpen.back()) Fail("an end tag does not match its start tag");
      SkipSpace();
      if (FPos >= FEnd || *FPos != '>') Fail("an end tag is not closed");
      ++FPos;
      FName = name;
      FOpen.pop_back();
      return xtEnd;
    }
    if (FEnd - FPos >= 2 && (FPos[1] == '!' || FPos[1] == '?')) {
      SkipMarkup();
      continue;
    }
    StartTag();
    return xtStart;
  }
}

// Works by depth, not by name: called at depth 2, it goes on while children raise the depth to 3
// and back, and stops when the end tag brings it to 1. An element must be open, since a starting
// depth of 0 would never be undercut.
void TXmlScanner::SkipElement() {
  const std::size_t depth = FOpen.size();
  while (FOpen.size() >= depth) Next();
}

void TXmlScanner::Decode(std::string_view Raw, std::string& Out) {
  Out.clear();
  const char* p = Raw.data();
  const char* end = p + Raw.size();
  while (p < end) {
    const char c = *p;
    if (c == '&') {
      ++p;
      std::uint32_t cp = 0;
      // The result can be ignored only because ScanValue has already checked this reference. Its
      // character is appended as it is, so "&#10;" yields a real line feed while a raw one becomes
      // a space.
      readReference(p, end, cp);
      AppendUtf8(Out, cp);
    } else if (c == '\r') {
      Out.push_back(' ');
      p += (end - p >= 2 && p[1] == '\n') ? 2 : 1;
    } else if (c == '\t' || c == '\n') {
      Out.push_back(' ');
      ++p;
    } else {
      // The byte at p is none of the special ones, so the run holds at least one byte and the loop
      // always advances.
      const char* run = p;
      while (p < end && *p != '&' && *p != '\r' && *p != '\t' && *p != '\n') ++p;
      Out.append(run, static_cast<std::size_t>(p - run));
    }
  }
}

}  // namespace kv_data
