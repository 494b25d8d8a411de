#pragma once

#include <QString>
#include <vector>

// Ranks the numbers 0 to 80 by how often they were drawn at the chosen positions over a
// list of drawings, most frequent first, equal counts in ascending number order. The
// digit 0 is a number like any other; a negative number or one above 80 is never
// counted and never ranked; a position a drawing does not reach is skipped for that
// drawing. Returns the first `from` + 1 numbers, one per number 0 to `from` of the game
// (at most 81).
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
