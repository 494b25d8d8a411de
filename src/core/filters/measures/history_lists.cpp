/*
 * Reads the history-drawing condition list, taking a drawing from the text before each bar. The
 * test rejects any ticket that repeats one of those drawings.
 */
#include "filters/measures/history_lists.h"

#include "filters/measures/condition_list_reading.h"

void ParseHistoryDrawingsMemo(const QString& text, std::vector<std::vector<int>>& ItemSets,
                              std::vector<int>& Positions)
{
    QString rest = text;
    for (qsizetype bar = rest.indexOf(u'|'); bar >= 0; bar = rest.indexOf(u'|')) {
        ItemSets.push_back(ReadTrimmedList(rest.left(bar)));
        rest.remove(0, bar + 1);
    }
    Positions = ReadTrimmedList(rest);
}

bool HistoryDrawingTest(std::span<const int> ticket, const ConditionItems& items)
{
    return !items.Drawings.Repeats(ticket);
}
