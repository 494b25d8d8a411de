#pragma once

#include "checking/bet_types.h"
#include "tickets/tickets_reader.h"

#include <functional>
#include <QString>
#include <span>
#include <string_view>

// One winning ticket as a check hands it over: its running win number (1, 2, 3 ...),
// its ordinal among all tickets of the file (tagged or not, any page) and its numbers.
struct WinningTicket
{
    int WinNo = 0;
    int TicketNo = 0;
    std::span<const int> Numbers;
};

// Checks every complete ticket of the tickets file bytes against the drawing and calls
// onWin(const WinningTicket&) for each winner, in file order. onProgress(ticketsRead)
// is called every kCheckProgressStep tickets and once at the end. Returns the number of
// tickets read. Allocates nothing per ticket.
inline constexpr int kCheckProgressStep = 4096;

template <typename OnWin, typename OnProgress>
int CheckTicketBytes(std::string_view bytes, std::span<const int> drawing, const BetRule& rule, OnWin&& onWin,
                     OnProgress&& onProgress)
{
    int ordinal = 0;
    int wins = 0;
    ScanTickets(bytes, [&](const ScannedTicket& ticket) {
        ++ordinal;
        if (TicketWinsBetType(rule, drawing, ticket.Numbers))
            onWin(WinningTicket{++wins, ordinal, ticket.Numbers});
        if (ordinal % kCheckProgressStep == 0)
            onProgress(ordinal);
    });
    onProgress(ordinal);
    return ordinal;
}

// The outcome of CheckWinnings.
struct WinningsCheckResult
{
    bool Ran = false; // false: the tickets file is empty and nothing was changed
    int Tickets = 0;
    int Wins = 0;
};

// The winnings check of a tickets file: every ticket is tested against the drawing for
// the bet rule, and the rows of CheckWinning (win number, ticket ordinal, ticket text
// with a blank after each number) are replaced by the winners, all in one transaction
// on the given connection, so a failure midway keeps the previous results. An empty
// file changes nothing (Ran false). A file that cannot be mapped raises EFileError
// "File error!"; a database failure raises EDatabaseError.
WinningsCheckResult CheckWinnings(const QString& ticketsFile, std::span<const int> drawing,
                                  const BetRule& rule, const QString& connectionName,
                                  const std::function<void(int ticketsRead)>& onProgress = {});

// Empties CheckWinning.
void ClearWinnings(const QString& connectionName);

// The text a ticket is listed with: each number followed by one blank.
QString WinningTicketText(std::span<const int> numbers);
