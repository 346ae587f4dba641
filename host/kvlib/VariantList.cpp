// TVariantList.
#include "host/kvlib/VariantList.h"

#include "platform/base/Exceptions.h"

void TVariantList::CheckIndex(int Index, int Limit) const {
  if (Index < 0 || Index > Limit) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

int TVariantList::Add(const Variant& Value) {
  FItems.push_back(Value);
  return Count() - 1;
}

void TVariantList::Insert(int Index, const Variant& Value) {
  CheckIndex(Index, Count());
  FItems.insert(FItems.begin() + Index, Value);
}

int TVariantList::IndexOf(const Variant& Value) const {
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (VarSameValue(FItems[i], Value)) return static_cast<int>(i);
  return -1;
}

const Variant& TVariantList::Get(int Index) const {
  CheckIndex(Index, Count() - 1);
  return FItems[static_cast<std::size_t>(Index)];
}

void TVariantList::Put(int Index, const Variant& Value) {
  CheckIndex(Index, Count() - 1);
  FItems[static_cast<std::size_t>(Index)] = Value;
}

void TVariantList::Delete(int Index) {
  CheckIndex(Index, Count() - 1);
  FItems.erase(FItems.begin() + Index);
}

int TVariantList::Remove(const Variant& Value) {
  int i = IndexOf(Value);
  if (i >= 0) Delete(i);
  return i;
}
