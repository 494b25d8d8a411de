/*
 * Counts how often each number 0 to 80 was drawn at the chosen positions, then orders the table
 * with SortHitsDescending and keeps its head as the ranking. HotColdNumbersText takes the hot
 * numbers from the front of that ranking and the cold ones from its back.
 */
#include "filters/editing/number_frequency_ranking.h"

#include "tickets/hit_pairs.h"

#include <algorithm>
#include <array>
#include <QStringList>

namespace {

constexpr int kHighestRanked = 80;
constexpr int kRanked = kHighestRanked + 1; // 0 to 80

QString TwoDigits(int n)
{
    return n < 10 ? QStringLiteral("0%1").arg(n) : QString::number(n);
}

} // namespace

std::vector<int> RankNumbersByFrequency(std::vector<std::vector<int>> drawings, std::vector<int> positions,
                                        int from)
{
    std::array<HitPair, kRanked> table;
    // Each slot starts with zero hits and its own number, so after sorting, Number still tells
    // whose count a slot holds.
    for (int k = 0; k < kRanked; ++k)
        table[static_cast<std::size_t>(k)] = HitPair{0, k};
    for (const std::vector<int>& drawing : drawings)
        for (int p : positions) {
            // Positions are 1-based, so position p reads drawing[p - 1].
            if (p < 1 || p > static_cast<int>(drawing.size()))
                continue;
            const int v = drawing[static_cast<std::size_t>(p - 1)];
            if (v >= 0 && v <= kHighestRanked)
                ++table[static_cast<std::size_t>(v)].Hits;
        }
    SortHitsDescending(table);
    std::vector<int> ranking;
    // A negative from gives an empty ranking; from 39 keeps 40 numbers and from 100 is capped at
    // 81.
    const int n = from < 0 ? 0 : std::min(from + 1, kRanked);
    for (int i = 0; i < n; ++i)
        ranking.push_back(table[static_cast<std::size_t>(i)].Number);
    return ranking;
}

HotColdNumbers HotColdNumbersText(const std::vector<int>& ranking, int from)
{
    HotColdNumbers texts;
    const int size = static_cast<int>(ranking.size());
    // With from 39 and 40 ranked numbers, 13 are hot and 13 are cold; a ranking shorter than from
    // / 3 caps both at its size.
    const int n = std::min(from / 3, size);
    QStringList hot, cold;
    for (int i = 0; i < n; ++i) {
        hot << TwoDigits(ranking[static_cast<std::size_t>(i)]);
        cold << TwoDigits(ranking[static_cast<std::size_t>(size - 1 - i)]);
    }
    texts.Hot = hot.join(u' ');
    texts.Cold = cold.join(u' ');
    return texts;
}
