#pragma once

#include "common/pass_progress.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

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
//   LF, NUL         end the reading for the page loader and the winnings check; the
//                   filtering pass and every rewrite read past them (a crash or a disk
//                   fault can leave such a byte, and it must not cost the tickets
//                   after it): for them the byte changes nothing
//   anything else   belongs to the current number text
// The scanner holds one ticket's numbers in a fixed buffer and no heap allocation per
// ticket. A longer ticket (an imported text line gives a number per character, so a
// ticket may be as long as a line) moves to one growing buffer reused for the rest of
// the scan: no ticket is ever cut.
struct TicketScanOptions
{
    bool InitialTagged = false;       // tag state assumed before the first mark
    bool TagMarkEmptiesNumber = true; // the page loader passes false
    bool LineEndStops = true;         // the filtering pass and the rewrites pass false
    bool WholeNumbers = false;        // every character of a number text counts (the filtering pass)
    bool ReportProgress = true;       // false where the scan is only part of a larger pass
};

// How many numbers a ticket holds before the scanner moves it to the heap.
inline constexpr int kTicketNumbersInPlace = 1024;
inline constexpr int kMaxNumberTextLength = 3;
// A whole number too long for an int reads as the largest one.
inline constexpr int kMaxTicketNumber = 2147483647;

// One ticket as the scanner hands it over. Page is the 1-based page the ticket lies on
// (one more than the page marks read before its end). Offset is the byte offset just
// past its "w". TextPending tells that a number text was under way at the "w": it goes
// on into the next ticket.
struct ScannedTicket
{
    std::span<const int> Numbers;
    bool Tagged = false;
    int Page = 1;
    std::size_t Offset = 0;
    bool TextPending = false;
};

// Calls onTicket(const ScannedTicket&) for every ticket in file order. onTicket may
// return void, or bool where false stops the scan early. Returns the byte offset where
// the reading stopped (the size, the LF/NUL position, or just past the stopping "w").
template <typename OnTicket>
std::size_t ScanTickets(std::string_view bytes, OnTicket&& onTicket, TicketScanOptions options = {})
{
    int inPlace[kTicketNumbersInPlace];
    std::vector<int> grown; // only for a ticket longer than inPlace
    int* numbers = inPlace;
    std::size_t capacity = kTicketNumbersInPlace;
    std::size_t count = 0;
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
        if (count == capacity) {
            grown.resize(capacity * 2);
            if (numbers == inPlace)
                std::copy(inPlace, inPlace + count, grown.begin());
            numbers = grown.data();
            capacity = grown.size();
        }
        numbers[count++] = negative ? -value : value;
        resetText();
    };

    const char* p = bytes.data();
    const std::size_t size = bytes.size();
    PassProgress progress(static_cast<std::int64_t>(size), options.ReportProgress);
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
            ScannedTicket ticket{std::span<const int>(numbers, count), tagged, page, i + 1, textLength > 0};
            count = 0;
            progress.At(static_cast<std::int64_t>(i));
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
    progress.Done();
    return size;
}

// The form the writers give the usual tickets of digits: each number one digit followed
// by "k", then "t" or "y" and "w" ("3k1k4k1ktw"). Nearly every file holds nothing else,
// so the whole-file rewrites read this form directly and leave the rest to the scanner.
inline constexpr int kMaxPlainDigits = 8;

struct DigitTicket
{
    const char* Bytes = nullptr; // the first digit; digit i at Bytes[2 * i]
    int Count = 0;               // numbers, 0 to kMaxPlainDigits
    bool Tagged = false;
    std::size_t Length() const { return static_cast<std::size_t>(Count) * 2 + 2; }
    int Digit(int i) const { return Bytes[2 * i] - '0'; }
};

// The plain ticket starting at p, or Count -1 when the bytes up to end are not one.
inline DigitTicket ReadDigitTicket(const char* p, const char* end)
{
    if (std::endian::native == std::endian::little && end - p >= 10) {
        // Four digits, the usual ticket, checked as one word: "k" at every odd byte, a
        // digit at every even one (a byte below "0" borrows into the byte above it, one
        // above "9" sets bit 7 once 0x76 is added).
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        const std::uint64_t digits = (word & 0x00FF00FF00FF00FFull) - 0x0030003000300030ull;
        if ((word & 0xFF00FF00FF00FF00ull) == 0x6B006B006B006B00ull &&
            (digits & 0xFF00FF00FF00FF00ull) == 0 &&
            (((digits + 0x0076007600760076ull) | digits) & 0x0080008000800080ull) == 0 &&
            (p[8] == 't' || p[8] == 'y') && p[9] == 'w')
            return DigitTicket{p, 4, p[8] == 'y'};
    }
    DigitTicket t{p, 0, false};
    const char* q = p;
    while (end - q >= 2 && static_cast<unsigned char>(q[0] - '0') <= 9 && q[1] == 'k') {
        if (++t.Count > kMaxPlainDigits)
            return DigitTicket{p, -1, false};
        q += 2;
    }
    if (end - q < 2 || (q[0] != 't' && q[0] != 'y') || q[1] != 'w')
        return DigitTicket{p, -1, false};
    t.Tagged = q[0] == 'y';
    return t;
}

// Reads the whole file by the rules of ScanTickets with LineEndStops false: each ticket
// in the plain form goes to onPlain(const DigitTicket&), every other ticket to
// onTicket(const ScannedTicket&) (its Offset counted from the start of bytes). A plain
// ticket is only taken where the scanner would start it afresh (no number text under
// way), so both callbacks together see exactly the tickets a scan from the first byte
// sees, with the same numbers and tag states (Page is not kept).
template <typename OnPlain, typename OnTicket>
void ScanTicketsPlainFirst(std::string_view bytes, OnPlain&& onPlain, OnTicket&& onTicket,
                           bool initialTagged = false)
{
    const char* const data = bytes.data();
    const char* const end = data + bytes.size();
    std::size_t pos = 0;
    bool tagged = initialTagged;
    PassProgress progress(static_cast<std::int64_t>(bytes.size()));
    const auto plainAt = [&](std::size_t at) {
        while (at < bytes.size() && data[at] == 'p')
            ++at;
        return at < bytes.size() && ReadDigitTicket(data + at, end).Count >= 0;
    };
    while (pos < bytes.size()) {
        if (data[pos] == 'p') {
            ++pos;
            continue;
        }
        const DigitTicket plain = ReadDigitTicket(data + pos, end);
        if (plain.Count >= 0) {
            progress.At(static_cast<std::int64_t>(pos));
            onPlain(plain);
            tagged = plain.Tagged;
            pos += plain.Length();
            continue;
        }
        const std::size_t from = pos;
        pos += ScanTickets(
            bytes.substr(from),
            [&](const ScannedTicket& t) {
                ScannedTicket whole = t;
                whole.Offset += from;
                progress.At(static_cast<std::int64_t>(whole.Offset));
                onTicket(static_cast<const ScannedTicket&>(whole));
                tagged = t.Tagged;
                // Back to the plain form only where a fresh ticket of it starts.
                return t.TextPending || !plainAt(whole.Offset);
            },
            TicketScanOptions{tagged, true, false, false, false});
    }
    progress.Done();
}
