// Date texts, IIF, StrToArray, isNumeric and doListSort.
#include "host/kvlib/kvUtils.h"

#include "platform/base/SysUtils.h"

// Stateless helpers that turn dates into text and back, choose and split values, test for numbers
// and sort pointer lists. Input that gives nothing to work on leads to a fallback: the caller's
// Default, no pieces, false or an untouched list.
std::string kvDateToStr(TDateTime Date) { return FormatDateTime("yyyy-mm-dd", Date); }

TDateTime kvStrToDateTime(std::string_view Text, TDateTime Default) {
  std::string t = Trim(Text);
  if (t.empty()) return Default;
  TDateTime d;
  if (TryStrToDateTime(t, d)) return d;
  // The server answers days as "yyyymmdd".
  if (t.size() == 8 && t.find_first_not_of("0123456789") == std::string::npos &&
      TryEncodeDate(std::stoi(t.substr(0, 4)), std::stoi(t.substr(4, 2)), std::stoi(t.substr(6, 2)), d))
    return d;
  return Default;
}

// Both A and B are evaluated before the call, unlike the operands of ?:, so neither may rely on
// Condition to be valid.
Variant IIF(bool Condition, const Variant& A, const Variant& B) { return Condition ? A : B; }

std::vector<std::string> StrToArray(std::string_view Text, std::string_view Separator) {
  std::vector<std::string> pieces;
  if (Text.empty()) return pieces;
  if (Separator.empty()) {
    pieces.emplace_back(Text);
    return pieces;
  }
  std::size_t start = 0;
  while (true) {
    std::size_t at = Text.find(Separator, start);
    if (at == std::string_view::npos) {
      pieces.emplace_back(Text.substr(start));
      return pieces;
    }
    pieces.emplace_back(Text.substr(start, at - start));
    // Continues behind the match, so matches do not overlap: "aaa" split at "aa" gives "" and "a".
    // A separator at the very end yields a last empty piece.
    start = at + Separator.size();
  }
}

bool isNumeric(std::string_view Text) {
  double v;
  return !Trim(Text).empty() && TryStrToFloat(Text, v);
}

void doListSort(std::vector<void*>& List, const std::function<int(void*, void*)>& Compare) {
  if (!Compare || List.size() < 2) return;
  // Bottom-up merge sort: it only ever compares two items and copies, so a
  // routine that contradicts itself gives some order but never a crash.
  std::vector<void*> from = List, to(List.size());
  const std::size_t n = List.size();
  for (std::size_t width = 1; width < n; width *= 2) {
    for (std::size_t lo = 0; lo < n; lo += 2 * width) {
      // The bounds are cut at n: with n = 5 and width = 2, the block at lo = 4 gets mid = hi = 5,
      // so its right run is empty and the one item is just copied.
      std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      std::size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) to[k++] = Compare(from[j], from[i]) < 0 ? from[j++] : from[i++];
      while (i < mid) to[k++] = from[i++];
      while (j < hi) to[k++] = from[j++];
    }
    // The merged pass is the source of the next one, so the result ends up in from.
    from.swap(to);
  }
  List = std::move(from);
}
