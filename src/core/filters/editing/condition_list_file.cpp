/*
 * Names, writes and reads condition-list files: a positions line, an optional line of flag and
 * condition, then one line per list entry. Loading builds the content in a local and throws at the
 * first problem, so a caller gets either all of it or nothing.
 */
#include "filters/editing/condition_list_file.h"

#include "common/number_list.h"
#include "filters/editing/condition_memo.h"
#include "platform/conversions.h"
#include "platform/errors.h"
#include "platform/text_lines.h"

#include <QFileInfo>

QString ConditionListFileName(const QString& chosen)
{
    // The check is case-sensitive, so "a.ffl" becomes "a.ffl.Ffl".
    return chosen.endsWith(QLatin1String(".Ffl"), Qt::CaseSensitive) ? chosen
                                                                     : chosen + QStringLiteral(".Ffl");
}

QStringList ConditionListFileLines(const ConditionListFileContent& content)
{
    QStringList lines{TrimText(content.PositionsText)};
    if (content.LogicalLine)
        lines << BoolToDigitText(content.LogicalLine->Checked) + content.LogicalLine->Condition;
    lines << content.Entries;
    return lines;
}

void SaveConditionListFile(const QString& path, const ConditionListFileContent& content)
{
    SaveTextLines(path, ConditionListFileLines(content));
}

ConditionListFileContent LoadConditionListFile(const QString& path, bool withLogicalLine, int positionCount)
{
    if (!QFileInfo::exists(path))
        throw EFileError(QStringLiteral("Cannot open file \"%1\".").arg(path));
    const QStringList lines = LoadTextLines(path);
    if (lines.isEmpty())
        throw ERangeError(QStringLiteral("The file \"%1\" is empty.").arg(path));
    ConditionListFileContent content;
    content.PositionsText = TrimText(lines.at(0));
    content.Positions = ParseNumberList(content.PositionsText);
    // Every listed position must lie in 1 to positionCount, e.g. 0 or 7 throws with six items.
    for (int p : content.Positions)
        if (p < 1 || p > positionCount)
            throw ERangeError(QStringLiteral("Position %1 is not in the position list.").arg(p));
    qsizetype first = 1;
    if (withLogicalLine) {
        if (lines.size() < 2)
            throw ERangeError(QStringLiteral("The file \"%1\" has no logical-condition line.").arg(path));
        const QString& line = lines.at(1);
        ConditionListFileContent::Logical logical;
        // The first character is the flag, nonzero meaning checked, and the rest is the condition,
        // e.g. "1x" gives checked and "x".
        logical.Checked = StrToInt(line.left(1)) != 0;
        logical.Condition = line.mid(1);
        content.LogicalLine = logical;
        first = 2;
    }
    // Entries are all lines after the header lines, possibly none.
    content.Entries = lines.mid(first);
    return content;
}
