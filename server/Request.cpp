// Request parsing on pugixml. Only the root element's attributes matter;
// attribute names are compared exactly, as the clients send them.
#include "server/Request.h"

#include <pugixml.hpp>

#include <unordered_set>

#include "platform/base/CodePage.h"
#include "platform/base/SysUtils.h"
#include "server/ServerDates.h"

namespace {

std::string Quoted(const char* name) { return std::string("“") + name + "”"; }

// Optional sign and decimal digits; false on anything else or on overflow.
bool ParseWhole(std::string_view s, std::int64_t& out) {
  s = TrimView(s);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // Eighteen digits stay below the 64-bit limit of about 9.2 × 10^18, so the loop needs no
  // overflow check. Leading zeros count towards the eighteen, and a sign alone is refused because
  // nothing is left after it.
  if (s.empty() || s.size() > 18) return false;
  std::int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = negative ? -v : v;
  return true;
}

}  // namespace

std::string MessageValue(std::string_view value) {
  constexpr std::size_t kShown = 64;
  // With 30 characters of three bytes each (90 bytes), the limit falls inside the character that
  // starts at byte 63, so 21 whole characters are kept.
  if (value.size() <= kShown) return std::string(value);
  // Cut where the character the 64th byte belongs to starts.
  return std::string(value.substr(0, CharStart(value, kShown, CP_UTF8))) + "…";
}

// Root is only a handle into Doc's tree, so the two have to live together. Keeping them here
// spares users of the header from including pugixml.
struct TRequest::TImpl {
  pugi::xml_document Doc;
  pugi::xml_node Root;
};

TRequest::TRequest(std::string_view text) : FImpl(std::make_unique<TImpl>()) {
  // The XML reader would stop at a NUL and take what comes before it.
  if (text.find('\0') != std::string_view::npos) throw ERequestError("请求参数含有空字符");
  // load_buffer parses its own copy, so the caller's text need not outlive the constructor.
  const pugi::xml_parse_result r =
      FImpl->Doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!r) {
    throw ERequestError(std::string("请求参数不是有效的XML：") + r.description() + "（位置" +
                        std::to_string(r.offset) + "）");
  }
  // pugixml accepts several top-level elements: "<a/><b/>" parses without an error, counts 2 here
  // and is refused.
  int elements = 0;
  for (pugi::xml_node n : FImpl->Doc.children()) {
    if (n.type() == pugi::node_element) {
      FImpl->Root = n;
      ++elements;
    }
  }
  if (elements != 1) throw ERequestError("请求参数必须是一个XML元素");
  // The reader would answer the first of two values; neither can be trusted.
  std::unordered_set<std::string_view> names;
  // The set holds views of names owned by Doc, which stays unchanged during the loop.
  for (pugi::xml_attribute a : FImpl->Root.attributes()) {
    if (!names.insert(a.name()).second) throw ERequestError("参数“" + MessageValue(a.name()) + "”重复");
  }
}

// Defined here because unique_ptr can only destroy TImpl where the type is complete.
TRequest::~TRequest() = default;

bool TRequest::Has(const char* name) const { return bool(FImpl->Root.attribute(name)); }

std::string TRequest::Text(const char* name) const {
  const pugi::xml_attribute a = FImpl->Root.attribute(name);
  if (!a) throw ERequestError("请求缺少参数" + Quoted(name));
  return a.value();
}

std::int64_t TRequest::Int(const char* name, std::int64_t min, std::int64_t max) const {
  const std::string text = Text(name);
  std::int64_t v = 0;
  // A number of more than 18 digits is refused here as not a whole number, not below as out of
  // range.
  if (!ParseWhole(text, v)) throw ERequestError("参数" + Quoted(name) + "不是有效的整数：" + MessageValue(text));
  if (v < min || v > max) {
    throw ERequestError("参数" + Quoted(name) + "超出范围（" + std::to_string(min) + "～" +
                        std::to_string(max) + "）：" + MessageValue(text));
  }
  return v;
}

int TRequest::Integer(const char* name) const { return static_cast<int>(Int(name, -2147483647, 2147483647)); }

int TRequest::Code(const char* name, const TCodeRule& rule) const {
  // The int range is checked first, so the cast loses nothing before the rule sees the code.
  const int code = Integer(name);
  if (!rule.Accepts(code)) {
    throw ERequestError(std::string(rule.What) + "代码无效（应为" + rule.Allowed + "）：" + std::to_string(code));
  }
  return code;
}

int TRequest::Id(const char* name) const { return static_cast<int>(Int(name, 0, 2147483647)); }

std::vector<int> TRequest::IdList(const char* name) const {
  const std::string text = Text(name);
  std::vector<int> ids;
  std::unordered_set<int> seen;
  std::string_view rest = text;
  for (std::size_t pieces = 1;; ++pieces) {
    // Pieces are counted before duplicates are dropped, so repeating one number does not get round
    // the limit.
    if (pieces > MaxIds) {
      throw ERequestError("参数" + Quoted(name) + "最多" + std::to_string(MaxIds) + "个账套编号");
    }
    const std::size_t comma = rest.find(',');
    const std::string_view piece = rest.substr(0, comma);
    std::int64_t v = 0;
    // "3, 1,3" gives 3 and 1. An empty text is one empty piece and is refused, as are "1,,2" and a
    // trailing comma.
    if (!ParseWhole(piece, v) || v < 0 || v > 2147483647) {
      throw ERequestError("参数" + Quoted(name) + "应为以逗号分隔的账套编号：" + MessageValue(text));
    }
    if (seen.insert(static_cast<int>(v)).second) ids.push_back(static_cast<int>(v));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return ids;
}

int TRequest::Date(const char* name) const {
  const std::string text = Text(name);
  int day = 0;
  if (!ParseRequestDate(text, day)) {
    throw ERequestError("参数" + Quoted(name) + "不是有效的日期（应为yyyy-mm-dd、yyyymmdd或yyyy/mm/dd）：" +
                        MessageValue(text));
  }
  return day;
}

int TRequest::ReminderDays(const char* name) const {
  const std::string text = Text(name);
  const std::string_view s = TrimView(text);
  // Digits in groups of three after the first group, or plain digits.
  std::string digits;
  bool ok = !s.empty();
  bool negative = false;
  std::string_view body = s;
  // Only a minus is taken off. A plus stays in the body and fails the digit checks below, although
  // ParseWhole would accept it.
  if (!body.empty() && body.front() == '-') {
    negative = true;
    body.remove_prefix(1);
  }
  if (body.find(',') != std::string_view::npos) {
    std::size_t group = 0;
    bool first = true;
    for (char c : body) {
      if (c == ',') {
        // Each comma closes a group: the first may have one to three digits, later ones exactly
        // three. "1,234" passes and gives "1234"; "1234,567" fails at its comma.
        ok = ok && group >= 1 && (first ? group <= 3 : group == 3);
        first = false;
        group = 0;
      } else if (c >= '0' && c <= '9') {
        digits += c;
        ++group;
      } else {
        ok = false;
      }
    }
    // No comma follows the last group, so it is checked here; "12,34" fails because its last group
    // has two digits.
    ok = ok && group == 3;
  } else {
    for (char c : body) ok = ok && c >= '0' && c <= '9';
    digits = std::string(body);
  }
  std::int64_t v = 0;
  if (!ok || !ParseWhole(digits, v)) {
    throw ERequestError("参数" + Quoted(name) + "不是有效的提前提醒天数：" + MessageValue(text));
  }
  // The sign is judged after parsing, so "-5" gets a message of its own while "-0" passes as 0.
  if (negative && v != 0) throw ERequestError("提前提醒天数不能为负数");
  if (v > 9999) throw ERequestError("提前提醒天数精度超过最大值");
  return static_cast<int>(v);
}
