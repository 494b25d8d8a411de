#pragma once

#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

class Query;

// The rules of the base condition editor that do not depend on its window: the ticks of
// its position list, the entries of the value field's quick-range menu, the assistant a
// position-digit kind opens, and the writing of a row.

// The ticks of a position list of match + bouns items for a stored IncludePos: the drawn
// positions when the text is blank, otherwise the listed positions that have an item
// (others are skipped). A text that is not a number list raises EConvertError.
std::vector<bool> IncludePosTicks(const QString& includePos, int match, int bouns);

// The entries of a condition field's pop-up menu, "-" for a separator: "Copy", "Past",
// then for hi = match down to 1 the ranges 0-hi .. (hi-1)-hi, each group closed by a
// separator.
QStringList ConditionRangeMenuTexts(int match);

// The assistant of a position-digit kind (41 to 44) charts a digit place, not positions.
struct DigitPlaceAssistant
{
    int FilterTag;         // 100 thousands .. 103 units
    QString CaptionSuffix; // " - Thousand" .. " - Units"
};
std::optional<DigitPlaceAssistant> PositionDigitAssistant(int tag);

// Saves a base editor's value text (as typed) and positions into the current row.
void WriteBaseCondition(Query& filters, const QString& condition, const QString& includePos);

// Saves an advanced editor's list text into the current row with the saved-list marker
// in Condition; includePos is written only when given.
void WriteConditionList(Query& filters, const QString& memo, const std::optional<QString>& includePos);
