#pragma once

#include <QStringList>
#include <span>
#include <vector>

// The Hot-Cold page: which numbers were hot, cold and warm over the drawings before
// each drawing of the range, and how many of the drawing's own chosen numbers fell
// into each class.

// Drawings before a row that its classes are taken over, at most.
inline constexpr int kHotColdWindow = 20;
// Highest number the ranking counts, at least: it ranks 0 to 80.
inline constexpr int kRankedNumbers = 80;

// The numbers 0 to 80 (to `from` when that is higher) ordered by how often they occur
// in the drawings, most frequent first, equal counts in ascending order; the first
// `from` + 1 of them, as many as the game has numbers. The digit 0 is ranked like any
// other; numbers beyond the ranked ones are never counted.
std::vector<int> RankWindowNumbers(std::span<const std::vector<int>> drawings, int from);

// A ranked list cut into its classes: the first from / 3 are hot, the last from / 3
// cold (least frequent first), the others warm in ranked order.
struct HotColdClasses
{
    std::vector<int> hot;
    std::vector<int> cold;
    std::vector<int> warm;
};
HotColdClasses ClassifyRanked(const std::vector<int>& ranked, int from);

// The page's fields from field 2 on for pass j over the chosen numbers of a range of
// N drawings: the hot, cold and warm lists of the drawings before j (at most 20) and
// the counts of drawing j's numbers in each class. Passes 0 and 1 are all "0"; pass N
// gives the classes for the next drawing with counts "0".
QStringList HotColdFields(const std::vector<std::vector<int>>& chosen, std::size_t j, int from);

// Key and numbers of the row that follows the range with the next drawing's classes.
inline constexpr const char* kNextDrawingKey = "Next Drawing";
inline constexpr const char* kNextDrawingNumbers = " ============== ";
