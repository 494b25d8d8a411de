#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// Measures of the class pages: how many of a drawing's chosen digits fall into each
// class of numbers. Multiple classes go by the first divisor among 7, 5, 3 and 2, the
// Divided classes by the remainder of a division, the Range classes by consecutive
// groups of the digits 0 to 9.

inline constexpr int kMultipleClassCount = 5;

// The Multiple class of every number from 0 to `from`, indexed by the number: 0 for
// multiples of 7, 1 of 5, 2 of 3, 3 for the other even numbers, 4 for the rest; -1 for
// 0, which belongs to no class. Each number goes to the first class whose rule it meets.
std::vector<int> MultipleClasses(int from);

// The Multiple page's fields from field 2 on: the five counts joined as one pattern,
// then the counts of x7, x5, x3, even and rest. A digit outside the classes (0, or one
// above the game's highest number) counts nowhere.
QStringList MultipleMeasures(const std::vector<int>& digits, const std::vector<int>& classes);

// The Divided page's fields from field 2 on: the counts of the remainders 0 to
// divisor - 1 joined as one pattern, then each count. A negative number has no
// remainder class and counts nowhere.
QStringList ResidueMeasures(const std::vector<int>& digits, int divisor);

// The number of Range groups a box text asks for: 3 when the text is no number.
int RangeGroupCount(const QString& text);

// The digits 0 to 9 cut into `groups` runs of consecutive digits, as (smallest,
// largest): 10 / groups digits each, the last group taking the rest too.
std::vector<std::pair<int, int>> RangeGroups(int groups);

// The titles of the group columns: smallest digit, "-", largest digit.
QStringList RangeGroupTitles(int groups);

// The Range page's fields from field 2 on: the count of chosen digits in each group.
// A number above 9 falls into no group.
QStringList RangeMeasures(const std::vector<int>& digits, const std::vector<std::pair<int, int>>& groups);
