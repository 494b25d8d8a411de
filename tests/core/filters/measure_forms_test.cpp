/*
 * Tests helpers shared by the measures: selecting ticket numbers by 1-based position, the prime
 * test, integer-to-text conversion, and series over drawing texts. A series trims each drawing,
 * keeps the drawings in order, and fails as a whole when any one drawing does not read.
 */
#include "filters/measures/count_measures.h"
#include "filters/measures/measure_forms.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

TEST(MeasureForms, SelectsByPositionsInTheirOrderAndSkipsMissingOnes)
{
    struct Case
    {
        std::vector<int> positions;
        std::vector<int> expected;
    };
    // Positions count from 1, and out-of-range ones (0, negative, or past the third) are skipped.
    // Repeats select twice and order is kept, so {3,1} gives {1,4}.
    const std::vector<int> numbers = {4, 7, 1};
    const Case cases[] = {
        {{3, 1}, {1, 4}}, {{2, 2}, {7, 7}}, {{3, 4, 1}, {1, 4}},           {{4}, {}},
        {{0}, {}},        {{}, {}},         {{-1, 1, 2, 3, 4}, {4, 7, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SelectDigitsAtPositions(numbers, c.positions), c.expected);
        // The buffer form must select the same numbers as the vector form; eight slots cover every
        // case.
        int buffer[8];
        const std::size_t n = SelectDigitsInto(numbers, c.positions, buffer);
        EXPECT_EQ(std::vector<int>(buffer, buffer + n), c.expected);
    }
    // A full buffer stops the selection instead of writing past it.
    int small[1] = {-5};
    // With one slot, three positions return 1 and only the first selected number, 4, overwrites
    // the −5.
    EXPECT_EQ(SelectDigitsInto(numbers, std::vector<int>{1, 2, 3}, small), 1u);
    EXPECT_EQ(small[0], 4);
}

TEST(MeasureForms, PrimesAndTexts)
{
    const std::pair<int, bool> primes[] = {{0, false}, {1, false},  {2, true},   {3, true},  {4, false},
                                           {9, false}, {25, false}, {49, false}, {97, true}, {121, false}};
    for (auto [n, prime] : primes)
        EXPECT_EQ(IsPrime(n), prime) << n;
    EXPECT_EQ(IntToText(0), QStringLiteral("0"));
    EXPECT_EQ(IntToText(12), QStringLiteral("12"));
    EXPECT_EQ(IntToText(-12), QStringLiteral("-12"));
}

TEST(MeasureForms, SeriesTrimsEachDrawingAndKeepsTheOrder)
{
    const QStringList drawings = {QStringLiteral("1 2 3"), QStringLiteral(" 4 5 6 \r\n"),
                                  QStringLiteral("7 8 9")};
    // Positions 1 and 3 select {1,3}, {4,6} and {7,9}, giving 2, 0 and 2 odd numbers; the spaces
    // and line end are trimmed first.
    EXPECT_EQ(OddCountSeries(drawings, {1, 3}),
              QStringList({QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("2")}));
    EXPECT_TRUE(OddCountSeries({}, {1, 2, 3}).isEmpty());
    // An empty drawing is an empty selection; a short one is measured on what it has.
    EXPECT_EQ(OddCountSeries({QString(), QStringLiteral("1 3 5")}, {1, 2, 3, 4}),
              QStringList({QStringLiteral("0"), QStringLiteral("3")}));
}

TEST(MeasureForms, SeriesFailsWholeOnADrawingThatDoesNotRead)
{
    // A doubled space or a letter in the second drawing throws EConvertError for the whole series.
    for (const QString& bad : {QStringLiteral("1  2"), QStringLiteral("1 a 2")})
        EXPECT_THROW(OddCountSeries({QStringLiteral("1 2 3"), bad}, {1, 2, 3}), EConvertError);
}
