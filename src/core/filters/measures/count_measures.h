#pragma once

#include "filters/measures/value_set.h"

#include <QStringList>
#include <span>
#include <vector>

// How many of the selected numbers have a property: odd, even, high, low, prime, equal
// to k, or how many different values there are. Each measure comes as a plain count,
// as a history series (one decimal text per drawing) and as a ticket test (is the count
// one of the allowed values). An empty selection counts 0.

int OddCountMeasure(std::span<const int> selection);
int EvenCountMeasure(std::span<const int> selection);
// Numbers from `threshold` up.
int HighCountMeasure(std::span<const int> selection, int threshold);
// Numbers of 4 or less.
int LowCountMeasure(std::span<const int> selection);
int PrimeCountMeasure(std::span<const int> selection);
int DifferentNumberCountMeasure(std::span<const int> selection);
int UnitsNumberCountMeasure(std::span<const int> selection, int k);

// The high threshold of the ticket test, from the game's highest number: g_From / 2 + 1.
int HighThreshold();

QStringList OddCountSeries(QStringList drawings, std::vector<int> positions);
QStringList EvenCountSeries(QStringList drawings, std::vector<int> positions);
// The series counts the numbers of 5 or more, whatever the game's highest number.
QStringList HighCountSeries(QStringList drawings, std::vector<int> positions);
QStringList LowCountSeries(QStringList drawings, std::vector<int> positions);
QStringList PrimeCountSeries(QStringList drawings, std::vector<int> positions);
// Takes no positions: the different values of each whole drawing.
QStringList DifferentNumberCountSeries(QStringList drawings);
QStringList UnitsNumberCountSeries(QStringList drawings, std::vector<int> positions, int k);

bool OddCountTest(std::span<const int> selection, const ValueSet& values);
bool EvenCountTest(std::span<const int> selection, const ValueSet& values);
// Counts the numbers from HighThreshold() up (reads g_From).
bool HighCountTest(std::span<const int> selection, const ValueSet& values);
bool LowCountTest(std::span<const int> selection, const ValueSet& values);
bool PrimeCountTest(std::span<const int> selection, const ValueSet& values);
bool DifferentNumberCountTest(std::span<const int> selection, const ValueSet& values);
bool UnitsNumberCountTest(std::span<const int> selection, const ValueSet& values, int k);
