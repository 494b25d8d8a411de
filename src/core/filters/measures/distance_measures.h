#pragma once

#include "filters/measures/value_set.h"

#include <optional>
#include <QStringList>
#include <span>
#include <vector>

// How the selected numbers are spread: the smallest and largest number, the span
// between them, the largest and smallest distance between neighbours (in the order of
// the positions), how many different neighbour distances occur, and the AC value (how
// many different distances over all pairs).
//
// A selection too short to have a measure (no number for the extremes, fewer than two
// for the neighbour distances) has no value: its ticket test fails and its series text
// is "0". Different Distance and AC measure 0 for fewer than two numbers.

std::optional<int> MinimumNumberMeasure(std::span<const int> selection);
std::optional<int> MaximumNumberMeasure(std::span<const int> selection);
std::optional<int> FirstLastDistanceMeasure(std::span<const int> selection);
std::optional<int> MaxDistanceMeasure(std::span<const int> selection);
std::optional<int> SmallestDistanceMeasure(std::span<const int> selection);
int DifferentDistanceMeasure(std::span<const int> selection);
int ACValueMeasure(std::span<const int> selection);

QStringList MinimumNumberSeries(QStringList drawings, std::vector<int> positions);
QStringList MaximumNumberSeries(QStringList drawings, std::vector<int> positions);
QStringList FirstLastDistanceSeries(QStringList drawings, std::vector<int> positions);
QStringList MaxDistanceSeries(QStringList drawings, std::vector<int> positions);
QStringList SmallestDistanceSeries(QStringList drawings, std::vector<int> positions);
QStringList DifferentDistanceSeries(QStringList drawings, std::vector<int> positions);
QStringList ACValueSeries(QStringList drawings, std::vector<int> positions);

bool MinimumNumberTest(std::span<const int> selection, const ValueSet& values);
bool MaximumNumberTest(std::span<const int> selection, const ValueSet& values);
bool FirstLastDistanceTest(std::span<const int> selection, const ValueSet& values);
bool MaxDistanceTest(std::span<const int> selection, const ValueSet& values);
bool SmallestDistanceTest(std::span<const int> selection, const ValueSet& values);
bool DifferentDistanceTest(std::span<const int> selection, const ValueSet& values);
bool ACValueTest(std::span<const int> selection, const ValueSet& values);
