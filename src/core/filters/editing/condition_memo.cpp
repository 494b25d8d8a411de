/*
 * Builds the condition-list texts and reads them back into editors. ConditionItemText joins a head
 * and its bracket groups into one item, the kind writers shape their groups, and ConditionMemoText
 * ends each entry with kItemEnd before adding the "$" part. HistoryDrawingsText and HotColdText
 * build the two special forms. On the reading side, ReadConditionMemo splits at each "|",
 * ReadHotColdMemo reads the first two pieces, and SplitConditionEntry walks the bracket groups
 * with NextGroup.
 */
#include "filters/editing/condition_memo.h"

#include "platform/conversions.h"
#include "platform/errors.h"

namespace {

// Ends every item on the writing side; each reader splits the text at this character.
const QChar kItemEnd = u'|';

// The content of the next bracket group at or after from: the text after its "[" up to
// the next "]" (to the end when none follows); from moves past the group.
QString NextGroup(const QString& text, qsizetype& from)
{
    const qsizetype open = text.indexOf(u'[', from);
    if (open < 0) {
        from = text.size();
        return QString();
    }
    // A missing "]" takes the rest of the text: for "ab[1 2" from 0 the result is "1 2" and from
    // becomes 6.
    const qsizetype close = text.indexOf(u']', open + 1);
    const qsizetype end = close < 0 ? text.size() : close;
    from = close < 0 ? text.size() : close + 1;
    return text.mid(open + 1, end - open - 1);
}

} // namespace

QString BoolToDigitText(bool checked)
{
    return checked ? QStringLiteral("1") : QStringLiteral("0");
}

QString ItemPositionsText(const QStringList& tickedLabels)
{
    QString text;
    // Each label keeps its own trailing blank, so "1" and "2" give "1 2 "; IncludePosText trims
    // this to "1 2".
    for (const QString& label : tickedLabels)
        text += label + u' ';
    return text;
}

QString IncludePosText(const QStringList& tickedLabels)
{
    return TrimText(ItemPositionsText(tickedLabels));
}

QString ConditionItemText(const QString& head, const QStringList& groups)
{
    QString text = head;
    for (const QString& group : groups)
        text += u'[' + group + u']';
    return text;
}

QString CompositeItemText(const QString& subMeasure, const QString& positions, const QString& condition)
{
    return ConditionItemText(subMeasure, {positions, condition});
}

QString RangeItemText(const QString& low, const QString& high, const QString& positions,
                      const QString& condition)
{
    // The range becomes the head: low "3", high "9" and positions "1 2 " give "3-9[1 2
    // ][condition]".
    return ConditionItemText(low + u'-' + high, {positions, condition});
}

QString SetItemText(const QString& numbers, const QString& positions, const QString& condition)
{
    return ConditionItemText(TrimText(numbers), {positions, condition});
}

QString MustContainItemText(const QString& numbers, const QString& positions)
{
    // The empty QString still becomes a group, so the item always ends in "[]".
    return ConditionItemText(TrimText(numbers), {positions, QString()});
}

QString LockedItemText(const QString& key, const QString& numbers, const QString& positions,
                       const QString& condition)
{
    return ConditionItemText(key, {numbers, positions, condition});
}

QString ConditionMemoText(const QStringList& entries, bool logicalChecked, const QString& logicalCondition)
{
    QString text;
    for (const QString& entry : entries)
        text += entry + kItemEnd;
    // An empty list is the "$" part alone; the filtering run refuses it as malformed rather
    // than letting a ticked filter with no items pass every ticket.
    return text + u'$' + BoolToDigitText(logicalChecked) + logicalCondition;
}

QString HistoryDrawingsText(const QStringList& drawings, const QStringList& tickedLabels)
{
    QString text;
    for (const QString& drawing : drawings)
        text += drawing + kItemEnd;
    // Drawings "1 2 3" and "4 5 6" with labels "1" and "2" give "1 2 3|4 5 6|1 2"; trimming
    // affects only the outer ends.
    return TrimText(text + IncludePosText(tickedLabels));
}

QString HotColdText(const QString& hotNumbers, const QString& hotCondition, const QString& coldNumbers,
                    const QString& coldCondition, const QStringList& tickedLabels)
{
    const QString positions = IncludePosText(tickedLabels);
    // Both items share the trimmed positions: hot "01 02" with condition "1-2" and positions "1 2"
    // give "01 02[1 2][1-2]|", and the cold item and "$0" follow.
    const QString text = SetItemText(hotNumbers, positions, hotCondition) + kItemEnd +
                         SetItemText(coldNumbers, positions, coldCondition) + kItemEnd + QStringLiteral("$0");
    return TrimText(text);
}

ConditionListContent ReadConditionMemo(const QString& memo)
{
    ConditionListContent content;
    // An empty memo returns Loaded false, so the caller keeps its own defaults.
    if (memo.isEmpty())
        return content;
    QString rest = memo;
    // Each pass removes the entry and its "|" from rest, so the loop ends once no "|" is left.
    for (qsizetype bar = rest.indexOf(kItemEnd); bar >= 0; bar = rest.indexOf(kItemEnd)) {
        const QString entry = rest.left(bar);
        rest.remove(0, bar + 1);
        // An empty entry is dropped only when it is the last one and "$" follows: "|$1AND" yields
        // no entries, while "a||b|$0" keeps the empty middle entry.
        const bool emptyListMark = entry.isEmpty() && !rest.contains(kItemEnd) && rest.startsWith(u'$');
        if (!emptyListMark)
            content.Entries << entry;
    }
    // rest is "$", the flag digit and the logical condition.
    const QString flag = rest.mid(1, 1);
    content.LogicalChecked = StrToInt(flag) != 0;
    // The logical condition is everything after the flag digit, so "$1AND" gives "AND".
    content.LogicalCondition = rest.mid(2);
    content.Loaded = true;
    return content;
}

QString DisplayedLogicalCondition(const QString& logicalCondition)
{
    // Only exact matches are mapped; any other text, including padded forms, passes through
    // unchanged.
    if (logicalCondition == QLatin1String("&&"))
        return QStringLiteral("AND");
    if (logicalCondition == QLatin1String("##"))
        return QStringLiteral("OR");
    return logicalCondition;
}

HotColdContent ReadHotColdMemo(const QString& memo)
{
    HotColdContent content;
    const qsizetype bar = memo.indexOf(kItemEnd);
    if (memo.isEmpty() || bar < 0)
        return content;
    // The search for the condition starts after the first "[", so NextGroup skips the positions
    // group and reads the second one: "01 02[1 2][1-2]" gives numbers "01 02" and condition "1-2".
    const auto fill = [](const QString& item, QString& numbers, QString& condition) {
        const qsizetype open = item.indexOf(u'[');
        numbers = open < 0 ? item : item.left(open);
        qsizetype from = open < 0 ? item.size() : open + 1;
        condition = NextGroup(item, from);
    };
    fill(memo.left(bar), content.HotNumbers, content.HotCondition);
    const QString rest = memo.mid(bar + 1);
    const qsizetype next = rest.indexOf(kItemEnd);
    // When no second "|" follows, both cold fields are filled from an empty item and stay empty.
    fill(next < 0 ? QString() : rest.left(next), content.ColdNumbers, content.ColdCondition);
    content.Loaded = true;
    return content;
}

ConditionEntryParts SplitConditionEntry(const QString& entry)
{
    ConditionEntryParts parts;
    const qsizetype open = entry.indexOf(u'[');
    parts.Head = open < 0 ? entry : entry.left(open);
    // from starts on the first "[" itself, so the first group is read too: "k[1 2][3][0-1]" gives
    // Head "k" and Groups "1 2", "3", "0-1"; an entry without "[" gives no groups.
    qsizetype from = open < 0 ? entry.size() : open;
    while (from < entry.size() && entry.indexOf(u'[', from) >= 0)
        parts.Groups << NextGroup(entry, from);
    return parts;
}
