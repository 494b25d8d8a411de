#pragma once

#include "statistics/drawing_range.h"

#include <QString>
#include <QStringList>
#include <vector>

// The drawings the Filters Assistant charts: a From/To range of the history lines.

// How many drawings the assistant shows when it opens.
inline constexpr int kAssistantDefaultDrawings = 20;

// The From list's index when the assistant opens: the 20th line from the end, or the
// first line of a shorter history. The range itself is SelectDrawingRange's.
int AssistantFromIndex(int lineCount);

// The count label under the range lists: "Total: n Drawings".
QString AssistantCountText(int count);
