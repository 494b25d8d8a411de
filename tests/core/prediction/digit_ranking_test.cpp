/*
 * Tests the digit ranking used for prediction. Digits 0 to 9 are ranked by how often they appear
 * in a window of drawn-number lists, and a prediction is the first digits of that ranking. The
 * file also tests a count sort that keeps ties in order and a pick of values by indexes.
 */
#include "platform/errors.h"
#include "prediction/digit_ranking.h"

#include <gtest/gtest.h>

namespace {

DigitWindow WindowOf(std::initializer_list<std::vector<int>> lists)
{
    return DigitWindow(lists);
}

struct RankCase
{
    const char* what;
    DigitWindow window;
    int from;
    std::vector<int> ranking;
};

TEST(DigitRanking, RanksByCountWithTiesToTheLowerDigit)
{
    // In the worked example, 3 and 7 appear three times each, 1 twice, and 0 and 5 once. 3 comes
    // before 7 as the lower digit, and the unseen digits follow in rising order. With from 9, nine
    // digits are ranked, so 9 drops out. With 40, all ten are ranked.
    const RankCase cases[] = {
        {"worked example",
         WindowOf({{3}, {3}, {3}, {7}, {7}, {7}, {1}, {1}, {0}, {5}}),
         9,
         {3, 7, 1, 0, 5, 2, 4, 6, 8}},
        {"empty window", {}, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"empty lists", WindowOf({{}, {}, {}}), 9, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"all equal: 9 is left out",
         WindowOf({{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}}),
         9,
         {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"numbers outside 0-9 ignored", WindowOf({{12}, {-1}, {10}, {4}}), 9, {4, 0, 1, 2, 3, 5, 6, 7, 8}},
        {"ties whatever the order (a)", WindowOf({{7}, {2}, {2}, {7}}), 9, {2, 7, 0, 1, 3, 4, 5, 6, 8}},
        {"ties whatever the order (b)", WindowOf({{2}, {7}, {7}, {2}}), 9, {2, 7, 0, 1, 3, 4, 5, 6, 8}},
        {"a high top number ranks the ten digits", WindowOf({{9}}), 40, {9, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const RankCase& c : cases)
        EXPECT_EQ(RankDigitsByFrequency(c.window, c.from), c.ranking) << c.what;
}

TEST(DigitRanking, PredictionTakesTheFirstDigitsOfTheRanking)
{
    const DigitWindow window = WindowOf({{3}, {3}, {3}, {7}, {7}, {7}, {1}, {1}, {0}, {5}});
    EXPECT_EQ(PredictPositionDigits(window, 6, 9), (std::vector<int>{3, 7, 1, 0, 5, 2}));
    EXPECT_EQ(PredictPositionDigits({}, 3, 9), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(PredictPositionDigits(window, 8, 9), (std::vector<int>{3, 7, 1, 0, 5, 2, 4, 6}));
    // Asking for 6 digits with a top number of 5 throws ERangeError.
    EXPECT_THROW(PredictPositionDigits(window, 6, 5), ERangeError);
}

TEST(DigitRanking, SortKeepsEqualCountsInOrder)
{
    CountTable table;
    // Sorting by descending count while keeping table order for equal counts gives 1 and 4 (count
    // 4), then 5, then 0, 2 and 9, then 3, 6, 7 and 8.
    const int counts[] = {1, 4, 1, 0, 4, 2, 0, 0, 0, 1};
    for (int d = 0; d < 10; ++d)
        table[static_cast<std::size_t>(d)] = {counts[d], d};
    SortCountDigitPairs(table.data(), 10);
    std::vector<int> digits;
    for (const CountDigitPair& p : table)
        digits.push_back(p.digit);
    EXPECT_EQ(digits, (std::vector<int>{1, 4, 5, 0, 2, 9, 3, 6, 7, 8}));
}

TEST(DigitRanking, PickByIndexesPassesOverIndexesThatNameNoValue)
{
    // Indexes count from 1. An index of 0, below 0 or past the end is passed over, and a repeated
    // index picks its value again.
    const struct
    {
        std::vector<int> values, indexes, picked;
    } cases[] = {
        {{5, 0, 7, 2}, {1, 2, 3}, {5, 0, 7}},
        {{5, 0, 7, 2}, {3, 1}, {7, 5}},
        {{5, 0, 7, 2}, {1, 5, 0, 2}, {5, 0}},
        {{1, 0}, {1, 2, 3}, {1, 0}},
        {{4}, {-1, 1, 1}, {4, 4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PickByIndexes(c.values, c.indexes), c.picked);
}

} // namespace
