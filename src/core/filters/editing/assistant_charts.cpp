/*
 * Builds the assistant's chart models from one measure's value texts. The bar chart groups equal
 * texts into bars, and the line chart plots each value at its index under its label. Both then
 * pass the grouped counts to FillTable, which appends the value rows, the Total row and the
 * summary rows, and sets the proposed range.
 */
#include "filters/editing/assistant_charts.h"

#include "platform/conversions.h"
#include "platform/errors.h"
#include "statistics/value_distribution.h"

#include <algorithm>
#include <map>

namespace {

// Selects the summary rows: Line adds Max Frequency and Min Frequency before Max, Min and Average.
enum class ChartKind
{
    Bar,
    Line
};

// Percent text of count out of total with two decimals, e.g. 1 of 3 gives "33.33%"; total is never
// zero here, since a row exists only when there is a value.
QString Share(int count, int total)
{
    // The share goes through single precision, as the table has always shown it.
    const float part = static_cast<float>(static_cast<double>(count) / total);
    return QString::asprintf("%.2f", static_cast<double>(part * 100.0f)) + QLatin1Char('%');
}

// Value texts with how often each occurs, in the order the charts and rows list them.
using ValueCounts = std::map<QString, int, ValueOrder>;

// Table rows and proposal, common to both charts.
void FillTable(AssistantChart& chart, const ValueCounts& counts, int valueCount, ChartKind kind)
{
    std::vector<int> keys;
    std::vector<int> keyCounts;
    int total = 0;
    double keySum = 0;
    // Each distinct text becomes a row: its integer, the count stored under that integer's decimal
    // text, and that count's share of all values.
    for (const auto& [text, ignored] : counts) {
        const int key = StrToInt(text);
        const auto same = counts.find(QString::number(key));
        const int count = same == counts.end() ? 0 : same->second;
        chart.Rows.push_back({QString::number(key), QString::number(count), Share(count, valueCount)});
        keys.push_back(key);
        keyCounts.push_back(count);
        total += count;
        keySum += key;
    }
    // Total adds up the counts of the rows above it, and its share is fixed at 100%.
    chart.Rows.push_back({QStringLiteral("Total"), QString::number(total), QStringLiteral("100%")});
    // With no values only the Total row is added, and Proposal stays empty.
    if (keys.empty())
        return;

    const auto [minKey, maxKey] = std::minmax_element(keys.begin(), keys.end());
    if (kind == ChartKind::Line) {
        const auto [minCount, maxCount] = std::minmax_element(keyCounts.begin(), keyCounts.end());
        chart.Rows.push_back({QStringLiteral("Max Frequency"), QString::number(*maxCount), QString()});
        chart.Rows.push_back({QStringLiteral("Min Frequency"), QString::number(*minCount), QString()});
    }
    chart.Rows.push_back({QStringLiteral("Max"), QString::number(*maxKey), QString()});
    chart.Rows.push_back({QStringLiteral("Min"), QString::number(*minKey), QString()});
    // Average is the unweighted mean of the distinct integers: values 2, 2, 10 give (2 + 10) / 2 =
    // 6.00.
    chart.Rows.push_back({QStringLiteral("Average"),
                          QString::asprintf("%.2f", keySum / static_cast<double>(keys.size())), QString()});
    // A single distinct value proposes itself, e.g. "5"; otherwise the span is proposed, e.g.
    // values 2 and 10 give "2-10".
    chart.Proposal = *minKey == *maxKey
                         ? QString::number(*minKey)
                         : QString::number(*minKey) + QLatin1Char('-') + QString::number(*maxKey);
}

ValueCounts CountTexts(const QStringList& values)
{
    ValueCounts counts;
    for (const QString& v : values)
        ++counts[v];
    return counts;
}

QString Title(const QString& measureName, const QString& positionText)
{
    return measureName + QStringLiteral(" (") + positionText + QLatin1Char(')');
}

} // namespace

AssistantChart FrequencyBarChart(const QStringList& values, const QString& measureName,
                                 const QString& positionText)
{
    AssistantChart chart;
    const ValueCounts counts = CountTexts(values);
    int position = 0;
    for (const auto& [text, count] : counts)
        chart.Points.push_back({position++, count, text});
    chart.Title = Title(measureName, positionText);
    FillTable(chart, counts, static_cast<int>(values.size()), ChartKind::Bar);
    return chart;
}

AssistantChart ValueLineChart(const QStringList& values, const QStringList& labels,
                              const QString& measureName, const QString& positionText)
{
    // Labels are checked first, so a short label list throws before any point is built.
    if (labels.size() < values.size())
        throw ERangeError(QStringLiteral("List index out of bounds (%1)").arg(labels.size()));
    AssistantChart chart;
    for (int i = 0; i < values.size(); ++i)
        chart.Points.push_back({i, CellNumber(values[i]), labels[i]});
    chart.Title = Title(measureName, positionText);
    FillTable(chart, CountTexts(values), static_cast<int>(values.size()), ChartKind::Line);
    return chart;
}
