#pragma once

#include "platform/errors.h"

#include <functional>
#include <QString>
#include <vector>

// What the condition-list readers of the advanced kinds share: the text is a run of
// items, each closed by "|" (a "|" may also lead the first), then the end mark "|$",
// one flag digit and the logical condition. Nothing is escaped; every search finds the
// first occurrence.

// A condition-list text whose items cannot be read: an item without its brackets, or
// a head that names nothing the kind knows.
class EConditionListError : public Exception
{
public:
    using Exception::Exception;
};

// The remaining text before the first x; the empty text when x does not occur.
QString TextBefore(const QString& rest, QChar x);

// Removes the remaining text up to and including the first x; nothing when x does not occur.
void CutThrough(QString& rest, QChar x);

// A bracket's content trimmed of blanks and control characters and read as a number list.
std::vector<int> ReadTrimmedList(const QString& text);

// Calls readItem for every item of a non-empty text, with the remaining text starting at
// the item's head, and then reads the combination part: the two characters of the end
// mark are dropped, the next one must be a digit (EConvertError otherwise); flag 1 reads
// the rest as a logical condition, any other flag gives {AllMustPass}. An item that
// leaves the remaining text as it was raises EConditionListError: the loop never spins.
std::vector<int> ReadConditionItems(const QString& text, const std::function<void(QString& rest)>& readItem);
