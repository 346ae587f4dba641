// A hash index over key columns of a record store, so that repeated locates
// on the same key fields look up a bucket instead of scanning every row.
// Rows appended after the index was built are added on the next lookup; rows
// deleted stay in their chains and are skipped by the caller, who confirms
// every candidate against the key anyway (different keys may share a hash).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/data/CellTest.h"
#include "platform/data/RecordStore.h"

namespace kv_data {

class TKeyIndex {
 public:
  TKeyIndex(std::vector<int> Cols, bool Ci);
  const std::vector<int>& Columns() const { return FColumns; }
  bool CaseInsensitive() const { return FCi; }
  // Adds the rows appended to the store since the last call.
  void CatchUp(const TRecordStore& Store);
  std::uint32_t IndexedRows() const { return static_cast<std::uint32_t>(FHash.size()); }

  // Hash of a row's key cells, and of key constants made for the same columns
  // (equal keys hash alike under this index's case rule).
  std::uint64_t HashRow(const TRecordStore& Store, std::uint32_t Row) const;
  std::uint64_t HashKey(const std::vector<TCellTest>& Key) const;

  // Calls Visit(row) for every indexed row whose hash equals Hash, in no particular order.
  template <class F>
  void ForEachCandidate(std::uint64_t Hash, F&& Visit) const {
    if (FHead.empty()) return;
    std::uint32_t h32 = static_cast<std::uint32_t>(Hash);
    for (std::uint32_t r = FHead[h32 & FMask]; r != 0; r = FNext[r - 1])
      if (FHash[r - 1] == h32) Visit(r - 1);
  }
  std::size_t MemoryBytes() const;

 private:
  void Rehash(std::size_t Buckets);
  std::vector<int> FColumns;
  bool FCi;
  std::vector<std::uint32_t> FHash;  // per row: low 32 bits of its key hash
  std::vector<std::uint32_t> FNext;  // per row: next row + 1 in its bucket, 0 at the end
  std::vector<std::uint32_t> FHead;  // per bucket: first row + 1, 0 when empty
  std::uint32_t FMask = 0;
};

}  // namespace kv_data
