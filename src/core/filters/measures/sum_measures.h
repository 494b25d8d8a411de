#pragma once

#include "filters/measures/value_set.h"

#include <optional>
#include <QStringList>
#include <span>
#include <vector>

// Measures that add up the selected numbers: the sum, the average, the root sum (the
// sum reduced to one digit) and the partial sums of the high, low, odd, even and prime
// numbers. Each as a plain value, a history series and a ticket test. Sums beyond the
// integer range saturate instead of wrapping.

int NumberSumMeasure(std::span<const int> selection);
// Sum divided by the count, remainder dropped; no value for an empty selection.
std::optional<int> AverageValueMeasure(std::span<const int> selection);
// 0 for a sum of 0, otherwise 1 + (sum - 1) mod 9.
int RootSumMeasure(std::span<const int> selection);
// Numbers from `threshold` up / below `threshold`.
int HighNumbersSumMeasure(std::span<const int> selection, int threshold);
int LowNumbersSumMeasure(std::span<const int> selection, int threshold);
int OddNumbersSumMeasure(std::span<const int> selection);
int EvenNumbersSumMeasure(std::span<const int> selection);
int PrimeSumMeasure(std::span<const int> selection);

// The middle value of the high/low split of the sums: g_From / 2 + 1.
int SumSplitValue();

QStringList NumberSumSeries(QStringList drawings, std::vector<int> positions);
// A drawing with no number at the positions has no average; its text is "0".
QStringList AverageValueSeries(QStringList drawings, std::vector<int> positions);
QStringList RootSumSeries(QStringList drawings, std::vector<int> positions);
// The high and low series split at SumSplitValue().
QStringList HighNumbersSumSeries(QStringList drawings, std::vector<int> positions);
QStringList LowNumbersSumSeries(QStringList drawings, std::vector<int> positions);
QStringList OddNumbersSumSeries(QStringList drawings, std::vector<int> positions);
QStringList EvenNumbersSumSeries(QStringList drawings, std::vector<int> positions);
QStringList PrimeSumSeries(QStringList drawings, std::vector<int> positions);

bool NumberSumTest(std::span<const int> selection, const ValueSet& values);
// An empty selection has no average and fails.
bool AverageValueTest(std::span<const int> selection, const ValueSet& values);
bool RootSumTest(std::span<const int> selection, const ValueSet& values);
// The high test takes every number of 5 or more as high; the low test splits at
// SumSplitValue().
bool HighNumbersSumTest(std::span<const int> selection, const ValueSet& values);
bool LowNumbersSumTest(std::span<const int> selection, const ValueSet& values);
bool OddNumbersSumTest(std::span<const int> selection, const ValueSet& values);
bool EvenNumbersSumTest(std::span<const int> selection, const ValueSet& values);
bool PrimeSumTest(std::span<const int> selection, const ValueSet& values);
