/*
 * Reads the Locked Numbers condition list into per-item lists and runs the compiled test. Each
 * item is judged on the ticket's numbers at its positions, and the count of holding items goes to
 * CombinationHolds with the combination.
 */
#include "filters/measures/locked_lists.h"

#include "filters/measures/condition_list_reading.h"
#include "filters/measures/set_lists.h"
#include "filters/run/filter_record.h"
#include "platform/conversions.h"

#include <algorithm>

void ParseLockedNumbersMemo(const QString& text, std::vector<int>& ItemKeys,
                            std::vector<std::vector<int>>& ItemSets,
                            std::vector<std::vector<int>>& ItemPositions,
                            std::vector<std::vector<int>>& ItemAllowed, std::vector<int>& Combination)
{
    if (text.isEmpty())
        return;
    Combination = ReadConditionItems(text, [&](QString& rest) {
        ItemKeys.push_back(StrToInt(TextBefore(rest, u'[')));
        // The three bracketed lists follow in the order set, positions, allowed. Cutting through
        // the next "[" also skips the "]" left by the previous list.
        for (std::vector<std::vector<int>>* field : {&ItemSets, &ItemPositions, &ItemAllowed}) {
            CutThrough(rest, u'[');
            field->push_back(ReadTrimmedList(TextBefore(rest, u']')));
        }
        CutThrough(rest, u']');
    });
}

bool LockedItemTest(std::span<const int> selection, int key, std::span<const int> locked,
                    const ValueSet& allowed)
{
    if (std::find(selection.begin(), selection.end(), key) == selection.end())
        return true;
    return allowed.Contains(SetMemberCount(selection, locked));
}

bool LockedNumbersTest(std::span<const int> ticket, const ConditionItems& items)
{
    int holding = 0;
    for (const ConditionItem& item : items.Items) {
        const SelectionBits bits = SelectBits(ticket, item.Positions);
        // A key inside the mask's range is answered by its presence bit. A key outside that range
        // can only be present when some selected number fell outside it, so the linear IsSelected
        // search runs only then.
        const bool keyPresent = NumberMask::InRange(item.Key)
                                    ? bits.Present.Test(item.Key)
                                    : bits.Outside && IsSelected(ticket, item.Positions, item.Key);
        if (!keyPresent || item.Allowed.Contains(item.Set.MemberCount(ticket, item.Positions, bits)))
            ++holding;
    }
    return CombinationHolds(items.Combination, static_cast<int>(items.Items.size()), holding);
}
