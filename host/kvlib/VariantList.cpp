// TVariantList and the hash of its lookup index. The hash must agree with
// the platform's "=": equal values hash alike. Numbers of every kind hash by
// their value as a double (equal numbers have equal doubles); a text hashes
// as the number it reads as, if it reads as one (so "1001" meets 1001), and
// by its bytes otherwise; Null by a constant; arrays by bounds and elements.
// Kinds that "=" relates through conversions the hash cannot follow (dates,
// Booleans, Empty) get no hash and are compared one by one.
#include "host/kvlib/VariantList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>

#include "platform/base/Exceptions.h"

namespace {

// Below this many items a plain scan is cheaper than keeping an index.
constexpr int kIndexFrom = 8;

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
  return h;
}

std::uint64_t HashDouble(double d) {
  if (d == 0) d = 0;  // -0 equals +0
  std::uint64_t bits = 0;
  std::memcpy(&bits, &d, sizeof bits);
  return Mix(0x6E756D, bits);
}

bool HashOf(const Variant& V, std::uint64_t& Hash) {
  const TVarType type = V.VarType();
  if (V.IsArray()) {
    std::uint64_t h = Mix(0x617272, static_cast<std::uint64_t>(V.LowBound()));
    h = Mix(h, static_cast<std::uint64_t>(V.HighBound()));
    for (int i = V.LowBound(); i <= V.HighBound(); ++i) {
      std::uint64_t e = 0;
      if (!HashOf(V[i], e)) return false;
      h = Mix(h, e);
    }
    Hash = h;
    return true;
  }
  if (type == varNull) {
    Hash = 0x6E756C6C;
    return true;
  }
  if (V.IsString()) {
    const std::string text = V.AsString();
    TDecimal d;
    if (TDecimal::TryFromString(text, d)) {
      Hash = HashDouble(d.ToDouble());
      return true;
    }
    try {
      Hash = HashDouble(V.AsDouble());
    } catch (const Exception&) {
      Hash = Mix(0x737472, std::hash<std::string_view>()(text));
    }
    return true;
  }
  if (V.IsNumeric()) {
    Hash = HashDouble(V.AsDouble());
    return true;
  }
  return false;
}

}  // namespace

void TVariantList::CheckIndex(int Index, int Limit) const {
  if (Index < 0 || Index > Limit) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

void TVariantList::IndexItem(int Index) const {
  std::uint64_t h = 0;
  if (HashOf(FItems[static_cast<std::size_t>(Index)], h))
    FIndex.emplace(h, Index);
  else
    FUnhashed.push_back(Index);
}

void TVariantList::DropIndex() const {
  if (!FIndexed) return;
  FIndex.clear();
  FUnhashed.clear();
  FIndexed = false;
}

int TVariantList::Add(const Variant& Value) {
  FItems.push_back(Value);
  if (FIndexed) IndexItem(Count() - 1);
  return Count() - 1;
}

void TVariantList::Insert(int Index, const Variant& Value) {
  CheckIndex(Index, Count());
  if (Index == Count()) {
    Add(Value);
    return;
  }
  FItems.insert(FItems.begin() + Index, Value);
  DropIndex();
}

int TVariantList::IndexOf(const Variant& Value) const {
  auto scan = [&]() {
    for (std::size_t i = 0; i < FItems.size(); ++i)
      if (VarSameValue(FItems[i], Value)) return static_cast<int>(i);
    return -1;
  };
  std::uint64_t h = 0;
  if (Count() < kIndexFrom || !HashOf(Value, h)) return scan();
  if (!FIndexed) {
    FIndex.reserve(FItems.size());
    for (int i = 0; i < Count(); ++i) IndexItem(i);
    FIndexed = true;
  }
  int best = -1;
  auto [from, to] = FIndex.equal_range(h);
  for (auto it = from; it != to; ++it)
    if ((best < 0 || it->second < best) && VarSameValue(FItems[static_cast<std::size_t>(it->second)], Value))
      best = it->second;
  for (int i : FUnhashed) {
    if (best >= 0 && i > best) break;  // positions are kept in ascending order
    if (VarSameValue(FItems[static_cast<std::size_t>(i)], Value)) return i;
  }
  return best;
}

const Variant& TVariantList::Get(int Index) const {
  CheckIndex(Index, Count() - 1);
  return FItems[static_cast<std::size_t>(Index)];
}

void TVariantList::Put(int Index, const Variant& Value) {
  CheckIndex(Index, Count() - 1);
  FItems[static_cast<std::size_t>(Index)] = Value;
  DropIndex();
}

void TVariantList::Delete(int Index) {
  CheckIndex(Index, Count() - 1);
  FItems.erase(FItems.begin() + Index);
  DropIndex();
}

int TVariantList::Remove(const Variant& Value) {
  int i = IndexOf(Value);
  if (i >= 0) Delete(i);
  return i;
}

void TVariantList::Clear() {
  FItems.clear();
  DropIndex();
}
