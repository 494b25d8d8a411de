#pragma once

#include "filters/measures/condition_items.h"

#include <QString>
#include <span>
#include <vector>

// "Must Contain the Numbers" (kind 27): each item is a set of numbers that must all stand
// somewhere among the ticket's numbers at the item's positions, in any order:
// set[positions][] with the second bracket skipped, e.g. 1 2[1 2 3 ][]|7[1 ][]|$1OR.

// Reads the condition-list text into the record's lists, appending to them. An empty
// text gives nothing at all. Raises EConvertError for a list or flag that does not read,
// EConditionListError where the item loop cannot advance.
void ParseMustContainMemo(const QString& text, std::vector<std::vector<int>>& ItemSets,
                          std::vector<std::vector<int>>& ItemPositions, std::vector<int>& Combination);

// Whether every element of the set occurs in the selection (an empty set always does).
bool ContainsAllOfSet(std::span<const int> selection, std::span<const int> set);

// The count of items whose set the ticket holds at their positions, judged by the
// combination.
bool MustContainTest(std::span<const int> ticket, const ConditionItems& items);
