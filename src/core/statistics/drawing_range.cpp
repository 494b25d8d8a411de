/*
 * Splits the history lines into the keys and numbers texts of the statistics range with
 * DrawingLabel and DrawingNumbersText. SelectDrawingRange clamps the requested indices to the
 * lines present.
 */
#include "statistics/drawing_range.h"

#include "lottery/drawing_history.h"

#include <algorithm>

QStringList DrawingKeys(const QStringList& lines)
{
    QStringList keys;
    keys.reserve(lines.size());
    for (const QString& line : lines)
        keys.append(DrawingLabel(line));
    return keys;
}

std::vector<DrawingRangeRow> SelectDrawingRange(const QStringList& lines, int fromIndex, int toIndex)
{
    std::vector<DrawingRangeRow> rows;
    const int first = std::max(fromIndex, 0);
    const int last = std::min(toIndex, static_cast<int>(lines.size()) - 1);
    if (first > last)
        return rows;
    rows.reserve(static_cast<std::size_t>(last - first + 1));
    for (int i = first; i <= last; ++i)
        rows.push_back({DrawingLabel(lines[i]), DrawingNumbersText(lines[i])});
    return rows;
}

int LastDrawingsFromIndex(int lineCount, int count)
{
    return std::max(lineCount - count, 0);
}

QStringList RangeNumbersTexts(const std::vector<DrawingRangeRow>& rows)
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(rows.size()));
    for (const DrawingRangeRow& row : rows)
        texts.append(row.numbers);
    return texts;
}
