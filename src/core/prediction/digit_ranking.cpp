/*
 * Ranks the digits 0 to 9 by how often they occur and cuts the ranking to the wanted length.
 * Counts come from a window of drawings or are given directly. They go into a table in digit
 * order, which a stable sort orders by count, so ties keep the lower digit first. FirstOfRanking
 * then keeps the first predictionCount digits and raises ERangeError when there are too few.
 */
#include "prediction/digit_ranking.h"

#include "platform/errors.h"

#include <algorithm>
#include <utility>

void SortCountDigitPairs(CountDigitPair* table, int n)
{
    // A bubble sort with n - 1 full passes that swaps only when the left count is strictly
    // smaller. For example, counts 2, 5, 5 for digits 0, 1, 2 give the order 1, 2, 0.
    for (int pass = 0; pass < n - 1; ++pass)
        for (int j = 0; j < n - 1; ++j)
            if (table[j].count < table[j + 1].count)
                std::swap(table[j], table[j + 1]);
}

std::vector<int> RankDigitCounts(const std::array<int, 10>& counts, int from)
{
    CountTable table;
    for (int d = 0; d < 10; ++d)
        table[static_cast<std::size_t>(d)] = {counts[static_cast<std::size_t>(d)], d};
    SortCountDigitPairs(table.data(), 10);
    // The table holds ten digits; a game with a higher top number still ranks only them.
    const int n = std::clamp(from, 0, 10);
    std::vector<int> ranking;
    ranking.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        ranking.push_back(table[static_cast<std::size_t>(i)].digit);
    return ranking;
}

std::vector<int> RankDigitsByFrequency(const DigitWindow& window, int from)
{
    std::array<int, 10> counts{};
    for (const std::vector<int>& list : window)
        for (int v : list)
            if (v >= 0 && v <= 9)
                ++counts[static_cast<std::size_t>(v)];
    return RankDigitCounts(counts, from);
}

std::vector<int> PickByIndexes(const std::vector<int>& values, const std::vector<int>& indexes)
{
    std::vector<int> picked;
    picked.reserve(indexes.size());
    const int n = static_cast<int>(values.size());
    for (int k : indexes)
        if (k >= 1 && k <= n)
            picked.push_back(values[static_cast<std::size_t>(k - 1)]);
    return picked;
}

namespace {

std::vector<int> FirstOfRanking(std::vector<int> ranking, int predictionCount)
{
    // For example, predictionCount 3 with from 2 leaves a ranking of two digits and raises "List
    // index out of bounds (3)".
    if (predictionCount < 0 || predictionCount > static_cast<int>(ranking.size()))
        throw ERangeError(QStringLiteral("List index out of bounds (%1)").arg(predictionCount));
    ranking.resize(static_cast<std::size_t>(predictionCount));
    return ranking;
}

} // namespace

std::vector<int> PredictPositionDigits(const DigitWindow& window, int predictionCount, int from)
{
    return FirstOfRanking(RankDigitsByFrequency(window, from), predictionCount);
}

std::vector<int> PredictFromCounts(const std::array<int, 10>& counts, int predictionCount, int from)
{
    return FirstOfRanking(RankDigitCounts(counts, from), predictionCount);
}
