// A business request: one XML element whose root attributes carry the
// parameters. The readers check each value fully (numbers, codes, dates)
// before any method touches the database, and raise ERequestError with the
// message the client shows, in Chinese.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Exceptions.h"

// A request the server refuses: malformed, incomplete or out of range.
KV_DECLARE_EXCEPTION(ERequestError, Exception);

// The codes a parameter may carry: What names them and Allowed lists them in
// the refusal ("费用类别", "1、2、3或99"); Accepts tells a valid code.
struct TCodeRule {
  const char* What;
  const char* Allowed;
  bool (*Accepts)(int code);
};

// The value as a refusal quotes it: whole when short, else its first 64
// bytes (cut between characters) followed by "…", so a huge value never
// makes a huge message.
std::string MessageValue(std::string_view value);

class TRequest {
 public:
  // Most numbers IdList takes; a longer list is refused.
  static constexpr std::size_t MaxIds = 10000;

  // Parses the text; ERequestError when it is not one well-formed element, when
  // the element repeats an attribute or when the text holds a NUL byte.
  explicit TRequest(std::string_view text);
  ~TRequest();
  TRequest(const TRequest&) = delete;
  TRequest& operator=(const TRequest&) = delete;

  // Whether the root element carries the attribute (an empty value counts).
  bool Has(const char* name) const;
  // The attribute's text as sent; ERequestError when it is missing.
  std::string Text(const char* name) const;
  // A whole number within [min, max]; ERequestError when missing, not a
  // number or outside the range.
  std::int64_t Int(const char* name, std::int64_t min, std::int64_t max) const;
  // A whole number within the range of an int (−2^31+1 … 2^31−1).
  int Integer(const char* name) const;
  // An Integer the rule accepts; ERequestError "<What>代码无效（应为<Allowed>）：<code>" otherwise.
  int Code(const char* name, const TCodeRule& rule) const;
  // An account-set or record number (0 … 2^31−1).
  int Id(const char* name) const;
  // One or several numbers separated by commas (blanks around each allowed),
  // duplicates dropped, in the order given; ERequestError when a piece is
  // empty or not a number, or when there are more than MaxIds pieces.
  std::vector<int> IdList(const char* name) const;
  // A date in one of the accepted forms (see ParseRequestDate).
  int Date(const char* name) const;
  // Reminder days as the client's numeric edit shows them: digits with or
  // without thousands separators ("1,234"); 0 … 9999.
  int ReminderDays(const char* name) const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
