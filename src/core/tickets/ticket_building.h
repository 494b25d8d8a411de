#pragma once

#include <array>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// Building the ticket set: the eight lines of the 3x3 grid, and the lines of the
// complete ticket list whose digit sum is one of the chosen sums.

// The grid's eight lines (three rows, three columns, the diagonal from the top left and
// the one from the bottom left), each three cell texts in ticket order. Cells 0..8 are
// the rows from the top, left to right.
QList<QStringList> GridLines(const std::array<QString, 9>& cells);

// A grid digit mirrored: 0 and 5, 1 and 6, ... trade places.
int MirrorDigit(int digit);

// The lines of a complete list whose numbers add up to one of sums, as read, in file
// order. A missing list raises EFileError; a line that is not a number list raises
// EConvertError.
QStringList SumLines(const QString& listPath, const std::vector<int>& sums);
// How many lines SumLines would give, without keeping them.
int CountSumLines(const QString& listPath, const std::vector<int>& sums);

// Replaces the tickets file by the lines of the list with one of the sums, read as a
// plain text list by ImportTicketsText's rules from memory (no file of its own on the
// way). Returns the number of tickets. Every line is judged before anything is written,
// so a missing list or an unreadable line raises its error with the tickets file as it
// was.
int BuildTicketsFromSums(const QString& listPath, const std::vector<int>& sums, const QString& ticketsPath);

// The digit sums of the last n drawings of a history file (all of them when it has
// fewer), over the positions 1..match; none for a missing or empty history.
std::vector<int> SumsOfLastDrawings(const QString& historyPath, int n, int match);
