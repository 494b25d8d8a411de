#pragma once

#include "filters/measures/value_set.h"

#include <QStringList>
#include <span>
#include <vector>

// Measures of runs of neighbours in the selection, taken in the order of the positions
// (never sorted). A run is a maximal stretch of two or more neighbours that all keep the
// rule: ascending (each one more than the one before), both odd, or both even.
// The longest-run measures are 0 when there is no run, never 1.

enum class RunRule
{
    Ascending,
    Odd,
    Even,
};

// The longest run under the rule; 0 without a run.
int LongestRunMeasure(std::span<const int> selection, RunRule rule);
// The number of ascending runs.
int SuccessiveGroupsMeasure(std::span<const int> selection);
// The number of ascending runs of exactly n numbers.
int SuccessiveNMeasure(std::span<const int> selection, int n);

QStringList SuccessiveSeries(QStringList drawings, std::vector<int> positions);
QStringList SuccessiveGroupsSeries(QStringList drawings, std::vector<int> positions);
QStringList OddSuccessiveSeries(QStringList drawings, std::vector<int> positions);
QStringList EvenSuccessiveSeries(QStringList drawings, std::vector<int> positions);
QStringList SuccessiveNSeries(QStringList drawings, std::vector<int> positions, int n);

bool SuccessiveTest(std::span<const int> selection, const ValueSet& values);
bool SuccessiveGroupsTest(std::span<const int> selection, const ValueSet& values);
bool OddSuccessiveTest(std::span<const int> selection, const ValueSet& values);
bool EvenSuccessiveTest(std::span<const int> selection, const ValueSet& values);
// "Successive 2" to "Successive 5": runs of exactly n ascending numbers.
bool SuccessiveNTest(std::span<const int> selection, const ValueSet& values, int n);
