/*
 * Holds the base condition editor's rules that need no window: position ticks from stored text,
 * quick-range menu entries and the digit-place assistant for kinds 41 to 44. It also writes rows
 * for base and advanced editors, each between one Edit and one Post.
 */
#include "filters/editing/base_condition.h"

#include "common/number_list.h"
#include "filters/editing/condition_memo.h"
#include "platform/conversions.h"
#include "platform/query.h"

#include <algorithm>

std::vector<bool> IncludePosTicks(const QString& includePos, int match, int bouns)
{
    const int count = match + bouns;
    // A negative item count gives an empty list.
    std::vector<bool> ticks(static_cast<std::size_t>(std::max(count, 0)), false);
    const QString stored = TrimText(includePos);
    if (stored.isEmpty()) {
        // Blank text ticks the first match items and leaves the bonus items clear, e.g. match 5
        // and bouns 1 give five ticked items and one clear.
        for (int n = 1; n <= count; ++n)
            ticks[static_cast<std::size_t>(n - 1)] = n <= match;
        return ticks;
    }
    for (int p : ParseNumberList(stored))
        if (p >= 1 && p <= count)
            ticks[static_cast<std::size_t>(p - 1)] = true;
    return ticks;
}

QStringList ConditionRangeMenuTexts(int match)
{
    QStringList texts{QStringLiteral("Copy"), QStringLiteral("Past"), QStringLiteral("-")};
    // E.g. match 2 gives Copy, Past, -, 0-2, 1-2, -, 0-1, -.
    for (int hi = match; hi >= 1; --hi) {
        for (int lo = 0; lo < hi; ++lo)
            texts << QStringLiteral("%1-%2").arg(lo).arg(hi);
        texts << QStringLiteral("-");
    }
    return texts;
}

std::optional<DigitPlaceAssistant> PositionDigitAssistant(int tag)
{
    switch (tag) {
    case 41:
        return DigitPlaceAssistant{100, QStringLiteral(" - Thousand")};
    case 42:
        return DigitPlaceAssistant{101, QStringLiteral(" - Hundred")};
    case 43:
        return DigitPlaceAssistant{102, QStringLiteral(" - Ten")};
    case 44:
        return DigitPlaceAssistant{103, QStringLiteral(" - Units")};
    default:
        return std::nullopt;
    }
}

void WriteBaseCondition(Query& filters, const QString& condition, const QString& includePos)
{
    // Both fields are set between one Edit and one Post.
    filters.Edit();
    filters.SetFieldByName(QStringLiteral("Condition"), condition);
    filters.SetFieldByName(QStringLiteral("IncludePos"), includePos);
    filters.Post();
}

void WriteConditionList(Query& filters, const QString& memo, const std::optional<QString>& includePos)
{
    filters.Edit();
    filters.SetFieldByName(QStringLiteral("Condition_Memo"), memo);
    // Condition holds the marker rather than a value, so the list in Condition_Memo is what the
    // row carries.
    filters.SetFieldByName(QStringLiteral("Condition"), kConditionListMarker);
    if (includePos)
        filters.SetFieldByName(QStringLiteral("IncludePos"), *includePos);
    filters.Post();
}
