// Tokenizer and recursive-descent parser of form descriptions.
#include "platform/forms/FormReader.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/base/ScopeGuard.h"

namespace {

// Reads form description text into a TFormNode tree in two layers. TLexer cuts the text into
// tokens while counting lines, and TParser builds nodes, properties and values from them by
// recursive descent, peeking one token ahead where the grammar leaves a choice. The methods of
// TParser share one lexer, so each has to consume exactly the tokens of its own construct. Errors
// in either layer go through TLexer::Fail and surface as EReadError with source and line.
// ReadFormHeader uses the lexer alone and turns such errors into a false answer.
enum TTokKind { tkEnd, tkIdent, tkInt, tkFloat, tkString, tkChar, tkBinary };

// Kind tells which of Text, Int and Float is meaningful. A default token is the end of the text.
struct TToken {
  TTokKind Kind = tkEnd;
  std::string Text;       // identifier, string value, punctuation, binary bytes
  std::int64_t Int = 0;
  double Float = 0;
  int Line = 1;
};

// The cast matters because isalpha is undefined for negative values, which a plain char holding a
// non-ASCII byte can have.
bool identStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
// The dot counts as part of an identifier, so Font.Size and Data1.Query1 come out as single
// tokens.
bool identChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

// Expects a code point up to 0x10FFFF, which StringPieces checks first. Each following byte
// carries six bits: 0x20AC splits into 2, 0x02 and 0x2C and becomes E2 82 AC.
void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The -1 doubles as the end test for digit runs and as the sign of a bad character in binary data.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Holds views of the text and the source name, so both have to outlive the lexer.
class TLexer {
 public:
  TLexer(std::string_view text, std::string_view source) : FText(text), FSource(source) {}

  [[noreturn]] void Fail(int line, const std::string& what) const {
    throw EReadError(std::string(FSource) + "(" + std::to_string(line) + "): " + what);
  }

  // The next token; strings joined across '+' are one token.
  TToken Next() {
    SkipBlanks();
    TToken t;
    // Taken after the blanks and before scanning, so a token spanning several lines reports the
    // line it starts on.
    t.Line = FLine;
    // The position stays at the end, so further calls keep returning tkEnd.
    if (FPos >= FText.size()) return t;
    char c = FText[FPos];
    if (identStart(c)) {
      std::size_t b = FPos;
      while (FPos < FText.size() && identChar(FText[FPos])) ++FPos;
      t.Kind = tkIdent;
      t.Text = std::string(FText.substr(b, FPos - b));
      return t;
    }
    // A sign is not part of the number; it comes out as a separate character token that Value
    // applies.
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '$') return Number(t);
    if (c == '\'' || c == '#') return StringToken(t);
    if (c == '{') return Binary(t);
    // Whatever is left becomes a one-character token, and the parser decides whether it fits
    // there.
    ++FPos;
    t.Kind = tkChar;
    t.Text = std::string(1, c);
    return t;
  }

  // Scans a token and steps back, so the following Next scans it again. The line has to be
  // restored with the position, or newlines before the token would be counted twice.
  TToken Peek() {
    std::size_t pos = FPos;
    int line = FLine;
    TToken t = Next();
    FPos = pos;
    FLine = line;
    return t;
  }

 private:
  // A comment is skipped up to its newline but not past it, so the newline branch still counts the
  // line.
  void SkipBlanks() {
    while (FPos < FText.size()) {
      char c = FText[FPos];
      if (c == '\n') {
        ++FLine;
        ++FPos;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++FPos;
      } else if (c == '/' && FPos + 1 < FText.size() && FText[FPos + 1] == '/') {
        while (FPos < FText.size() && FText[FPos] != '\n') ++FPos;
      } else if (FPos == 0 && FText.substr(0, 3) == "\xEF\xBB\xBF") {
        FPos = 3;  // a byte-order mark
      } else {
        break;
      }
    }
  }

  TToken Number(TToken& t) {
    std::size_t b = FPos;
    if (FText[FPos] == '$') {
      ++FPos;
      std::uint64_t v = 0;
      std::size_t digits = 0;
      bool overflow = false;
      while (FPos < FText.size() && hexValue(FText[FPos]) >= 0) {
        // Tested before the multiplication: a value above UINT64_MAX >> 4 would lose its top bits
        // when shifted by one more digit. Leading zeros do no harm, since the test looks at the
        // value and not at the digit count.
        overflow = overflow || v > (UINT64_MAX >> 4);
        v = v * 16 + static_cast<std::uint64_t>(hexValue(FText[FPos++]));
        // Leading zeros count as digits, and the width decides the sign: $FFFFFFFF has eight and
        // gives -1, while $0FFFFFFFF has nine and gives 4294967295.
        ++digits;
      }
      if (digits == 0) Fail(t.Line, "Hex digits expected after '$'");
      if (overflow) Fail(t.Line, "Number " + std::string(FText.substr(b, FPos - b)) + " is too large");
      t.Kind = tkInt;
      // $FFFFFFFF-style values keep their 32-bit pattern, as colour values are written.
      t.Int = digits <= 8 ? static_cast<std::int64_t>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)))
                          : static_cast<std::int64_t>(v);
      return t;
    }
    bool isFloat = false;
    while (FPos < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos]))) ++FPos;
    // The dot belongs to the number just when a digit follows, so 1.5 is one token while the dot
    // in 5. is left for the next one.
    if (FPos + 1 < FText.size() && FText[FPos] == '.' && std::isdigit(static_cast<unsigned char>(FText[FPos + 1]))) {
      isFloat = true;
      ++FPos;
      while (FPos < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos]))) ++FPos;
    }
    if (FPos < FText.size() && (FText[FPos] == 'e' || FText[FPos] == 'E')) {
      // Remembers the e in case no exponent follows.
      std::size_t save = FPos++;
      if (FPos < FText.size() && (FText[FPos] == '+' || FText[FPos] == '-')) ++FPos;
      if (FPos < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos]))) {
        isFloat = true;
        while (FPos < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos]))) ++FPos;
      } else {
        // Gives the letter back, so 12end reads as 12 followed by the identifier end.
        FPos = save;
      }
    }
    std::string s(FText.substr(b, FPos - b));
    if (isFloat) {
      t.Kind = tkFloat;
      t.Float = std::strtod(s.c_str(), nullptr);
    } else {
      t.Kind = tkInt;
      // strtoll reports overflow through errno and does not reset it on success, so an old ERANGE
      // would otherwise reject a valid number.
      errno = 0;
      t.Int = std::strtoll(s.c_str(), nullptr, 10);
      if (errno == ERANGE) Fail(t.Line, "Number " + s + " is too large");
    }
    return t;
  }

  // One string piece run: 'quoted' and #code parts written next to each other.
  void StringPieces(std::string& out, int line) {
    // Tells an empty string from no string at all: '' adds nothing to out but still counts as a
    // piece.
    bool any = false;
    while (FPos < FText.size()) {
      char c = FText[FPos];
      if (c == '\'') {
        ++FPos;
        for (;;) {
          // A quoted part may not cross a line end; a line break inside a value is written as a
          // code such as #10.
          if (FPos >= FText.size() || FText[FPos] == '\n') Fail(line, "Unterminated string");
          char d = FText[FPos++];
          if (d == '\'') {
            // A doubled quote stands for one quote character, so 'it''s' gives it's.
            if (FPos < FText.size() && FText[FPos] == '\'') {
              out += '\'';
              ++FPos;
              continue;
            }
            break;
          }
          out += d;
        }
        any = true;
      } else if (c == '#') {
        // The code is decimal, or hex after a dollar sign, so #8364 and #$20AC add the same
        // character.
        ++FPos;
        std::uint32_t cp = 0;
        std::size_t digits = 0;
        if (FPos < FText.size() && FText[FPos] == '$') {
          ++FPos;
          while (FPos < FText.size() && hexValue(FText[FPos]) >= 0) {
            cp = cp * 16 + static_cast<std::uint32_t>(hexValue(FText[FPos++]));
            ++digits;
          }
        } else {
          while (FPos < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos]))) {
            cp = cp * 10 + static_cast<std::uint32_t>(FText[FPos++] - '0');
            ++digits;
          }
        }
        // Refuses a # without digits and values beyond the last Unicode code point, 0x10FFFF.
        if (digits == 0 || cp > 0x10FFFF) Fail(line, "Character code expected after '#'");
        appendUtf8(out, cp);
        any = true;
      } else {
        break;
      }
    }
    if (!any) Fail(line, "String expected");
  }

  TToken StringToken(TToken& t) {
    t.Kind = tkString;
    StringPieces(t.Text, t.Line);
    // 'a' + 'b', the '+' possibly at a line end.
    for (;;) {
      // Looking for a + may pass blanks and line ends. If there is none, position and line go back
      // to just after the string, which makes 'a' 'b' two tokens and 'a' + 'b' one.
      std::size_t pos = FPos;
      int line = FLine;
      SkipBlanks();
      if (FPos < FText.size() && FText[FPos] == '+') {
        ++FPos;
        SkipBlanks();
        if (FPos < FText.size() && (FText[FPos] == '\'' || FText[FPos] == '#')) {
          // Gets the current line, so an unterminated later piece is reported where it stands,
          // while the token keeps its first line.
          StringPieces(t.Text, FLine);
          continue;
        }
        Fail(FLine, "String expected after '+'");
      }
      FPos = pos;
      FLine = line;
      return t;
    }
  }

  TToken Binary(TToken& t) {
    ++FPos;  // {
    t.Kind = tkBinary;
    // The first digit of an unfinished pair, or -1 when none is pending. It survives blanks and
    // line ends, so {4 1} gives the single byte 0x41.
    int high = -1;
    for (;;) {
      if (FPos >= FText.size()) Fail(t.Line, "Unterminated binary data, '}' expected");
      char c = FText[FPos++];
      if (c == '}') break;
      if (c == '\n') {
        // Counted here because the data may run over several lines and SkipBlanks does not see
        // them.
        ++FLine;
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\r') continue;
      int v = hexValue(c);
      if (v < 0) Fail(FLine, std::string("Invalid character '") + c + "' in binary data");
      if (high < 0) {
        high = v;
      } else {
        t.Text += static_cast<char>((high << 4) | v);
        high = -1;
      }
    }
    // A leftover half byte is an error rather than being padded. Empty braces pass and give an
    // empty value.
    if (high >= 0) Fail(t.Line, "Odd number of hex digits in binary data");
    return t;
  }

  std::string_view FText;
  std::string_view FSource;
  std::size_t FPos = 0;
  int FLine = 1;
};

// Keywords are ordinary identifiers compared without case; whether one acts as a keyword depends
// on where it stands.
bool isKeyword(const TToken& t, const char* word) {
  if (t.Kind != tkIdent) return false;
  return SameText(t.Text, word);
}

// The kind is checked as well, so a quoted '=' is not taken for the punctuation.
bool isChar(const TToken& t, char c) { return t.Kind == tkChar && t.Text.size() == 1 && t.Text[0] == c; }

// Names a token for error messages. Strings and binary data are not quoted, which keeps long
// contents out of the message.
std::string describe(const TToken& t) {
  switch (t.Kind) {
    case tkEnd: return "end of text";
    case tkIdent: return "'" + t.Text + "'";
    case tkInt: return "number " + std::to_string(t.Int);
    case tkFloat: return "a number";
    case tkString: return "a string";
    case tkChar: return "'" + t.Text + "'";
    case tkBinary: return "binary data";
  }
  return "?";
}

class TParser {
 public:
  TParser(std::string_view text, std::string_view source) : FLex(text, source) {}

  TFormNode Root() {
    TToken t = FLex.Next();
    TFormNode node;
    if (!ObjectStart(t, node)) FLex.Fail(t.Line, "'object' or 'inherited' expected but " + describe(t) + " found");
    Body(node);
    // A text holds exactly one outermost object; anything but blanks and comments after its end is
    // an error.
    TToken rest = FLex.Next();
    if (rest.Kind != tkEnd) FLex.Fail(rest.Line, "End of text expected but " + describe(rest) + " found");
    return node;
  }

  // Reads the header after the keyword; answers false when t is no object keyword.
  bool ObjectStart(const TToken& t, TFormNode& node) {
    if (isKeyword(t, "object"))
      node.Kind = fnObject;
    else if (isKeyword(t, "inherited"))
      node.Kind = fnInherited;
    else if (isKeyword(t, "inline"))
      node.Kind = fnInline;
    else
      return false;
    node.Line = t.Line;
    TToken a = FLex.Next();
    if (a.Kind != tkIdent) FLex.Fail(a.Line, "Component name or class expected but " + describe(a) + " found");
    // The colon is optional, so it is peeked at first. In object Edit1: TEdit the first identifier
    // is the name; in object TEdit it is the class, and the name stays empty.
    if (isChar(FLex.Peek(), ':')) {
      FLex.Next();
      TToken cls = FLex.Next();
      if (cls.Kind != tkIdent) FLex.Fail(cls.Line, "Class name expected but " + describe(cls) + " found");
      node.Name = a.Text;
      node.ClassName = cls.Text;
    } else {
      node.ClassName = a.Text;
    }
    // An optional child position "[n]" is read and ignored.
    if (isChar(FLex.Peek(), '[')) {
      // All three tokens are taken before the check, so [0] is consumed whole and leaves nothing
      // for Body.
      FLex.Next();
      TToken n = FLex.Next();
      TToken close = FLex.Next();
      if (n.Kind != tkInt || !isChar(close, ']')) FLex.Fail(n.Line, "Child position expected");
    }
    return true;
  }

  // Reads up to and including the matching end; the header has already been consumed by
  // ObjectStart.
  void Body(TFormNode& node) {
    // Counted before the check, so the outermost object is level 1 and exactly kFormMaxNesting
    // levels are accepted.
    const TValueRestorer<int> depth(FObjectDepth, FObjectDepth + 1);
    CheckDepth(FObjectDepth, node.Line);
    for (;;) {
      TToken t = FLex.Next();
      if (t.Kind == tkEnd) FLex.Fail(t.Line, "'end' expected for " + NodeName(node) + " but end of text found");
      // Tested before the look at the next token, so end closes the object even when an = follows.
      if (isKeyword(t, "end")) return;
      if (t.Kind != tkIdent) FLex.Fail(t.Line, "Property name expected but " + describe(t) + " found");
      TFormNode child;
      // The = test comes first, so a property may be called Inline or Object. When ObjectStart
      // answers false it has consumed nothing, and Property still finds the next token in place.
      if (!isChar(FLex.Peek(), '=') && ObjectStart(t, child)) {
        Body(child);
        node.Children.push_back(std::move(child));
        continue;
      }
      node.Properties.push_back(Property(t));
    }
  }

  TFormProperty Property(const TToken& name) {
    TToken eq = FLex.Next();
    if (!isChar(eq, '=')) FLex.Fail(eq.Line, "'=' expected after " + name.Text + " but " + describe(eq) + " found");
    TFormProperty p;
    p.Name = name.Text;
    p.Line = name.Line;
    // Value receives its first token already read and takes the rest of a compound value from the
    // lexer itself.
    p.Value = Value(FLex.Next());
    return p;
  }

  // Simple values are complete in the one token t. Signed numbers, sets, lists and collections
  // start with a punctuation token and are read on below the switch.
  TFormValue Value(const TToken& t) {
    TFormValue v;
    v.Line = t.Line;
    switch (t.Kind) {
      case tkInt:
        v.Kind = fvInteger;
        v.Integer = t.Int;
        return v;
      case tkFloat:
        v.Kind = fvFloat;
        v.Float = t.Float;
        return v;
      case tkString:
        v.Kind = fvString;
        v.Text = t.Text;
        return v;
      case tkIdent:
        v.Kind = fvIdent;
        v.Text = t.Text;
        return v;
      case tkBinary:
        v.Kind = fvBinary;
        v.Text = t.Text;
        return v;
      case tkEnd:
        // Fail does not return, so control can't run on into the next case.
        FLex.Fail(t.Line, "Value expected but end of text found");
      case tkChar:
        break;
    }
    if (isChar(t, '-') || isChar(t, '+')) {
      // The sign and the number are separate tokens, so blanks between them are accepted.
      TToken n = FLex.Next();
      bool neg = isChar(t, '-');
      if (n.Kind == tkInt) {
        // Only a hex literal can reach the smallest integer, which has no negation.
        if (neg && n.Int == INT64_MIN) FLex.Fail(n.Line, "Number -$8000000000000000 is too large");
        v.Kind = fvInteger;
        v.Integer = neg ? -n.Int : n.Int;
      } else if (n.Kind == tkFloat) {
        v.Kind = fvFloat;
        v.Float = neg ? -n.Float : n.Float;
      } else {
        FLex.Fail(n.Line, "Number expected after '" + t.Text + "'");
      }
      return v;
    }
    if (isChar(t, '[')) {
      v.Kind = fvSet;
      TToken e = FLex.Next();
      // Handles the empty set here, which lets the loop insist on an element after each comma:
      // [a,] is refused.
      if (isChar(e, ']')) return v;
      for (;;) {
        if (e.Kind == tkIdent)
          v.Set.push_back(e.Text);
        else if (e.Kind == tkInt)
          v.Set.push_back(std::to_string(e.Int));
        else
          FLex.Fail(e.Line, "Set element expected but " + describe(e) + " found");
        TToken sep = FLex.Next();
        if (isChar(sep, ']')) return v;
        if (!isChar(sep, ',')) FLex.Fail(sep.Line, "',' or ']' expected but " + describe(sep) + " found");
        e = FLex.Next();
      }
    }
    if (isChar(t, '(') || isChar(t, '<')) {
      // Nested and Value call each other, so this count bounds the recursion for lists and
      // collections. Objects have a count of their own.
      const TValueRestorer<int> depth(FValueDepth, FValueDepth + 1);
      CheckDepth(FValueDepth, t.Line);
      return Nested(t, v);
    }
    FLex.Fail(t.Line, "Value expected but " + describe(t) + " found");
  }

  // A list "( … )" or a collection "< item … end >" whose opening token is t.
  TFormValue Nested(const TToken& t, TFormValue& v) {
    if (isChar(t, '(')) {
      v.Kind = fvList;
      for (;;) {
        TToken e = FLex.Next();
        if (isChar(e, ')')) return v;
        // Commas between list entries are optional, so ('a', 'b') and ('a' 'b') read the same.
        if (isChar(e, ',')) continue;
        // An entry may itself be a list or a collection. Running out of text ends here too,
        // because Value refuses tkEnd.
        v.Items.push_back(Value(e));
      }
    }
    if (isChar(t, '<')) {
      v.Kind = fvCollection;
      for (;;) {
        TToken e = FLex.Next();
        if (isChar(e, '>')) return v;
        if (!isKeyword(e, "item")) FLex.Fail(e.Line, "'item' or '>' expected but " + describe(e) + " found");
        TFormCollectionItem item;
        item.Line = e.Line;
        // An item holds properties but no child objects, so object is taken as a property name
        // here and needs an = after it.
        for (;;) {
          TToken p = FLex.Next();
          if (isKeyword(p, "end")) break;
          if (p.Kind != tkIdent) FLex.Fail(p.Line, "Property name or 'end' expected but " + describe(p) + " found");
          item.Properties.push_back(Property(p));
        }
        v.Collection.push_back(std::move(item));
      }
    }
    return v;
  }

 private:
  // EReadError for nesting beyond kFormMaxNesting levels.
  void CheckDepth(int depth, int line) const {
    if (depth > kFormMaxNesting) FLex.Fail(line, "Nesting deeper than " + std::to_string(kFormMaxNesting) + " levels");
  }

  // For messages: an unnamed object is identified by its class.
  static std::string NodeName(const TFormNode& n) { return n.Name.empty() ? n.ClassName : n.Name; }

  TLexer FLex;
  int FObjectDepth = 0;
  int FValueDepth = 0;
};

}  // namespace

// Gives back the complete tree or throws EReadError; a partly read tree does not reach the caller.
TFormNode ReadFormDescription(std::string_view Text, std::string_view SourceName) {
  TParser p(Text, SourceName);
  return p.Root();
}

// Reads no further than the class name or the token after it, so errors deeper in the text go
// unnoticed. Kind, Name and ClassName are assigned after the header has been accepted and keep
// their old values when it is not.
bool ReadFormHeader(std::string_view Text, TFormNodeKind& Kind, std::string& Name, std::string& ClassName) {
  try {
    TLexer l(Text, "");
    TToken kw = l.Next();
    TFormNodeKind kind;
    if (isKeyword(kw, "object"))
      kind = fnObject;
    else if (isKeyword(kw, "inherited"))
      kind = fnInherited;
    else if (isKeyword(kw, "inline"))
      kind = fnInline;
    else
      return false;
    TToken a = l.Next();
    if (a.Kind != tkIdent) return false;
    // Read with Next rather than Peek, as nothing after this token matters when it is no colon. A
    // text that ends right after the class name is accepted.
    TToken colon = l.Next();
    if (isChar(colon, ':')) {
      TToken cls = l.Next();
      if (cls.Kind != tkIdent) return false;
      Name = a.Text;
      ClassName = cls.Text;
    } else {
      Name.clear();
      ClassName = a.Text;
    }
    Kind = kind;
    return true;
  } catch (const EReadError&) {
    // A token the lexer rejects means no usable header, so a caller trying many texts can move on
    // to the next one.
    return false;
  }
}
