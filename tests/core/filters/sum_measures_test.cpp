/*
 * Checks each sum measure three ways: the measure on worked selections, its test against one-value
 * and ranged sets, and its series over drawing texts. FromScope sets the global g_From for one
 * test and restores it on exit, because the high and low sums split the numbers by that value.
 * Empty selections and sums past the integer range have their own cases.
 */
#include "app/globals.h"
#include "filters/measures/sum_measures.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

// Restoring in the destructor returns g_From to its earlier value even when the test leaves early.
struct FromScope
{
    explicit FromScope(int from) : saved(g_From) { g_From = from; }
    ~FromScope() { g_From = saved; }
    int saved;
};

ValueSet Only(int v)
{
    return ValueSet(std::vector<int>{v});
}

} // namespace

TEST(SumMeasures, WorkedSelections)
{
    FromScope from(9);
    struct Case
    {
        std::vector<int> sel;
        int sum, average, root, high, low, odd, even, prime;
    };
    // Worked: {1, 2, 4} sums to 7, and 7 / 3 is truncated to an average of 2. Its odd sum is 1,
    // its even sum is 6 and its prime sum is 2, because 1 is not prime. With From 9, {4, 5, 9}
    // puts 5 and 9 on the high side (14) and 4 on the low side.
    const Case cases[] = {
        {{9, 9, 9, 9}, 36, 9, 9, 36, 0, 36, 0, 0}, {{1, 2, 4}, 7, 2, 7, 0, 7, 1, 6, 2},
        {{9, 9, 8}, 26, 8, 8, 26, 0, 18, 8, 0},    {{0, 0, 0}, 0, 0, 0, 0, 0, 0, 0, 0},
        {{4, 5, 9}, 18, 6, 9, 14, 4, 14, 4, 5},    {{1, 1, 2}, 4, 1, 4, 0, 4, 2, 2, 2},
        {{3, 3, 5}, 11, 3, 2, 5, 6, 11, 0, 11},    {{0, 2, 2}, 4, 1, 4, 0, 4, 0, 4, 4},
    };
    for (const Case& c : cases) {
        const std::span<const int> s(c.sel);
        SCOPED_TRACE(c.sum);
        EXPECT_EQ(NumberSumMeasure(s), c.sum);
        EXPECT_EQ(AverageValueMeasure(s), c.average);
        EXPECT_EQ(RootSumMeasure(s), c.root);
        EXPECT_TRUE(NumberSumTest(s, Only(c.sum)));
        EXPECT_TRUE(AverageValueTest(s, Only(c.average)));
        EXPECT_TRUE(RootSumTest(s, Only(c.root)));
        EXPECT_TRUE(HighNumbersSumTest(s, Only(c.high)));
        EXPECT_TRUE(LowNumbersSumTest(s, Only(c.low)));
        EXPECT_TRUE(OddNumbersSumTest(s, Only(c.odd)));
        EXPECT_TRUE(EvenNumbersSumTest(s, Only(c.even)));
        EXPECT_TRUE(PrimeSumTest(s, Only(c.prime)));
        EXPECT_FALSE(NumberSumTest(s, Only(c.sum + 1)));
    }
}

TEST(SumMeasures, RootSumReducesToOneDigit)
{
    // The root repeats the digit sum until one digit is left: 28 gives 10, then 1, and 0 stays 0.
    const std::pair<int, int> cases[] = {{9, 9}, {10, 1}, {18, 9}, {19, 1}, {27, 9}, {28, 1}, {0, 0}, {5, 5}};
    for (auto [sum, root] : cases)
        EXPECT_EQ(RootSumMeasure(std::vector<int>{sum}), root) << sum;
}

TEST(SumMeasures, HighLowSplitOfAnotherGame)
{
    FromScope from(19); // the split value is 10
    const std::vector<int> sel = {7, 12};
    EXPECT_EQ(HighNumbersSumSeries({QStringLiteral("7 12")}, {1, 2}), QStringList(QStringLiteral("12")));
    EXPECT_EQ(LowNumbersSumSeries({QStringLiteral("7 12")}, {1, 2}), QStringList(QStringLiteral("7")));
    EXPECT_TRUE(HighNumbersSumTest(sel, Only(19)));
    EXPECT_TRUE(LowNumbersSumTest(sel, Only(7)));
}

TEST(SumMeasures, EmptySelectionHasNoAverage)
{
    // With no entries there is no average, so the test rejects even an allowed 0, yet the series
    // still writes 0 for an empty position list.
    EXPECT_FALSE(AverageValueMeasure({}).has_value());
    EXPECT_FALSE(AverageValueTest({}, ValueSet({0, 1, 2, 3})));
    EXPECT_EQ(AverageValueSeries({QStringLiteral("1 2 3")}, {}), QStringList(QStringLiteral("0")));
    // Every other member measures 0.
    EXPECT_TRUE(NumberSumTest({}, Only(0)));
    EXPECT_TRUE(RootSumTest({}, Only(0)));
    EXPECT_TRUE(PrimeSumTest({}, Only(0)));
}

TEST(SumMeasures, AllowedRangesAndHugeNumbers)
{
    // A set of eleven values acts as a range: a sum of 15 passes, a sum of 6 fails, and an empty
    // set rejects every sum.
    const ValueSet tenToTwenty({10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
    EXPECT_TRUE(NumberSumTest(std::vector<int>{5, 5, 5}, tenToTwenty));
    EXPECT_FALSE(NumberSumTest(std::vector<int>{1, 2, 3}, tenToTwenty));
    EXPECT_FALSE(NumberSumTest(std::vector<int>{5, 5, 5}, ValueSet()));
    // Sums beyond the integer range saturate rather than wrap.
    EXPECT_EQ(NumberSumMeasure(std::vector<int>{INT_MAX, INT_MAX}), INT_MAX);
    EXPECT_EQ(AverageValueMeasure(std::vector<int>{INT_MAX, INT_MAX}), INT_MAX);
}

TEST(SumMeasures, SeriesOfEveryMember)
{
    FromScope from(9);
    const QStringList drawings = {QStringLiteral("4 5 9"), QStringLiteral("9 9 9 9"),
                                  QStringLiteral("0 0 0")};
    const auto texts = [](std::initializer_list<int> list) {
        QStringList out;
        for (int v : list)
            out << QString::number(v);
        return out;
    };
    const std::vector<int> all = {1, 2, 3, 4};
    EXPECT_EQ(NumberSumSeries(drawings, all), texts({18, 36, 0}));
    // Positions pick the entries: positions 1 and 2 of 9 9 9 9 give 18.
    EXPECT_EQ(NumberSumSeries(drawings, {1, 2}), texts({9, 18, 0}));
    EXPECT_EQ(AverageValueSeries(drawings, all), texts({6, 9, 0}));
    EXPECT_EQ(RootSumSeries(drawings, all), texts({9, 9, 0}));
    EXPECT_EQ(HighNumbersSumSeries(drawings, all), texts({14, 36, 0}));
    EXPECT_EQ(LowNumbersSumSeries(drawings, all), texts({4, 0, 0}));
    EXPECT_EQ(OddNumbersSumSeries(drawings, all), texts({14, 36, 0}));
    EXPECT_EQ(EvenNumbersSumSeries(drawings, all), texts({4, 0, 0}));
    EXPECT_EQ(PrimeSumSeries(drawings, all), texts({5, 0, 0}));
    EXPECT_TRUE(NumberSumSeries({}, all).isEmpty());
}
