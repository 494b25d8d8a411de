/*
 * Compiles a filter record's item lists once per run into forms that the per-ticket queries read
 * without parsing or sorting. NumberMask packs the numbers 0 to 127 into two 64-bit words.
 * SelectBits turns a ticket's numbers at given positions into such a mask plus an out-of-range
 * flag. ItemNumberSet compares its own mask with that one and scans the ticket through IsSelected
 * only for its out-of-range entries. DrawingIndex hashes the listed drawings at the compared
 * positions into an open-addressing table. CompileConditionItems builds either that index (tag 38)
 * or one ConditionItem for each index of the longest list.
 */
#include "filters/measures/condition_items.h"

#include "filters/run/filter_record.h"

#include <algorithm>
#include <bit>
#include <map>

// One popcount per word of the intersection.
int NumberMask::CommonCount(const NumberMask& other) const
{
    return std::popcount(m_bits[0] & other.m_bits[0]) + std::popcount(m_bits[1] & other.m_bits[1]);
}

// True when no bit of this mask lies outside the other. An empty mask is within anything.
bool NumberMask::Within(const NumberMask& other) const
{
    return (m_bits[0] & ~other.m_bits[0]) == 0 && (m_bits[1] & ~other.m_bits[1]) == 0;
}

// Positions outside 1..size are skipped. A value found at several positions sets one bit, so
// Present is a set. Outside only records that some selected value fell outside 0..127, not which
// one.
SelectionBits SelectBits(std::span<const int> ticket, std::span<const int> positions)
{
    SelectionBits bits;
    const auto count = static_cast<long long>(ticket.size());
    for (int p : positions) {
        if (p < 1 || p > count)
            continue;
        const int v = ticket[static_cast<std::size_t>(p - 1)];
        if (NumberMask::InRange(v))
            bits.Present.Set(v);
        else
            bits.Outside = true;
    }
    return bits;
}

bool IsSelected(std::span<const int> ticket, std::span<const int> positions, int v)
{
    const auto count = static_cast<long long>(ticket.size());
    for (int p : positions)
        if (p >= 1 && p <= count && ticket[static_cast<std::size_t>(p - 1)] == v)
            return true;
    return false;
}

// std::map groups and counts the entries. For {3, 3, 3, 200}, bit 3 is set, m_repeats gets (3, 2)
// and m_outside gets (200, 1).
ItemNumberSet::ItemNumberSet(const std::vector<int>& set)
{
    std::map<int, int> entries;
    for (int v : set)
        ++entries[v];
    for (const auto& [v, n] : entries) {
        if (NumberMask::InRange(v)) {
            m_distinct.Set(v);
            if (n > 1)
                m_repeats.emplace_back(v, n - 1);
        } else {
            m_outside.emplace_back(v, n);
        }
    }
}

// With the set {3, 3, 3, 200} and a selection holding 3 and 200, the count is 1 (mask) + 2
// (repeats) + 1 (outside) = 4. The slow scan runs only when the selection has an out-of-range
// value.
int ItemNumberSet::MemberCount(std::span<const int> ticket, std::span<const int> positions,
                               const SelectionBits& bits) const
{
    int count = m_distinct.CommonCount(bits.Present);
    for (const auto& [v, extra] : m_repeats)
        if (bits.Present.Test(v))
            count += extra;
    if (bits.Outside)
        for (const auto& [v, n] : m_outside)
            if (IsSelected(ticket, positions, v))
                count += n;
    return count;
}

// The in-range entries are checked with one mask test. Out-of-range entries can only be present if
// the selection flagged an outside value, and each is then scanned for.
bool ItemNumberSet::AllPresent(std::span<const int> ticket, std::span<const int> positions,
                               const SelectionBits& bits) const
{
    if (!m_distinct.Within(bits.Present))
        return false;
    if (m_outside.empty())
        return true;
    if (!bits.Outside)
        return false;
    return std::all_of(m_outside.begin(), m_outside.end(),
                       [&](const auto& entry) { return IsSelected(ticket, positions, entry.first); });
}

namespace {

std::uint64_t Mix(std::uint64_t h, int v)
{
    h ^= static_cast<std::uint32_t>(v);
    h *= 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

} // namespace

// With no positions, every ticket repeats exactly when any drawing is listed. Keys are stored back
// to back, positions.size() per comparable drawing, so key k starts at k * positions.size(). With
// 3 comparable drawings the capacity is bit_ceil(6) = 8, so the table is at most half full.
DrawingIndex::DrawingIndex(const std::vector<std::vector<int>>& drawings, const std::vector<int>& positions)
    : m_positions(positions)
{
    if (positions.empty()) {
        m_everyDrawing = !drawings.empty();
        return;
    }
    std::vector<std::uint64_t> hashes;
    for (const std::vector<int>& d : drawings) {
        // A drawing without a number at some compared position is never repeated.
        const bool comparable = std::all_of(positions.begin(), positions.end(), [&](int p) {
            return p >= 1 && static_cast<std::size_t>(p) <= d.size();
        });
        if (!comparable)
            continue;
        for (int p : positions)
            m_keys.push_back(d[static_cast<std::size_t>(p - 1)]);
        hashes.push_back(HashAt(d));
    }
    const std::size_t count = hashes.size();
    if (count == 0)
        return;
    const std::size_t capacity = std::bit_ceil(count * 2);
    m_slots.assign(capacity, 0);
    m_hashes.assign(capacity, 0);
    for (std::size_t k = 0; k < count; ++k) {
        // Linear probing; the capacity is a power of two, so masking wraps the index.
        std::size_t slot = hashes[k] & (capacity - 1);
        while (m_slots[slot] != 0)
            slot = (slot + 1) & (capacity - 1);
        // Slots hold k + 1 so that 0 can mark an empty slot.
        m_slots[slot] = static_cast<std::uint32_t>(k + 1);
        m_hashes[slot] = hashes[k];
    }
}

// Reads numbers at every compared position unchecked: the constructor and Repeats check the
// positions first.
std::uint64_t DrawingIndex::HashAt(std::span<const int> numbers) const
{
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (int p : m_positions)
        h = Mix(h, numbers[static_cast<std::size_t>(p - 1)]);
    return h;
}

bool DrawingIndex::EqualAt(std::span<const int> ticket, std::size_t keyOffset) const
{
    for (std::size_t i = 0; i < m_positions.size(); ++i)
        if (ticket[static_cast<std::size_t>(m_positions[i] - 1)] != m_keys[keyOffset + i])
            return false;
    return true;
}

// The stored hash screens the slots cheaply; EqualAt settles hash collisions by comparing the
// numbers themselves.
bool DrawingIndex::Repeats(std::span<const int> ticket) const
{
    if (m_everyDrawing)
        return true;
    if (m_slots.empty())
        return false;
    // A ticket without a number at some compared position repeats nothing.
    for (int p : m_positions)
        if (p < 1 || static_cast<std::size_t>(p) > ticket.size())
            return false;
    const std::uint64_t h = HashAt(ticket);
    const std::size_t mask = m_slots.size() - 1;
    // The probe stops at the first empty slot, and one always exists because the capacity is at
    // least twice the key count.
    for (std::size_t slot = h & mask; m_slots[slot] != 0; slot = (slot + 1) & mask)
        if (m_hashes[slot] == h && EqualAt(ticket, (m_slots[slot] - 1) * m_positions.size()))
            return true;
    return false;
}

// Tag 38 still copies Combination but builds no items. Otherwise an index missing from ItemKeys
// gets key 0, which every composite dispatcher treats as failing, and missing lists read as empty.
ConditionItems CompileConditionItems(const TFilters_Structure& record)
{
    ConditionItems compiled;
    compiled.Combination = record.Combination;
    if (record.Tag == 38) {
        compiled.Drawings = DrawingIndex(record.ItemSets, record.Positions);
        return compiled;
    }
    const std::size_t n = std::max({record.ItemKeys.size(), record.ItemSets.size(),
                                    record.ItemPositions.size(), record.ItemAllowed.size()});
    // Static, so the reference that entry returns outlives the lambda call.
    static const std::vector<int> none;
    const auto entry = [](const std::vector<std::vector<int>>& lists,
                          std::size_t i) -> const std::vector<int>& {
        return i < lists.size() ? lists[i] : none;
    };
    compiled.Items.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        ConditionItem item;
        item.Key = i < record.ItemKeys.size() ? record.ItemKeys[i] : 0;
        item.Positions = entry(record.ItemPositions, i);
        item.Allowed = ValueSet(entry(record.ItemAllowed, i));
        item.Set = ItemNumberSet(entry(record.ItemSets, i));
        compiled.Items.push_back(std::move(item));
    }
    return compiled;
}
