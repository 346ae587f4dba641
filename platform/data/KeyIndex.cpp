// Hash index over key columns (see KeyIndex.h).
#include "platform/data/KeyIndex.h"

#include <cstring>

#include "platform/data/DataText.h"

namespace kv_data {

namespace {

constexpr std::uint64_t kNullHash = 0x6E756C6C6E756C6CULL;

std::uint64_t doubleBits(double v) {
  if (v == 0) v = 0;  // -0 and +0 are the same key
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// Equal decimals hash alike whatever their scale (1.50 and 1.5).
std::uint64_t decimalHash(const TDecimal& d) {
  std::string s = d.ToString();
  std::size_t dot = s.find('.');
  if (dot != std::string::npos) {
    std::size_t end = s.find_last_not_of('0');
    s.resize(end == dot ? dot : end + 1);
  }
  if (s == "-0") s = "0";
  return HashText(s, false);
}

// A key of one integer column. Keys that follow each other (record IDs) get
// neighbouring buckets in runs of 256, so a run of locates by rising or
// falling keys stays on a few cache lines of the table even when it is far
// larger than the cache; the runs are spread by the mix, so no stride of keys
// crowds into a few buckets.
bool runKind(TCellKind k) { return k == TCellKind::Int32 || k == TCellKind::Int64; }
std::uint64_t runHash(std::uint64_t v) { return HashMix(0, v >> 8) + v; }

}  // namespace

TKeyIndex::TKeyIndex(std::vector<int> Cols, bool Ci) : FColumns(std::move(Cols)), FCi(Ci) {}

std::uint64_t TKeyIndex::HashRow(const TRecordStore& Store, std::uint32_t Row) const {
  std::uint64_t h = 0;
  for (int col : FColumns) {
    std::uint64_t v;
    if (Store.IsNull(col, Row)) {
      v = kNullHash;
    } else {
      switch (Store.Kind(col)) {
        case TCellKind::Int32: v = static_cast<std::uint64_t>(std::int64_t(Store.Int32(col, Row))); break;
        case TCellKind::Boolean: v = Store.Int32(col, Row) != 0 ? 1 : 0; break;
        case TCellKind::Int64:
        case TCellKind::Currency: v = static_cast<std::uint64_t>(Store.Int64(col, Row)); break;
        case TCellKind::Double:
        case TCellKind::Date: v = doubleBits(Store.Double(col, Row)); break;
        case TCellKind::Decimal: v = decimalHash(Store.Decimal(col, Row)); break;
        case TCellKind::String: v = HashText(Store.Text(col, Row), FCi); break;
        case TCellKind::Bytes: v = HashText(Store.Text(col, Row), false); break;
        default: v = 0; break;  // variants compare across kinds: one bucket, confirmed one by one
      }
    }
    if (FColumns.size() == 1 && runKind(Store.Kind(col))) return runHash(v);
    h = HashMix(h, v);
  }
  return h;
}

std::uint64_t TKeyIndex::HashKey(const std::vector<TCellTest>& Key) const {
  std::uint64_t h = 0;
  for (const TCellTest& t : Key) {
    std::uint64_t v;
    if (t.Null) {
      v = kNullHash;
    } else {
      switch (t.Kind) {
        case TCellKind::Int32:
        case TCellKind::Int64:
        case TCellKind::Currency: v = static_cast<std::uint64_t>(t.I); break;
        case TCellKind::Boolean: v = t.I != 0 ? 1 : 0; break;
        case TCellKind::Double:
        case TCellKind::Date: v = doubleBits(t.D); break;
        case TCellKind::Decimal: v = decimalHash(t.Dec); break;
        case TCellKind::String: v = HashText(t.S, FCi); break;
        case TCellKind::Bytes: v = HashText(t.S, false); break;
        default: v = 0; break;
      }
    }
    if (Key.size() == 1 && runKind(t.Kind)) return runHash(v);
    h = HashMix(h, v);
  }
  return h;
}

void TKeyIndex::Rehash(std::size_t Buckets) {
  std::size_t n = 1;
  while (n < Buckets) n <<= 1;
  FHead.assign(n, 0);
  FMask = static_cast<std::uint32_t>(n - 1);
  // Inserted from the last row to the first, so chains run in row order.
  for (std::size_t r = FHash.size(); r-- > 0;) {
    std::uint32_t b = FHash[r] & FMask;
    FNext[r] = FHead[b];
    FHead[b] = static_cast<std::uint32_t>(r + 1);
  }
}

void TKeyIndex::CatchUp(const TRecordStore& Store) {
  std::uint32_t from = IndexedRows();
  std::uint32_t to = Store.RowCount();
  if (from == to && !FHead.empty()) return;
  FHash.resize(to);
  FNext.resize(to);
  if (FColumns.size() == 1 && Store.Kind(FColumns[0]) == TCellKind::Int32) {
    // The common key, one integer column: hashed as HashRow does, without its dispatch.
    const int col = FColumns[0];
    for (std::uint32_t r = from; r < to; ++r) {
      const std::uint64_t v =
          Store.IsNull(col, r) ? kNullHash : static_cast<std::uint64_t>(std::int64_t(Store.Int32(col, r)));
      FHash[r] = static_cast<std::uint32_t>(runHash(v));
    }
  } else {
    for (std::uint32_t r = from; r < to; ++r) FHash[r] = static_cast<std::uint32_t>(HashRow(Store, r));
  }
  if (FHead.size() < std::size_t(to) + 1 || FHead.empty()) {
    Rehash((std::size_t(to) + 1) * 2);
    return;
  }
  for (std::uint32_t r = to; r-- > from;) {
    std::uint32_t b = FHash[r] & FMask;
    FNext[r] = FHead[b];
    FHead[b] = r + 1;
  }
}

std::size_t TKeyIndex::MemoryBytes() const {
  return (FHash.capacity() + FNext.capacity() + FHead.capacity()) * sizeof(std::uint32_t);
}

}  // namespace kv_data
