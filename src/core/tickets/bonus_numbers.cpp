/*
 * Adds bonus numbers to every ticket of a tickets file. BonusSettingsRefusal checks the settings
 * first. Then either each ticket gets Count different numbers drawn at random from the list, or
 * each ticket is repeated once per combination of Count list entries built by
 * BuildBonusCombinations. Numbers are written in the marked text form of AppendBonusText, and the
 * writer is committed only after every ticket has been scanned.
 */
#include "tickets/bonus_numbers.h"

#include "platform/errors.h"
#include "platform/ini_file.h"
#include "platform/mapped_file.h"
#include "platform/random_source.h"
#include "tickets/tickets_file.h"
#include "tickets/tickets_file_writer.h"
#include "tickets/tickets_reader.h"

#include <algorithm>
#include <charconv>
#include <QFile>
#include <QFileInfo>
#include <string>

namespace {

// C(n, k), or limit + 1 once it exceeds limit.
long long Choose(long long n, long long k, long long limit)
{
    if (k < 0 || k > n)
        return 0;
    // Uses the smaller of k and n - k. For C(5, 2), c runs 1, 4, 10.
    k = std::min(k, n - k);
    long long c = 1;
    for (long long i = 1; i <= k; ++i) {
        c = c * (n - k + i) / i; // exact: c * (n-k+i) is divisible by i at each step
        // Stops once past limit, so later products cannot overflow and the caller sees one value
        // above its cap.
        if (c > limit)
            return limit + 1;
    }
    return c;
}

// A number of the extended file followed by its mark: below 10 with a leading zero.
void AppendBonusText(std::string& out, int n)
{
    // 7 is written as 07k, and 12 as 12k.
    if (n >= 0 && n < 10) {
        out.push_back('0');
        out.push_back(static_cast<char>('0' + n));
    } else {
        char digits[16];
        const auto r = std::to_chars(digits, digits + sizeof digits, n);
        out.append(digits, r.ptr);
    }
    out.push_back('k');
}

} // namespace

BonusCombinations BuildBonusCombinations(const std::vector<int>& list, int k)
{
    BonusCombinations out;
    const int n = static_cast<int>(list.size());
    // A k below 1 or above the list size gives no combinations, and the result stays default
    // constructed.
    if (k < 1 || n < k)
        return out;
    const long long count = Choose(n, k, kMaxBonusCombinations);
    if (count > kMaxBonusCombinations)
        throw ERangeError(
            QStringLiteral("Too many bonus combinations: %1 numbers taken %2 at a time give more than %3.")
                .arg(n)
                .arg(k)
                .arg(kMaxBonusCombinations));
    out.m_size = k;
    out.m_values.reserve(static_cast<std::size_t>(count * k));
    std::vector<int> pos(static_cast<std::size_t>(k));
    for (int j = 0; j < k; ++j)
        pos[static_cast<std::size_t>(j)] = j;
    // Positions advance in lexicographic order. For four entries taken two at a time the order is
    // (0,1), (0,2), (0,3), (1,2), (1,3), (2,3). After (0,3) the last position is at its stop of 3,
    // so position 0 moves to 1 and position 1 follows at 2.
    for (;;) {
        for (int p : pos)
            out.m_values.push_back(list[static_cast<std::size_t>(p)]);
        // The last position runs fastest; position j stops at n - k + j.
        int j = k - 1;
        while (j >= 0 && pos[static_cast<std::size_t>(j)] == n - k + j)
            --j;
        if (j < 0)
            break;
        ++pos[static_cast<std::size_t>(j)];
        for (int i = j + 1; i < k; ++i)
            pos[static_cast<std::size_t>(i)] = pos[static_cast<std::size_t>(i - 1)] + 1;
    }
    return out;
}

bool BonusSettingsAcceptable(const std::vector<int>& list, int count, bool random)
{
    return BonusSettingsRefusal(list, count, random).isEmpty();
}

QString BonusSettingsRefusal(const std::vector<int>& list, int count, bool random)
{
    // The checks run in this order, and the first one that fails gives the message; an empty
    // string means the settings are accepted.
    if (count < 1)
        return QStringLiteral("Add Count must be at least 1.");
    if (list.empty())
        return QStringLiteral("Add Number is empty.");
    if (count > static_cast<int>(list.size()))
        return QStringLiteral("Add Number holds %1 numbers, fewer than Add Count %2.")
            .arg(list.size())
            .arg(count);
    const auto outside =
        std::find_if(list.begin(), list.end(), [](int v) { return v < 0 || v > kMaxBonusNumber; });
    if (outside != list.end())
        return QStringLiteral("Bonus numbers must be from 0 to %1; %2 is not.")
            .arg(kMaxBonusNumber)
            .arg(*outside);
    // Random mode keeps drawing until it holds Count different values, so the list must hold that
    // many distinct ones or that draw could never end.
    if (random) {
        std::vector<int> distinct = list;
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        if (count > static_cast<int>(distinct.size()))
            return QStringLiteral("Random needs %1 different numbers; Add Number holds %2.")
                .arg(count)
                .arg(distinct.size());
    }
    return QString();
}

void WriteBonusSettings(IniFile& stateIni, int countIndex, const QString& numbers, bool random)
{
    // Count is stored as the given index text, and Random as 1 or 0.
    stateIni.WriteStrings(QStringLiteral("AddBouns"), {{QStringLiteral("Count"), QString::number(countIndex)},
                                                       {QStringLiteral("Bumbers"), numbers},
                                                       {QStringLiteral("RandomChecked"),
                                                        random ? QStringLiteral("1") : QStringLiteral("0")}});
}

void AddBonusToTickets(const QString& ticketsPath, const QString& copyPath, const BonusParams& params,
                       RandomSource& random)
{
    // Parameters are checked again here, so bad ones fail before any file is touched.
    if (!BonusSettingsAcceptable(params.List, params.Count, params.Random))
        throw ERangeError(
            QStringLiteral("The bonus numbers cannot give %1 number(s) per ticket.").arg(params.Count));
    BonusCombinations combinations;
    std::string combinationText; // each combination's numbers, written out once
    // Holds the end offset of each combination in combinationText; combination c spans from the
    // previous end to its own. For example, list 1, 12 with Count 1 gives 01k12k and ends 3, 6.
    std::vector<std::size_t> combinationEnds;
    if (!params.Random) {
        combinations = BuildBonusCombinations(params.List, params.Count);
        for (std::size_t c = 0; c < combinations.Count(); ++c) {
            for (int v : combinations.At(c))
                AppendBonusText(combinationText, v);
            combinationEnds.push_back(combinationText.size());
        }
    }

    // The file the user has is the one that could not be read: the message names it.
    const QString failure = QStringLiteral("Read File Error: ") + ticketsPath;
    // No scratch copy is made: the tickets file is read through its own mapping, which
    // stays whole while the new file is renamed over it, so a killed run leaves nothing
    // behind. A copy an older version or a killed run of it left is removed, never read.
    QFile::remove(copyPath);
    // A missing path and an empty file both raise the same EFileError naming the tickets file.
    if (!QFileInfo(ticketsPath).isFile())
        throw EFileError(failure);
    const MappedFile file(ticketsPath, failure);
    if (file.Size() == 0)
        throw EFileError(failure);
    const std::string_view bytes = file.View();
    if (!params.Random) {
        // Each 'w' byte in the file is counted as one ticket, and the product is taken in long
        // long. For example, 3 tickets times 6 combinations gives 18, which is checked against
        // kMaxBonusTickets.
        const long long total = static_cast<long long>(CountByteInView(bytes, 'w')) *
                                static_cast<long long>(combinations.Count());
        if (total > kMaxBonusTickets)
            throw ERangeError(
                QStringLiteral(
                    "Adding these bonus combinations would give %1 tickets; at most %2 are allowed.")
                    .arg(total)
                    .arg(kMaxBonusTickets));
    }

    const int n = static_cast<int>(params.List.size());
    std::vector<int> drawn;
    drawn.reserve(static_cast<std::size_t>(params.Count));
    std::string ticketText;
    ticketText.reserve(256);
    // Commit is called only after the scan has written every ticket.
    TicketsFileWriter writer(ticketsPath);
    ScanTickets(
        bytes,
        [&](const ScannedTicket& t) {
            // Each output ticket starts with the ticket's own numbers in the marked form.
            ticketText.clear();
            for (int v : t.Numbers)
                AppendBonusText(ticketText, v);
            if (params.Random) {
                drawn.clear();
                while (static_cast<int>(drawn.size()) < params.Count) {
                    // Draws list entries until Count different values are held, then sorts them so
                    // the bonus numbers ascend.
                    const int v = params.List[static_cast<std::size_t>(random.Below(n))];
                    if (std::find(drawn.begin(), drawn.end(), v) == drawn.end())
                        drawn.push_back(v);
                }
                std::sort(drawn.begin(), drawn.end());
                for (int v : drawn)
                    AppendBonusText(ticketText, v);
                // Random mode writes exactly one ticket for each ticket read.
                writer.AddMarkedNumbers(ticketText);
                writer.EndTicket(false);
                return;
            }
            std::size_t from = 0;
            // Otherwise the ticket is written once per combination: its own numbers followed by
            // that combination's slice.
            for (const std::size_t end : combinationEnds) {
                writer.AddMarkedNumbers(ticketText);
                writer.AddMarkedNumbers(std::string_view(combinationText).substr(from, end - from));
                writer.EndTicket(false);
                from = end;
            }
        },
        TicketScanOptions{false, true, false});
    writer.Commit();
}
