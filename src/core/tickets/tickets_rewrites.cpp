/*
 * Implements the whole-set ticket commands. Each one reads the file through ScanTicketsPlainFirst,
 * directly or through RewriteTicketsFilePlainFirst, so tickets in the plain digit form take a
 * raw-byte path and all others arrive as scanned number lists. The two callbacks of a command
 * share its state, such as a block counter, a start offset or a key set, and see tickets in file
 * order. Raw bytes go out through TicketSpace and TicketWritten, number lists through WriteTicket
 * or AddNumberText, and Commit comes last. Sorted four-digit tickets are read from a table built
 * once on first use.
 */
#include "tickets/tickets_rewrites.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <QFileInfo>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

const QString kReadFileError = QStringLiteral("Read File Error!");

// A ticket's numbers, sorted ascending (all of them, or all but the last), in a buffer
// reused from ticket to ticket.
std::span<const int> SortedNumbers(std::span<const int> numbers, bool sortAll, std::vector<int>& buffer)
{
    buffer.assign(numbers.begin(), numbers.end());
    // The empty check keeps size() - 1 from wrapping around when a ticket has no numbers.
    const std::size_t sorted = (sortAll || buffer.empty()) ? buffer.size() : buffer.size() - 1;
    std::sort(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(sorted));
    return buffer;
}

// The "DkDkDkDk" bytes of every four-digit ticket with its digits sorted (all four, or
// the first three), looked up by the digits' decimal value: random digits make the
// branches of a sort mispredict half the time, a look-up never.
struct FourDigitSorts
{
    std::array<std::uint64_t, 10000> All;
    std::array<std::uint64_t, 10000> ButLast;
};

const FourDigitSorts& SortedFourDigits()
{
    // A function-local static is built once, on first call, and C++ makes that first
    // initialisation happen only once even with concurrent callers.
    static const FourDigitSorts table = [] {
        FourDigitSorts t{};
        for (int value = 0; value < 10000; ++value) {
            std::array<char, 4> all = {char('0' + value / 1000), char('0' + value / 100 % 10),
                                       char('0' + value / 10 % 10), char('0' + value % 10)};
            std::array<char, 4> butLast = all;
            std::sort(all.begin(), all.end());
            std::sort(butLast.begin(), butLast.begin() + 3);
            const auto word = [](const std::array<char, 4>& digits) {
                // The bytes are copied into the word in file order, and the same memcpy copies
                // them back out, so the written bytes match this layout on any byte order.
                const char bytes[8] = {digits[0], 'k', digits[1], 'k', digits[2], 'k', digits[3], 'k'};
                std::uint64_t w;
                std::memcpy(&w, bytes, 8);
                return w;
            };
            t.All[static_cast<std::size_t>(value)] = word(all);
            t.ButLast[static_cast<std::size_t>(value)] = word(butLast);
        }
        return t;
    }();
    return table;
}

// Writes a ticket of digits with its digits sorted the same way, tag kept, to out.
void WriteSortedDigits(const DigitTicket& t, bool sortAll, const FourDigitSorts& sorts,
                       TicketsFileWriter& out)
{
    char* o = out.TicketSpace();
    if (t.Count == 4) {
        const char* p = t.Bytes;
        // The digits sit at bytes 0, 2, 4 and 6. For example, "3k1k4k1k" gives 3141, and All[3141]
        // holds "1k1k3k4k".
        const std::size_t value = static_cast<std::size_t>(((p[0] - '0') * 10 + (p[2] - '0')) * 100 +
                                                           (p[4] - '0') * 10 + (p[6] - '0'));
        std::memcpy(o, sortAll ? &sorts.All[value] : &sorts.ButLast[value], 8);
        // The tag byte is copied as it is and the ticket is closed with "w", giving the same ten
        // bytes as the plain form.
        o[8] = p[8];
        o[9] = 'w';
        out.TicketWritten(10);
        return;
    }
    const std::size_t length = t.Length();
    std::memcpy(o, t.Bytes, length);
    // Insertion sort over the even positions that hold digits, which suits tickets of at most
    // eight digits. With sortAll false the last digit stays last; with no digits nothing moves.
    const int sorted = (sortAll || t.Count == 0) ? t.Count : t.Count - 1;
    for (int i = 1; i < sorted; ++i) {
        const char d = o[2 * i];
        int j = i;
        for (; j > 0 && o[2 * (j - 1)] > d; --j)
            o[2 * j] = o[2 * (j - 1)];
        o[2 * j] = d;
    }
    out.TicketWritten(length);
}

// Drops the tickets of one tag state. A ticket without a tag mark of its own is kept,
// whatever the state the ticket before it left; every kept ticket is written untagged.
void DeleteByTag(const QString& path, bool dropTagged, const QString& failureMessage)
{
    const MappedFile file(path, failureMessage);
    // An empty file is treated as a read failure, and no new file is started.
    if (file.Size() == 0)
        throw EFileError(failureMessage);
    const std::string_view bytes = file.View();
    TicketsFileWriter writer(path);
    std::size_t ticketStart = 0;
    ScanTicketsPlainFirst(
        bytes,
        [&](const DigitTicket& t) {
            const std::size_t length = t.Length();
            // Records where the next ticket starts, so the next scanned ticket can look at its own
            // bytes.
            ticketStart = static_cast<std::size_t>(t.Bytes - bytes.data()) + length;
            if (t.Tagged == dropTagged)
                return;
            char* out = writer.TicketSpace();
            std::memcpy(out, t.Bytes, length);
            // The tag byte sits two bytes before the end, just before the "w", and is written as
            // "t" so every kept ticket is untagged.
            out[length - 2] = 't';
            writer.TicketWritten(length);
        },
        [&](const ScannedTicket& t) {
            // Offset is just past the "w", so this view runs from the previous ticket's end up to,
            // but not including, this ticket's "w".
            const std::string_view own = bytes.substr(ticketStart, t.Offset - 1 - ticketStart);
            ticketStart = t.Offset;
            // Only a ticket with its own "t" or "y" can be dropped. A tag state inherited from the
            // ticket before does not count.
            const bool marked = own.find_first_of("ty") != std::string_view::npos;
            if (marked && t.Tagged == dropTagged)
                return;
            writer.WriteTicket(t.Numbers, false);
        });
    writer.Commit();
}

// The transparent hash, together with std::equal_to<>, lets find take a string_view without
// building a std::string.
struct TextHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

} // namespace

void SortTicketDigits(const QString& path, bool sortAll)
{
    std::vector<int> buffer;
    const FourDigitSorts& sorts = SortedFourDigits();
    RewriteTicketsFilePlainFirst(
        path, kReadFileError,
        [sortAll, &sorts](const DigitTicket& t, TicketsFileWriter& out) {
            WriteSortedDigits(t, sortAll, sorts, out);
        },
        [&](const ScannedTicket& t, TicketsFileWriter& out) {
            out.WriteTicket(SortedNumbers(t.Numbers, sortAll, buffer), t.Tagged);
        });
}

void DeleteTaggedTickets(const QString& path)
{
    DeleteByTag(path, true, kReadFileError);
}

void DeleteUntaggedTickets(const QString& path)
{
    DeleteByTag(path, false, QStringLiteral("Read File Error!"));
}

int ThinningKeptCount(const QString& percentText)
{
    // "5%" maps to 20, which keepNext reads as one ticket in twenty instead of a count per ten.
    static const std::pair<const char*, int> table[] = {{"80%", 8}, {"50%", 5}, {"30%", 3},
                                                        {"20%", 2}, {"10%", 1}, {"5%", 20}};
    for (const auto& [text, kept] : table)
        if (percentText == QLatin1String(text))
            return kept;
    return 0;
}

void ThinTicketsByPercent(const QString& path, const QString& percentText)
{
    const int kept = ThinningKeptCount(percentText);
    // An unknown text would keep nothing and empty the set: leave it alone instead.
    if (kept == 0)
        return;
    // Both callbacks share one counter, so blocks run across plain and scanned tickets in file
    // order.
    int counter = 0;
    // Whether the next ticket is kept: the first `kept` of every block of 10, or the
    // 20th of every 20.
    const auto keepNext = [&] {
        ++counter;
        if (kept == 20) {
            const bool keep = counter == 20;
            if (keep)
                counter = 0;
            return keep;
        }
        // For example, with kept 3, counts 1 to 3 are kept and 4 to 10 are dropped, and the count
        // restarts after 10.
        const bool keep = counter <= kept;
        if (counter == 10)
            counter = 0;
        return keep;
    };
    std::vector<int> buffer;
    const FourDigitSorts& sorts = SortedFourDigits();
    RewriteTicketsFilePlainFirst(
        path, kReadFileError,
        [&](const DigitTicket& t, TicketsFileWriter& out) {
            if (keepNext())
                WriteSortedDigits(t, true, sorts, out);
        },
        [&](const ScannedTicket& t, TicketsFileWriter& out) {
            if (keepNext())
                out.WriteTicket(SortedNumbers(t.Numbers, true, buffer), t.Tagged);
        });
}

int RemoveDuplicateTickets(const QString& path)
{
    std::unordered_set<std::string, TextHash, std::equal_to<>> distinct;
    // Plain tickets of up to four digits are told apart by a table over every such
    // ticket (the digits as a decimal value, after the tickets with fewer digits);
    // their texts join the others at the end.
    constexpr int kTabled = 4;
    // Tickets of c digits take 10^c slots starting at (10^c - 1) / 9. For example, "4k2ktw" has
    // count 2 and value 42, which lands in slot 53, and 11111 slots cover counts 0 to 4.
    constexpr int kTableStart[kTabled + 2] = {0, 1, 11, 111, 1111, 11111};
    std::vector<char> seen(kTableStart[kTabled + 1], 0);
    long long tickets = 0;
    {
        // The scope ends the read-only mapping before the writer is created. The keys in distinct
        // own their text, so they remain after the mapping is gone.
        const MappedFile file(path, kReadFileError);
        if (file.Size() == 0)
            throw EFileError(kReadFileError);
        std::string key;
        // The key is copied into the set only when it is new, and the lookup itself copies
        // nothing.
        const auto addKey = [&] {
            if (distinct.find(std::string_view(key)) == distinct.end())
                distinct.insert(key);
        };
        ScanTicketsPlainFirst(
            file.View(),
            [&](const DigitTicket& t) {
                ++tickets;
                if (t.Count <= kTabled) {
                    int value = 0;
                    for (int i = 0; i < t.Count; ++i)
                        value = value * 10 + t.Digit(i);
                    seen[static_cast<std::size_t>(kTableStart[t.Count] + value)] = 1;
                    return;
                }
                // Single digits joined by blanks match the to_chars text of the same numbers, so a
                // plain ticket and its scanned twin give the same key.
                key.clear();
                for (int i = 0; i < t.Count; ++i) {
                    if (i > 0)
                        key.push_back(' ');
                    key.push_back(t.Bytes[2 * i]);
                }
                addKey();
            },
            [&](const ScannedTicket& t) {
                ++tickets;
                key.clear();
                for (int n : t.Numbers) {
                    if (!key.empty())
                        key.push_back(' ');
                    char digits[16];
                    // Sixteen bytes hold any int, including its sign, so to_chars cannot fail
                    // here.
                    const auto r = std::to_chars(digits, digits + sizeof digits, n);
                    key.append(digits, r.ptr);
                }
                addKey();
            });
        for (int count = 0; count <= kTabled; ++count) {
            for (int value = 0; value < kTableStart[count + 1] - kTableStart[count]; ++value) {
                if (!seen[static_cast<std::size_t>(kTableStart[count] + value)])
                    continue;
                // The key is 2c - 1 blanks long, and digits are filled into the even positions
                // from last to first. For example, count 3 and value 7 give "0 0 7", and count 0
                // gives an empty key.
                key.assign(count > 0 ? static_cast<std::size_t>(count) * 2 - 1 : 0, ' ');
                for (int i = count - 1, v = value; i >= 0; --i, v /= 10)
                    key[static_cast<std::size_t>(i) * 2] = static_cast<char>('0' + v % 10);
                addKey();
            }
        }
    }
    // These views point into the set's strings, which stay in place because the set is not changed
    // after this.
    std::vector<std::string_view> ordered(distinct.begin(), distinct.end());
    // Sorting is byte-wise, so "10" comes before "2".
    std::sort(ordered.begin(), ordered.end());
    TicketsFileWriter writer(path);
    for (std::string_view text : ordered) {
        // Each blank-separated piece becomes one number. An empty key skips the loop and still
        // ends one empty ticket.
        while (!text.empty()) {
            const std::size_t blank = text.find(' ');
            writer.AddNumberText(text.substr(0, blank));
            text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
        }
        writer.EndTicket(false);
    }
    writer.Commit();
    // For example, 5 tickets with 3 distinct keys return 2.
    return static_cast<int>(tickets - static_cast<long long>(distinct.size()));
}

void CountDigitHits(const QString& path, std::array<HitPair, 80>& pairs, bool withoutLast)
{
    // All 80 pairs start with zero hits and their own number. Only 0 to 9 are counted below.
    for (int i = 0; i < 80; ++i)
        pairs[static_cast<std::size_t>(i)] = HitPair{0, i};
    long long hits[10] = {};
    // A path that is not a regular file keeps all hits at zero, without any attempt to map it.
    if (QFileInfo(path).isFile()) {
        try {
            const MappedFile file(path, kReadFileError);
            ScanTicketsPlainFirst(
                file.View(),
                [&](const DigitTicket& t) {
                    const int counted = (withoutLast && t.Count > 0) ? t.Count - 1 : t.Count;
                    for (int i = 0; i < counted; ++i)
                        ++hits[t.Digit(i)];
                },
                [&](const ScannedTicket& t) {
                    std::span<const int> numbers = t.Numbers;
                    if (withoutLast && !numbers.empty())
                        numbers = numbers.first(numbers.size() - 1);
                    // Numbers outside 0 to 9 are left out of the count.
                    for (int n : numbers)
                        if (n >= 0 && n <= 9)
                            ++hits[n];
                });
        } catch (const EFileError&) {
            // An unreadable file counts as no tickets.
        }
    }
    // Totals are kept in long long and capped at the int maximum when stored.
    for (int d = 0; d < 10; ++d)
        pairs[static_cast<std::size_t>(d)].Hits =
            static_cast<int>(std::min<long long>(hits[d], std::numeric_limits<int>::max()));
    SortHitsDescending(pairs.data(), 80);
}
