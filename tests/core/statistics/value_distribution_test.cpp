#include "statistics/value_distribution.h"

#include <gtest/gtest.h>

namespace {

TEST(ValueDistribution, CountsSharesAndGapsOfEachValue)
{
    // Oldest drawing first.
    const AnalysisRows rows = ValueDistributionRows({"3", "5", "3", "12", "3"});
    const AnalysisRows expected{
        {"3", "3", "60.00%", "1-1", "1.00", "0"},
        {"5", "1", "20.00%", "-", "-", "3"},
        {"12", "1", "20.00%", "-", "-", "1"},
        {"Total", "5", "100%"},
        {"Max Frequency", "3"},
        {"Min Frequency", "1"},
        {"Max", "12"},
        {"Min", "3"},
        {"Average", "6.67"},
    };
    EXPECT_EQ(rows, expected);
}

TEST(ValueDistribution, RowsAndExtremesGoByNumberThenText)
{
    // Sums from 2 to 33, newest first, with a pattern and a number list among them.
    QStringList values;
    for (int sum = 33; sum >= 2; --sum)
        values << QString::number(sum);
    values << QStringLiteral("OEE") << QStringLiteral("1 3 ") << QStringLiteral("EEO");
    const AnalysisRows rows = ValueDistributionRows(values);
    QStringList order;
    for (const QStringList& row : rows)
        order << row.value(0);
    EXPECT_EQ(order.mid(0, 4), (QStringList{"2", "3", "4", "5"}));
    EXPECT_EQ(order.mid(30, 5), (QStringList{"32", "33", "1 3 ", "EEO", "OEE"}));
    EXPECT_EQ(rows[rows.size() - 3], (QStringList{"Max", "33"}));
    EXPECT_EQ(rows[rows.size() - 2], (QStringList{"Min", "2"}));

    // Without any number the extremes are the last and first texts.
    const AnalysisRows patterns = ValueDistributionRows({"OEE", "EEO", "OEE"});
    EXPECT_EQ(patterns[patterns.size() - 3], (QStringList{"Max", "OEE"}));
    EXPECT_EQ(patterns[patterns.size() - 2], (QStringList{"Min", "EEO"}));
}

TEST(ValueDistribution, UnevenGapsPatternsAndNoValues)
{
    // 7 at 0, 3 and 4 of six values: gaps 0 (between 3 and 4) then 2, current gap 1.
    const AnalysisRows sevens = ValueDistributionRows({"7", "1", "1", "7", "7", "1"});
    EXPECT_EQ(sevens[1], (QStringList{"7", "3", "50.00%", "0-2", "1.00", "1"}));
    EXPECT_EQ(sevens[0], (QStringList{"1", "3", "50.00%", "2-0", "1.00", "0"}));

    // A number list is counted like a number, follows the numbers and adds 0 to the
    // average.
    const AnalysisRows patterns = ValueDistributionRows({"1 3 ", "2", "1 3 "});
    EXPECT_EQ(patterns[1], (QStringList{"1 3 ", "2", "66.67%", "1", "1.00", "0"}));
    EXPECT_EQ(patterns.back(), (QStringList{"Average", "1.00"}));

    EXPECT_EQ(ValueDistributionRows({}), (AnalysisRows{{"Total", "0", "100%"}}));
}

} // namespace
