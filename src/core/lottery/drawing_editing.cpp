/*
 * Edits the drawings file line by line and checks drawing text before it is stored. Each editing
 * function loads the whole file, changes the list in memory, saves it back and returns the new
 * list for the caller to show. The checking functions return an empty string when the text is
 * acceptable and a message otherwise. Weekday helpers take the weekday from a line's date label,
 * and a label that does not convert counts as having none.
 */
#include "lottery/drawing_editing.h"

#include "common/dates.h"
#include "lottery/drawing_history.h"
#include "platform/errors.h"
#include "platform/mapped_file.h"
#include "platform/text_lines.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

namespace {

// A field of decimal digits only (no sign, no blank, no hexadecimal form); -1 otherwise.
int DecimalField(QStringView text)
{
    // Nine digits at most keeps toInt inside int range, so "999999999" is read and any ten-digit
    // field is rejected.
    if (text.isEmpty() || text.size() > 9)
        return -1;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return -1;
    return text.toInt();
}

QString DateProblem()
{
    return QStringLiteral("The date must be a calendar date written month/day/year, for example 3/5/2009.");
}

void CheckIndex(const QStringList& lines, int index, bool allowEnd)
{
    // An index equal to the list size, one past the last line, passes only with allowEnd;
    // otherwise the range is 0 to size-1.
    if (index < 0 || index > lines.size() || (!allowEnd && index == lines.size()))
        throw ERangeError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

} // namespace

QString DrawingWeekday(const QString& line)
{
    const QString label = DrawingLabel(line);
    if (label.isEmpty())
        return {};
    // A label that is not a date gives an empty weekday instead of an error, so callers treat that
    // line as having no weekday.
    try {
        return WeekdayName(label);
    } catch (const EConvertError&) {
        return {};
    }
}

QString DrawingListLine(const QString& line)
{
    const QString weekday = DrawingWeekday(line);
    // A line with no weekday is shown as it stands.
    if (weekday.isEmpty())
        return line;
    return weekday + u' ' + DrawingLabel(line) + QStringLiteral(" - ") + DrawingNumbersText(line);
}

void CollectWeekdays(const QStringList& lines, std::set<QString>& into)
{
    for (const QString& line : lines)
        if (QString weekday = DrawingWeekday(line); !weekday.isEmpty())
            into.insert(weekday);
}

QString NewDrawingLine(const QDate& date, const QString& numbers)
{
    // The fields are unpadded, so March 5, 2009 gives "3/5/2009", the form DrawingLineProblem
    // reads back.
    return QStringLiteral("%1/%2/%3 %4")
        .arg(date.month())
        .arg(date.day())
        .arg(date.year())
        .arg(numbers.trimmed());
}

QString DrawingNumbersProblem(const QString& numbers, int count, int from)
{
    const QString problem =
        QStringLiteral("The drawn numbers must be %1 numbers from 0 to %2, separated by single blanks.")
            .arg(count)
            .arg(from);
    // A double blank yields an empty item, which DecimalField rejects, so "1  2 3 4 5" fails for a
    // count of 6 even though it splits into six items.
    const QStringList items = numbers.split(u' ');
    if (items.size() != count)
        return problem;
    for (const QString& item : items) {
        const int n = DecimalField(item);
        if (n < 0 || n > from)
            return problem;
    }
    return {};
}

QString DrawingLineProblem(const QString& line, int count, int from)
{
    const qsizetype blank = line.indexOf(u' ');
    if (blank <= 0)
        return DateProblem();
    const QString label = line.left(blank);
    // The separator is chosen by the presence of '-', so "3-5-2009" and "3/5/2009" read alike,
    // while "3-5/2009" splits into two fields and is rejected.
    const QStringList fields = label.split(label.contains(u'-') ? u'-' : u'/');
    if (fields.size() != 3)
        return DateProblem();
    const int m = DecimalField(fields[0]), d = DecimalField(fields[1]), y = DecimalField(fields[2]);
    // A month or day that is not all digits arrives as -1, which QDate rejects.
    if (y < 1000 || y > 9999 || !QDate(y, m, d).isValid())
        return DateProblem();
    return DrawingNumbersProblem(line.mid(blank + 1), count, from);
}

QStringList ModifyDrawingLine(const QString& path, int index, const QString& text)
{
    QStringList lines = LoadDrawingLines(path);
    CheckIndex(lines, index, false);
    lines[index] = text.trimmed();
    SaveTextLines(path, lines);
    return lines;
}

QStringList DeleteDrawingLine(const QString& path, int index)
{
    QStringList lines = LoadDrawingLines(path);
    CheckIndex(lines, index, false);
    lines.removeAt(index);
    SaveTextLines(path, lines);
    return lines;
}

QStringList AddDrawingLine(const QString& path, const QString& line)
{
    QStringList lines = LoadDrawingLines(path);
    lines.append(line);
    SaveTextLines(path, lines);
    return lines;
}

QStringList InsertDrawingLine(const QString& path, int index, const QString& line)
{
    QStringList lines = LoadDrawingLines(path);
    CheckIndex(lines, index, false);
    lines.insert(index, line);
    SaveTextLines(path, lines);
    return lines;
}

QStringList SplitDrawingsByWeekday(const QString& path, const QString& weekday)
{
    const QStringList lines = LoadDrawingLines(path);
    QStringList kept;
    for (const QString& line : lines) {
        const QString day = DrawingWeekday(line);
        if (day.isEmpty())
            throw EConvertError(DrawingLabel(line).isEmpty() ? line : DrawingLabel(line));
        if (day == weekday)
            kept.append(line);
    }
    SaveTextLines(path, kept);
    return kept;
}

QStringList ImportDrawings(const QString& path, const QString& source, int count, int from)
{
    QByteArray bytes;
    FileAccessFailure failure;
    if (!ReadFileBytes(source, bytes, &failure))
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(source, failure.Reason()));
    const QStringList lines = SplitTextLines(QString::fromUtf8(bytes));
    // Every line is checked before the save, so one bad line leaves the drawings unchanged; the
    // reported line number counts from 1.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString problem = DrawingLineProblem(lines[i], count, from);
        if (!problem.isEmpty())
            throw Exception(QStringLiteral("Line %1 of \"%2\" is not a drawing of this lottery: \"%3\".\n%4\n"
                                           "The drawings were not changed.")
                                .arg(i + 1)
                                .arg(QFileInfo(source).fileName(), lines[i], problem));
    }
    SaveTextLines(path, lines);
    return lines;
}

QString ExportTargetName(const QString& chosen)
{
    QString name = chosen;
    const QString tail = name.right(4);
    // Only these three casings are removed, so "a.tXt" becomes "a.tXt.Txt".
    if (tail == QLatin1String(".txt") || tail == QLatin1String(".Txt") || tail == QLatin1String(".TXT"))
        name.chop(4);
    return name + QStringLiteral(".Txt");
}

void ExportDrawings(const QString& path, const QString& target)
{
    if (!QFileInfo::exists(path))
        throw EFileError(QStringLiteral("Cannot open file \"%1\". No such file or directory.").arg(path));
    const QStringList lines = LoadDrawingLines(path);
    // The source is rewritten with the loaded lines first, so the source and the target hold the
    // same lines in the same form.
    SaveTextLines(path, lines);
    SaveTextLines(target, lines);
}
