#pragma once

#include "filters/measures/condition_items.h"

#include <QString>
#include <span>
#include <vector>

// The composite kinds "Adv Number Count" (22), "Adv Number Sum" (23) and "Successive
// Number Filter" (24): a list of items, each a sub-measure of the kind over some ticket
// positions with its allowed values, and a combination saying how many must pass.
// Item text: Name[positions][allowed], e.g. Odd[1 2 3 ][1-2]|High[1 2 3 ][0]|$1AND.

// The id of a sub-measure name within the kind (names compared exactly), 0 for none.
int CompositeSubMeasureId(int kind, const QString& name);

// Reads a condition-list text of a composite kind into the record's lists, appending to
// them (they are handed in empty). An empty text gives nothing at all. Raises
// EConvertError for a list or flag that does not read, EConditionListError for an item
// the loop cannot advance over or whose head names no sub-measure of the kind.
void ParseCompositeMemo(int kind, const QString& text, std::vector<int>& ItemKeys,
                        std::vector<std::vector<int>>& ItemPositions,
                        std::vector<std::vector<int>>& ItemAllowed, std::vector<int>& Combination);

// Each item's sub-measure test on the ticket's numbers at the item's positions; the
// count of passing items is judged by the combination. An id outside the kind's table
// never passes.
bool AdvNumberCountTest(std::span<const int> ticket, const ConditionItems& items);
bool AdvNumberSumTest(std::span<const int> ticket, const ConditionItems& items);
bool SuccessiveFilterTest(std::span<const int> ticket, const ConditionItems& items);
