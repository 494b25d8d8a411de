#pragma once

#include <QString>
#include <vector>

// Ranks the numbers 1 to 80 by how often they were drawn at the chosen positions over a
// list of drawings, most frequent first, equal counts in ascending number order. A 0,
// a negative number or one above 80 is never counted and never ranked; a position a
// drawing does not reach is skipped for that drawing. Returns the first `from` numbers
// (at most 80).
std::vector<int> RankNumbersByFrequency(std::vector<std::vector<int>> drawings, std::vector<int> positions,
                                        int from);

// The hot and the cold numbers cut from a ranking: the first from / 3 entries, and the
// last from / 3 read from the end (least frequent first), each written with a leading
// "0" below 10 and separated by one blank.
struct HotColdNumbers
{
    QString Hot;
    QString Cold;
};
HotColdNumbers HotColdNumbersText(const std::vector<int>& ranking, int from);
