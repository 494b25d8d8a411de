#pragma once

#include "filters/measures/value_set.h"

#include <QStringList>
#include <span>
#include <vector>

// Measures of the units digits of the selected numbers: their sum and how many
// different units digits occur. For the digit games every number is its own units
// digit. An empty selection measures 0 for both.

// A number from 0 to 9 is itself; a larger one counts as the second digit of its
// decimal text (the units digit of 10 to 99).
int UnitsDigitOf(int n);

int UnitNumberSumMeasure(std::span<const int> selection);
int UnitNumberDifferentMeasure(std::span<const int> selection);

QStringList UnitNumberSumSeries(QStringList drawings, std::vector<int> positions);
QStringList UnitNumberDifferentSeries(QStringList drawings, std::vector<int> positions);

bool UnitNumberSumTest(std::span<const int> selection, const ValueSet& values);
bool UnitNumberDifferentTest(std::span<const int> selection, const ValueSet& values);
