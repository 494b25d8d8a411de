/*
 * Orders digit tallies by hit count, most first, keeping the earlier order among equal counts.
 */
#include "tickets/hit_pairs.h"

#include <algorithm>

void SortHitsDescending(HitPair* pairs, int count)
{
    if (!pairs || count < 2)
        return;
    std::stable_sort(pairs, pairs + count,
                     [](const HitPair& a, const HitPair& b) { return a.Hits > b.Hits; });
}
