#pragma once
// The numeric types the program works in. Times are seconds in 80-bit extended precision
// (long double on x86-64), frames are signed 64-bit numbers.
#include <cstdint>
#include <initializer_list>

using Extended = long double;
using Int64 = std::int64_t;

// A Delphi set of a small enumeration: bit n stands for the n-th value (at most 8 values, one byte, as
// the stored forms and event flags of the design have it).
template <typename E>
class TSet
{
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> Values)
    {
        for (E v : Values)
            FBits = std::uint8_t(FBits | (1u << unsigned(v)));
    }
    static constexpr TSet FromBits(std::uint8_t Bits)
    {
        TSet s;
        s.FBits = Bits;
        return s;
    }
    constexpr std::uint8_t Bits() const { return FBits; }
    constexpr bool Contains(E Value) const { return (FBits >> unsigned(Value)) & 1u; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr void Include(E Value) { FBits = std::uint8_t(FBits | (1u << unsigned(Value))); }
    constexpr void Exclude(E Value) { FBits = std::uint8_t(FBits & ~(1u << unsigned(Value))); }
    constexpr void Set(E Value, bool On) { On ? Include(Value) : Exclude(Value); }
    // Number of values in the set.
    constexpr int Count() const
    {
        int n = 0;
        for (std::uint8_t b = FBits; b; b = std::uint8_t(b & (b - 1)))
            ++n;
        return n;
    }
    constexpr TSet operator+(TSet Other) const { return FromBits(std::uint8_t(FBits | Other.FBits)); }
    constexpr TSet operator+(E Value) const { return *this + TSet{Value}; }
    constexpr bool operator==(const TSet &) const = default;

private:
    std::uint8_t FBits = 0;
};
