/*
 * Tests the assistant that charts one measure over a range of drawings. FrequencyBarChart and
 * ValueLineChart turn measure texts into chart points, a frequency table and a proposed range.
 * AssistantRange chooses where that range opens. AssistantMeasureFor builds the measure name,
 * position text and series for a condition tag. FilterSets derives the marker, folder and database
 * paths of a filter set. Table() flattens a chart's rows so one string comparison checks a whole
 * table.
 */
#include "filters/editing/assistant_charts.h"
#include "filters/editing/assistant_measure.h"
#include "filters/editing/assistant_range.h"
#include "filters/editing/filter_sets.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

namespace {

// Turns Latin-1 literals into a QStringList.
QStringList Texts(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* t : texts)
        list << QString::fromLatin1(t);
    return list;
}

// Each table row joined by "|", rows joined by ";".
QString Table(const AssistantChart& chart)
{
    QStringList rows;
    for (const QStringList& row : chart.Rows)
        rows << row.join(u'|');
    return rows.join(u';');
}

// One bar per distinct value, ordered numerically (2, 9, 10) even though "10" sorts before "2" as
// text. The bar height is the count and Position the bar's index.
TEST(AssistantCharts, BarsAndRowsRunInNumberOrder)
{
    const AssistantChart chart = FrequencyBarChart(
        Texts({"9", "10", "2", "10"}), QStringLiteral("Number Sum"), QStringLiteral("Position: 1,2,3"));
    ASSERT_EQ(chart.Points.size(), 3u);
    EXPECT_EQ(chart.Points[0].Label, QStringLiteral("2"));
    EXPECT_EQ(chart.Points[2].Label, QStringLiteral("10"));
    EXPECT_EQ(chart.Points[2].Height, 2);
    EXPECT_EQ(chart.Points[2].Position, 2);
    EXPECT_EQ(chart.Title, QStringLiteral("Number Sum (Position: 1,2,3)"));
    // Average is taken over distinct values: (2 + 9 + 10) / 3 = 7.00, not 31 / 4. The proposal
    // spans the minimum to the maximum.
    EXPECT_EQ(Table(chart), QStringLiteral("2|1|25.00%;9|1|25.00%;10|2|50.00%;Total|4|100%;"
                                           "Max|10|;Min|2|;Average|7.00|"));
    EXPECT_EQ(chart.Proposal, QStringLiteral("2-10"));

    // Sums over a range: 4, 8, 10, 13 ..., never 10, 13, ..., 31, 4, 8.
    const AssistantChart sums =
        ValueLineChart(Texts({"13", "31", "4", "10", "8"}), Texts({"a", "b", "c", "d", "e"}),
                       QStringLiteral("Number Sum"), QStringLiteral("Position: 1,2,3"));
    EXPECT_EQ(Table(sums).section(u';', 0, 4), QStringLiteral("4|1|20.00%;8|1|20.00%;10|1|20.00%;"
                                                              "13|1|20.00%;31|1|20.00%"));
}

// A line chart has one point per value, whose height is the value and whose label is the matching
// drawing label; the frequency table is added below.
TEST(AssistantCharts, LineChartAddsFrequenciesAndAveragesDistinctValues)
{
    const AssistantChart chart = ValueLineChart(Texts({"1", "1", "1", "5"}),
                                                Texts({"1/1/2024", "1/2/2024", "1/3/2024", "1/4/2024", "x"}),
                                                QStringLiteral("Odd"), QStringLiteral("Position: 1"));
    ASSERT_EQ(chart.Points.size(), 4u);
    EXPECT_EQ(chart.Points[3].Height, 5);
    EXPECT_EQ(chart.Points[3].Label, QStringLiteral("1/4/2024"));
    // Average over the distinct values 1 and 5 is 3.00, while all four values would average 2.00.
    EXPECT_EQ(Table(chart), QStringLiteral("1|3|75.00%;5|1|25.00%;Total|4|100%;Max Frequency|3|;"
                                           "Min Frequency|1|;Max|5|;Min|1|;Average|3.00|"));
    EXPECT_EQ(chart.Proposal, QStringLiteral("1-5"));

    // Fewer labels than values raises ERangeError, and a non-numeric value raises EConvertError.
    EXPECT_THROW(ValueLineChart(Texts({"1", "2"}), Texts({"d"}), QString(), QString()), ERangeError);
    EXPECT_THROW(FrequencyBarChart(Texts({"1", "x"}), QString(), QString()), EConvertError);
}

TEST(AssistantCharts, SharesOneValueAndEmptySeries)
{
    // Shares are rounded to two decimals (1/3 gives 33.33%, 2/3 gives 66.67%), while Total is
    // always shown as "100%".
    EXPECT_EQ(Table(FrequencyBarChart(Texts({"1", "2", "2"}), QString(), QString())).section(u';', 0, 2),
              QStringLiteral("1|1|33.33%;2|2|66.67%;Total|3|100%"));

    const AssistantChart same = FrequencyBarChart(Texts({"3", "3"}), QString(), QString());
    EXPECT_EQ(Table(same), QStringLiteral("3|2|100.00%;Total|2|100%;Max|3|;Min|3|;Average|3.00|"));
    // When min and max are equal, the proposal is the single value rather than "3-3".
    EXPECT_EQ(same.Proposal, QStringLiteral("3"));

    // No drawing in range: the table says so and the previous proposal stays.
    const AssistantChart none = ValueLineChart({}, {}, QStringLiteral("Odd"), QStringLiteral("Position: "));
    EXPECT_EQ(Table(none), QStringLiteral("Total|0|100%"));
    EXPECT_TRUE(none.Proposal.isEmpty());
    EXPECT_TRUE(none.Points.empty());
}

TEST(AssistantRange, OpensOnTheLastTwentyDrawingsOrTheWholeShorterHistory)
{
    // The range opens 20 drawings before the end: 100 drawings start at index 80.
    EXPECT_EQ(AssistantFromIndex(100), 80);
    EXPECT_EQ(AssistantFromIndex(12), 0) << "a start before the first drawing is clamped to it";
    EXPECT_EQ(AssistantFromIndex(20), 0);
    EXPECT_EQ(AssistantCountText(20), QStringLiteral("Total: 20 Drawings"));
}

// Each row gives a tag, positions, match, editor settings and the expected name, position text and
// series. Series is one text per drawing, except for Same Last Drawn, which yields one per
// consecutive pair.
TEST(AssistantMeasure, EachKindChartsItsMeasure)
{
    const QStringList numbers = Texts({"1 2 3 4", "5 5 0 9", "2 4 6 8"});
    AssistantEditorSettings none;
    AssistantEditorSettings successive4;
    successive4.SubMeasureIndex = 6;
    AssistantEditorSettings range;
    range.IntervalFrom = QStringLiteral("2");
    range.IntervalTo = QStringLiteral("6");
    AssistantEditorSettings groups;
    groups.NumbersText = QStringLiteral("  5 9 ");
    AssistantEditorSettings divided;
    divided.NumbersText = QStringLiteral("0 3 6 9");
    divided.TickedRemainders = Texts({"0", "2"});

    struct
    {
        int tag;
        std::vector<int> positions;
        int match;
        const AssistantEditorSettings* editor;
        const char* name;
        const char* positionText;
        const char* series;
    } const cases[] = {
        {1, {1, 3}, 4, &none, "Odd", "Position: 1,3", "2,1,0"},
        {6, {}, 4, &none, "Number Sum", "Position: ", "0,0,0"},
        {21, {1, 2, 3, 4}, 4, &none, "Same Last Drawn", "Position: 1,2,3,4", "0,0"},
        {50, {1, 2, 3, 4}, 4, &none, "Units (4) number count", "Position: 1,2,3,4", "1,0,1"},
        {24, {1, 2, 3, 4}, 4, &successive4, "Successive 4", "Position: 1,2,3,4", "1,0,0"},
        {25, {1, 2, 3, 4}, 4, &range, "Range Filter (2-6)", "Position: 1,2,3,4", "3,1,3"},
        {26, {1, 2, 3, 4}, 4, &groups, "Number Groups Filter (5 9)", "Position: 1,2,3,4", "0,2,0"},
        {29, {1, 2, 3, 4}, 4, &divided, "Divided by 3 (0,2)", "Position: 1,2,3,4", "1,2,1"},
        {37, {1}, 4, &divided, "Multiple Filter (0,2)", "Position: 1", "0,0,0"},
        {45, {1}, 4, &none, "Different Number Count", "Different Number Count", "4,3,4"},
        {100, {1}, 4, &none, "Position 1 Number", "Position 1", "1,5,2"},
        {101, {1}, 3, &none, "Position 2 Number", "Position 2", "1,5,2"},
        {103, {1}, 4, &none, "Position 4 Number", "Position 4", "4,9,8"},
    };
    for (const auto& c : cases) {
        const AssistantMeasure m = AssistantMeasureFor(c.tag, numbers, c.positions, c.match, *c.editor);
        EXPECT_TRUE(m.Charted) << c.tag;
        EXPECT_EQ(m.MeasureName, QString::fromLatin1(c.name)) << c.tag;
        EXPECT_EQ(m.PositionText, QString::fromLatin1(c.positionText)) << c.tag;
        EXPECT_EQ(m.Series.join(u','), QString::fromLatin1(c.series)) << c.tag;
    }

    // Kinds without a chart, and a composite kind with no sub-measure chosen.
    for (int tag : {27, 28, 38, 41, 44, 0, 57})
        EXPECT_FALSE(AssistantMeasureFor(tag, numbers, {1}, 4, none).Charted) << tag;
    EXPECT_FALSE(AssistantMeasureFor(22, numbers, {1}, 4, none).Charted);
    // With no ticked remainder the name still carries empty parentheses.
    AssistantEditorSettings noRemainder = divided;
    noRemainder.TickedRemainders.clear();
    EXPECT_EQ(AssistantMeasureFor(29, numbers, {1}, 4, noRemainder).MeasureName,
              QStringLiteral("Divided by 3 ()"));

    AssistantEditorSettings bad;
    bad.NumbersText = QStringLiteral("1 x");
    // A non-numeric NumbersText raises EConvertError.
    EXPECT_THROW(AssistantMeasureFor(26, numbers, {1}, 4, bad), EConvertError);

    // Some tags have an assistant caption and others return none.
    EXPECT_EQ(AssistantCaptionFor(102), QStringLiteral("Ten"));
    EXPECT_EQ(AssistantCaptionFor(45), QStringLiteral("Different Number Count"));
    EXPECT_FALSE(AssistantCaptionFor(100).has_value());
    EXPECT_FALSE(AssistantCaptionFor(6).has_value());
}

// ".FLT" is added unless the name already ends in exactly ".FLT" or ".flt", so ".fLt" still gets
// it. The database sits in a folder named after the marker without that extension.
TEST(FilterSets, MarkerAndFolderNames)
{
    struct
    {
        const char* chosen;
        const char* marker;
        const char* database;
    } const cases[] = {
        {"/x/Weekly", "/x/Weekly.FLT", "/x/Weekly/Filters_Data.mdb"},
        {"/x/Weekly.FLT", "/x/Weekly.FLT", "/x/Weekly/Filters_Data.mdb"},
        {"/x/Weekly.flt", "/x/Weekly.flt", "/x/Weekly/Filters_Data.mdb"},
        {"/x/Weekly.fLt", "/x/Weekly.fLt.FLT", "/x/Weekly.fLt/Filters_Data.mdb"},
        {"/x/Weekly.v2", "/x/Weekly.v2.FLT", "/x/Weekly.v2/Filters_Data.mdb"},
        // A "." in a folder name does not hide the missing extension.
        {"/x.y/Weekly", "/x.y/Weekly.FLT", "/x.y/Weekly/Filters_Data.mdb"},
        {"/x.y/Weekly.FLT", "/x.y/Weekly.FLT", "/x.y/Weekly/Filters_Data.mdb"},
    };
    for (const auto& c : cases) {
        const QString marker = FilterSetMarkerPath(QString::fromLatin1(c.chosen));
        EXPECT_EQ(marker, QString::fromLatin1(c.marker)) << c.chosen;
        EXPECT_EQ(FilterSetDatabase(marker), QString::fromLatin1(c.database)) << c.chosen;
    }
    // The folder path keeps a trailing slash.
    EXPECT_EQ(FilterSetFolder(QStringLiteral("/x/Weekly.FLT")), QStringLiteral("/x/Weekly/"));
}

} // namespace
