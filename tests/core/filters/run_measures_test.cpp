/*
 * Checks the run measures on worked selections. A run is a stretch of adjacent entries, in
 * selection order, where each entry is one above the one before, so {3, 2, 1} has no run and {9,
 * 0, 1} has only 0 1. Each case gives the longest run, the number of runs, the longest stretch of
 * adjacent odd and of adjacent even entries, and the count of runs of exactly 2 to 5.
 */
#include "filters/measures/run_measures.h"

#include <gtest/gtest.h>

TEST(RunMeasures, WorkedSelections)
{
    struct Case
    {
        std::vector<int> sel;
        int successive, groups, odd, even, n2, n3, n4, n5;
    };
    // Example: {1, 2, 4, 5} holds the runs 1 2 and 4 5, so the longest is 2, with two groups and
    // two runs of exactly 2, while 0 1 2 3 counts only under n = 4.
    const Case cases[] = {
        {{1, 2, 3, 5}, 3, 1, 2, 0, 0, 1, 0, 0},
        {{3, 2, 1}, 0, 0, 0, 0, 0, 0, 0, 0},
        {{2, 4, 6, 8}, 0, 0, 0, 4, 0, 0, 0, 0},
        {{7, 7, 8}, 2, 1, 2, 0, 1, 0, 0, 0},
        {{1, 2, 4, 5}, 2, 2, 0, 2, 2, 0, 0, 0},
        {{1, 2, 2, 3}, 2, 2, 0, 2, 2, 0, 0, 0},
        {{0, 1, 2, 3}, 4, 1, 0, 0, 0, 0, 1, 0},
        {{9, 0, 1}, 2, 1, 0, 0, 1, 0, 0, 0},
        {{6, 8, 1, 3}, 0, 0, 2, 2, 0, 0, 0, 0},
        {{0, 0, 0}, 0, 0, 0, 3, 0, 0, 0, 0},
        {{5}, 0, 0, 0, 0, 0, 0, 0, 0},
        {{}, 0, 0, 0, 0, 0, 0, 0, 0},
        {{1, 2, 3, 4, 5}, 5, 1, 0, 0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        const std::span<const int> s(c.sel);
        const auto only = [](int v) { return ValueSet(std::vector<int>{v}); };
        EXPECT_TRUE(SuccessiveTest(s, only(c.successive)));
        EXPECT_TRUE(SuccessiveGroupsTest(s, only(c.groups)));
        EXPECT_TRUE(OddSuccessiveTest(s, only(c.odd)));
        EXPECT_TRUE(EvenSuccessiveTest(s, only(c.even)));
        const int byN[] = {c.n2, c.n3, c.n4, c.n5};
        for (int n = 2; n <= 5; ++n) {
            EXPECT_EQ(SuccessiveNMeasure(s, n), byN[n - 2]) << n;
            EXPECT_TRUE(SuccessiveNTest(s, only(byN[n - 2]), n));
        }
        // Longest runs are never 1.
        EXPECT_FALSE(SuccessiveTest(s, only(1)));
        EXPECT_FALSE(OddSuccessiveTest(s, only(1)));
        EXPECT_FALSE(EvenSuccessiveTest(s, only(1)));
        // An empty allowed set accepts no measure at all.
        EXPECT_FALSE(SuccessiveGroupsTest(s, ValueSet()));
    }
}

TEST(RunMeasures, SeriesFollowThePositionsOrder)
{
    const QStringList drawings = {QStringLiteral("1 2 3"), QStringLiteral("5 7 9"), QStringLiteral("2 4 5")};
    const std::vector<int> pos = {1, 2, 3};
    const auto texts = [](std::initializer_list<int> list) {
        QStringList out;
        for (int v : list)
            out << QString::number(v);
        return out;
    };
    EXPECT_EQ(SuccessiveSeries(drawings, pos), texts({3, 0, 2}));
    EXPECT_EQ(SuccessiveGroupsSeries(drawings, pos), texts({1, 0, 1}));
    EXPECT_EQ(OddSuccessiveSeries(drawings, pos), texts({0, 3, 0}));
    EXPECT_EQ(EvenSuccessiveSeries(drawings, pos), texts({0, 0, 2}));
    EXPECT_EQ(SuccessiveNSeries(drawings, pos, 2), texts({0, 0, 1}));
    EXPECT_EQ(SuccessiveNSeries(drawings, pos, 3), texts({1, 0, 0}));
    // Positions set the order: reading 1 2 3 at positions 3 2 1 gives 3 2 1, which holds no run.
    EXPECT_EQ(SuccessiveSeries({QStringLiteral("1 2 3")}, {3, 2, 1}), texts({0}));
}
