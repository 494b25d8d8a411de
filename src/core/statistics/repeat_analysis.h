#pragma once

#include <map>
#include <QStringList>
#include <vector>

// Pages that compare the drawings of a range with each other: Prior Drawings (how
// many of a drawing's chosen numbers repeat those of the drawings just before it) and
// the same-time appear count (how often each number was drawn together with another).
// Both take the chosen numbers of every drawing of the range, oldest first.

// The Prior Drawings fields from field 2 on for drawing j: its repeats from each of
// the four drawings before it, then from the pooled numbers of the two, three, four
// and five drawings before it. A single count starts at row d, a pool of k at row
// k + 1; earlier rows hold "0". Each chosen number counts once per occurrence.
QStringList PriorDrawingsFields(const std::vector<std::vector<int>>& chosen, std::size_t j);

// For every number 0 to `from` other than n: how many times it was drawn beside n,
// counting each of its occurrences in the drawings whose chosen numbers hold n.
// Numbers outside 0 to `from` are never counted.
std::map<int, int> CountCoOccurrences(int n, const std::vector<std::vector<int>>& chosen, int from);

// The row of number n on the same-time appear count page: n, then the numbers drawn
// beside it never, once, twice, three times and four times or more, each list
// ascending and blank-separated ("" for an empty group).
QStringList AppearCountRow(int n, const std::vector<std::vector<int>>& chosen, int from);
