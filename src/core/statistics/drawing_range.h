#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// One drawing of the statistics range: its key (the date before the line's first
// blank) and its numbers text (the rest of the line).
struct DrawingRangeRow
{
    QString key;
    QString numbers;
};

// The keys of every history line in file order, repeats kept ("" for a line without
// a blank). These fill the window's From and To lists.
QStringList DrawingKeys(const QStringList& lines);

// The drawings from the first line whose key is fromKey up to and including the
// first later line whose key is toKey; to the last line when no later line has it.
// A line whose key repeats the line before it is left out. No line with fromKey
// gives no rows.
std::vector<DrawingRangeRow> SelectDrawingRange(const QStringList& lines, const QString& fromKey,
                                                const QString& toKey);

// The numbers texts of the rows, in order.
QStringList RangeNumbersTexts(const std::vector<DrawingRangeRow>& rows);
