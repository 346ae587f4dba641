// TVariantList: an ordered list of Variants, found by the platform's "=" on
// variants (numbers by value across kinds, Variant arrays element by
// element). The list frames keep their selected record keys in one.
//
// Finding a value is a hash lookup once the list is longer than a few items:
// the index is built at the first IndexOf, kept up to date by Add and dropped
// by changes in the middle (built again at the next IndexOf), so a list of a
// million keys answers IndexOf without comparing against every item. Values
// whose equality cannot be hashed (dates, Booleans, Empty and arrays holding
// them) are compared one by one, as are lookups for such values.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/base/Variant.h"

class TVariantList {
 public:
  TVariantList() = default;

  int Count() const { return static_cast<int>(FItems.size()); }
  // Appends the value and answers its index.
  int Add(const Variant& Value);
  // Puts the value at Index (0 … Count); EListError outside.
  void Insert(int Index, const Variant& Value);
  // The index of the first item equal to Value, or −1. Values that cannot be
  // compared (a text that is no number against a number) count as different.
  int IndexOf(const Variant& Value) const;
  bool Contains(const Variant& Value) const { return IndexOf(Value) >= 0; }
  // The item at Index; EListError "List index out of bounds (i)" outside 0 … Count−1.
  const Variant& Get(int Index) const;
  const Variant& operator[](int Index) const { return Get(Index); }
  // Replaces the item at Index; EListError outside.
  void Put(int Index, const Variant& Value);
  // Removes the item at Index; EListError outside.
  void Delete(int Index);
  // Removes the first item equal to Value and answers its index, −1 when there is none.
  int Remove(const Variant& Value);
  void Clear();

 private:
  void CheckIndex(int Index, int Limit) const;
  void IndexItem(int Index) const;
  void PlaceSlot(std::uint64_t Slot) const;
  void DropIndex() const;

  std::vector<Variant> FItems;
  // The lookup index, valid while FIndexed: an open-addressing table of a
  // prime size whose slots hold an item's position + 1 in the low 32 bits
  // and the low 32 bits of its hash in the high ones (0: an empty slot; the
  // table is never more than half full), and the positions of the items
  // without a hash, in ascending order. One slot read answers most probes.
  mutable std::vector<std::uint64_t> FSlots;
  mutable std::size_t FHashed = 0;
  mutable std::vector<int> FUnhashed;
  mutable bool FIndexed = false;
};
