/*
 * Tests EvaluateFilter, which decides by a record's kind tag whether a ticket passes a compiled
 * filter. Record builds a type-1 record whose Allowed set comes from its values, and Eval runs
 * that record on one ticket. The tests cover how positions select ticket numbers, kinds that read
 * the globals g_LastDrawingDigits, g_Match and g_From, and which tags count as evaluated kinds. A
 * seeded random check shows each kind passes exactly when its series value for the same numbers is
 * allowed. Tests that change a global restore it at the end.
 */
#include "app/globals.h"
#include "common/number_list.h"
#include "filters/measures/count_measures.h"
#include "filters/measures/distance_measures.h"
#include "filters/measures/filter_kinds.h"
#include "filters/measures/position_measures.h"
#include "filters/measures/run_measures.h"
#include "filters/measures/sum_measures.h"
#include "filters/measures/units_measures.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace {

// Allowed is built from Values, so the record permits exactly its listed values.
TFilters_Structure Record(int tag, std::vector<int> values, std::vector<int> positions)
{
    TFilters_Structure r;
    r.Tag = tag;
    r.Type = 1;
    r.Values = std::move(values);
    r.Positions = std::move(positions);
    r.Allowed = ValueSet(r.Values);
    return r;
}

bool Eval(const TFilters_Structure& r, std::vector<int> ticket)
{
    return EvaluateFilter(r, ticket);
}

} // namespace

TEST(EvaluateFilter, CountKindsSelectAtTheRecordPositions)
{
    // Odd count at positions 1 2 only.
    const TFilters_Structure odd = Record(1, {2}, {1, 2});
    EXPECT_TRUE(Eval(odd, {1, 3, 4, 6}));
    EXPECT_FALSE(Eval(odd, {1, 4, 3, 5}));
    // A position beyond the ticket selects nothing.
    EXPECT_TRUE(Eval(Record(1, {3}, {1, 2, 3, 4}), {1, 3, 5}));
    // Units (4) number count: k comes from the kind.
    const TFilters_Structure fours = Record(50, {2}, {1, 2, 3, 4});
    EXPECT_TRUE(Eval(fours, {4, 1, 4, 9}));
    EXPECT_FALSE(Eval(fours, {4, 1, 5, 9}));
    const TFilters_Structure noFours = Record(50, {0}, {1, 2, 3, 4});
    EXPECT_TRUE(Eval(noFours, {1, 2, 3, 5}));
    EXPECT_FALSE(Eval(noFours, {1, 2, 3, 4}));
    // Different number count looks at the record's positions.
    EXPECT_TRUE(Eval(Record(45, {1}, {1, 2}), {1, 1, 2, 5}));
    // Empty allowed values fail every ticket.
    EXPECT_FALSE(Eval(Record(1, {}, {1, 2, 3}), {1, 2, 3}));
}

TEST(EvaluateFilter, SumKinds)
{
    // Positions 1 to 3 sum to 15, which is allowed; adding position 4 makes 24, which is not.
    EXPECT_TRUE(Eval(Record(6, {10, 11, 12, 13, 14, 15}, {1, 2, 3}), {5, 5, 5, 9}));
    EXPECT_FALSE(Eval(Record(6, {10, 11, 12, 13, 14, 15}, {1, 2, 3, 4}), {5, 5, 5, 9}));
    // The average of 1, 2 and 4 is 7/3, and it is matched as 2.
    EXPECT_TRUE(Eval(Record(7, {2}, {1, 2, 3}), {1, 2, 4}));
    // No selected number, no average: the filter fails the ticket.
    EXPECT_FALSE(Eval(Record(7, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {}), {1, 2, 4}));
    EXPECT_TRUE(Eval(Record(56, {1}, {1, 2, 3, 4}), {9, 9, 1, 0}));
}

TEST(EvaluateFilter, RunAndSameLastDrawnKinds)
{
    // The order of the positions is the order of the neighbours.
    EXPECT_TRUE(Eval(Record(10, {3}, {1, 2, 3}), {1, 2, 3}));
    EXPECT_TRUE(Eval(Record(10, {0}, {3, 2, 1}), {1, 2, 3}));
    EXPECT_TRUE(Eval(Record(11, {2}, {1, 2, 3, 4}), {1, 2, 4, 5}));
    EXPECT_TRUE(Eval(Record(12, {3}, {1, 2, 3}), {5, 7, 9}));
    EXPECT_TRUE(Eval(Record(13, {2}, {1, 2, 3}), {2, 4, 5}));
    // The reference drawing is a global, so it is saved and put back for later tests.
    const std::vector<int> saved = g_LastDrawingDigits;
    g_LastDrawingDigits = {1, 2, 3, 4};
    // The reference drawing is whole; only the ticket is cut to the positions.
    EXPECT_TRUE(Eval(Record(21, {2}, {1, 2}), {3, 4, 1, 2}));
    g_LastDrawingDigits = saved;
}

TEST(EvaluateFilter, DistanceKinds)
{
    EXPECT_TRUE(Eval(Record(17, {0, 1, 2}, {1, 2, 3}), {1, 2, 3}));
    EXPECT_FALSE(Eval(Record(17, {0, 1, 2}, {1, 2, 3, 4}), {0, 9, 4, 4}));
    // A three-number ticket under four positions is measured on its three numbers.
    EXPECT_TRUE(Eval(Record(20, {3}, {1, 2, 3, 4}), {1, 5, 2}));
    // Positions 1 3 2 select 1, 2, 5 in that order, and value 1 is the one that passes.
    EXPECT_TRUE(Eval(Record(18, {1}, {1, 3, 2}), {1, 5, 2}));
    // One selected number has no neighbour distance: the filter fails the ticket.
    EXPECT_FALSE(Eval(Record(18, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {2}), {1, 5, 2}));
    // A single selected number passes tag 19 with value 0, unlike tag 18 just above.
    EXPECT_TRUE(Eval(Record(19, {0}, {2}), {1, 5, 2}));
}

TEST(EvaluateFilter, PositionDigitKindsReadTheGameNotThePositions)
{
    // Tags 41 to 44 read their place from g_Match rather than from the positions. Under match 4,
    // tag 42 finds 2 and tag 44 finds 4, and a three-number ticket fails tag 44.
    const int saved = g_Match;
    g_Match = 4;
    EXPECT_TRUE(Eval(Record(42, {2}, {1}), {1, 2, 3, 4}));
    EXPECT_TRUE(Eval(Record(44, {4}, {}), {1, 2, 3, 4}));
    EXPECT_FALSE(Eval(Record(44, {3}, {}), {1, 2, 3}));
    g_Match = 3;
    // Under match 3 the places shift: tag 42 reads the first of three numbers and tag 44 the
    // third.
    EXPECT_TRUE(Eval(Record(42, {1}, {2}), {1, 2, 3}));
    EXPECT_TRUE(Eval(Record(41, {1}, {2}), {1, 2, 3}));
    EXPECT_TRUE(Eval(Record(44, {3}, {}), {1, 2, 3}));
    g_Match = saved;
}

TEST(EvaluateFilter, LongPositionListsAndUnknownKinds)
{
    // Positions may repeat: two hundred copies of position 1 select the 7 two hundred times,
    // giving 200 odd numbers and no even ones.
    std::vector<int> positions(200, 1); // the first number, two hundred times
    EXPECT_TRUE(Eval(Record(1, {200}, positions), {7, 2, 2}));
    EXPECT_FALSE(Eval(Record(2, {200}, positions), {7, 2, 2}));
    // These tags are not evaluated kinds, and they fail the ticket even with values allowed.
    for (int tag : {0, 40, 57, 1000}) {
        EXPECT_FALSE(IsEvaluatedKind(tag));
        EXPECT_FALSE(Eval(Record(tag, {0, 1, 2, 3}, {1, 2, 3}), {1, 2, 3}));
    }
    // Every tag from 22 to 39 counts as an evaluated kind.
    for (int tag = 22; tag <= 39; ++tag)
        EXPECT_TRUE(IsEvaluatedKind(tag)) << tag;
}

// For every kind, the filter passes exactly the tickets whose series value (of a
// drawing with the same numbers) is allowed: the dispatch calls the kind's own test.
TEST(EvaluateFilter, EveryKindAgreesWithItsSeries)
{
    // The series functions read g_From and g_Match, so both are fixed here and restored at the
    // end.
    const int savedFrom = g_From, savedMatch = g_Match;
    g_From = 9;
    g_Match = 4;
    using Series = std::function<QStringList(const QStringList&, const std::vector<int>&)>;
    // Maps each tag to the series whose value for a single drawing is that kind's measure; kinds
    // that take no positions are wrapped so they ignore them.
    std::map<int, Series> series = {
        {1, OddCountSeries},
        {2, EvenCountSeries},
        {3, HighCountSeries},
        {4, LowCountSeries},
        {5, PrimeCountSeries},
        {6, NumberSumSeries},
        {7, AverageValueSeries},
        {8, UnitNumberSumSeries},
        {9, UnitNumberDifferentSeries},
        {10, SuccessiveSeries},
        {11, SuccessiveGroupsSeries},
        {12, OddSuccessiveSeries},
        {13, EvenSuccessiveSeries},
        {14, MinimumNumberSeries},
        {15, MaximumNumberSeries},
        {16, FirstLastDistanceSeries},
        {17, MaxDistanceSeries},
        {18, SmallestDistanceSeries},
        {19, DifferentDistanceSeries},
        {20, ACValueSeries},
        {56, RootSumSeries},
        {45, [](const QStringList& d, const std::vector<int>&) { return DifferentNumberCountSeries(d); }},
        {41, [](const QStringList& d,
                const std::vector<int>&) { return PositionDigitSeries(d, DigitPlace::Thousand); }},
        {42, [](const QStringList& d,
                const std::vector<int>&) { return PositionDigitSeries(d, DigitPlace::Hundred, 4); }},
        {43, [](const QStringList& d,
                const std::vector<int>&) { return PositionDigitSeries(d, DigitPlace::Ten, 4); }},
        {44, [](const QStringList& d,
                const std::vector<int>&) { return PositionDigitSeries(d, DigitPlace::Units, 4); }},
    };
    // Tags 46 to 55 count the occurrences of k = tag − 46.
    for (int k = 0; k <= 9; ++k)
        series[46 + k] = [k](const QStringList& d, const std::vector<int>& p) {
            return UnitsNumberCountSeries(d, p, k);
        };

    // The fixed seed makes the 200 tickets the same on every run.
    std::mt19937 random(3);
    std::uniform_int_distribution<int> digit(0, 9);
    const std::vector<int> all = {1, 2, 3, 4};
    for (int round = 0; round < 200; ++round) {
        const std::vector<int> ticket = {digit(random), digit(random), digit(random), digit(random)};
        const QStringList drawing = {NumberListToText(ticket)};
        for (const auto& [tag, s] : series) {
            ASSERT_TRUE(IsEvaluatedKind(tag));
            const int v = s(drawing, all).first().toInt();
            // Allowing exactly the series value must pass, and allowing only its two neighbours
            // must fail, so the dispatch agrees with the series for every tag.
            EXPECT_TRUE(Eval(Record(tag, {v}, all), ticket)) << tag << " " << drawing.first().toStdString();
            EXPECT_FALSE(Eval(Record(tag, {v + 1, v - 1}, all), ticket)) << tag;
        }
    }
    g_From = savedFrom;
    g_Match = savedMatch;
}
