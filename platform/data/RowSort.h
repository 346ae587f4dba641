// Sorting the rows of a store for a recordset's Sort: stable (ties keep the
// natural row order), nulls first ascending and last descending, text without
// regard to case. Numbers and dates go through a radix sort on normalised
// keys, so one million rows sort in a few passes over flat arrays.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/data/RecordStore.h"

namespace kv_data {

struct TSortKey {
  int Col = 0;
  bool Desc = false;
};

// Reads "F1 [ASC|DESC], F2 …" (names may be in [brackets]); an empty text
// gives no keys. EDatabaseError for an unknown field or a malformed item.
std::vector<TSortKey> ParseSortText(std::string_view Text, const TRecordStore& Store);

// Every row of the store (deleted ones too) in sort order.
std::vector<std::uint32_t> SortRows(const TRecordStore& Store, const std::vector<TSortKey>& Keys);

}  // namespace kv_data
