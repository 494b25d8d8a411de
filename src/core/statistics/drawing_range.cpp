#include "statistics/drawing_range.h"

#include "lottery/drawing_history.h"

QStringList DrawingKeys(const QStringList& lines)
{
    QStringList keys;
    keys.reserve(lines.size());
    for (const QString& line : lines)
        keys.append(DrawingLabel(line));
    return keys;
}

std::vector<DrawingRangeRow> SelectDrawingRange(const QStringList& lines, const QString& fromKey,
                                                const QString& toKey)
{
    std::vector<DrawingRangeRow> rows;
    bool started = false;
    QString previous;
    for (const QString& line : lines) {
        const QString key = DrawingLabel(line);
        if (key == previous)
            continue;
        previous = key;
        if (key == fromKey) {
            rows.push_back({key, DrawingNumbersText(line)});
            started = true;
        } else if (started) {
            rows.push_back({key, DrawingNumbersText(line)});
            if (key == toKey)
                break;
        }
    }
    return rows;
}

QStringList RangeNumbersTexts(const std::vector<DrawingRangeRow>& rows)
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(rows.size()));
    for (const DrawingRangeRow& row : rows)
        texts.append(row.numbers);
    return texts;
}
