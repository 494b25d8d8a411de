/*
 * Checks the units-digit measures: the sum of the units digits of a selection and how many
 * distinct units digits it holds, along with the matching tests and series.
 */
#include "filters/measures/units_measures.h"

#include <gtest/gtest.h>

TEST(UnitsMeasures, WorkedSelections)
{
    struct Case
    {
        std::vector<int> sel;
        int sum, different;
    };
    // Example: {12, 22, 2} has units digits 2, 2 and 2, so the sum is 6 and only one distinct
    // digit appears.
    const Case cases[] = {
        {{3, 3, 7}, 13, 2},   {{1, 2, 3, 4}, 10, 4}, {{5, 5, 5, 5}, 20, 1},
        {{10, 21, 35}, 6, 3}, {{12, 22, 2}, 6, 1},   {{}, 0, 0},
    };
    for (const Case& c : cases) {
        const std::span<const int> s(c.sel);
        EXPECT_EQ(UnitNumberSumMeasure(s), c.sum);
        EXPECT_EQ(UnitNumberDifferentMeasure(s), c.different);
        EXPECT_TRUE(UnitNumberSumTest(s, ValueSet(std::vector<int>{c.sum})));
        EXPECT_TRUE(UnitNumberDifferentTest(s, ValueSet(std::vector<int>{c.different})));
        EXPECT_FALSE(UnitNumberSumTest(s, ValueSet()));
    }
    EXPECT_EQ(UnitsDigitOf(0), 0);
    EXPECT_EQ(UnitsDigitOf(37), 7);
    EXPECT_EQ(UnitsDigitOf(123), 2); // the second character of "123"
}

TEST(UnitsMeasures, Series)
{
    const QStringList drawings = {QStringLiteral("3 3 7"), QStringLiteral("10 21 35")};
    EXPECT_EQ(UnitNumberSumSeries(drawings, {1, 2, 3}),
              QStringList({QStringLiteral("13"), QStringLiteral("6")}));
    // Positions past the end of a three-number drawing add nothing, and an empty position list
    // gives 0 for each drawing.
    EXPECT_EQ(UnitNumberDifferentSeries(drawings, {1, 2, 3, 4}),
              QStringList({QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(UnitNumberDifferentSeries(drawings, {}),
              QStringList({QStringLiteral("0"), QStringLiteral("0")}));
}
