// TVariantList: an ordered list of Variants, found by the platform's "=" on
// variants (numbers by value across kinds, Variant arrays element by
// element). The list frames keep their selected record keys in one.
#pragma once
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
  void Clear() { FItems.clear(); }

 private:
  void CheckIndex(int Index, int Limit) const;
  std::vector<Variant> FItems;
};
