/*
 * Checks the measures of a selection of drawn numbers: smallest and largest number, spread,
 * largest and smallest neighbour distance, number of different neighbour distances and AC value.
 * It also checks each measure's pass/fail test against a ValueSet and its series of texts, one per
 * drawing. Every worked case feeds a measure and then its test with a set holding only that value,
 * so a measure and its test cannot drift apart. Selections of one or no numbers show which tests
 * fail for any value and which still pass with 0.
 */
#include "filters/measures/distance_measures.h"

#include <gtest/gtest.h>

namespace {

// With a single value in the set, a test passes only when its measure equals v exactly.
ValueSet Only(int v)
{
    return ValueSet(std::vector<int>{v});
}

} // namespace

TEST(DistanceMeasures, WorkedSelections)
{
    struct Case
    {
        std::vector<int> sel;
        // Expected value of each measure for sel, in the order the loop checks them.
        int min, max, firstLast, maxDist, smallest, different, ac;
    };
    // Trace {5, 1, 2}: the spread is 5 - 1 = 4, not |5 - 2|. The neighbour distances 4 and 1 give
    // max 4, smallest 1 and two different distances. The pairwise differences 4, 3 and 1 give AC
    // 3.
    const Case cases[] = {
        {{1, 5, 2}, 1, 5, 4, 4, 3, 2, 3},    {{3, 3, 3}, 3, 3, 0, 0, 0, 1, 1},
        {{0, 9, 4, 4}, 0, 9, 9, 9, 0, 3, 4}, {{5, 1, 2}, 1, 5, 4, 4, 1, 2, 3},
        {{9, 0, 9}, 0, 9, 9, 9, 9, 1, 2},    {{1, 1, 2, 2}, 1, 2, 1, 1, 0, 2, 2},
        {{0, 5, 9}, 0, 9, 9, 5, 4, 2, 3},    {{1, 2, 5}, 1, 5, 4, 3, 1, 2, 3},
    };
    // Each case checks the measure itself, then that its test accepts that measure as the only
    // allowed value.
    for (const Case& c : cases) {
        const std::span<const int> s(c.sel);
        SCOPED_TRACE(::testing::PrintToString(c.sel));
        EXPECT_EQ(MinimumNumberMeasure(s), c.min);
        EXPECT_EQ(MaximumNumberMeasure(s), c.max);
        EXPECT_EQ(FirstLastDistanceMeasure(s), c.firstLast);
        EXPECT_EQ(MaxDistanceMeasure(s), c.maxDist);
        EXPECT_EQ(SmallestDistanceMeasure(s), c.smallest);
        EXPECT_EQ(DifferentDistanceMeasure(s), c.different);
        EXPECT_EQ(ACValueMeasure(s), c.ac);
        EXPECT_TRUE(MinimumNumberTest(s, Only(c.min)));
        EXPECT_TRUE(MaximumNumberTest(s, Only(c.max)));
        EXPECT_TRUE(FirstLastDistanceTest(s, Only(c.firstLast)));
        EXPECT_TRUE(MaxDistanceTest(s, Only(c.maxDist)));
        EXPECT_TRUE(SmallestDistanceTest(s, Only(c.smallest)));
        EXPECT_TRUE(DifferentDistanceTest(s, Only(c.different)));
        EXPECT_TRUE(ACValueTest(s, Only(c.ac)));
        // An empty set rejects every selection, even for the AC value that always exists.
        EXPECT_FALSE(ACValueTest(s, ValueSet()));
    }
}

TEST(DistanceMeasures, TooFewNumbersHaveNoValueAndFail)
{
    // Every digit is allowed, so a failure below means the measure has no value at all.
    const ValueSet any({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    const std::vector<int> one = {7};
    // One number: min and max are that number, and spread, different-distance count and AC are 0.
    // There is no neighbour pair, so max and smallest distance fail.
    EXPECT_TRUE(MinimumNumberTest(one, Only(7)));
    EXPECT_TRUE(MaximumNumberTest(one, Only(7)));
    EXPECT_TRUE(FirstLastDistanceTest(one, Only(0)));
    EXPECT_FALSE(MaxDistanceTest(one, any));
    EXPECT_FALSE(SmallestDistanceTest(one, any));
    EXPECT_TRUE(DifferentDistanceTest(one, Only(0)));
    EXPECT_TRUE(ACValueTest(one, Only(0)));
    // No numbers: the five tests in the loop fail for any value, while the different-distance
    // count and AC still give 0.
    const std::vector<int> none;
    for (auto test :
         {MinimumNumberTest, MaximumNumberTest, FirstLastDistanceTest, MaxDistanceTest, SmallestDistanceTest})
        EXPECT_FALSE(test(none, any));
    EXPECT_TRUE(DifferentDistanceTest(none, Only(0)));
    EXPECT_TRUE(ACValueTest(none, Only(0)));
    // A series still gives one text per drawing: "0" where there is no value.
    EXPECT_EQ(MaxDistanceSeries({QStringLiteral("7"), QString()}, {1, 2, 3}),
              QStringList({QStringLiteral("0"), QStringLiteral("0")}));
    // An empty drawing text still yields one "0" entry.
    EXPECT_EQ(MinimumNumberSeries({QString()}, {1, 2, 3}), QStringList(QStringLiteral("0")));
    // Distances of numbers far apart neither overflow nor crowd the table.
    EXPECT_EQ(FirstLastDistanceMeasure(std::vector<int>{-2147483647 - 1, 2147483647}), 2147483647);
    // The pairwise differences 5000, 10000, 2, 5000, 4998 and 9998 hold five distinct values.
    EXPECT_EQ(ACValueMeasure(std::vector<int>{0, 5000, 10000, 2}), 5);
}

// Only the listed positions of each drawing are measured, so "0 9 4 4" over positions 1 to 3 uses
// 0 9 4. Its neighbour distances 9 and 5 give smallest 5, and its pairwise differences 9, 4 and 5
// give AC 3.
TEST(DistanceMeasures, Series)
{
    const QStringList drawings = {QStringLiteral("1 5 2"), QStringLiteral("3 3 3"),
                                  QStringLiteral("0 9 4 4")};
    const std::vector<int> pos = {1, 2, 3};
    // Builds the expected series as decimal texts.
    const auto texts = [](std::initializer_list<int> list) {
        QStringList out;
        for (int v : list)
            out << QString::number(v);
        return out;
    };
    EXPECT_EQ(ACValueSeries(drawings, pos), texts({3, 1, 3}));
    EXPECT_EQ(MinimumNumberSeries(drawings, pos), texts({1, 3, 0}));
    EXPECT_EQ(MaximumNumberSeries(drawings, pos), texts({5, 3, 9}));
    EXPECT_EQ(FirstLastDistanceSeries(drawings, pos), texts({4, 0, 9}));
    EXPECT_EQ(MaxDistanceSeries(drawings, pos), texts({4, 0, 9}));
    EXPECT_EQ(SmallestDistanceSeries(drawings, pos), texts({3, 0, 5}));
    EXPECT_EQ(DifferentDistanceSeries(drawings, pos), texts({2, 1, 2}));
    // The order of the positions is the order of the neighbours.
    EXPECT_EQ(MaxDistanceSeries({QStringLiteral("1 5 2")}, {1, 3, 2}), texts({3}));
}
