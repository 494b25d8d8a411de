#pragma once

#include "statistics/drawing_range.h"

#include <QString>
#include <QStringList>
#include <vector>

// The drawings the Filters Assistant charts: a From/To range of the history lines.

// How many drawings the assistant shows when it opens.
inline constexpr int kAssistantDefaultDrawings = 20;

// The From list's index when the assistant opens: the 20th line from the end. Negative
// (no selection) for a shorter history.
int AssistantFromIndex(int lineCount);

// The rows of the range, in history order: from every line whose label is fromLabel on
// (a repeated From label starts the range again), up to and including the first later
// line whose label is toLabel. The range runs to the last line when no later line
// carries toLabel (To before From, or To equal to From), and is empty when no line
// carries fromLabel. Labels are compared exactly.
std::vector<DrawingRangeRow> AssistantDrawingRange(const QStringList& lines, const QString& fromLabel,
                                                   const QString& toLabel);

// The count label under the range lists: "Total: n Drawings".
QString AssistantCountText(int count);
