/*
 * Builds the prediction window's trend table and handles the Next Drawing marks. FindTrendRange
 * picks a span of history lines, and TrendRows turns each line in it into a label, a numbers text
 * and digit cells through the distribution helpers. The marks functions read, join, save and clear
 * a one-line marks file whose characters become the Next Drawing row's cells. MarkedDigitsLines
 * and PanelTextsFromMemo turn those cells and the memo lines into per-position texts.
 */
#include "prediction/drawings_trend.h"

#include "change/file_replacement.h"
#include "common/number_list.h"
#include "lottery/drawing_history.h"
#include "platform/errors.h"
#include "platform/text_lines.h"
#include "prediction/digit_ranking.h"

#include <QFileInfo>

// Only the first line labelled fromLabel counts, and toLabel is looked for only after it. For
// labels A, B, C, D with from B and to A, the result is first 1, last 3.
TrendRange FindTrendRange(const QStringList& labels, const QString& fromLabel, const QString& toLabel)
{
    TrendRange range;
    const int n = static_cast<int>(labels.size());
    for (int i = 0; i < n; ++i) {
        if (labels[i] != fromLabel)
            continue;
        range.first = i;
        range.last = n - 1;
        for (int j = i + 1; j < n; ++j)
            if (labels[j] == toLabel) {
                range.last = j;
                break;
            }
        break;
    }
    return range;
}

AnalysisRows TrendRows(const QStringList& lines, TrendRange range, const std::vector<int>& positions,
                       const QString& signText, std::exception_ptr* error)
{
    AnalysisRows rows;
    if (range.first < 0)
        return rows;
    // range.last is limited to the final index of lines, so a range found in a longer label list
    // reads nothing past the end.
    const int last = std::min(range.last, static_cast<int>(lines.size()) - 1);
    rows.reserve(static_cast<std::size_t>(std::max(0, last - range.first + 1)));
    for (int i = range.first; i <= last; ++i)
        rows.push_back({DrawingLabel(lines[i]), DrawingNumbersText(lines[i])});

    // Every drawing is read before a cell is written, so a bad one leaves plain rows.
    std::vector<std::vector<int>> picked;
    picked.reserve(rows.size());
    try {
        for (const QStringList& row : rows)
            picked.push_back(PickByIndexes(ParseNumberList(row[1].trimmed()), positions));
    } catch (const EConvertError&) {
        if (!error)
            throw;
        *error = std::current_exception();
        return rows;
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        QStringList& row = rows[r];
        AppendDistributionFields(row, picked[r]);
        // Columns 0 and 1 (label and numbers) are kept. Every non-empty digit cell then shows the
        // same sign text, and empty cells stay empty.
        if (!signText.isEmpty())
            for (qsizetype c = 2; c < row.size(); ++c)
                if (!row[c].isEmpty())
                    row[c] = signText;
    }
    return rows;
}

QStringList NextDrawingRow(const QStringList& marks)
{
    QStringList row{kNextDrawingLabel, QString()};
    row << marks;
    return row;
}

QStringList ReadNextDrawingMarks(const QString& path, int n)
{
    const QStringList lines = LoadTextLines(path);
    const QString line = lines.isEmpty() ? QString() : lines.front();
    QStringList cells;
    cells.reserve(n);
    for (int i = 0; i < n; ++i)
        cells << (i < line.size() ? QString(line[i]) : kUnmarked);
    return cells;
}

QString NextDrawingMarksLine(const QStringList& cells)
{
    QString line;
    for (const QString& cell : cells)
        line += cell;
    return line;
}

void SaveNextDrawingMarks(const QString& path, const QString& line)
{
    SaveTextLines(path, {line});
}

void ClearNextDrawingMarksFile(const QString& path)
{
    // The check keeps a missing file from being created just to be emptied.
    if (QFileInfo::exists(path))
        ReplaceFileBytes(path, QByteArray());
}

QStringList MarkedDigitsLines(const QStringList& cells, int n)
{
    // Any n other than 40 gives three blocks, and cells past blocks*10 are never read.
    const int blocks = n == 40 ? 4 : 3;
    std::array<QString, 4> lists;
    for (qsizetype i = 0; i < cells.size() && i < blocks * 10; ++i)
        if (!cells[i].isEmpty() && cells[i] != kUnmarked)
            lists[static_cast<std::size_t>(i / 10)] += cells[i] + u' ';
    QStringList lines;
    for (int k = 0; k < blocks; ++k)
        lines << QStringLiteral("Position %1 Numbers: ").arg(k + 1) + lists[static_cast<std::size_t>(k)];
    return lines;
}

std::optional<std::array<QString, 4>> PanelTextsFromMemo(const QStringList& memoLines, int match)
{
    // With match 3, the first three lines are enough and texts[3] stays empty.
    if (memoLines.size() < match)
        return std::nullopt;
    std::array<QString, 4> texts;
    for (int k = 0; k < match && k < 4; ++k) {
        const QString& line = memoLines[k];
        const qsizetype colon = line.indexOf(u':');
        texts[static_cast<std::size_t>(k)] = colon < 0 ? line : line.mid(colon + 1);
    }
    return texts;
}
