#include "filters/editing/assistant_range.h"

#include "lottery/drawing_history.h"

int AssistantFromIndex(int lineCount)
{
    return lineCount - kAssistantDefaultDrawings;
}

std::vector<DrawingRangeRow> AssistantDrawingRange(const QStringList& lines, const QString& fromLabel,
                                                   const QString& toLabel)
{
    std::vector<DrawingRangeRow> rows;
    bool inRange = false;
    for (const QString& line : lines) {
        const QString label = DrawingLabel(line);
        if (label == fromLabel) {
            rows.push_back({label, DrawingNumbersText(line)});
            inRange = true;
        } else if (inRange) {
            rows.push_back({label, DrawingNumbersText(line)});
            if (label == toLabel)
                break;
        }
    }
    return rows;
}

QString AssistantCountText(int count)
{
    return QStringLiteral("Total: %1 Drawings").arg(count);
}
