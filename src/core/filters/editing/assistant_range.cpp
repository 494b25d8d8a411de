/*
 * Supplies the assistant's opening From index and its drawing-count label text.
 */
#include "filters/editing/assistant_range.h"

int AssistantFromIndex(int lineCount)
{
    return LastDrawingsFromIndex(lineCount, kAssistantDefaultDrawings);
}

QString AssistantCountText(int count)
{
    return QStringLiteral("Total: %1 Drawings").arg(count);
}
