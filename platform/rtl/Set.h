// Sets of enumeration values (the platform's "set of TEnum"), as a small
// bit mask over ordinals 0..63.
#pragma once
#include <cstdint>
#include <initializer_list>

// Each item's ordinal picks one bit of a single 64-bit word, so union, difference and intersection
// are plain bitwise operations. The operators build a new value through FromBits, while Include
// and Exclude change the set in place and return it for chaining. A default set is empty.
template <class E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> Items) {
    for (E e : Items) FBits |= Bit(e);
  }
  static constexpr TSet FromBits(std::uint64_t ABits) {
    TSet s;
    s.FBits = ABits;
    return s;
  }
  constexpr std::uint64_t Bits() const { return FBits; }
  constexpr bool Contains(E Item) const { return (FBits & Bit(Item)) != 0; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr TSet& Include(E Item) {
    FBits |= Bit(Item);
    return *this;
  }
  constexpr TSet& Exclude(E Item) {
    FBits &= ~Bit(Item);
    return *this;
  }
  constexpr TSet operator+(TSet Other) const { return FromBits(FBits | Other.FBits); }
  constexpr TSet operator-(TSet Other) const { return FromBits(FBits & ~Other.FBits); }
  constexpr TSet operator*(TSet Other) const { return FromBits(FBits & Other.FBits); }
  constexpr TSet operator+(E Item) const { return FromBits(FBits | Bit(Item)); }
  constexpr TSet operator-(E Item) const { return FromBits(FBits & ~Bit(Item)); }
  constexpr bool operator==(const TSet&) const = default;
  // Subset test, as the platform's "<=" on sets.
  constexpr bool operator<=(TSet Other) const { return (FBits & ~Other.FBits) == 0; }

 private:
  // The 1 is widened to 64 bits before the shift, so ordinals from 32 up work too; ordinal 3 gives
  // 8. Shifting by 64 or more is undefined.
  static constexpr std::uint64_t Bit(E Item) { return std::uint64_t(1) << static_cast<unsigned>(Item); }
  std::uint64_t FBits = 0;
};
