/*
 * Shared pieces of the condition-list readers. The text helpers cut and read the remaining text.
 * ReadConditionItems strips item separators, calls the caller's item reader until the end mark,
 * demands progress on each item and then reads the combination part.
 */
#include "filters/measures/condition_list_reading.h"

#include "common/number_list.h"
#include "filters/run/filter_record.h"
#include "platform/conversions.h"

#include <algorithm>

namespace {

const QChar kItemEnd = u'|';

// The items are over when the remaining text is the end mark "|$" and what follows it.
bool AtEndMark(const QString& rest)
{
    // True only for "|$": the text starts with '|' and its first '$' sits at index 1.
    return rest.startsWith(kItemEnd) && rest.indexOf(u'$') == 1;
}

std::vector<int> ReadCombinationPart(QString rest)
{
    // Drops the "|$" end mark, or the whole text if it is shorter than two characters.
    rest.remove(0, std::min<qsizetype>(2, rest.size()));
    if (rest.isEmpty())
        throw EConvertError(QString());
    const QChar flag = rest.front();
    if (flag < u'0' || flag > u'9')
        throw EConvertError(QString(flag));
    if (flag != u'1')
        return {AllMustPass};
    return ReadLogicalCondition(rest.mid(1));
}

} // namespace

QString TextBefore(const QString& rest, QChar x)
{
    const qsizetype at = rest.indexOf(x);
    return at < 0 ? QString() : rest.left(at);
}

void CutThrough(QString& rest, QChar x)
{
    const qsizetype at = rest.indexOf(x);
    if (at >= 0)
        rest.remove(0, at + 1);
}

std::vector<int> ReadTrimmedList(const QString& text)
{
    return ParseNumberList(TrimText(text));
}

std::vector<int> ReadConditionItems(const QString& text, const std::function<void(QString& rest)>& readItem)
{
    QString rest = text;
    while (rest.contains(kItemEnd)) {
        if (AtEndMark(rest))
            break;
        const qsizetype before = rest.size();
        if (rest.startsWith(kItemEnd))
            rest.remove(0, 1);
        readItem(rest);
        // Comparing sizes catches a reader that consumed nothing, which would otherwise loop
        // forever.
        if (rest.size() == before)
            throw EConditionListError(QStringLiteral("Condition item without brackets: '%1'").arg(rest));
    }
    return ReadCombinationPart(rest);
}
