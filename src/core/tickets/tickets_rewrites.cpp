#include "tickets/tickets_rewrites.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <limits>
#include <QFileInfo>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

const QString kReadFileError = QStringLiteral("Read File Error!");

// A ticket's numbers, sorted ascending (all of them, or all but the last).
struct SortedNumbers
{
    int values[kMaxTicketNumbers];
    std::size_t count = 0;

    SortedNumbers(std::span<const int> numbers, bool sortAll)
    {
        count = numbers.size();
        std::copy(numbers.begin(), numbers.end(), values);
        const std::size_t sorted = (sortAll || count == 0) ? count : count - 1;
        std::sort(values, values + sorted);
    }
    std::span<const int> Span() const { return {values, count}; }
};

// Drops the tickets of one tag state. A ticket without a tag mark of its own is kept,
// whatever the state the ticket before it left; every kept ticket is written untagged.
void DeleteByTag(const QString& path, bool dropTagged, const QString& failureMessage)
{
    const MappedFile file(path, failureMessage);
    if (file.Size() == 0)
        throw EFileError(failureMessage);
    const std::string_view bytes = file.View();
    TicketsFileWriter writer(path);
    std::size_t ticketStart = 0;
    ScanTickets(bytes, [&](const ScannedTicket& t) {
        const std::string_view own = bytes.substr(ticketStart, t.Offset - 1 - ticketStart);
        ticketStart = t.Offset;
        const bool marked = own.find_first_of("ty") != std::string_view::npos;
        if (marked && t.Tagged == dropTagged)
            return;
        writer.WriteTicket(t.Numbers, false);
    });
    writer.Commit();
}

struct TextHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

} // namespace

void SortTicketDigits(const QString& path, bool sortAll)
{
    RewriteTicketsFile(path, kReadFileError, [sortAll](const ScannedTicket& t, TicketsFileWriter& out) {
        const SortedNumbers sorted(t.Numbers, sortAll);
        out.WriteTicket(sorted.Span(), t.Tagged);
    });
}

void DeleteTaggedTickets(const QString& path)
{
    DeleteByTag(path, true, kReadFileError);
}

void DeleteUntaggedTickets(const QString& path)
{
    DeleteByTag(path, false, QStringLiteral("Read FileError!"));
}

int ThinningKeptCount(const QString& percentText)
{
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
    int counter = 0;
    RewriteTicketsFile(path, kReadFileError, [&](const ScannedTicket& t, TicketsFileWriter& out) {
        ++counter;
        bool keep;
        if (kept == 20) {
            keep = counter == 20;
            if (counter == 20)
                counter = 0;
        } else {
            keep = counter <= kept;
            if (counter == 10)
                counter = 0;
        }
        if (keep) {
            const SortedNumbers sorted(t.Numbers, true);
            out.WriteTicket(sorted.Span(), t.Tagged);
        }
    });
}

int RemoveDuplicateTickets(const QString& path)
{
    std::unordered_set<std::string, TextHash, std::equal_to<>> distinct;
    long long tickets = 0;
    {
        const MappedFile file(path, kReadFileError);
        if (file.Size() == 0)
            throw EFileError(kReadFileError);
        std::string key;
        ScanTickets(file.View(), [&](const ScannedTicket& t) {
            ++tickets;
            key.clear();
            for (int n : t.Numbers) {
                if (!key.empty())
                    key.push_back(' ');
                char digits[16];
                const auto r = std::to_chars(digits, digits + sizeof digits, n);
                key.append(digits, r.ptr);
            }
            if (distinct.find(std::string_view(key)) == distinct.end())
                distinct.insert(key);
        });
    }
    std::vector<std::string_view> ordered(distinct.begin(), distinct.end());
    std::sort(ordered.begin(), ordered.end());
    TicketsFileWriter writer(path);
    for (std::string_view text : ordered) {
        while (!text.empty()) {
            const std::size_t blank = text.find(' ');
            writer.AddNumberText(text.substr(0, blank));
            text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
        }
        writer.EndTicket(false);
    }
    writer.Commit();
    return static_cast<int>(tickets - static_cast<long long>(distinct.size()));
}

void CountDigitHits(const QString& path, std::array<HitPair, 80>& pairs, bool withoutLast)
{
    for (int i = 0; i < 80; ++i)
        pairs[static_cast<std::size_t>(i)] = HitPair{0, i};
    long long hits[10] = {};
    if (QFileInfo(path).isFile()) {
        try {
            const MappedFile file(path, kReadFileError);
            ScanTickets(file.View(), [&](const ScannedTicket& t) {
                std::span<const int> numbers = t.Numbers;
                if (withoutLast && !numbers.empty())
                    numbers = numbers.first(numbers.size() - 1);
                for (int n : numbers)
                    if (n >= 0 && n <= 9)
                        ++hits[n];
            });
        } catch (const EFileError&) {
            // An unreadable file counts as no tickets.
        }
    }
    for (int d = 0; d < 10; ++d)
        pairs[static_cast<std::size_t>(d)].Hits =
            static_cast<int>(std::min<long long>(hits[d], std::numeric_limits<int>::max()));
    SortHitsDescending(pairs.data(), 80);
}
