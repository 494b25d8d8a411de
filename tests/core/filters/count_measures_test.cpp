/*
 * Checks the per-selection count measures and their tests against hand-worked numbers. It also
 * checks how the high and low tests depend on the global g_From while the series keep a fixed
 * split, how ValueSet behaves as a set, and the per-drawing series functions. FromScope sets
 * g_From for a single test and restores it afterwards, so the setting does not leak into other
 * tests.
 */
#include "app/globals.h"
#include "filters/measures/count_measures.h"

#include <gtest/gtest.h>

namespace {

// Sets the game's highest number for one test and puts the old one back.
struct FromScope
{
    // Saves g_From when constructed and writes it back in the destructor when the scope ends.
    explicit FromScope(int from) : saved(g_From) { g_From = from; }
    ~FromScope() { g_From = saved; }
    int saved;
};

// A ValueSet holding one value, so a count test passes only for exactly that count.
ValueSet Only(int v)
{
    return ValueSet(std::vector<int>{v});
}

} // namespace

TEST(CountMeasures, WorkedSelections)
{
    FromScope from(9);
    struct Case
    {
        std::vector<int> sel;
        int odd, even, high, low, prime, different;
    };
    // With g_From 9, {0, 5, 9, 2} has high numbers 5 and 9, low numbers 0 and 2, and primes 5 and
    // 2. In {1, 3, 5} only 3 and 5 are prime, so the prime count is 2 while the odd count is 3.
    const Case cases[] = {
        {{0, 5, 9, 2}, 2, 2, 2, 2, 2, 4},
        {{3, 3, 7}, 3, 0, 1, 2, 3, 2},
        {{1, 3, 5}, 3, 0, 1, 2, 2, 3},
        {{}, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const std::span<const int> s(c.sel);
        EXPECT_EQ(OddCountMeasure(s), c.odd);
        EXPECT_EQ(EvenCountMeasure(s), c.even);
        EXPECT_EQ(HighCountMeasure(s, HighThreshold()), c.high);
        EXPECT_EQ(LowCountMeasure(s), c.low);
        EXPECT_EQ(PrimeCountMeasure(s), c.prime);
        EXPECT_EQ(DifferentNumberCountMeasure(s), c.different);
        // The tests ask exactly about the same measures.
        EXPECT_TRUE(OddCountTest(s, Only(c.odd)));
        EXPECT_FALSE(OddCountTest(s, Only(c.odd + 1)));
        EXPECT_TRUE(EvenCountTest(s, Only(c.even)));
        EXPECT_TRUE(HighCountTest(s, Only(c.high)));
        EXPECT_TRUE(LowCountTest(s, Only(c.low)));
        EXPECT_TRUE(PrimeCountTest(s, Only(c.prime)));
        EXPECT_TRUE(DifferentNumberCountTest(s, Only(c.different)));
    }
    const std::vector<int> sel = {0, 5, 9, 2};
    // Counts the elements equal to the given digit, and 0 and 9 each appear once in this
    // selection.
    EXPECT_EQ(UnitsNumberCountMeasure(sel, 0), 1);
    EXPECT_EQ(UnitsNumberCountMeasure(sel, 9), 1);
    EXPECT_EQ(UnitsNumberCountMeasure(sel, 1), 0);
    // Numbers above 9 are compared whole.
    EXPECT_EQ(UnitsNumberCountMeasure(std::vector<int>{10, 0}, 0), 1);
}

TEST(CountMeasures, HighTestFollowsTheGameWhileTheSeriesKeepsFive)
{
    {
        FromScope from(11);
        const std::vector<int> sel = {5, 6};
        // With g_From 11 the test sees only one high number in {5, 6} and no low one, while the
        // series still counts both numbers as high.
        EXPECT_TRUE(HighCountTest(sel, Only(1)));
        EXPECT_EQ(HighCountSeries({QStringLiteral("5 6")}, {1, 2}), QStringList(QStringLiteral("2")));
        EXPECT_TRUE(LowCountTest(sel, Only(0)));
        EXPECT_EQ(LowCountSeries({QStringLiteral("5 6")}, {1, 2}), QStringList(QStringLiteral("0")));
    }
    {
        FromScope from(8);
        const std::vector<int> sel = {4, 5};
        // With g_From 8, 4 counts as low and 5 as high.
        EXPECT_TRUE(HighCountTest(sel, Only(1)));
        EXPECT_TRUE(LowCountTest(sel, Only(1)));
    }
}

TEST(CountMeasures, ValuesActAsASet)
{
    const std::vector<int> sel = {1, 3, 4};
    EXPECT_TRUE(OddCountTest(sel, ValueSet({1, 1, 2})));
    EXPECT_EQ(OddCountTest(sel, ValueSet({1, 1, 3})), OddCountTest(sel, ValueSet({3, 1})));
    // An empty ValueSet passes no selection, not even an empty one; an empty selection's odd count
    // is 0, which passes only when 0 is listed.
    EXPECT_FALSE(OddCountTest(sel, ValueSet()));
    EXPECT_FALSE(OddCountTest(sel, ValueSet(std::vector<int>{})));
    EXPECT_FALSE(OddCountTest({}, ValueSet(std::vector<int>{})));
    EXPECT_TRUE(OddCountTest({}, ValueSet({0})));
}

TEST(CountMeasures, SeriesOfEveryMember)
{
    const QStringList drawings = {QStringLiteral("0 5 9 2"), QStringLiteral("3 3 7 7")};
    const auto texts = [](std::initializer_list<const char*> list) {
        QStringList out;
        for (const char* t : list)
            out << QString::fromLatin1(t);
        return out;
    };
    const std::vector<int> all = {1, 2, 3, 4};
    EXPECT_EQ(OddCountSeries(drawings, all), texts({"2", "4"}));
    EXPECT_EQ(EvenCountSeries(drawings, all), texts({"2", "0"}));
    EXPECT_EQ(HighCountSeries(drawings, all), texts({"2", "2"}));
    EXPECT_EQ(LowCountSeries(drawings, all), texts({"2", "2"}));
    EXPECT_EQ(PrimeCountSeries(drawings, all), texts({"2", "4"}));
    EXPECT_EQ(UnitsNumberCountSeries(drawings, all, 7), texts({"0", "2"}));
    // Only positions 1 and 2 are read, so the two 7s in the second drawing drop out.
    EXPECT_EQ(UnitsNumberCountSeries(drawings, {1, 2}, 7), texts({"0", "0"}));
    // The different-number series looks at whole drawings, whatever positions a caller holds.
    EXPECT_EQ(DifferentNumberCountSeries({QStringLiteral("1 1 2 5"), QStringLiteral("3 3 7 7")}),
              texts({"3", "2"}));
}
