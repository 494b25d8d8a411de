/*
 * Checks three things: the count of reference entries found in a selection, the test built on that
 * count with either an explicit reference or the global last drawing, and the series over
 * consecutive drawings.
 */
#include "app/globals.h"
#include "filters/measures/same_last_drawn.h"

#include <gtest/gtest.h>

TEST(SameLastDrawn, TestCountsTheReferenceEntriesFoundInTheSelection)
{
    struct Case
    {
        std::vector<int> reference, selection;
        int measure;
    };
    // Duplicates count on the reference side only: {1, 1, 2} against {1, 3, 4} gives 2, while {1,
    // 2, 3, 4} against {1, 1, 5, 6} gives 1.
    const Case cases[] = {
        {{1, 2, 3, 4}, {1, 1, 5, 6}, 1}, {{1, 1, 2, 3}, {1, 5, 6, 7}, 2}, {{1, 2, 3}, {3, 2, 1}, 3},
        {{1, 2, 3}, {4, 5, 6}, 0},       {{1, 2, 3, 4}, {3, 4}, 2},       {{}, {1, 2, 3}, 0},
        {{1, 1, 2}, {1, 3, 4}, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SharedEntriesCount(c.reference, c.selection), c.measure);
        EXPECT_TRUE(SameLastDrawnTest(c.selection, ValueSet(std::vector<int>{c.measure}), c.reference));
        EXPECT_FALSE(SameLastDrawnTest(c.selection, ValueSet(), c.reference));
    }
    // The two-argument test reads the drawing chosen in the main window.
    const std::vector<int> saved = g_LastDrawingDigits;
    g_LastDrawingDigits = {1, 2, 3, 4};
    EXPECT_TRUE(SameLastDrawnTest(std::vector<int>{3, 4}, ValueSet({2})));
    g_LastDrawingDigits.clear();
    EXPECT_TRUE(SameLastDrawnTest(std::vector<int>{3, 4}, ValueSet({0})));
    g_LastDrawingDigits = saved;
}

TEST(SameLastDrawn, SeriesComparesEachDrawingWithTheOneBefore)
{
    // Each later drawing is the reference and the one before it is the selection, so 5 5 6 against
    // 3 4 5 gives 2, and the series holds one value fewer than there are drawings.
    EXPECT_EQ(SameLastDrawnSeries({QStringLiteral("1 2 3"), QStringLiteral("3 4 5"), QStringLiteral("5 5 6")},
                                  {1, 2, 3}),
              QStringList({QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(SameLastDrawnSeries({QStringLiteral("1 1 2"), QStringLiteral("1 3 4")}, {1, 2, 3}),
              QStringList(QStringLiteral("1")));
    EXPECT_TRUE(SameLastDrawnSeries({QStringLiteral("1 2 3")}, {1, 2, 3}).isEmpty());
    EXPECT_TRUE(SameLastDrawnSeries({}, {1, 2, 3}).isEmpty());
}
