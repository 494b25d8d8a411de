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

// The drawings from line fromIndex up to and including line toIndex (0-based, the
// items of the From and To lists). Drawings are told apart by their place in the
// history, never by their dates: two drawings can share one. A From before the first
// line starts at the first, a To past the last line ends at the last; From equal to To
// gives that one drawing, and a To before From gives none.
std::vector<DrawingRangeRow> SelectDrawingRange(const QStringList& lines, int fromIndex, int toIndex);

// The From index a window opens on to show the last `count` drawings of a history of
// lineCount lines: never before the first drawing.
int LastDrawingsFromIndex(int lineCount, int count);

// The numbers texts of the rows, in order.
QStringList RangeNumbersTexts(const std::vector<DrawingRangeRow>& rows);
