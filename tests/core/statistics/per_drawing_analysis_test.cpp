/*
 * Checks the per-drawing analysis that turns one drawing's numbers, with the chosen positions,
 * into a row for a statistics page. Each row starts with the drawing's key and numbers text and is
 * followed by the page's own fields. Pages that write every field are compared against
 * hand-computed strings. Pages that write few fields are compared against a wide row that is empty
 * except at the listed indexes. Other tests cover the high threshold and root sum helpers, the
 * parsing of every drawing before progress begins, and the report page passing range rows through
 * unmeasured.
 */
#include "platform/errors.h"
#include "statistics/per_drawing_analysis.h"
#include "statistics/statistic_pages.h"

#include <gtest/gtest.h>

namespace {

// One drawing for a page that writes all its fields; the measures are split on '|' and follow the
// key and numbers, so their first piece is field 2.
struct DenseCase
{
    int page;
    const char* numbers;
    // Positions count from 1, and a position past the drawing's last digit adds nothing, as the "3
    // 8" cases show.
    std::vector<int> positions;
    const char* measures; // fields from 2 on, joined by "|"
};

// Hand-computed measures of one drawing for the pages whose every field is written.
const DenseCase kDenseCases[] = {
    {kPageOddEven, "2 4 6", {1, 2, 3}, "0|2 4 6 |0|3|0|12|000"},
    {kPageOddEven, "1 2 7", {1, 2, 3}, "1 7 |2 |2|1|8|2|101"},
    {kPageOddEven, "7 0 3 5", {2, 4}, "5 |0 |1|1|5|0|01"},
    // A short drawing is measured over the digits it has; none at all gives the empty forms.
    {kPageOddEven, "3 8", {1, 2, 3}, "3 |8 |1|1|3|8|10"},
    {kPageOddEven, "3 8", {3, 4}, "0|0|0|0|0|0|"},
    {kPageHighLow, "0 1 2", {1, 2, 3}, "0 1 2 |-1|3|0|3|0|000"},
    {kPageHighLow, "4 5 9", {1, 2, 3}, "4 |5 9 |1|2|4|14|011"},
    {kPageHighLow, "4 5", {3, 4}, "-1|-1|0|0|0|0|"},
    {kPageSum, "9 9 9", {1, 2, 3}, "27|27|0|27|0|0|9"},
    {kPageSum, "0 0 0", {1, 2, 3}, "0|0|0|0|0|0|0"},
    {kPageSum, "1 2 7", {1, 2, 3}, "10|7|3|8|2|9|1"},
    {kPageSum, "9 9 9 1", {1, 2, 3, 4}, "28|27|1|28|0|0|1"},
    {kPageSum, "5", {1, 2}, "5|5|0|5|0|5|5"},
    {kPageAC, "1 1 2", {1, 2, 3}, "2"},
    {kPageAC, "1 2 3", {1, 2, 3}, "2"},
    {kPageAC, "0 5 9 3", {1, 2, 3, 4}, "6"},
    {kPageAC, "4 4 4", {1, 2, 3}, "1"},
    {kPageAC, "4", {1, 2}, "0"},
};

// Worked OddEven row "1 2 7": odd digits "1 7 ", even "2 ", counts 2 and 1, sums 8 and 2, and the
// pattern "101" marks each chosen digit odd (1) or even (0).
TEST(PerDrawingAnalysis, MeasuresEachDrawingAsComputedByHand)
{
    for (const DenseCase& c : kDenseCases) {
        // A single range row must give exactly one result row, so rows[0] is the drawing under
        // test.
        const AnalysisRows rows = AnalyzePageRows(
            c.page, {{QStringLiteral("1/2/2024"), QString::fromLatin1(c.numbers)}}, c.positions, 9);
        ASSERT_EQ(rows.size(), 1u);
        // split keeps empty pieces, so "0|0|0|0|0|0|" still yields seven fields, the last an empty
        // pattern.
        const QStringList expected = QStringList{QStringLiteral("1/2/2024"), QString::fromLatin1(c.numbers)} +
                                     QString::fromLatin1(c.measures).split(u'|');
        EXPECT_EQ(rows[0], expected) << "page " << c.page << " on " << c.numbers;
    }
}

// A drawing on a page that fills only some columns; every field not listed in filled is expected
// to be empty.
struct SparseCase
{
    int page;
    const char* numbers;
    std::vector<int> positions;
    std::vector<std::pair<int, const char*>> filled; // field index from 2 on, text
};

const SparseCase kSparseCases[] = {
    {kPageDrawings, "4 7 2", {1, 3}, {{2, "4"}, {3, "2"}}},
    {kPageDrawings, "4 7", {1, 2, 3}, {{2, "4"}, {3, "7"}}},
    {kPageDrawings, "1 2 3 4 5", {2, 5}, {{2, "2"}, {3, "5"}}},
    {kPageDrawingsDistributing, "4 7 2 9", {1, 3}, {{2 + 4, "4"}, {2 + 10 + 2, "2"}}},
    {kPageDrawingsDistributing,
     "0 9 5 5",
     {1, 2, 3, 4},
     {{2, "0"}, {2 + 19, "9"}, {2 + 25, "5"}, {2 + 35, "5"}}},
    // Only the first four chosen positions are distributed.
    {kPageDrawingsDistributing, "1 2 3 4 5", {1, 2, 3, 4, 5}, {{3, "1"}, {14, "2"}, {25, "3"}, {36, "4"}}},
    // A number above 9 has no column: its block stays empty instead of spilling into the next.
    {kPageDrawingsDistributing, "3 12 5", {1, 2, 3}, {{2 + 3, "3"}, {2 + 25, "5"}}},
};

TEST(PerDrawingAnalysis, FillsOnlyTheColumnsOfTheChosenDigits)
{
    for (const SparseCase& c : kSparseCases) {
        const AnalysisRows rows =
            AnalyzePageRows(c.page, {{QStringLiteral("k"), QString::fromLatin1(c.numbers)}}, c.positions, 9);
        ASSERT_EQ(rows.size(), 1u);
        // DrawingsDistributing rows have blocks of ten columns, one per digit value. The block is
        // the chosen position's order in the list, not its digit place. For "4 7 2 9" at positions
        // 1 and 3, the 4 lands at field 2 + 4 and the 2 at field 2 + 10 + 2.
        const int width = c.page == kPageDrawings ? 2 + kDrawingNumberColumns : 2 + kDistributionBlocks * 10;
        // The list is filled with default-constructed strings, which compare equal to the empty
        // fields of the analysed row.
        QStringList expected(width);
        expected[0] = QStringLiteral("k");
        expected[1] = QString::fromLatin1(c.numbers);
        for (const auto& [field, text] : c.filled)
            expected[field] = QString::fromLatin1(text);
        EXPECT_EQ(rows[0], expected) << "page " << c.page << " on " << c.numbers;
    }
}

// With 9, digits from 5 up are high, so the pattern piece of the high/low measures (index 6, field
// 8 of a row) reads "01" for 4 then 5.
TEST(PerDrawingAnalysis, ThresholdFollowsTheGameAndRootSumReducesToOneDigit)
{
    EXPECT_EQ(HighThreshold(9), 5);
    EXPECT_EQ(HighThreshold(10), 6);
    EXPECT_EQ(HighLowMeasures({4, 5}, HighThreshold(9))[8 - 2], QStringLiteral("01"));
    EXPECT_EQ(RootSum(0), 0);
    EXPECT_EQ(RootSum(9), 9);
    EXPECT_EQ(RootSum(99), 9);  // 18, then 9
    EXPECT_EQ(RootSum(199), 1); // 19, 10, then 1
}

// begun stays -1 until Begin is called, so a test can tell a progress that never started from one
// started with zero rows.
class AnalysisProgressLog final : public AnalysisProgress
{
public:
    void Begin(int rowCount) override { begun = rowCount; }
    void Step() override { ++steps; }
    int begun = -1;
    int steps = 0;
};

// The "x" in the second drawing must raise while drawings are read, before Begin; without that
// row, Begin gets the row count and Step runs once per drawing.
TEST(PerDrawingAnalysis, ReadsEveryDrawingBeforeMeasuringAny)
{
    const std::vector<DrawingRangeRow> range{{"a", "1 2 3"}, {"b", "4 x 6"}, {"c", "7 8 9"}};
    AnalysisProgressLog progress;
    EXPECT_THROW(AnalyzePageRows(kPageSum, range, {1, 2, 3}, 9, &progress), EConvertError);
    EXPECT_EQ(progress.begun, -1);

    AnalysisProgressLog good;
    const AnalysisRows rows = AnalyzePageRows(kPageSum, {range[0], range[2]}, {1, 2, 3}, 9, &good);
    EXPECT_EQ(good.begun, 2);
    EXPECT_EQ(good.steps, 2);
    // Field 2 of the Sum page is the digit total, here 7 + 8 + 9 = 24.
    EXPECT_EQ(rows[1][2], QStringLiteral("24"));
}

// kPageHitsSkip returns the range rows as they came, so text that could not be read passes through
// and no progress is started.
TEST(PerDrawingAnalysis, TheReportPageGetsTheRangeRowsAlone)
{
    const std::vector<DrawingRangeRow> range{{"a", "1 2 3"}, {"b", "bad text"}};
    AnalysisProgressLog progress;
    const AnalysisRows rows = AnalyzePageRows(kPageHitsSkip, range, {1, 2, 3}, 9, &progress);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], (QStringList{"b", "bad text"}));
    EXPECT_EQ(progress.begun, -1);

    // An empty range still shows and frees the progress of a per-drawing page.
    AnalysisProgressLog empty;
    EXPECT_TRUE(AnalyzePageRows(kPageOddEven, {}, {1, 2}, 9, &empty).empty());
    EXPECT_EQ(empty.begun, 0);
}

} // namespace
