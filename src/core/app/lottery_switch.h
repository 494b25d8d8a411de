#pragma once

#include "change/change_files.h"

#include <cstdint>
#include <QByteArray>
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
// The same inside a transaction the caller holds, so that it is one step with the
// caller's other writes.
bool EmptyOtherLotteryResults(const QString& connection, const QString& lotteryName);

// Fits the positions (`IncludePos`) of every working filter row, made for a game of
// `fromPositions` positions (drawn and bonus), to a game of `toPositions`: positions
// above `toPositions` are dropped, and when the new game has more positions, a row that
// named every position of the old game names every position of the new one. Other rows,
// and positions that do not read as a number list, stay as they are. Returns the number
// of rows rewritten. Raises EDatabaseError.
int FitPositionsToGame(const QString& connection, int fromPositions, int toPositions);

class TDataMod;

// What a change of the current lottery writes, all of it or none of it.
struct LotterySwitch
{
    QString appFolder;        // ends with "/"
    QString lotteryName;      // the chosen lottery's name
    QByteArray lotterySetIni; // the new "Lottery_Set.ini", naming the chosen lottery
    QString chosenFilterSet;  // the chosen lottery's own "Filters_Data.mdb"; empty or missing: none
    int fromPositions = 0;    // the game the working filters were fitted to (0: not known)
    int toPositions = 0;      // the chosen game's positions (drawn and bonus)
    ChangeFiles* files = &SystemChangeFiles(); // the layer the change works through
};

// Changes the current lottery as one change of files (FileChangeSet): the result tables
// of other lotteries are emptied (ForgetOtherLotteryResults), the working filters become
// the chosen lottery's own set, or, without one, stay as they are, in either case fitted
// to the chosen game (FitPositionsToGame); the tickets file, when the chosen game is of
// another width, is kept aside for its width and the chosen width's tickets come back
// (ExchangeTicketsByWidth); and "Lottery_Set.ini" names the chosen lottery and the width
// the tickets file now holds. The new filters are prepared in a scratch database first, so
// a set that is no filter database, a full disk or a main database that refuses them
// raise before anything changes, and a kill is finished at the next start: the program
// starts either wholly on the old lottery or wholly on the new one. First of all, a
// chosen lottery whose state file (its folder's "Current_Set.ini") is there but cannot
// be read (a named pipe, a folder, no right to read it) is refused with EFileError
// "Cannot read file: " + the file, then the system's reason; a missing one is no error,
// the lottery then starts from the template. Whoever hears this thread's passes hears
// one pass from the start to the end. Returns what the user must be told once the
// lottery is switched (FileChangeSet::Commit's note; empty when all went well).
QString CommitLotterySwitch(TDataMod& data, const LotterySwitch& change);

// What CommitLotterySwitch costs, in bytes read and written (the filter set copied,
// filled and loaded, the lottery choice kept and written), for a caller that weighs it
// against its other work in one pass.
std::int64_t LotterySwitchCost(const LotterySwitch& change);
