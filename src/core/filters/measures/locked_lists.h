#pragma once

#include "filters/measures/condition_items.h"
#include "filters/measures/value_set.h"

#include <QString>
#include <span>
#include <vector>

// "Locked Numbers" (kind 28): each item ties locked numbers to a key number. When the
// key stands among the ticket's numbers at the item's positions, the count of locked
// numbers found there must be one of the allowed counts; otherwise the item holds.
// Item text: key[locked][positions][allowed], e.g. 5[1 2 3][1 2 3 4 ][1-3]|$1AND.

// Reads the condition-list text into the record's lists, appending to them. The key is
// the text before "[" as an integer, untrimmed. An empty text gives nothing at all.
// Raises EConvertError for a key, list or flag that does not read.
void ParseLockedNumbersMemo(const QString& text, std::vector<int>& ItemKeys,
                            std::vector<std::vector<int>>& ItemSets,
                            std::vector<std::vector<int>>& ItemPositions,
                            std::vector<std::vector<int>>& ItemAllowed, std::vector<int>& Combination);

// Whether one item holds on its selection: true when the key is absent, otherwise when
// the count of locked entries present (an entry written twice counts twice) is allowed.
bool LockedItemTest(std::span<const int> selection, int key, std::span<const int> locked,
                    const ValueSet& allowed);

// The count of holding items, judged by the combination.
bool LockedNumbersTest(std::span<const int> ticket, const ConditionItems& items);
