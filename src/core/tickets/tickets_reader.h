#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>

// The one scanner of the tickets file's bytes. Every reader of the file (page loader,
// rewrites, filtering pass, winnings check, number statistics) walks the bytes with it,
// so the reading rules live in one place:
//   "k", blank, CR  end a number (optional sign, then digits up to the first other
//                   character; no digits gives 0); only the first three characters of
//                   a number text are kept, unless the reader asks for whole numbers
//                   (the filtering pass does)
//   "t" / "y"       the ticket is untagged / tagged; the number text is emptied unless
//                   the reader keeps it (the page loader does)
//   "w"             ends the ticket: the callback gets its numbers and tag state
//   "p"             page mark: counted
//   LF, NUL         end the reading (the filtering pass reads past them: for it they
//                   are carried through and change nothing)
//   anything else   belongs to the current number text
// The scanner holds one ticket's numbers in a fixed buffer: no heap allocation per
// ticket. A ticket with more numbers than the buffer keeps its first kMaxTicketNumbers;
// the buffer is far larger than any game's ticket, since an imported text line gives a
// number per character and a rewrite must not shorten it.
struct TicketScanOptions
{
    bool InitialTagged = false;       // tag state assumed before the first mark
    bool TagMarkEmptiesNumber = true; // the page loader passes false
    bool LineEndStops = true;         // the filtering pass passes false
    bool WholeNumbers = false;        // every character of a number text counts (the filtering pass)
};

inline constexpr int kMaxTicketNumbers = 1024;
inline constexpr int kMaxNumberTextLength = 3;
// A whole number too long for an int reads as the largest one.
inline constexpr int kMaxTicketNumber = 2147483647;

// One ticket as the scanner hands it over. Page is the 1-based page the ticket lies on
// (one more than the page marks read before its end). Offset is the byte offset just
// past its "w".
struct ScannedTicket
{
    std::span<const int> Numbers;
    bool Tagged = false;
    int Page = 1;
    std::size_t Offset = 0;
};

// Calls onTicket(const ScannedTicket&) for every ticket in file order. onTicket may
// return void, or bool where false stops the scan early. Returns the byte offset where
// the reading stopped (the size, the LF/NUL position, or just past the stopping "w").
template <typename OnTicket>
std::size_t ScanTickets(std::string_view bytes, OnTicket&& onTicket, TicketScanOptions options = {})
{
    int numbers[kMaxTicketNumbers];
    int count = 0;
    bool tagged = options.InitialTagged;
    int page = 1;
    // The current number text, reduced as it arrives: sign, digits seen, value.
    int textLength = 0;
    bool negative = false;
    bool inDigits = true; // still reading the leading digits
    int value = 0;

    auto resetText = [&] {
        textLength = 0;
        negative = false;
        inDigits = true;
        value = 0;
    };
    auto endNumber = [&] {
        if (count < kMaxTicketNumbers)
            numbers[count++] = negative ? -value : value;
        resetText();
    };

    const char* p = bytes.data();
    const std::size_t size = bytes.size();
    for (std::size_t i = 0; i < size; ++i) {
        const char c = p[i];
        switch (c) {
        case 'k':
        case ' ':
        case '\r':
            endNumber();
            break;
        case 't':
        case 'y':
            tagged = (c == 'y');
            if (options.TagMarkEmptiesNumber)
                resetText();
            break;
        case 'w': {
            ScannedTicket ticket{std::span<const int>(numbers, static_cast<std::size_t>(count)), tagged, page,
                                 i + 1};
            count = 0;
            if constexpr (std::is_same_v<decltype(onTicket(ticket)), bool>) {
                if (!onTicket(ticket))
                    return i + 1;
            } else {
                onTicket(ticket);
            }
            break;
        }
        case 'p':
            ++page;
            break;
        case '\n':
        case '\0':
            if (options.LineEndStops)
                return i;
            break;
        default:
            if (textLength >= kMaxNumberTextLength && !options.WholeNumbers)
                break; // readers keep three characters of a number text
            if (textLength == 0 && (c == '-' || c == '+')) {
                negative = (c == '-');
            } else if (inDigits && c >= '0' && c <= '9') {
                value = value <= (kMaxTicketNumber - 9) / 10 ? value * 10 + (c - '0') : kMaxTicketNumber;
            } else {
                inDigits = false; // digits end at the first other character
            }
            ++textLength;
            break;
        }
    }
    return size;
}
