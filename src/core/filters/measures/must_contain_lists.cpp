/*
 * Reads the Must Contain condition list and runs its test. Each item holds when its whole set
 * occurs among the ticket's numbers at its positions, and CombinationHolds judges the count of
 * holding items.
 */
#include "filters/measures/must_contain_lists.h"

#include "common/number_list.h"
#include "filters/measures/condition_list_reading.h"
#include "filters/run/filter_record.h"

#include <algorithm>

void ParseMustContainMemo(const QString& text, std::vector<std::vector<int>>& ItemSets,
                          std::vector<std::vector<int>>& ItemPositions, std::vector<int>& Combination)
{
    if (text.isEmpty())
        return;
    Combination = ReadConditionItems(text, [&](QString& rest) {
        ItemSets.push_back(ParseNumberList(TextBefore(rest, u'[')));
        CutThrough(rest, u'[');
        ItemPositions.push_back(ReadTrimmedList(TextBefore(rest, u']')));
        CutThrough(rest, u']');
        // The second cut drops the empty bracket pair after the positions.
        CutThrough(rest, u']');
    });
}

bool ContainsAllOfSet(std::span<const int> selection, std::span<const int> set)
{
    // Each set entry needs only one match, so a set written as 7 7 holds on a single 7.
    return std::all_of(set.begin(), set.end(), [&](int s) {
        return std::find(selection.begin(), selection.end(), s) != selection.end();
    });
}

bool MustContainTest(std::span<const int> ticket, const ConditionItems& items)
{
    int holding = 0;
    for (const ConditionItem& item : items.Items) {
        const SelectionBits bits = SelectBits(ticket, item.Positions);
        if (item.Set.AllPresent(ticket, item.Positions, bits))
            ++holding;
    }
    return CombinationHolds(items.Combination, static_cast<int>(items.Items.size()), holding);
}
