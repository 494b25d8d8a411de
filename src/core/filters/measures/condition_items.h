#pragma once

#include "filters/measures/value_set.h"

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

struct TFilters_Structure;

// The item lists of a condition-list filter compiled once per run into forms the
// per-ticket tests can ask without parsing, sorting or allocating: each item's allowed
// values as a ValueSet, its number set as bits, the listed drawings of "Delete History
// Drawings" as a hash table.

// The numbers 0 to 127 as bits: the range every ticket number of the digit games lies in.
class NumberMask
{
public:
    static constexpr int kRange = 128;
    static bool InRange(int v) { return v >= 0 && v < kRange; }
    void Set(int v) { m_bits[Word(v)] |= Bit(v); }
    bool Test(int v) const { return (m_bits[Word(v)] & Bit(v)) != 0; }
    // Members of this mask also in the other one.
    int CommonCount(const NumberMask& other) const;
    // Whether every member of this mask is in the other one.
    bool Within(const NumberMask& other) const;

private:
    static std::size_t Word(int v) { return static_cast<std::size_t>(v) >> 6; }
    static std::uint64_t Bit(int v) { return std::uint64_t(1) << (static_cast<unsigned>(v) & 63u); }
    std::array<std::uint64_t, 2> m_bits{};
};

// A ticket's numbers at some positions, as bits, plus whether any of them lies outside
// the bits' range (only then is a slow look at the numbers ever needed).
struct SelectionBits
{
    NumberMask Present;
    bool Outside = false;
};
SelectionBits SelectBits(std::span<const int> ticket, std::span<const int> positions);

// Whether v stands at one of the positions of the ticket.
bool IsSelected(std::span<const int> ticket, std::span<const int> positions, int v);

// One item's number set: how many of its entries the selection holds (an entry written
// twice counts twice, a number found twice once) and whether it holds them all.
class ItemNumberSet
{
public:
    ItemNumberSet() = default;
    explicit ItemNumberSet(const std::vector<int>& set);
    int MemberCount(std::span<const int> ticket, std::span<const int> positions,
                    const SelectionBits& bits) const;
    bool AllPresent(std::span<const int> ticket, std::span<const int> positions,
                    const SelectionBits& bits) const;

private:
    NumberMask m_distinct;                      // the set's values in the mask's range
    std::vector<std::pair<int, int>> m_repeats; // in range and written more than once: value, extra entries
    std::vector<std::pair<int, int>> m_outside; // out of range: value, entries
};

// One condition item as the tests use it.
struct ConditionItem
{
    int Key = 0;                // sub-measure id (composite kinds) or key number (locked numbers)
    std::vector<int> Positions; // 1-based positions the item looks at
    ValueSet Allowed;           // allowed values or counts
    ItemNumberSet Set;          // the number set, locked numbers or required numbers
};

// The listed drawings of "Delete History Drawings", hashed on their numbers at the
// compared positions, so that a ticket is looked up instead of compared with each.
class DrawingIndex
{
public:
    DrawingIndex() = default;
    DrawingIndex(const std::vector<std::vector<int>>& drawings, const std::vector<int>& positions);
    // Whether the ticket equals some listed drawing at every compared position.
    bool Repeats(std::span<const int> ticket) const;

private:
    std::uint64_t HashAt(std::span<const int> numbers) const;
    bool EqualAt(std::span<const int> ticket, std::size_t keyOffset) const;

    std::vector<int> m_positions;
    bool m_everyDrawing = false;         // no position to compare and a drawing listed
    std::vector<int> m_keys;             // each comparable drawing's numbers at the positions
    std::vector<std::uint32_t> m_slots;  // open addressing: 0 empty, else key index + 1
    std::vector<std::uint64_t> m_hashes; // the hash of the key in the same slot
};

// Everything the condition-list tests read of one record.
struct ConditionItems
{
    std::vector<ConditionItem> Items;
    std::vector<int> Combination;
    DrawingIndex Drawings;
};

// Compiles the record's item lists. The number of items is that of the longest list;
// a list shorter than that (only in records put together by hand) reads as empty
// entries. "Delete History Drawings" (kind 38) compiles its drawings and positions.
ConditionItems CompileConditionItems(const TFilters_Structure& record);

// Runs f on the ticket's numbers at the positions, gathered without allocating for the
// usual short positions lists.
template <typename F> bool WithSelection(std::span<const int> ticket, std::span<const int> positions, F f)
{
    constexpr std::size_t kStack = 64;
    std::array<int, kStack> buffer;
    std::span<int> out(buffer);
    thread_local std::vector<int> large;
    if (positions.size() > kStack) {
        if (large.size() < positions.size())
            large.resize(positions.size());
        out = std::span<int>(large);
    }
    std::size_t n = 0;
    const auto count = static_cast<long long>(ticket.size());
    for (int p : positions)
        if (p >= 1 && p <= count)
            out[n++] = ticket[static_cast<std::size_t>(p - 1)];
    return f(std::span<const int>(out.data(), n));
}
