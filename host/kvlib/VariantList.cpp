// TVariantList and its lookup index. The hash must agree with the
// platform's "=": equal values hash alike. Numbers of every kind hash by
// their value as a double (equal numbers have equal doubles), a whole
// number as itself, so that the keys 1, 2, 3 … of a list fill neighbouring
// slots of the prime-sized table; a text hashes as the number it reads as,
// if it reads as one (so "1001" meets 1001), and by its bytes otherwise;
// Null by a constant; arrays by bounds and elements. Kinds that "=" relates
// through conversions the hash cannot follow (dates, Booleans, Empty) get no
// hash and are compared one by one.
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

// Table sizes: primes of about twice the one before.
constexpr std::size_t kPrimes[] = {53,        97,        193,       389,       769,        1543,      3079,
                                   6151,      12289,     24593,     49157,     98317,      196613,    393241,
                                   786433,    1572869,   3145739,   6291469,   12582917,   25165843,  50331653,
                                   100663319, 201326611, 402653189, 805306457, 1610612741, 3221225473};

std::uint64_t Mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ULL;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBULL;
  x ^= x >> 31;
  return x;
}

std::uint64_t Combine(std::uint64_t h, std::uint64_t v) { return Mix(h ^ (v + 0x9E3779B97F4A7C15ULL + (h << 6))); }

std::uint64_t HashNumber(double d) {
  if (std::trunc(d) == d && std::fabs(d) < 9.2e18) return static_cast<std::uint64_t>(static_cast<std::int64_t>(d));
  std::uint64_t bits = 0;
  std::memcpy(&bits, &d, sizeof bits);
  return Mix(bits);
}

bool HashOf(const Variant& V, std::uint64_t& Hash) {
  const TVarType type = V.VarType();
  switch (type) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord:
    case varInt64: {
      // Beyond 2^53 a whole number meets decimals and doubles only through its rounded double.
      const std::int64_t i = V.AsInt64();
      Hash = (i > -(1LL << 53) && i < (1LL << 53)) ? static_cast<std::uint64_t>(i) : HashNumber(double(i));
      return true;
    }
    case varNull:
      Hash = 0x6E756C6C;
      return true;
    default:
      break;
  }
  if (V.IsArray()) {
    std::uint64_t h = Combine(0x617272, static_cast<std::uint64_t>(V.LowBound()));
    h = Combine(h, static_cast<std::uint64_t>(V.HighBound()));
    for (int i = V.LowBound(); i <= V.HighBound(); ++i) {
      std::uint64_t e = 0;
      if (!HashOf(V[i], e)) return false;
      h = Combine(h, e);
    }
    Hash = h;
    return true;
  }
  if (V.IsString()) {
    const std::string text = V.AsString();
    TDecimal d;
    if (TDecimal::TryFromString(text, d)) {
      Hash = HashNumber(d.ToDouble());
      return true;
    }
    try {
      Hash = HashNumber(V.AsDouble());
    } catch (const Exception&) {
      Hash = Mix(std::hash<std::string_view>()(text));
    }
    return true;
  }
  if (V.IsNumeric()) {
    Hash = HashNumber(V.AsDouble());
    return true;
  }
  return false;
}

// The slot a hash starts its probe at, from the low 32 bits the slots keep of it.
std::size_t Home(std::uint64_t Hash, std::size_t Size) {
  return static_cast<std::size_t>(static_cast<std::uint32_t>(Hash) % Size);
}

}  // namespace

void TVariantList::CheckIndex(int Index, int Limit) const {
  if (Index < 0 || Index > Limit) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

void TVariantList::IndexItem(int Index) const {
  std::uint64_t h = 0;
  if (!HashOf(FItems[static_cast<std::size_t>(Index)], h)) {
    FUnhashed.push_back(Index);
    return;
  }
  if (++FHashed * 2 > FSlots.size()) {
    std::vector<std::uint64_t> old = std::move(FSlots);
    const std::size_t* size = std::upper_bound(std::begin(kPrimes), std::end(kPrimes), FHashed * 2);
    FSlots.assign(size != std::end(kPrimes) ? *size : FHashed * 2 + 1, 0);
    for (std::uint64_t slot : old)
      if (slot != 0) PlaceSlot(slot);
  }
  PlaceSlot((h << 32) | (static_cast<std::uint64_t>(Index) + 1));
}

void TVariantList::PlaceSlot(std::uint64_t Slot) const {
  const std::size_t size = FSlots.size();
  std::size_t s = Home(Slot >> 32, size);
  while (FSlots[s] != 0) s = s + 1 == size ? 0 : s + 1;
  FSlots[s] = Slot;
}

void TVariantList::DropIndex() const {
  if (!FIndexed) return;
  FSlots.clear();
  FHashed = 0;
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
    for (int i = 0; i < Count(); ++i) IndexItem(i);
    FIndexed = true;
  }
  int best = -1;
  if (!FSlots.empty()) {
    const std::size_t size = FSlots.size();
    const std::uint64_t tag = h << 32;
    for (std::size_t s = Home(h, size); FSlots[s] != 0; s = s + 1 == size ? 0 : s + 1) {
      if ((FSlots[s] & 0xFFFFFFFF00000000ULL) != tag) continue;
      const int i = static_cast<int>(FSlots[s] & 0xFFFFFFFFULL) - 1;
      if ((best < 0 || i < best) && VarSameValue(FItems[static_cast<std::size_t>(i)], Value)) best = i;
    }
  }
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
