#pragma once

#include "platform/errors.h"
#include "platform/mapped_file.h"
#include "tickets/hit_pairs.h"
#include "tickets/tickets_file_writer.h"
#include "tickets/tickets_reader.h"

#include <array>
#include <QString>
#include <utility>

// Whole-set commands on the tickets file. Each reads the file once through a read-only
// mapping and streams the tickets it keeps into a new file that replaces the old one
// only when complete; a failure leaves the old file as it was and is raised. None of
// them touches the page table or the counters.

// Rewrites the file with every ticket's numbers ascending; with sortAll false the last
// number stays last and only the others are sorted. Tags are kept.
void SortTicketDigits(const QString& path, bool sortAll);

// Drops the tagged tickets; the rest are written untagged.
void DeleteTaggedTickets(const QString& path);

// Drops the untagged tickets; the rest are written untagged.
void DeleteUntaggedTickets(const QString& path);

// Keeps the tickets the percent text selects ("80%", "50%", "30%", "20%", "10%": the
// first 8, 5, 3, 2, 1 of every block of 10; "5%": the 20th of every 20), each with its
// numbers ascending and its tag. Any other text leaves the file as it is.
void ThinTicketsByPercent(const QString& path, const QString& percentText);
// The tickets the percent text keeps per block, 0 for a text that is not offered.
int ThinningKeptCount(const QString& percentText);

// Replaces the tickets by their distinct number lists (tags play no part), in ascending
// byte-wise order of their texts ("1 2 3"), untagged, numbers kept whole. Returns how
// many tickets were duplicates.
int RemoveDuplicateTickets(const QString& path);

// Fills the 80 pairs with the occurrences of each digit 0 to 9 over all tickets (pair i
// is number i), sorted by SortHitsDescending. With withoutLast the last number of each
// ticket is not counted. An unreadable file gives zero hits.
void CountDigitHits(const QString& path, std::array<HitPair, 80>& pairs, bool withoutLast);

// The frame of every rewrite: maps the file (a missing, empty or unreadable one raises
// EFileError(failureMessage) and changes nothing), scans it and hands each ticket to
// action(const ScannedTicket&, TicketsFileWriter&), whose writes go to the new file;
// the new file replaces the old one once the scan completes. An exception from the
// action abandons the new file. The scan reads past a stray line feed or NUL byte, so
// no ticket after one is lost.
template <typename Action>
void RewriteTicketsFile(const QString& path, const QString& failureMessage, Action&& action,
                        TicketScanOptions options = {false, true, false})
{
    const MappedFile file(path, failureMessage);
    if (file.Size() == 0)
        throw EFileError(failureMessage);
    TicketsFileWriter writer(path);
    ScanTickets(
        file.View(), [&](const ScannedTicket& ticket) { action(ticket, writer); }, options);
    writer.Commit();
}

// The same frame with the tickets in the plain form of digits read directly: they go
// to onPlain(const DigitTicket&, TicketsFileWriter&), every other ticket to
// onTicket(const ScannedTicket&, TicketsFileWriter&), in file order (see
// ScanTicketsPlainFirst).
template <typename OnPlain, typename OnTicket>
void RewriteTicketsFilePlainFirst(const QString& path, const QString& failureMessage, OnPlain&& onPlain,
                                  OnTicket&& onTicket)
{
    const MappedFile file(path, failureMessage);
    if (file.Size() == 0)
        throw EFileError(failureMessage);
    TicketsFileWriter writer(path);
    ScanTicketsPlainFirst(
        file.View(), [&](const DigitTicket& ticket) { onPlain(ticket, writer); },
        [&](const ScannedTicket& ticket) { onTicket(ticket, writer); });
    writer.Commit();
}
