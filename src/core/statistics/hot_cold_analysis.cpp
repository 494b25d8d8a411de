/*
 * Builds the Hot-Cold page's fields for one pass over the range. HotColdFields takes up to twenty
 * drawings before pass j, and RankWindowNumbers orders the numbers by how often they occur in
 * them. ClassifyRanked then cuts that ranking into hot, warm and cold. The three lists and the
 * counts of drawing j's numbers in each class become six fields.
 */
#include "statistics/hot_cold_analysis.h"

#include "tickets/hit_pairs.h"

#include <algorithm>
#include <QString>

namespace {

QString NumberListText(const std::vector<int>& numbers)
{
    QString text;
    for (const int n : numbers) {
        if (!text.isEmpty())
            text += u' ';
        text += QString::number(n);
    }
    return text;
}

int CountIn(const std::vector<int>& digits, const std::vector<int>& members)
{
    int count = 0;
    for (const int d : digits)
        count += std::find(members.begin(), members.end(), d) != members.end() ? 1 : 0;
    return count;
}

} // namespace

std::vector<int> RankWindowNumbers(std::span<const std::vector<int>> drawings, int from)
{
    // A game above 80 ranks all its numbers instead of reading past the ranked list.
    const int limit = std::max(kRankedNumbers, from);
    // One slot per number 0 to limit, so each slot's index equals its number.
    std::vector<HitPair> pairs(static_cast<std::size_t>(limit) + 1);
    for (int n = 0; n <= limit; ++n)
        pairs[static_cast<std::size_t>(n)].Number = n;
    for (const std::vector<int>& drawing : drawings)
        for (const int n : drawing)
            if (n >= 0 && n <= limit)
                ++pairs[static_cast<std::size_t>(n)].Hits;
    SortHitsDescending(pairs);
    // Takes from + 1 entries; the list holds limit + 1 of them and limit is at least from, so it
    // never reads past the end.
    const int count = from < 0 ? 0 : from + 1;
    std::vector<int> ranked;
    ranked.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        ranked.push_back(pairs[static_cast<std::size_t>(i)].Number);
    return ranked;
}

HotColdClasses ClassifyRanked(const std::vector<int>& ranked, int from)
{
    HotColdClasses classes;
    const int size = static_cast<int>(ranked.size());
    // h is capped at half the list so hot and cold never overlap: from 9 with 10 ranked gives h =
    // 3, so 3 hot, 4 warm, 3 cold.
    const int h = std::min(from / 3, size / 2);
    for (int i = 0; i < size; ++i) {
        if (i < h)
            classes.hot.push_back(ranked[static_cast<std::size_t>(i)]);
        else if (i < size - h)
            classes.warm.push_back(ranked[static_cast<std::size_t>(i)]);
    }
    // Cold is filled from the end of the ranking, least frequent first.
    for (int i = size - 1; i >= size - h; --i)
        classes.cold.push_back(ranked[static_cast<std::size_t>(i)]);
    return classes;
}

QStringList HotColdFields(const std::vector<std::vector<int>>& chosen, std::size_t j, int from)
{
    const QString zero = QStringLiteral("0");
    // Passes 0 and 1 have fewer than two drawings before them to rank.
    if (j < 2)
        return {zero, zero, zero, zero, zero, zero};
    // Pass 25 takes drawings 5 to 24; pass 10 takes drawings 0 to 9.
    const std::size_t first = j > static_cast<std::size_t>(kHotColdWindow) ? j - kHotColdWindow : 0;
    const std::span<const std::vector<int>> window(chosen.data() + first, j - first);
    const HotColdClasses classes = ClassifyRanked(RankWindowNumbers(window, from), from);
    QStringList fields{NumberListText(classes.hot), NumberListText(classes.cold),
                       NumberListText(classes.warm)};
    // Pass j equal to the number of drawings is the Next Drawing row, with no drawing of its own
    // to count.
    if (j < chosen.size()) {
        const std::vector<int>& digits = chosen[j];
        fields << QString::number(CountIn(digits, classes.hot))
               << QString::number(CountIn(digits, classes.cold))
               << QString::number(CountIn(digits, classes.warm));
    } else {
        fields << zero << zero << zero;
    }
    return fields;
}
