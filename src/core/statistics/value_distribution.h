#pragma once

#include "statistics/per_drawing_analysis.h"

#include <QStringList>

// How the values of one column are spread over a range of drawings, as the rows of the
// scratch table `tmp`: one row per distinct value (ordered by text, so "10" before
// "9") with its count, its share of all values, the gaps between its occurrences
// newest first, their average and the current gap since its last occurrence; then
// the summary rows "Total", "Max Frequency", "Min Frequency", "Max", "Min" and
// "Average" (the last five only when there is a value). `values` are the column's
// non-empty cells, oldest drawing first. Text that is no integer counts as 0 in the
// average.
AnalysisRows ValueDistributionRows(const QStringList& values);

// The text of a cell as a number for charts and sums: 0 when it is no integer.
int CellNumber(const QString& text);
