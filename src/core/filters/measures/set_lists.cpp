/*
 * Reads set-item condition text into parallel item lists plus a combination, and measures how many
 * set members a ticket or drawing holds. The series measures one set per drawing. The ticket test
 * checks every compiled item at its own positions, then lets CombinationHolds judge how many items
 * passed.
 */
#include "filters/measures/set_lists.h"

#include "common/number_list.h"
#include "filters/measures/condition_list_reading.h"
#include "filters/measures/measure_forms.h"
#include "filters/run/filter_record.h"

#include <algorithm>

void ParseSetItemsMemo(const QString& text, std::vector<std::vector<int>>& ItemSets,
                       std::vector<std::vector<int>>& ItemPositions,
                       std::vector<std::vector<int>>& ItemAllowed, std::vector<int>& Combination)
{
    if (text.isEmpty())
        return;
    // Each callback call consumes one "set[positions][allowed]" item from `rest` and appends to
    // all three lists in the same step, so index k of each list belongs to the same item. The
    // second CutThrough on '[' skips the closing "]" of the positions and the next "[". For "1-4[1
    // 2][0]", the set text is "1-4", the positions are "1 2" and the allowed text is "0".
    Combination = ReadConditionItems(text, [&](QString& rest) {
        ItemSets.push_back(ParseNumberList(TextBefore(rest, u'[')));
        CutThrough(rest, u'[');
        ItemPositions.push_back(ReadTrimmedList(TextBefore(rest, u']')));
        CutThrough(rest, u'[');
        ItemAllowed.push_back(ReadTrimmedList(TextBefore(rest, u']')));
        CutThrough(rest, u']');
    });
}

int SetMemberCount(std::span<const int> numbers, std::span<const int> set)
{
    int count = 0;
    for (int entry : set)
        if (std::find(numbers.begin(), numbers.end(), entry) != numbers.end())
            ++count;
    return count;
}

bool SetMemberCountTest(std::span<const int> numbers, std::span<const int> set, const ValueSet& allowed)
{
    return allowed.Contains(SetMemberCount(numbers, set));
}

bool NumberSetItemsTest(std::span<const int> ticket, const ConditionItems& items)
{
    int passed = 0;
    // `passed` counts items whose member count is allowed. With 3 items of which 2 pass, "OR" or a
    // list holding 2 holds, while "AND" does not.
    for (const ConditionItem& item : items.Items) {
        const SelectionBits bits = SelectBits(ticket, item.Positions);
        if (item.Allowed.Contains(item.Set.MemberCount(ticket, item.Positions, bits)))
            ++passed;
    }
    return CombinationHolds(items.Combination, static_cast<int>(items.Items.size()), passed);
}

QStringList SetMemberCountSeries(QStringList drawings, std::vector<int> set, std::vector<int> positions)
{
    return MeasureSeries(drawings, positions, [&](std::span<const int> s) { return SetMemberCount(s, set); });
}
