#pragma once

#include "platform/errors.h"

#include <QString>
#include <QStringList>
#include <vector>

// The drawing history of a lottery: one drawing per line, "M/D/YYYY n n n", oldest
// first. A missing or empty file is an empty history.
QStringList LoadDrawingLines(const QString& path);

// The label of a drawing line: its text before the first blank ("" without a blank).
QString DrawingLabel(const QString& line);

// The numbers text of a drawing line: its text after the first blank (the whole line
// without a blank).
QString DrawingNumbersText(const QString& line);

// The drawn numbers of a line, read with ParseNumberList; EConvertError on a bad line.
std::vector<int> DrawingNumbers(const QString& line);

// The drawn numbers of line `index` (0-based) of the history read from `path`; a line
// that does not read raises EConvertError naming the file and the line.
std::vector<int> HistoryLineNumbers(const QString& path, const QStringList& lines, int index);

// Raises `e` again naming `path` and the first line of `lines` whose numbers text holds
// the text that failed (only the file when no line holds it); `e` as it is when it
// already says where it was read.
[[noreturn]] void RaiseAtHistoryLine(const EConvertError& e, const QStringList& lines, const QString& path);

// Runs `read`, which reads the history of `path`; a conversion error it raises comes
// out naming the file and the line, so that a damaged history can be found.
template <class Read> auto ReadingHistory(const QString& path, Read&& read) -> decltype(read())
{
    try {
        return read();
    } catch (const EConvertError& e) {
        RaiseAtHistoryLine(e, LoadDrawingLines(path), path);
    }
}

// Month, day and year of a label, split at "-" when it holds one, else at "/".
// EConvertError when a field is not an integer or a field is missing.
struct DrawingDate
{
    int month = 0;
    int day = 0;
    int year = 0;
};
DrawingDate ParseDrawingDate(const QString& label);

// The n lines that end at line `last` (inclusive); fewer when the history starts later.
QStringList DrawingWindow(const QStringList& lines, int last, int n);

// The numbers texts of the last n drawings of the history, oldest first.
QStringList LastDrawingNumbers(const QStringList& lines, int n);
