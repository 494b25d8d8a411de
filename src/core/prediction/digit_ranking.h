#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The digits one position showed over a window of past drawings: one number list per
// drawing, normally a single digit, empty when the drawing has nothing at that place.
using DigitWindow = std::vector<std::vector<int>>;

// One entry of a digit count table.
struct CountDigitPair
{
    std::int32_t count = 0;
    std::int32_t digit = 0;
};
using CountTable = std::array<CountDigitPair, 10>;

// Sorts the first n entries by count, highest first, exchanging neighbours only when
// the left count is strictly smaller, so equal counts keep their order.
void SortCountDigitPairs(CountDigitPair* table, int n);

// The digits ranked by how often they occur in the window, most frequent first, ties
// to the lower digit; `from` (the game's highest number) entries, at most ten. Numbers
// outside 0 to 9 are not counted.
std::vector<int> RankDigitsByFrequency(const DigitWindow& window, int from);

// The same ranking from counts already taken (counts[d] for digit d).
std::vector<int> RankDigitCounts(const std::array<int, 10>& counts, int from);

// For each 1-based index in order, the value at that place; indexes naming no value
// are passed over.
std::vector<int> PickByIndexes(const std::vector<int>& values, const std::vector<int>& indexes);

// The first predictionCount digits of the window's ranking. ERangeError when the
// ranking is shorter.
std::vector<int> PredictPositionDigits(const DigitWindow& window, int predictionCount, int from);

// The same from counts already taken.
std::vector<int> PredictFromCounts(const std::array<int, 10>& counts, int predictionCount, int from);
