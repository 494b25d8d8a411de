#pragma once

#include <QString>
#include <QStringList>

// The condition-list text that the advanced filter kinds keep in Filters.Condition_Memo:
// the items of the list, each followed by "|", then "$", a flag digit and the logical
// condition that says how the items combine. The writers here build exactly the forms
// the filtering run's readers take apart; the readers load a stored text back into an
// editor. Nothing in the text is escaped: "|", "$", "[" and "]" are separators only.

// What an advanced editor stores in Condition once its list has been saved.
inline const QString kConditionListMarker = QStringLiteral("......");

// "1" for a ticked logical-condition box, "0" for an unticked one.
QString BoolToDigitText(bool checked);

// The ticked position labels, each followed by one blank ("1 2 3 "): the position group
// of an item, kept untrimmed.
QString ItemPositionsText(const QStringList& tickedLabels);
// The same text trimmed ("1 2 3", "" for none): the IncludePos column of a row.
QString IncludePosText(const QStringList& tickedLabels);

// One item, "head[group][group]...", from its head and group contents as given.
QString ConditionItemText(const QString& head, const QStringList& groups);

// The items of each advanced kind. positions is an ItemPositionsText.
// Composite kinds (sub-measure name, positions, allowed values).
QString CompositeItemText(const QString& subMeasure, const QString& positions, const QString& condition);
// "Range Filter": the head is the range low-high, itself a number list.
QString RangeItemText(const QString& low, const QString& high, const QString& positions,
                      const QString& condition);
// "Number Groups Filter", "Divided by 3" .. "Divided by 10", "Multiple Filter": the set
// is trimmed, since the reader takes the text before "[" as it stands.
QString SetItemText(const QString& numbers, const QString& positions, const QString& condition);
// "Must Contain the Numbers": always closed by an empty second group, which the reader
// skips; without it every later item would be misread.
QString MustContainItemText(const QString& numbers, const QString& positions);
// "Locked Numbers": key[locked numbers][positions][allowed counts].
QString LockedItemText(const QString& key, const QString& numbers, const QString& positions,
                       const QString& condition);

// The list text of kinds 22 to 37: every entry followed by "|", then "$", the flag digit
// and the logical condition as typed. A list without entries still starts with "|" so
// that the reader meets the end of the items instead of taking the first letter of the
// logical condition for the flag digit.
QString ConditionMemoText(const QStringList& entries, bool logicalChecked, const QString& logicalCondition);

// The text of "Delete History Drawings": each drawing followed by "|", then the trimmed
// positions; the whole trimmed. No "$" part.
QString HistoryDrawingsText(const QStringList& drawings, const QStringList& tickedLabels);

// The text of "Hot-Cold Filter": the hot and the cold item over the same positions
// (trimmed), then "$0"; the whole trimmed.
QString HotColdText(const QString& hotNumbers, const QString& hotCondition, const QString& coldNumbers,
                    const QString& coldCondition, const QStringList& tickedLabels);

// A stored list text of kinds 22 to 37 split back into an editor's list, its
// "Logical Condition:" tick and its logical-condition text.
struct ConditionListContent
{
    bool Loaded = false; // false for an empty text: the editor keeps its own defaults
    QStringList Entries;
    bool LogicalChecked = false;
    QString LogicalCondition;
};

// Every text before a "|" is an entry (an empty one right before the "$" part is the
// mark of an empty list, not an entry); the rest is "$", the flag digit and the logical
// condition. A flag character that is not a digit, or none, raises EConvertError.
ConditionListContent ReadConditionMemo(const QString& memo);

// The logical condition as an editor shows it: the old shorthands "&&" and "##" become
// the words "AND" and "OR" that the filtering run reads.
QString DisplayedLogicalCondition(const QString& logicalCondition);

// The hot and cold boxes of "Hot-Cold Filter" filled from a stored text: in each of the
// first two "|"-separated pieces the text before the first "[" is the numbers and the
// text after the second "[" up to the next "]" the condition.
struct HotColdContent
{
    bool Loaded = false; // false for an empty text or one without "|"
    QString HotNumbers;
    QString HotCondition;
    QString ColdNumbers;
    QString ColdCondition;
};
HotColdContent ReadHotColdMemo(const QString& memo);

// One entry split into its head (the text before the first "[") and the contents of its
// bracket groups, each the text after a "[" up to the next "]".
struct ConditionEntryParts
{
    QString Head;
    QStringList Groups;
};
ConditionEntryParts SplitConditionEntry(const QString& entry);
