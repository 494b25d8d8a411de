#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

class RandomSource;

// The rules of the digit panels: the per-position selection and the one-line selection,
// their summaries, the rule picks and the random draws. The windows hold the buttons;
// these routines take the selections as arguments.

// The number of ways to choose k of the entries (k 3 or 4); 0 for fewer entries or any
// other k. The entries' values are not looked at.
std::int64_t CountCombinations(int k, const QStringList& digits);

// The product of the sizes of lists 1..k (k 3 or 4), 0 for any other k. Typed lists can
// be long, so the product is 64-bit and stops at the largest value rather than wrap.
std::int64_t CountPositionalTickets(int k, const std::array<QStringList, 4>& lists);

// The summary of the position panel: "Position p: " with " entry" per entry for the
// first k positions, then "Total: N Combinations.".
QStringList PositionInfoLines(int k, const std::array<QStringList, 4>& lists);

// The summary of the one-line page for a game of match positions.
QStringList OneLineInfoLines(int match, const QStringList& digits);

// The digits of a rule pick ("Odd", "Even", "High", "Low", compared exactly); none for
// any other text.
std::optional<std::vector<int>> RuleDigits(const QString& rule);

// Random lines of match digits 0..9 each, separated by single blanks, in drawing order.
QStringList DrawRandomLines(int count, int match, RandomSource& random);

// Distinct digits for a random pick of count digits: each draw is the next value
// modulo from + 1 (0 when that is 0), redrawn while it is not one of available or was
// drawn already. Stops after count digits or once every available digit in 0..from is
// drawn, so a count the row cannot give still ends. In drawing order.
std::vector<int> DrawDistinctDigits(int count, int from, const std::vector<int>& available,
                                    RandomSource& random);

// Copy text of the selections: one line per position 1..k, each entry followed by a blank.
QStringList SelectionLines(int k, const std::array<QStringList, 4>& lists);

// Numbers as decimal texts, in order.
QStringList NumbersAsTexts(const std::vector<int>& numbers);
