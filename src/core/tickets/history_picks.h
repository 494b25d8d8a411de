#pragma once

#include <QStringList>
#include <vector>

// Digit picks per position made from the drawing history: the digits seen in the last
// drawings, and the hot (most drawn) or cold (least drawn) digits of a window.

// One list of numbers per position, position 1 first; may be empty.
using PickResult = std::vector<std::vector<int>>;

enum class HotColdKind
{
    Hot = 1,
    Cold = 2
};

// Per position 1..match, the distinct numbers of the last n lines of the history,
// ascending. A missing history raises EFileError; fewer than n lines raises ERangeError;
// a line that is not a number list raises EConvertError, one with fewer than match
// numbers ERangeError.
PickResult CollectDigitsSeenPerPosition(const QString& historyPath, int n, int match);

// The other side of CollectDigitsSeenPerPosition: per position, the digits 0..from (at
// most 9) that none of the last n drawings drew there, ascending. Same errors.
PickResult CollectDigitsNotSeenPerPosition(const QString& historyPath, int n, int match, int from);

// Per position 1..match, the hot or cold digits of the window of n drawings that ends at
// line `chosen` (or the first n lines when fewer than n lie before it). Digits are tallied
// 0..9 and ordered by count (ties: lower digit first); of the first from + 1 of them
// (at most ten), hot takes the first size / 3 + 1, cold the same number from the end,
// coldest first. The window stops silently at a line that does not read or is short.
// A missing or empty history gives an empty result.
PickResult FindHotColdDigitsPerPosition(const QString& historyPath, HotColdKind kind, int n, int chosen,
                                        int match, int from);
