#pragma once

#include <QString>

// What a change of the current lottery must leave behind it: the tables every lottery
// shares in the main database hold one lottery's results at a time, and the working
// filters hold one game's positions.

// The shared result tables that belong to the lottery last loaded: the winnings check,
// the back-test and the value table of the statistics, assistant and prediction.
inline constexpr const char* kLotteryResultTables[] = {"CheckWinning", "Validation", "tmp"};

// When the shared result tables were filled for another lottery than `lotteryName`
// (or it is not known for which), empties them and notes `lotteryName` as their owner
// in the database's meta table, all in one transaction. Returns whether they were
// emptied. Raises EDatabaseError.
bool ForgetOtherLotteryResults(const QString& connection, const QString& lotteryName);

// Fits the positions (`IncludePos`) of every working filter row, made for a game of
// `fromPositions` positions (drawn and bonus), to a game of `toPositions`: positions
// above `toPositions` are dropped, and when the new game has more positions, a row that
// named every position of the old game names every position of the new one. Other rows,
// and positions that do not read as a number list, stay as they are. Returns the number
// of rows rewritten. Raises EDatabaseError.
int FitPositionsToGame(const QString& connection, int fromPositions, int toPositions);
