#pragma once

#include <span>

// A digit or number with the count of its occurrences; arrays of these are sorted by
// hits to show the hottest numbers first.
struct HitPair
{
    int Hits = 0;
    int Number = 0;
};

// Sorts count pairs by hits, most first; pairs with equal hits keep their order.
void SortHitsDescending(HitPair* pairs, int count);
inline void SortHitsDescending(std::span<HitPair> pairs)
{
    SortHitsDescending(pairs.data(), static_cast<int>(pairs.size()));
}
