#pragma once

#include "filters/measures/condition_items.h"

#include <QString>
#include <span>
#include <vector>

// "Delete History Drawings" (kind 38): a ticket fails when it equals some listed
// drawing at every compared position. Text: each drawing followed by "|", then the
// positions, e.g. 3 0 7 1|5 5 2 9|1 2 3 4; no combination part.

// Reads the text: every item before a "|" (trimmed) is a drawing appended to ItemSets;
// the rest (trimmed) becomes Positions. Raises EConvertError for an item that does not read.
void ParseHistoryDrawingsMemo(const QString& text, std::vector<std::vector<int>>& ItemSets,
                              std::vector<int>& Positions);

// Passes when the ticket repeats none of the drawings compiled in items.Drawings. With
// no position to compare, every listed drawing counts as repeated.
bool HistoryDrawingTest(std::span<const int> ticket, const ConditionItems& items);
