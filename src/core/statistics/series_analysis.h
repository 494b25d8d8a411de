#pragma once

#include <QStringList>
#include <span>

// Measures of the pages that show the filter measures' history series side by side:
// Distance, Successive and Base. Each value is the one the series of its filter kind
// gives for the same drawing; the drawing is read once instead of once per series.

inline constexpr int kComprehensiveMeasureCount = 31;

// First-last, largest and smallest neighbour distance, different neighbour distances;
// a drawing that keeps too few digits for a distance shows 0, as the series does.
void AppendDistanceMeasures(QStringList& row, std::span<const int> digits);

// Longest ascending run, number of ascending runs, longest odd and longest even run.
void AppendSuccessiveMeasures(QStringList& row, std::span<const int> digits);

// The Base page's 31 measures: the count of each digit 0 to 9, then the filter kinds
// "Odd" to "Same Last Drawn". `previous` is the row before's chosen digits; without a
// row before (the range's first drawing) Same Last Drawn is 0.
void AppendComprehensiveMeasures(QStringList& row, std::span<const int> digits,
                                 const std::span<const int>* previous);
