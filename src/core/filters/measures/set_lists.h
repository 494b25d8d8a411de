#pragma once

#include "filters/measures/condition_items.h"
#include "filters/measures/value_set.h"

#include <QString>
#include <QStringList>
#include <span>
#include <vector>

// The number-set kinds: "Range Filter", "Number Groups Filter", "Divided by 3" to
// "Divided by 10", "Multiple Filter" and "Hot-Cold Filter". Each item is a set of
// numbers, the ticket positions to look at and the allowed counts of set members found
// there: set[positions][allowed], e.g. 0 3 6 9[1 2 3 ][1 2]|1-4[1 2][0]|$1OR.

// Reads a condition-list text of these kinds into the record's lists, appending to them.
// The set text before "[" is read as it stands (a blank at its ends is an error), the
// brackets trimmed. An empty text gives nothing at all. Raises EConvertError for a list
// or flag that does not read, EConditionListError where the item loop cannot advance.
void ParseSetItemsMemo(const QString& text, std::vector<std::vector<int>>& ItemSets,
                       std::vector<std::vector<int>>& ItemPositions,
                       std::vector<std::vector<int>>& ItemAllowed, std::vector<int>& Combination);

// The set-member count: the entries of the set, in order, that equal some number; an
// entry written twice counts twice, a number found twice once.
int SetMemberCount(std::span<const int> numbers, std::span<const int> set);

// Whether the set-member count is one of the allowed counts.
bool SetMemberCountTest(std::span<const int> numbers, std::span<const int> set, const ValueSet& allowed);

// Every item's set-member count over the ticket's numbers at its positions against its
// allowed counts; the count of passing items is judged by the combination.
bool NumberSetItemsTest(std::span<const int> ticket, const ConditionItems& items);

// The set-member count of one set over each drawing's numbers at the positions, one
// decimal text per drawing. A drawing text that is no number list raises EConvertError.
QStringList SetMemberCountSeries(QStringList drawings, std::vector<int> set, std::vector<int> positions);
