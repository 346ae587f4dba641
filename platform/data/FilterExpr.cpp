// Parser and evaluator of filter criteria (see FilterExpr.h).
#include "platform/data/FilterExpr.h"

#include "platform/base/Exceptions.h"
#include "platform/data/DataText.h"

namespace kv_data {

namespace {

// Plain and bracketed names are separate kinds because only a plain name can be a keyword.
enum TTokKind { tkEnd, tkName, tkBracketName, tkString, tkHash, tkNumber, tkLParen, tkRParen, tkOp };

// Text is stored without its delimiters, so 'x', #x# and [x] all leave just x, and Kind alone
// tells them apart.
struct TToken {
  TTokKind Kind = tkEnd;
  std::string Text;  // name, literal contents or operator
  std::size_t Pos = 0;  // 0-based offset in the criteria
};

// Bytes from 0x80 up count as letters, which keeps multi-byte characters inside a name whole. The
// parameter is unsigned because a plain char may be negative and would fail that test, hence the
// casts at the calls.
bool nameStart(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}
bool nameChar(unsigned char c) { return nameStart(c) || (c >= '0' && c <= '9'); }
bool digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Recursive descent with one token of lookahead. Each Parse method below ParseAll starts with FTok
// on the first token of its construct, leaves it on the first token after, and returns the index
// of the node it built in FOut.FNodes.
class TFilterParser {
 public:
  TFilterParser(std::string_view text, const TRecordStore& store, TFilterExpr& out)
      : FText(text), FStore(store), FOut(out) {}

  void ParseAll(bool singleClause) {
    Next();
    if (FTok.Kind == tkEnd) Fail("the expression is empty", 0);
    FOut.FRoot = singleClause ? ParseClause() : ParseOr();
    // The grammar methods simply stop at a token they cannot use, so leftovers must be caught
    // here: in "A = 1 B = 2" parsing ends before B.
    if (FTok.Kind != tkEnd) Fail("unexpected '" + FTok.Text + "'", FTok.Pos);
    if (singleClause && FOut.FNodes.size() != 1) Fail("only one comparison is allowed", 0);
  }

 private:
  // Takes a 0-based offset and reports it 1-based.
  [[noreturn]] void Fail(const std::string& why, std::size_t pos) {
    throw EDatabaseError("Invalid filter \"" + std::string(FText) + "\": " + why + " at position " +
                         std::to_string(pos + 1));
  }

  // --- lexer ---
  void Next() {
    std::size_t i = FPos;
    while (i < FText.size() && static_cast<unsigned char>(FText[i]) <= ' ') ++i;
    FTok = TToken();
    FTok.Pos = i;
    if (i >= FText.size()) {
      FPos = i;
      return;
    }
    char c = FText[i];
    if (c == '(' || c == ')') {
      FTok.Kind = c == '(' ? tkLParen : tkRParen;
      FTok.Text = std::string(1, c);
      FPos = i + 1;
    } else if (c == '=' || c == '<' || c == '>') {
      FTok.Kind = tkOp;
      std::size_t n = 1;
      if (i + 1 < FText.size() && (FText[i + 1] == '=' || (c == '<' && FText[i + 1] == '>'))) n = 2;
      FTok.Text = std::string(FText.substr(i, n));
      FPos = i + n;
    } else if (c == '\'') {
      // The closing quote is the first one not followed by another: 'O''Brien' yields O'Brien.
      FTok.Kind = tkString;
      std::size_t j = i + 1;
      for (;;) {
        if (j >= FText.size()) Fail("the text literal is not closed", i);
        if (FText[j] == '\'') {
          if (j + 1 < FText.size() && FText[j + 1] == '\'') {  // doubled quote inside
            FTok.Text.push_back('\'');
            j += 2;
            continue;
          }
          break;
        }
        FTok.Text.push_back(FText[j++]);
      }
      FPos = j + 1;
    } else if (c == '#') {
      FTok.Kind = tkHash;
      std::size_t j = FText.find('#', i + 1);
      if (j == std::string_view::npos) Fail("the #…# literal is not closed", i);
      FTok.Text = std::string(FText.substr(i + 1, j - i - 1));
      FPos = j + 1;
    } else if (c == '[') {
      FTok.Kind = tkBracketName;
      std::size_t j = FText.find(']', i + 1);
      if (j == std::string_view::npos) Fail("the [name] is not closed", i);
      FTok.Text = std::string(FText.substr(i + 1, j - i - 1));
      FPos = j + 1;
    } else if (digit(c) || c == '.' || c == '$' ||
               ((c == '-' || c == '+') && i + 1 < FText.size() &&
                (digit(FText[i + 1]) || FText[i + 1] == '.' || FText[i + 1] == '$'))) {
      // A sign gets here only when a digit, '.' or '$' follows it directly, so it is part of the
      // number; there is no arithmetic in the grammar.
      FTok.Kind = tkNumber;
      std::size_t j = i;
      if (FText[j] == '-' || FText[j] == '+') ++j;
      if (j < FText.size() && FText[j] == '$') ++j;
      while (j < FText.size() && (digit(FText[j]) || FText[j] == '.')) ++j;
      // The exponent is taken only if a digit follows it. "1e5" is one token, while "2e" gives the
      // number 2 and then the name e.
      if (j < FText.size() && (FText[j] == 'e' || FText[j] == 'E')) {
        std::size_t k = j + 1;
        if (k < FText.size() && (FText[k] == '-' || FText[k] == '+')) ++k;
        if (k < FText.size() && digit(FText[k])) {
          j = k;
          while (j < FText.size() && digit(FText[j])) ++j;
        }
      }
      FTok.Text = std::string(FText.substr(i, j - i));
      FPos = j;
    } else if (nameStart(static_cast<unsigned char>(c))) {
      FTok.Kind = tkName;
      std::size_t j = i;
      while (j < FText.size() && nameChar(static_cast<unsigned char>(FText[j]))) ++j;
      FTok.Text = std::string(FText.substr(i, j - i));
      FPos = j;
    } else {
      Fail("unexpected '" + std::string(1, c) + "'", i);
    }
  }

  // A bracketed name never matches, so [Like] or [Null] can be used as a field name.
  bool IsKeyword(const char* kw) const { return FTok.Kind == tkName && SameText(FTok.Text, kw); }

  // Nodes refer to each other by index, since push_back may move the vector's contents. Operands
  // are added before the node that joins them.
  int Add(TFilterExpr::TNode Node) {
    FOut.FNodes.push_back(std::move(Node));
    return static_cast<int>(FOut.FNodes.size() - 1);
  }

  // --- grammar: or := and {OR and}; and := term {AND term}; term := (or) | clause ---
  int ParseOr() {
    int left = ParseAnd();
    while (IsKeyword("OR")) {
      Next();
      int right = ParseAnd();
      TFilterExpr::TNode n;
      n.Kind = TFilterExpr::TNode::nkOr;
      n.Left = left;
      n.Right = right;
      left = Add(std::move(n));
    }
    return left;
  }

  // Called for each operand of OR, which is what makes AND bind closer. "A = 1 or B = 2 and C = 3"
  // gives tests 0, 1 and 2, then node 3 = 1 and 2, then node 4 = 0 or 3, the root.
  int ParseAnd() {
    int left = ParseTerm();
    while (IsKeyword("AND")) {
      Next();
      int right = ParseTerm();
      TFilterExpr::TNode n;
      n.Kind = TFilterExpr::TNode::nkAnd;
      n.Left = left;
      n.Right = right;
      left = Add(std::move(n));
    }
    return left;
  }

  // Parentheses add no node; the grouping lives on only in which index is returned.
  int ParseTerm() {
    if (FTok.Kind == tkLParen) {
      std::size_t open = FTok.Pos;
      // Limits the recursion of the parser and, as nesting on the right side recurses there too,
      // of Eval. The 257th open parenthesis is refused.
      if (++FDepth > TFilterExpr::MaxNesting)
        Fail("parentheses nested deeper than " + std::to_string(TFilterExpr::MaxNesting) + " levels", open);
      Next();
      int inner = ParseOr();
      // Groups side by side do not add up: "(a) and (b)" never goes beyond depth 1.
      --FDepth;
      if (FTok.Kind != tkRParen) {
        if (FTok.Kind == tkEnd) Fail("')' missing for the '(' at position " + std::to_string(open + 1), FTok.Pos);
        Fail("')' expected instead of '" + FTok.Text + "'", FTok.Pos);
      }
      Next();
      return inner;
    }
    return ParseClause();
  }

  int ParseClause() {
    if (FTok.Kind != tkName && FTok.Kind != tkBracketName) {
      if (FTok.Kind == tkEnd) Fail("a field name is expected", FTok.Pos);
      Fail("a field name is expected instead of '" + FTok.Text + "'", FTok.Pos);
    }
    std::string field = FTok.Text;
    std::size_t fieldPos = FTok.Pos;
    // The name is resolved to a column number once, here, so the finished expression fits only
    // stores with the same column layout.
    int col = FStore.FindColumn(field);
    if (col < 0) Fail("field '" + field + "' not found", fieldPos);
    Next();
    TCompareOp op;
    std::string opText = FTok.Text;
    if (FTok.Kind == tkOp) {
      op = opText == "=" ? TCompareOp::Eq
           : opText == "<>" ? TCompareOp::Ne
           : opText == "<" ? TCompareOp::Lt
           : opText == ">" ? TCompareOp::Gt
           : opText == "<=" ? TCompareOp::Le
                            : TCompareOp::Ge;
    } else if (IsKeyword("LIKE")) {
      op = TCompareOp::Like;
    } else if (IsKeyword("IS")) {
      Fail("IS is not supported, compare with = Null or <> Null", FTok.Pos);
    } else {
      Fail("a comparison operator is expected after '" + field + "'", FTok.Pos);
    }
    Next();
    TLiteral lit;
    // Kept so that a literal refused further down is reported at its own position.
    std::size_t litPos = FTok.Pos;
    switch (FTok.Kind) {
      case tkString: lit.Kind = TLiteral::lkString; break;
      case tkHash: lit.Kind = TLiteral::lkHash; break;
      case tkNumber: lit.Kind = TLiteral::lkNumber; break;
      case tkName:
        if (IsKeyword("NULL")) {
          lit.Kind = TLiteral::lkNull;
        } else if (IsKeyword("TRUE") || IsKeyword("FALSE")) {
          lit.Kind = TLiteral::lkBoolean;
        } else {
          Fail("a value is expected after '" + opText + "', found '" + FTok.Text + "'", FTok.Pos);
        }
        break;
      default:
        Fail("a value is expected after '" + opText + "'", FTok.Pos);
    }
    lit.Text = FTok.Text;
    // Null, True and False are refused as patterns; numbers and #…# literals pass.
    if (op == TCompareOp::Like && lit.Kind != TLiteral::lkString && lit.Kind != TLiteral::lkHash &&
        lit.Kind != TLiteral::lkNumber)
      Fail("like needs a text pattern", litPos);
    TFilterExpr::TNode n;
    std::string reason;
    // Whether the column's kind can take this literal is decided here, at parse time, so
    // evaluation needs no such check per row.
    if (!MakeLiteralTest(FStore, col, op, lit, n.Test, reason)) Fail(reason, litPos);
    Next();
    return Add(std::move(n));
  }

  // A view, not a copy: the criteria text must outlive the parser.
  std::string_view FText;
  const TRecordStore& FStore;
  TFilterExpr& FOut;
  std::size_t FPos = 0;
  TToken FTok;
  int FDepth = 0;  // open parentheses around the current term
};

// ParseAll throws on bad criteria, and the half-built expression is then freed, so a returned
// expression has a valid root.
std::unique_ptr<TFilterExpr> TFilterExpr::Compile(std::string_view AText, const TRecordStore& Store) {
  auto e = std::make_unique<TFilterExpr>();
  e->FText = std::string(AText);
  TFilterParser(AText, Store, *e).ParseAll(false);
  return e;
}

// Goes straight to ParseClause, so parentheses are refused and "A = 1 and B = 2" fails at the
// "and".
std::unique_ptr<TFilterExpr> TFilterExpr::CompileClause(std::string_view AText, const TRecordStore& Store) {
  auto e = std::make_unique<TFilterExpr>();
  e->FText = std::string(AText);
  TFilterParser(AText, Store, *e).ParseAll(true);
  return e;
}

// The right operand is evaluated first. If it does not settle the result (false for "and", true
// for "or"), the result is that of the left operand, and the loop goes on there.
bool TFilterExpr::Eval(int Node, const TRecordStore& Store, std::uint32_t Row) const {
  // Chains of "and" and "or" lean left ((a or b) or c): walk down the left
  // side in a loop, so only parentheses (on the right) take stack.
  for (;;) {
    const TNode& n = FNodes[static_cast<std::size_t>(Node)];
    switch (n.Kind) {
      case TNode::nkAnd:
        if (!Eval(n.Right, Store, Row)) return false;
        break;
      case TNode::nkOr:
        if (Eval(n.Right, Store, Row)) return true;
        break;
      case TNode::nkTest:
        return n.Test.Matches(Store, Row);
    }
    Node = n.Left;
  }
}

}  // namespace kv_data
