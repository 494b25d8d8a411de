#pragma once

#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

// Which measure the Filters Assistant charts for its kind code, and with what: the
// series over the range's drawings, the measure name and the position text of the
// chart title. Kind codes are a filter kind's Condition_Tag (1 to 56) or a digit place,
// 100 thousands, 101 hundreds, 102 tens, 103 units.

// What an advanced condition editor that opened the assistant has chosen: the
// composite editor's sub-measure (kinds 22 to 24), range ends (25) and numbers field
// (26); the number-set editor's numbers field and ticked remainder or multiple items
// (29 to 37). The editor is modal under the assistant, so these cannot change while
// the assistant is open.
struct AssistantEditorSettings
{
    int SubMeasureIndex = -1; // -1: nothing selected
    QString IntervalFrom;
    QString IntervalTo;
    QString NumbersText;
    QStringList TickedRemainders;
};

struct AssistantMeasure
{
    bool Charted = false; // false: the code has no chart
    QStringList Series;
    QString MeasureName;
    QString PositionText;
};

// "Position: " and the positions joined by ",".
QString AssistantPositionText(const std::vector<int>& positions);

// The window caption that the code's chart replaces the opener's caption with, if any
// (Different Number Count and the hundreds, tens and units places).
std::optional<QString> AssistantCaptionFor(int filterTag);

// The measure of the code over the drawings' numbers texts (trimmed, oldest first) at
// the positions, in a game of match positions. A code without a chart gives Charted
// false. A set text that is no number list raises EConvertError; a drawing that does
// not read raises EConvertError, one too short for a digit place ERangeError.
AssistantMeasure AssistantMeasureFor(int filterTag, const QStringList& numbers,
                                     const std::vector<int>& positions, int match,
                                     const AssistantEditorSettings& editor);
