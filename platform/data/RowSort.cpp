// Stable multi-key row sorting (see RowSort.h).
#include "platform/data/RowSort.h"

#include <algorithm>
#include <cstring>

#include "platform/base/Exceptions.h"
#include "platform/data/DataText.h"

namespace kv_data {

namespace {

// Turns a sort text into column keys, and the keys into an array of row numbers, leaving the rows
// themselves where they are. ParseSortText resolves the names against the store; SortRows starts
// from the natural order and runs sortPass once per key. A pass sets the nulls aside, orders the
// other rows by a method chosen from the cell kind, and writes both groups back. Sorting by
// several keys rests on stability: a pass that reordered equal rows would undo the passes before
// it.
[[noreturn]] void failSort(std::string_view text, const std::string& why) {
  throw EDatabaseError("Invalid sort \"" + std::string(text) + "\": " + why);
}

// Flipping the sign bit makes unsigned order match signed order: -1 becomes 0x7FFFFFFFFFFFFFFF and
// 0 becomes 0x8000000000000000, so -1 sorts first.
std::uint64_t intKey(std::int64_t v) { return static_cast<std::uint64_t>(v) ^ (std::uint64_t(1) << 63); }

// Maps a double to an integer that sorts the same way. Positive values get the top bit set, which
// puts them above the negatives; negatives have their bits inverted, because their raw bits grow
// with magnitude and would place -2 above -1.
std::uint64_t doubleKey(double v) {
  // Minus zero equals zero but differs in its sign bit; giving both the same bits keeps them a
  // tie.
  if (v == 0) v = 0;
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return (b & (std::uint64_t(1) << 63)) ? ~b : (b | (std::uint64_t(1) << 63));
}

// Stable ascending LSD radix sort of (key, value) pairs, 11 bits a pass,
// only over the bits in which the keys differ.
void radixSort(std::vector<std::uint64_t>& keys, std::vector<std::uint32_t>& vals) {
  const std::size_t n = keys.size();
  if (n < 2) return;
  std::uint64_t lo = keys[0], hi = keys[0];
  for (std::uint64_t k : keys) {
    lo = std::min(lo, k);
    hi = std::max(hi, k);
  }
  std::uint64_t range = hi - lo;
  // Equal keys are already in order, and __builtin_clzll below is undefined for 0.
  if (range == 0) return;
  // Measuring from the smallest key removes high bits the keys share, which saves passes: keys
  // spanning 5000 need 13 bits, so two passes.
  for (std::uint64_t& k : keys) k -= lo;
  int bits = 64 - __builtin_clzll(range);
  constexpr int kDigit = 11;
  constexpr std::size_t kBuckets = std::size_t(1) << kDigit;
  std::vector<std::uint64_t> k2(n);
  std::vector<std::uint32_t> v2(n);
  std::vector<std::size_t> count(kBuckets);
  for (int shift = 0; shift < bits; shift += kDigit) {
    std::fill(count.begin(), count.end(), 0);
    for (std::uint64_t k : keys) ++count[(k >> shift) & (kBuckets - 1)];
    std::size_t sum = 0;
    // Turns the counts into the first output position of each bucket: 3, 0, 2 become 0, 3, 3.
    for (std::size_t& c : count) {
      std::size_t t = c;
      c = sum;
      sum += t;
    }
    // Reading forward while the bucket position advances keeps equal digits in their previous
    // order, on which the next pass depends.
    for (std::size_t i = 0; i < n; ++i) {
      std::size_t d = count[(keys[i] >> shift) & (kBuckets - 1)]++;
      k2[d] = keys[i];
      v2[d] = vals[i];
    }
    keys.swap(k2);
    vals.swap(v2);
  }
}

// First eight bytes of a text, case folded, big-endian: a cheap first comparison.
std::uint64_t textPrefix(std::string_view s) {
  // Short texts are padded with zero bytes, so "AB" gets a smaller prefix than "ABC". The order
  // must agree with CompareText, which is asked only when two prefixes are equal.
  std::uint64_t p = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    p <<= 8;
    if (i < s.size()) p |= static_cast<unsigned char>(UpCase(s[i]));
  }
  return p;
}

// One stable pass by one key over `order`.
void sortPass(const TRecordStore& store, const TSortKey& key, std::vector<std::uint32_t>& order) {
  const int col = key.Col;
  std::vector<std::uint32_t> nulls, rows;
  rows.reserve(order.size());
  // Both groups are filled in the incoming order, so nulls keep the order that earlier passes gave
  // them.
  for (std::uint32_t r : order) (store.IsNull(col, r) ? nulls : rows).push_back(r);

  switch (store.Kind(col)) {
    case TCellKind::Int32:
    case TCellKind::Boolean:
    case TCellKind::Int64:
    case TCellKind::Currency:
    case TCellKind::Double:
    case TCellKind::Date: {
      TCellKind kind = store.Kind(col);
      std::vector<std::uint64_t> keys(rows.size());
      for (std::size_t i = 0; i < rows.size(); ++i) {
        std::uint32_t r = rows[i];
        std::uint64_t k;
        if (kind == TCellKind::Int32)
          k = intKey(store.Int32(col, r));
        else if (kind == TCellKind::Boolean)
          k = store.Int32(col, r) != 0 ? 1 : 0;
        else if (kind == TCellKind::Int64 || kind == TCellKind::Currency)
          k = intKey(store.Int64(col, r));
        else
          k = doubleKey(store.Double(col, r));
        // Inverting the key reverses the order but leaves ties alone; reversing the sorted rows
        // instead would flip the ties too.
        keys[i] = key.Desc ? ~k : k;
      }
      radixSort(keys, rows);
      break;
    }
    case TCellKind::String: {
      struct TItem {
        std::uint64_t Prefix;
        std::uint32_t Row;
      };
      std::vector<TItem> items(rows.size());
      for (std::size_t i = 0; i < rows.size(); ++i) items[i] = {textPrefix(store.Text(col, rows[i])), rows[i]};
      auto less = [&](const TItem& a, const TItem& b) {
        if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix;
        return CompareText(store.Text(col, a.Row), store.Text(col, b.Row)) < 0;
      };
      // Swapping the arguments keeps equal items equal, as stable_sort requires; negating the
      // result would make each of them less than the other.
      if (key.Desc)
        std::stable_sort(items.begin(), items.end(), [&](const TItem& a, const TItem& b) { return less(b, a); });
      else
        std::stable_sort(items.begin(), items.end(), less);
      for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = items[i].Row;
      break;
    }
    case TCellKind::Decimal: {
      auto less = [&](std::uint32_t a, std::uint32_t b) {
        return key.Desc ? store.Decimal(col, b) < store.Decimal(col, a) : store.Decimal(col, a) < store.Decimal(col, b);
      };
      std::stable_sort(rows.begin(), rows.end(), less);
      break;
    }
    case TCellKind::Bytes: {
      auto less = [&](std::uint32_t a, std::uint32_t b) {
        int c = CompareStr(store.Text(col, a), store.Text(col, b));
        return key.Desc ? c > 0 : c < 0;
      };
      std::stable_sort(rows.begin(), rows.end(), less);
      break;
    }
    case TCellKind::Variant: {
      auto less = [&](std::uint32_t a, std::uint32_t b) {
        const Variant& x = key.Desc ? store.VariantCell(col, b) : store.VariantCell(col, a);
        const Variant& y = key.Desc ? store.VariantCell(col, a) : store.VariantCell(col, b);
        try {
          return VarCompareValue(x, y) == TVariantRelationship::vrLessThan;
        } catch (const std::exception&) {
          return VarToStr(x) < VarToStr(y);  // kinds that do not compare: by their text
        }
      };
      std::stable_sort(rows.begin(), rows.end(), less);
      break;
    }
  }

  // The two groups together hold as many rows as the order did, so each slot is rewritten exactly
  // once.
  std::size_t at = 0;
  if (!key.Desc)
    for (std::uint32_t r : nulls) order[at++] = r;
  for (std::uint32_t r : rows) order[at++] = r;
  if (key.Desc)
    for (std::uint32_t r : nulls) order[at++] = r;
}

}  // namespace

std::vector<TSortKey> ParseSortText(std::string_view Text, const TRecordStore& Store) {
  std::vector<TSortKey> keys;
  std::string_view rest = TrimView(Text);
  if (rest.empty()) return keys;
  for (;;) {
    std::size_t comma = std::string_view::npos;
    // A comma inside [brackets] belongs to the name.
    bool inBracket = false;
    for (std::size_t i = 0; i < rest.size(); ++i) {
      if (rest[i] == '[') inBracket = true;
      if (rest[i] == ']') inBracket = false;
      if (rest[i] == ',' && !inBracket) {
        comma = i;
        break;
      }
    }
    std::string_view item = TrimView(rest.substr(0, comma));
    // Catches an empty item anywhere in the list, including the one after a trailing comma: "A,"
    // leaves an empty rest for the second round.
    if (item.empty()) failSort(Text, "a field name is missing");
    std::string_view name;
    std::string_view dir;
    if (item[0] == '[') {
      // The name ends at the first closing bracket. "[Last, First] DESC" gives the name "Last,
      // First" and the direction "DESC".
      std::size_t close = item.find(']');
      if (close == std::string_view::npos) failSort(Text, "the [name] is not closed");
      name = item.substr(1, close - 1);
      dir = TrimView(item.substr(close + 1));
    } else {
      // A bare name ends at the first blank, so a name containing blanks needs brackets: "Unit
      // Price" would read as field "Unit" with direction "Price" and fail.
      std::size_t sp = 0;
      while (sp < item.size() && static_cast<unsigned char>(item[sp]) > ' ') ++sp;
      name = item.substr(0, sp);
      dir = TrimView(item.substr(sp));
    }
    TSortKey key;
    if (dir.empty() || SameText(dir, "ASC"))
      key.Desc = false;
    else if (SameText(dir, "DESC"))
      key.Desc = true;
    else
      failSort(Text, "ASC or DESC expected after '" + std::string(name) + "', found '" + std::string(dir) + "'");
    key.Col = Store.FindColumn(name);
    if (key.Col < 0) failSort(Text, "field '" + std::string(name) + "' not found");
    keys.push_back(key);
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 1);
  }
  return keys;
}

// For "A, B DESC" the rows are ordered by B descending first and then by A, so B decides only
// among equal A. Without keys the natural order comes back.
std::vector<std::uint32_t> SortRows(const TRecordStore& Store, const std::vector<TSortKey>& Keys) {
  std::vector<std::uint32_t> order(Store.RowCount());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  // Least significant key first: each pass is stable, so earlier keys decide.
  for (auto it = Keys.rbegin(); it != Keys.rend(); ++it) sortPass(Store, *it, order);
  return order;
}

}  // namespace kv_data
