/*
 * Builds per-position digit picks from the drawing history file. The seen and not-seen picks read
 * the last n lines through HistoryLineNumbers and raise on any shortfall. The hot and cold picks
 * parse a window of lines themselves, stop quietly at the first bad line, and rank the digits with
 * SortHitsDescending.
 */
#include "tickets/history_picks.h"

#include "common/number_list.h"
#include "lottery/drawing_history.h"
#include "platform/conversions.h"
#include "platform/errors.h"
#include "tickets/hit_pairs.h"

#include <algorithm>
#include <array>
#include <QFileInfo>
#include <set>

PickResult CollectDigitsSeenPerPosition(const QString& historyPath, int n, int match)
{
    if (!QFileInfo(historyPath).isFile())
        throw EFileError(
            QStringLiteral("Cannot open file \"%1\". No such file or directory.").arg(historyPath));
    const QStringList lines = LoadDrawingLines(historyPath);
    const int count = static_cast<int>(lines.size());
    // std::max makes a negative match give no positions. The sets keep each position's numbers
    // distinct and ascending.
    std::vector<std::set<int>> seen(static_cast<std::size_t>(std::max(match, 0)));
    for (int i = 1; i <= n; ++i) {
        const int index = count - i;
        if (index < 0)
            throw ERangeError(QStringLiteral("List index out of bounds (%1)").arg(index));
        const std::vector<int> numbers = HistoryLineNumbers(historyPath, lines, index);
        if (static_cast<int>(numbers.size()) < match)
            throw ERangeError(QStringLiteral("List index out of bounds (%1)").arg(numbers.size()));
        for (int p = 0; p < match; ++p)
            seen[p].insert(numbers[p]);
    }
    PickResult result;
    for (const std::set<int>& digits : seen)
        result.emplace_back(digits.begin(), digits.end());
    return result;
}

PickResult CollectDigitsNotSeenPerPosition(const QString& historyPath, int n, int match, int from)
{
    PickResult result = CollectDigitsSeenPerPosition(historyPath, n, match);
    for (std::vector<int>& seen : result) {
        std::vector<int> unseen;
        // Digits above 9 are never offered. binary_search needs each seen list to be ascending,
        // which holds because the lists were built from sets.
        for (int d = 0; d <= std::min(from, 9); ++d)
            if (!std::binary_search(seen.begin(), seen.end(), d))
                unseen.push_back(d);
        seen = std::move(unseen);
    }
    return result;
}

PickResult FindHotColdDigitsPerPosition(const QString& historyPath, HotColdKind kind, int n, int chosen,
                                        int match, int from)
{
    const QStringList lines = LoadDrawingLines(historyPath);
    if (lines.isEmpty())
        return {};
    const int first = chosen + 1 > n ? chosen - n + 1 : 0;
    const int last = chosen + 1 > n ? chosen : n - 1;
    std::vector<std::vector<int>> drawings;
    for (int i = first; i <= last && i < lines.size(); ++i) {
        try {
            std::vector<int> numbers = ParseNumberList(TrimText(DrawingNumbersText(lines[i])));
            if (static_cast<int>(numbers.size()) < match)
                break;
            drawings.push_back(std::move(numbers));
        } catch (const EConvertError&) {
            break;
        }
    }
    PickResult result;
    for (int p = 0; p < match; ++p) {
        std::array<HitPair, 10> tally;
        for (int d = 0; d < 10; ++d)
            tally[d] = {0, d};
        for (const std::vector<int>& drawing : drawings)
            if (drawing[p] >= 0 && drawing[p] <= 9)
                ++tally[drawing[p]].Hits;
        SortHitsDescending(tally);
        const int size = std::clamp(from + 1, 0, 10);
        // For from 9, size is 10 and take is 4: hot takes tally[0..3], and cold takes tally[9],
        // tally[8] and so on, coldest first. For from 1, size is 2 and take is 1.
        const int take = std::min(size / 3 + 1, size);
        std::vector<int> picked;
        for (int i = 0; i < take; ++i)
            picked.push_back(kind == HotColdKind::Hot ? tally[i].Number : tally[size - 1 - i].Number);
        result.push_back(std::move(picked));
    }
    return result;
}
