#pragma once

#include "statistics/per_drawing_analysis.h"

#include <QStringList>

// How the values of one column are spread over a range of drawings, as the rows of the
// scratch table `tmp`: one row per distinct value (in ValueOrderLess order, so 9
// before 10) with its count, its share of all values, the gaps between its occurrences
// newest first, their average and the current gap since its last occurrence; then
// the summary rows "Total", "Max Frequency", "Min Frequency", "Max", "Min" and
// "Average" (the last five only when there is a value). Max and Min are the largest
// and smallest numbers among the values; when no value is a number, the last and first
// text. `values` are the column's non-empty cells, oldest drawing first. Text that is
// no integer counts as 0 in the average.
AnalysisRows ValueDistributionRows(const QStringList& values);

// The text of a cell as a number for charts and sums: 0 when it is no integer.
int CellNumber(const QString& text);

// The order in which value tables and charts list values: numbers by their value
// (4, 8, 10, 13), then the texts that are no numbers (patterns such as "OEE"), by text.
// Texts of the same number ("7" and "07") stay apart, by text.
bool ValueOrderLess(const QString& a, const QString& b);

struct ValueOrder
{
    bool operator()(const QString& a, const QString& b) const { return ValueOrderLess(a, b); }
};
