/*
 * Builds the twenty-line hits and skips report for the digits 0 to 9 from the chosen numbers of
 * each drawing. Hit counts and skips are both kept as HitPair arrays, so SortHitsDescending can
 * order either. The skips are printed once in digit order and once sorted.
 */
#include "statistics/hits_skip_report.h"

#include "tickets/hit_pairs.h"

#include <array>

namespace {

constexpr int kDigits = 10;

// Entries joined by ", " and closed with ".".
QString ListLine(const QStringList& entries)
{
    return entries.join(QStringLiteral(", ")) + u'.';
}

} // namespace

QStringList HitsSkipReportLines(const std::vector<std::vector<int>>& chosen)
{
    std::array<HitPair, kDigits> hits{};
    std::array<HitPair, kDigits> skips{};
    for (int d = 0; d < kDigits; ++d) {
        hits[static_cast<std::size_t>(d)].Number = d;
        // Every skip starts at the number of drawings, the value an undrawn digit keeps: over 12
        // drawings, an absent digit reads 12.
        skips[static_cast<std::size_t>(d)] = {static_cast<int>(chosen.size()), d};
    }
    for (const std::vector<int>& drawing : chosen)
        for (const int n : drawing)
            if (n >= 0 && n < kDigits)
                ++hits[static_cast<std::size_t>(n)].Hits;
    // The skip of a digit: the drawings after the latest one that holds it.
    for (std::size_t back = 0; back < chosen.size(); ++back)
        for (const int n : chosen[chosen.size() - 1 - back])
            if (n >= 0 && n < kDigits && skips[static_cast<std::size_t>(n)].Hits > static_cast<int>(back))
                skips[static_cast<std::size_t>(n)].Hits = static_cast<int>(back);

    // Sorted in place, so the hot-to-cold list follows the same order as the hit entries.
    SortHitsDescending(hits);
    QStringList hitEntries, hotToCold, skipEntries, sortedSkips;
    for (const HitPair& p : hits) {
        hitEntries << QStringLiteral("%1(%2 times)").arg(p.Number).arg(p.Hits);
        hotToCold << QString::number(p.Number);
    }
    for (const HitPair& p : skips)
        skipEntries << QStringLiteral("%1(%2)").arg(p.Number).arg(p.Hits == 0 ? QStringLiteral("Current")
                                                                              : QString::number(p.Hits));
    // Sorting comes after the unsorted list is built, so that list stays in digit order, while the
    // sorted one puts the longest-absent digit first.
    SortHitsDescending(skips);
    for (const HitPair& p : skips)
        sortedSkips << QStringLiteral("%1(%2)").arg(p.Number).arg(p.Hits);

    // The separator line is 130 dashes.
    const QString rule(130, u'-');
    return {QString(),
            QString(),
            QStringLiteral("Numbers Appear Times(Hits): "),
            QString(),
            ListLine(hitEntries),
            QString(),
            QStringLiteral("Numbers From Hot to Cold Sort:"),
            ListLine(hotToCold),
            QString(),
            rule,
            QString(),
            QString(),
            QStringLiteral("Numbers Skips:"),
            QString(),
            ListLine(skipEntries),
            QString(),
            QStringLiteral("Numbers Skips Sort:"),
            ListLine(sortedSkips),
            QString(),
            rule};
}
