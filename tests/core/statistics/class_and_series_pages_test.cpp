/*
 * Checks AnalyzePageRows on the class pages (Multiple, Divided, Range) and the run pages
 * (Distance, Successive) against measures worked out by hand for single drawings. It then checks
 * the Base page field by field and against the history series of every filter measure. Each row
 * holds a key, the numbers text, then the page's measures from field 2 on. The Distance and
 * Successive pages are shown to repeat Base fields 27 to 30 and 21 to 24, so reordering the Base
 * measures shows up in all three checks.
 */
#include "filters/measures/count_measures.h"
#include "filters/measures/distance_measures.h"
#include "filters/measures/run_measures.h"
#include "filters/measures/same_last_drawn.h"
#include "filters/measures/sum_measures.h"
#include "filters/measures/units_measures.h"
#include "statistics/class_analysis.h"
#include "statistics/per_drawing_analysis.h"
#include "statistics/series_analysis.h"
#include "statistics/statistic_pages.h"

#include <gtest/gtest.h>
#include <random>

namespace {

struct PageCase
{
    int page;
    const char* numbers;
    std::vector<int> positions;
    const char* measures; // fields from 2 on, joined by "|"
    // Divided cases read the second value as the divisor and Range cases read the first as the
    // group count. The other pages leave both at their defaults.
    PageSettings settings = {};
    // Passed to the page as its number limit. The Multiple case with 35 raises it to 40 so that
    // its numbers above 9 are classed.
    int from = 9;
};

// Hand-computed measures of one drawing on the class and run pages.
const PageCase kCases[] = {
    // Multiple: x7, x5, x3, even, rest; 0 and numbers above the game's highest count nowhere.
    {kPageMultiple, "0 7 3", {1, 2, 3}, "10100|1|0|1|0|0"},
    {kPageMultiple, "6 6 1", {1, 2, 3}, "00201|0|0|2|0|1"},
    {kPageMultiple, "5 2 4 9", {1, 2, 3, 4}, "01120|0|1|1|2|0"},
    {kPageMultiple, "12 7 3", {1, 2, 3}, "10100|1|0|1|0|0"},
    {kPageMultiple, "35 15 6 14", {1, 2, 3, 4}, "21100|2|1|1|0|0", {}, 40},
    // Divided: the counts of the remainders 0 to N - 1 only.
    {kPageDivided, "1 4 7", {1, 2, 3}, "030|0|3|0", {2, 3}},
    {kPageDivided, "0 9 9", {1, 2, 3}, "1000000002|1|0|0|0|0|0|0|0|0|2", {2, 10}},
    {kPageDivided, "5 8 3 3", {1, 2, 3, 4}, "1102|1|1|0|2", {2, 4}},
    {kPageDivided, "4", {2, 3}, "00000|0|0|0|0|0", {2, 5}},
    // Range: the groups of 0 to 9; a number above 9 is in none.
    {kPageRange, "6 7 9", {1, 2, 3}, "0|0|0|3", {4, 3}},
    {kPageRange, "3 5 12", {1, 2, 3}, "1|1", {2, 3}},
    {kPageRange, "2 3 6", {1, 2, 3}, "1|1|1", {3, 3}},
    // Distance: neighbours in position order, never sorted.
    {kPageDistance, "3 8 1", {1, 2, 3}, "7|7|5|2"},
    {kPageDistance, "4 4 4", {1, 2, 3}, "0|0|0|1"},
    {kPageDistance, "5 9 6", {1, 3}, "1|1|1|1"},
    {kPageDistance, "7", {1, 2}, "0|0|0|0"},
    // Successive: ascending runs, then the longest odd and even runs.
    {kPageSuccessive, "1 2 3", {1, 2, 3}, "3|1|0|0"},
    {kPageSuccessive, "3 2 1", {1, 2, 3}, "0|0|0|0"},
    {kPageSuccessive, "1 2 4 5", {1, 2, 3, 4}, "2|2|0|2"},
    {kPageSuccessive, "1 3 5", {1, 2, 3}, "0|0|3|0"},
    {kPageSuccessive, "2 0 8", {1, 2, 3}, "0|0|0|3"},
    {kPageSuccessive, "5 9 6", {1, 3}, "2|1|0|0"},
};

TEST(ClassAndRunPages, MeasureEachDrawingAsComputedByHand)
{
    for (const PageCase& c : kCases) {
        const QString numbers = QString::fromLatin1(c.numbers);
        const AnalysisRows rows = AnalyzePageRows(c.page, {{QStringLiteral("k"), numbers}}, c.positions,
                                                  c.from, nullptr, c.settings);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0],
                  QStringList({QStringLiteral("k"), numbers}) + QString::fromLatin1(c.measures).split(u'|'))
            << "page " << c.page << " on " << c.numbers;
    }
}

TEST(ClassAndRunPages, ClassesAndGroupsFollowTheirRules)
{
    const std::vector<int> classes = MultipleClasses(40);
    // The precedence shows here: a multiple of 7 is class 0 ahead of 5, 3 or even, so 14, 21 and
    // 35 are 0, 30 is 1 and 6 is 2. Odd numbers with none of these divisors are class 4, and 0
    // gets -1.
    const std::pair<int, int> expected[] = {{0, -1}, {1, 4},  {4, 3},  {6, 2},  {10, 1}, {14, 0},
                                            {15, 1}, {35, 0}, {21, 0}, {30, 1}, {37, 4}};
    for (const auto& [number, cls] : expected)
        EXPECT_EQ(classes[static_cast<std::size_t>(number)], cls) << number;
    EXPECT_EQ(MultipleClasses(9), (std::vector<int>{-1, 4, 3, 2, 3, 1, 2, 0, 3, 2}));

    EXPECT_EQ(RangeGroupTitles(2), (QStringList{"0-4", "5-9"}));
    // Each group is ten divided by the count, rounded down, wide, and the last group runs on to 9:
    // three groups are 3 wide, so 6-9 takes the rest.
    EXPECT_EQ(RangeGroupTitles(3), (QStringList{"0-2", "3-5", "6-9"}));
    EXPECT_EQ(RangeGroupTitles(4), (QStringList{"0-1", "2-3", "4-5", "6-9"}));
    EXPECT_EQ(RangeGroupCount(QStringLiteral("4")), 4);
    // An empty or non-numeric text falls back to three groups.
    EXPECT_EQ(RangeGroupCount(QStringLiteral("")), 3);
    EXPECT_EQ(RangeGroupCount(QStringLiteral("two")), 3);
}

struct ComprehensiveCase
{
    std::vector<int> positions;
    std::vector<std::pair<int, const char*>> fields; // field index, text
};

TEST(BasePage, MeasuresEveryFilterKindOfTheDrawing)
{
    const std::vector<DrawingRangeRow> range{{"a", "3 1 0 8"}, {"b", "2 3 3 8"}};
    // Take row 1, 2 3 3 8, under all four positions. Fields 2 to 11 count the digits 0 to 9 (one
    // 2, two 3s, one 8), and the sum 16 sits in field 17. The neighbour distances 1, 0 and 5 give
    // 5, 0 and 3 in fields 28 to 30. The 3, 3 and 8 found in row 0 give 3 in field 32. Under
    // positions 1 and 4, only 2 and 8 remain.
    const ComprehensiveCase cases[] = {
        {{1, 2, 3, 4},
         {{2, "0"},  {3, "0"},   {4, "1"},  {5, "2"},  {6, "0"},  {7, "0"},  {8, "0"},  {9, "0"},
          {10, "1"}, {11, "0"},  {12, "2"}, {13, "2"}, {14, "1"}, {15, "3"}, {16, "3"}, {17, "16"},
          {18, "4"}, {19, "16"}, {20, "3"}, {21, "2"}, {22, "1"}, {23, "2"}, {24, "0"}, {25, "2"},
          {26, "8"}, {27, "6"},  {28, "5"}, {29, "0"}, {30, "3"}, {31, "4"}, {32, "3"}}},
        {{1, 4}, {{24, "2"}, {21, "0"}, {28, "6"}, {29, "6"}, {31, "1"}, {32, "1"}}},
    };
    for (const ComprehensiveCase& c : cases) {
        const AnalysisRows rows = AnalyzePageRows(kPageBase, range, c.positions, 9);
        ASSERT_EQ(rows.size(), 2u);
        ASSERT_EQ(rows[1].size(), 2 + kComprehensiveMeasureCount);
        for (const auto& [field, text] : c.fields)
            EXPECT_EQ(rows[1][field], QString::fromLatin1(text)) << "field " << field;
        // The first row of the range has no drawing before it.
        EXPECT_EQ(rows[0][32], QStringLiteral("0"));
    }
}

// The pages read each drawing once; their values must be those of the filter measures'
// history series, including for short drawings and numbers above 9.
TEST(BasePage, AgreesWithTheHistorySeriesOfEveryMeasure)
{
    // Lengths of 0 to 5 and numbers up to 12 make drawings that miss chosen positions and hold
    // numbers above 9. Positions 1, 2, 4 and 5 skip position 3.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> number(0, 12);
    std::uniform_int_distribution<int> length(0, 5);
    std::vector<DrawingRangeRow> range;
    QStringList texts;
    for (int i = 0; i < 300; ++i) {
        QStringList numbers;
        for (int n = length(random); n > 0; --n)
            numbers << QString::number(number(random));
        range.push_back({QString::number(i), numbers.join(u' ')});
        texts << numbers.join(u' ');
    }
    const std::vector<int> positions{1, 2, 4, 5};

    std::vector<QStringList> series;
    // The ten digit-count series come first, so series[f] lines up with Base field f + 2, and the
    // rest of the list keeps the Base order.
    for (int k = 0; k <= 9; ++k)
        series.push_back(UnitsNumberCountSeries(texts, positions, k));
    for (auto* s : {OddCountSeries,          EvenCountSeries,        HighCountSeries,
                    LowCountSeries,          PrimeCountSeries,       NumberSumSeries,
                    AverageValueSeries,      UnitNumberSumSeries,    UnitNumberDifferentSeries,
                    SuccessiveSeries,        SuccessiveGroupsSeries, OddSuccessiveSeries,
                    EvenSuccessiveSeries,    MinimumNumberSeries,    MaximumNumberSeries,
                    FirstLastDistanceSeries, MaxDistanceSeries,      SmallestDistanceSeries,
                    DifferentDistanceSeries, ACValueSeries})
        series.push_back(s(texts, positions));
    // The same-last series has one value per drawing after the first. A leading 0 aligns it with
    // the Base page, whose first row has no earlier drawing.
    QStringList sameLast = SameLastDrawnSeries(texts, positions);
    sameLast.prepend(QStringLiteral("0"));
    series.push_back(sameLast);
    // Ten digit counts, twenty measure series and the same-last series make 31 fields.
    ASSERT_EQ(series.size(), static_cast<std::size_t>(kComprehensiveMeasureCount));

    const AnalysisRows base = AnalyzePageRows(kPageBase, range, positions, 9);
    const AnalysisRows distance = AnalyzePageRows(kPageDistance, range, positions, 9);
    const AnalysisRows successive = AnalyzePageRows(kPageSuccessive, range, positions, 9);
    for (std::size_t i = 0; i < range.size(); ++i) {
        const auto q = static_cast<qsizetype>(i);
        for (std::size_t f = 0; f < series.size(); ++f)
            ASSERT_EQ(base[i][static_cast<qsizetype>(f + 2)], series[f][q])
                << "row " << i << " field " << f + 2;
        // Distance shows the Base fields 27 to 30, Successive the fields 21 to 24.
        EXPECT_EQ(distance[i].mid(2), base[i].mid(27, 4)) << "row " << i;
        EXPECT_EQ(successive[i].mid(2), base[i].mid(21, 4)) << "row " << i;
    }
}

} // namespace
