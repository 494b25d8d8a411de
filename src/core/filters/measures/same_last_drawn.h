#pragma once

#include "filters/measures/value_set.h"

#include <QStringList>
#include <span>
#include <vector>

// How many numbers a ticket or a drawing shares with the drawing before it. The ticket
// test counts the entries of the reference drawing (g_LastDrawingDigits, always whole)
// that occur in the ticket's selection; the series counts, for each drawing after the
// first, the entries of its selection that occur in the previous drawing's selection.
// Each entry counts once however often it occurs on the other side.

// The number of entries of `counted` that occur at least once in `searched`.
int SharedEntriesCount(std::span<const int> counted, std::span<const int> searched);

// One text fewer than there are drawings: text k belongs to drawing k + 1.
QStringList SameLastDrawnSeries(QStringList drawings, std::vector<int> positions);

// Reads g_LastDrawingDigits as the reference; an empty reference measures 0.
bool SameLastDrawnTest(std::span<const int> selection, const ValueSet& values);
// The same test against a given reference drawing.
bool SameLastDrawnTest(std::span<const int> selection, const ValueSet& values,
                       std::span<const int> reference);
