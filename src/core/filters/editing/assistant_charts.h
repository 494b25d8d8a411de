#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// What the Filters Assistant shows of one measure's series over its drawing range:
// the chart points, the chart title, the rows of its value table (the scratch table
// `tmp`: value, count, share, then the summary rows) and the proposed condition, the
// smallest to the largest value seen.
//
// Values are grouped by their text and listed by number (2 before 10), as the other
// value tables list them; Max, Min and the proposal use the numbers. Average is the mean of the distinct
// values, not weighted by their counts.

struct AssistantChartPoint
{
    int Position = 0;
    int Height = 0;
    QString Label;
};

struct AssistantChart
{
    std::vector<AssistantChartPoint> Points; // all drawn in one colour (red)
    QString Title;                           // measure name (position text)
    std::vector<QStringList> Rows;           // three texts each, by column position
    QString Proposal;                        // "" when there was no value: keep the last one
};

// The assistant's point colour: red.
inline constexpr int kAssistantPointColor = 255;

// Bars of how often each value occurs; summary rows Total, Max, Min, Average. A value
// that is no integer raises EConvertError.
AssistantChart FrequencyBarChart(const QStringList& values, const QString& measureName,
                                 const QString& positionText);

// A point per drawing (the value, 0 for a text that is no number), labelled with the
// drawing's label; summary rows Total, Max Frequency, Min Frequency, Max, Min, Average.
// labels must hold a label for every value (ERangeError otherwise); a value that is
// no integer raises EConvertError.
AssistantChart ValueLineChart(const QStringList& values, const QStringList& labels,
                              const QString& measureName, const QString& positionText);
