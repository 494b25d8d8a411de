/*
 * Reads, splits and windows the lines of a drawing history, and turns a number-reading error into
 * one that names the history file and line. A line is split at its first blank into a date label
 * and numbers text, and the date label is read as month, day and year.
 */
#include "lottery/drawing_history.h"

#include "common/number_list.h"
#include "platform/conversions.h"
#include "platform/errors.h"
#include "platform/text_lines.h"

#include <algorithm>

QStringList LoadDrawingLines(const QString& path)
{
    return LoadTextLines(path);
}

// "3/5/2009 1 2 3" gives "3/5/2009"; a line without a blank has no label.
QString DrawingLabel(const QString& line)
{
    const qsizetype blank = line.indexOf(u' ');
    return blank < 0 ? QString() : line.left(blank);
}

QString DrawingNumbersText(const QString& line)
{
    const qsizetype blank = line.indexOf(u' ');
    // Without a blank the whole line counts as numbers text, so a line missing its date still
    // reaches ParseNumberList.
    return blank < 0 ? line : line.mid(blank + 1);
}

std::vector<int> DrawingNumbers(const QString& line)
{
    return ParseNumberList(DrawingNumbersText(line));
}

std::vector<int> HistoryLineNumbers(const QString& path, const QStringList& lines, int index)
{
    try {
        return DrawingNumbers(lines.at(index));
    } catch (const EConvertError& e) {
        throw EConvertError(e.Text(), QStringLiteral("line %1 of %2").arg(index + 1).arg(path));
    }
}

void RaiseAtHistoryLine(const EConvertError& e, const QStringList& lines, const QString& path)
{
    if (!e.Where().isEmpty())
        throw e;
    const QString failed = e.Text().trimmed();
    if (!failed.isEmpty()) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (DrawingNumbersText(lines[i]).contains(failed))
                throw EConvertError(e.Text(), QStringLiteral("line %1 of %2").arg(i + 1).arg(path));
        }
    }
    throw EConvertError(e.Text(), path);
}

DrawingDate ParseDrawingDate(const QString& label)
{
    const QChar sep = label.contains(u'-') ? u'-' : u'/';
    const QStringList parts = label.split(sep);
    // "3/5" or "3/5/2009/1" fails here, and the error carries the whole label.
    if (parts.size() != 3)
        throw EConvertError(label);
    return {StrToInt(parts[0]), StrToInt(parts[1]), StrToInt(parts[2])};
}

QStringList DrawingWindow(const QStringList& lines, int last, int n)
{
    if (lines.isEmpty() || n <= 0)
        return {};
    last = std::clamp(last, 0, static_cast<int>(lines.size()) - 1);
    const int first = std::max(0, last - n + 1);
    return lines.mid(first, last - first + 1);
}

QStringList LastDrawingNumbers(const QStringList& lines, int n)
{
    QStringList out;
    for (const QString& line : DrawingWindow(lines, static_cast<int>(lines.size()) - 1, n))
        out.append(DrawingNumbersText(line));
    return out;
}
