/*
 * Counts how many numbers a selection shares with a drawing, either for each drawing against the
 * one before it or as a ticket test against allowed counts. Both paths rely on SharedEntriesCount,
 * which searches `searched` linearly for each entry of `counted`.
 */
#include "filters/measures/same_last_drawn.h"

#include "app/globals.h"
#include "filters/measures/measure_forms.h"

#include <algorithm>

int SharedEntriesCount(std::span<const int> counted, std::span<const int> searched)
{
    int count = 0;
    for (int n : counted)
        if (std::find(searched.begin(), searched.end(), n) != searched.end())
            ++count;
    return count;
}

QStringList SameLastDrawnSeries(QStringList drawings, std::vector<int> positions)
{
    const std::vector<std::vector<int>> selections = SelectDrawings(drawings, positions);
    QStringList result;
    // Starts at k = 1 because the first drawing has nothing before it, so three drawings give two
    // texts.
    for (std::size_t k = 1; k < selections.size(); ++k)
        result.append(IntToText(SharedEntriesCount(selections[k], selections[k - 1])));
    return result;
}

bool SameLastDrawnTest(std::span<const int> selection, const ValueSet& values, std::span<const int> reference)
{
    return values.Contains(SharedEntriesCount(reference, selection));
}

bool SameLastDrawnTest(std::span<const int> selection, const ValueSet& values)
{
    return SameLastDrawnTest(selection, values, g_LastDrawingDigits);
}
