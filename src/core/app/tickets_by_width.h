#pragma once

#include "change/change_files.h"

#include <cstdint>
#include <QByteArray>
#include <QString>

class FileChangeSet;
struct ChosenLottery;

// Each width of game keeps its own tickets. "Data/Tickets.Txt", the file every ticket
// command works on, holds the tickets of the current lottery's width (three or four drawn
// positions) and is shared by every lottery of that width, so a player's midday and
// evening draws share it. The other width's tickets wait beside it, byte for byte, in
// "Data/Tickets_Pick-3.Txt" or "Data/Tickets_Pick-4.Txt" until a lottery of their width
// is chosen again. "Lottery_Set.ini" records which width "Data/Tickets.Txt" holds
// (section "TicketsFile", key "Positions"), and a change of lottery changes the record
// and the files as one change, so a kill or a full disk leaves both as they were or both
// as they become.

inline const QString kTicketsWidthSection = QStringLiteral("TicketsFile");
inline const QString kTicketsWidthKey = QStringLiteral("Positions");

// appFolder + "Data/Tickets.Txt".
QString TicketsFileIn(const QString& appFolder);
// Where the tickets of a width wait while a lottery of the other width is current.
QString SetAsideTicketsFile(const QString& appFolder, int positions);

// The width the tickets file holds: what "Lottery_Set.ini" records, else the chosen
// lottery's (the file has been that lottery's since it was last recorded).
int TicketsFileWidth(const ChosenLottery& chosen);

// The bytes of a "Lottery_Set.ini" with the record of the tickets file's width set.
QByteArray WithTicketsWidth(const QByteArray& lotterySetIni, int positions);

// Adds to change the exchange of the tickets between widths: the tickets file, of width
// from, is kept aside for its width, and the tickets kept for width to become the tickets
// file (none kept, as on a first visit of the width: no tickets file, which reads as
// empty). Nothing when the widths are the same. A file already lying under from's name,
// which only a hand could have put there, is kept under a free name beside it. The caller
// writes the record in the same change.
void ExchangeTicketsByWidth(FileChangeSet& change, const QString& appFolder, int from, int to);
// The bytes such an exchange copies.
std::int64_t TicketsExchangeCost(const QString& appFolder, int from, int to);

// Refuses, with EFileError naming what and both widths, tickets of width found (0: not
// known, always taken) for a lottery of the given width.
void RequireTicketsOfWidth(const QString& what, int found, int positions, const QString& lotteryName);

// At start, before the chosen lottery is loaded: makes the tickets file hold tickets of
// the chosen lottery's width. Where "Lottery_Set.ini" records another width (the file was
// edited by hand), the tickets are exchanged as a change of lottery exchanges them. Where
// it records none (a program folder of an earlier version, whose tickets file every
// lottery shared), the tickets file's own tickets tell their width once
// (TicketsWidthOfFile): tickets of the other width are kept aside for it rather than
// shown to this game. Then the record is written. All of it is one change through files.
// Returns what the user must be told (tickets kept aside; FileChangeSet::Commit's note),
// empty when there is nothing to say. A "Lottery_Set.ini" that cannot be read, or names a
// lottery that cannot be used, is left as it is: the load of the lottery tells why.
QString KeepTicketsOfTheChosenWidth(const QString& appFolder, ChangeFiles& files = SystemChangeFiles());
