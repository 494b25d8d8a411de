#pragma once

#include <QString>
#include <QStringList>
#include <set>

class QDate;

// The drawing-history editor's rules: how a history line is listed, what a line must
// look like to be written, and the edits of the history file. Every edit loads the
// file, changes its lines and saves them through a temporary file renamed over the
// history, so a failed edit leaves the file as it was.

// The editor's list row of a history line: weekday, date, " - ", numbers
// ("Thursday 3/5/2009 - 1 2 3"). A line whose date names no weekday is listed as it
// is, so it can still be found and mended.
QString DrawingListLine(const QString& line);

// The weekday of a history line's date; "" when the date does not read.
QString DrawingWeekday(const QString& line);

// Adds the weekday names of the readable lines to the set (ordered byte-wise).
void CollectWeekdays(const QStringList& lines, std::set<QString>& into);

// The line the editor writes for a new drawing: month/day/year without leading zeros,
// one blank, the numbers with surrounding blanks removed ("3/5/2009 1 2 3").
QString NewDrawingLine(const QDate& date, const QString& numbers);

// Why the numbers text does not fit a lottery drawing `count` numbers (positions and
// bonus positions) from 0 to `from`, separated by single blanks; "" when it fits.
QString DrawingNumbersProblem(const QString& numbers, int count, int from);

// Why a whole line does not fit the history's grammar (a calendar date written
// month/day/year or month-day-year, one blank, the numbers); "" when it fits.
QString DrawingLineProblem(const QString& line, int count, int from);

// The lines as saved after each edit. An index outside the history raises ERangeError,
// a failed save EFileError; the file is unchanged in both cases.
QStringList ModifyDrawingLine(const QString& path, int index, const QString& text);
QStringList DeleteDrawingLine(const QString& path, int index);
// Appends a line; creates the history when it does not exist.
QStringList AddDrawingLine(const QString& path, const QString& line);
// Inserts a line before the drawing at index.
QStringList InsertDrawingLine(const QString& path, int index, const QString& line);

// Keeps only the drawings on the given weekday, in their order. A line whose date
// names no weekday raises EConvertError before anything is written.
QStringList SplitDrawingsByWeekday(const QString& path, const QString& weekday);

// Replaces the history by the drawings of another file. The file must be readable
// and every line must fit (count, from); otherwise an Exception tells which line is
// wrong and the history is kept. Returns the new lines.
QStringList ImportDrawings(const QString& path, const QString& source, int count, int from);

// The export's file name for a name the user chose: a last ".txt", ".Txt" or ".TXT"
// is cut off, then ".Txt" is appended.
QString ExportTargetName(const QString& chosen);

// Writes the history's lines, with CR LF line ends, back over the history and to the
// target. A missing history raises EFileError and writes nothing.
void ExportDrawings(const QString& path, const QString& target);
