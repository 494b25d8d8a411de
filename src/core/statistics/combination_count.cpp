/*
 * Counts, per ticket, which ordered runs of one to three neighbouring single digits occur, and
 * writes the totals to the nsStat table. Both counting entry points feed each scanned ticket into
 * one RunCounter that adds to a CombinationCounts in place. The file variant also walks its
 * mapping in windows, prefetching ahead and releasing behind. WriteCombinationRows turns the
 * counts into text rows inside one transaction, and the option helpers read and write the window's
 * four flags through one shared key table.
 */
#include "statistics/combination_count.h"

#include "platform/errors.h"
#include "platform/ini_file.h"
#include "platform/mapped_file.h"
#include "platform/sql_connection.h"
#include "tickets/tickets_reader.h"

#include <optional>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <span>

namespace {

// Indexed by a length or digit place: kPowers[Length] is both the number of combinations and the
// modulus that keeps the last Length digits.
constexpr int kPowers[] = {1, 10, 100, 1000};

// The scan releases the pages it has read after this many bytes and maps the next ones
// ahead in one go.
constexpr std::size_t kStretchBytes = std::size_t(4) << 20;

// Counts one ticket's runs into counts. seen[c] holds the number of the last ticket that
// counted combination c, so a ticket counts each combination once without a set of its own.
class RunCounter
{
public:
    // Both callers construct the counter only after checking that Length is 1 to 3, so m_modulus
    // is 10, 100 or 1000 and every index fits m_seen.
    explicit RunCounter(CombinationCounts& counts) : m_counts(counts), m_modulus(kPowers[counts.Length]) {}

    void Add(std::span<const int> numbers)
    {
        // Ticket numbers start at 1, so the zero-filled m_seen matches no ticket before it has
        // counted.
        ++m_ticket;
        const int length = m_counts.Length;
        int run = 0;   // digits in a row up to here
        int index = 0; // the last `length` of them as a decimal number
        for (const int n : numbers) {
            // A number that is not a single digit ends the run, so no combination spans it.
            if (n < 0 || n > 9) {
                run = 0;
                index = 0;
                continue;
            }
            // For length 2 and numbers 3 7 1, index becomes 3, then 37, then 71.
            index = (index * 10 + n) % m_modulus;
            if (++run < length)
                continue;
            // A ticket 3 7 3 7 counts 37 once and 73 once; Total rises with each count, so it
            // stays the sum of Counts.
            if (m_seen[static_cast<std::size_t>(index)] != m_ticket) {
                m_seen[static_cast<std::size_t>(index)] = m_ticket;
                ++m_counts.Counts[static_cast<std::size_t>(index)];
                ++m_counts.Total;
            }
        }
    }

    std::int64_t Tickets() const { return m_ticket; }

private:
    CombinationCounts& m_counts;
    int m_modulus;
    std::int64_t m_ticket = 0;
    std::array<std::int64_t, 1000> m_seen{};
};

// The byte rules of the count: tag and page marks change nothing, not even the number
// text being read.
constexpr TicketScanOptions kScanOptions{false, false, true};

[[noreturn]] void Failed(const QString& connectionName, const QString& sql, const QSqlQuery& q)
{
    throw SqlFailure(connectionName, QStringLiteral("Cannot run \"%1\"").arg(sql), q.lastError().text());
}

void Exec(const QString& connectionName, QSqlQuery& q, const QString& sql)
{
    if (!q.exec(sql))
        Failed(connectionName, sql, q);
}

} // namespace

int CombinationCounts::Combinations() const
{
    // Any length outside 1 to 3 counts as no combination.
    return Length >= 1 && Length <= kMaxLength ? kPowers[Length] : 0;
}

CombinationCounts CountCombinationsInBytes(std::string_view bytes, int length)
{
    CombinationCounts counts;
    // An out-of-range length gives Length 0 and all-zero counts without scanning.
    counts.Length = length >= 1 && length <= CombinationCounts::kMaxLength ? length : 0;
    if (counts.Length == 0)
        return counts;
    RunCounter counter(counts);
    ScanTickets(
        bytes, [&](const ScannedTicket& ticket) { counter.Add(ticket.Numbers); }, kScanOptions);
    counts.Tickets = counter.Tickets();
    return counts;
}

CombinationCounts CountTicketCombinations(const QString& ticketsFile, int length)
{
    CombinationCounts counts;
    counts.Length = length >= 1 && length <= CombinationCounts::kMaxLength ? length : 0;
    if (counts.Length == 0 || !QFileInfo::exists(ticketsFile))
        return counts;
    std::optional<MappedFile> file;
    try {
        // A mapping failure ends the count with zero tickets instead of raising.
        file.emplace(ticketsFile, QString());
    } catch (const EFileError&) {
        // A file that cannot be mapped is read as one without tickets.
        return counts;
    }
    if (file->Size() == 0)
        return counts;

    RunCounter counter(counts);
    // The first release waits until the scan reaches a ticket at or past the first window's end.
    std::size_t nextRelease = kStretchBytes;
    file->Prefetch(0, kStretchBytes);
    ScanTickets(
        file->View(),
        [&](const ScannedTicket& ticket) {
            counter.Add(ticket.Numbers);
            // With 4 MiB windows, the first ticket at or past offset 4194304 releases the pages
            // before it, prefetches the next 4 MiB from there, and moves the threshold 4 MiB past
            // that offset.
            if (ticket.Offset >= nextRelease) {
                file->ReleaseBefore(ticket.Offset);
                file->Prefetch(ticket.Offset, kStretchBytes);
                nextRelease = ticket.Offset + kStretchBytes;
            }
        },
        kScanOptions);
    counts.Tickets = counter.Tickets();
    return counts;
}

QString CombinationText(int index, int length)
{
    QString text;
    // Digits go from the most significant place down, leading zeros kept: index 39 at length 3
    // gives 39/100%10 = 0, then 3, then 9, so "0 3 9".
    for (int p = length - 1; p >= 0; --p) {
        text += QLatin1Char(static_cast<char>('0' + index / kPowers[p] % 10));
        if (p > 0)
            text += QLatin1Char(' ');
    }
    return text;
}

QString CombinationShare(std::int64_t count, std::int64_t total)
{
    if (total <= 0)
        return QStringLiteral("0.00%");
    const float ratio = static_cast<float>(static_cast<double>(count) / static_cast<double>(total));
    // asprintf rounds the scaled ratio to two decimals; a count of 2 of 5 gives "40.00%".
    return QString::asprintf("%.2f%%", static_cast<double>(ratio) * 100.0);
}

void WriteCombinationRows(const CombinationCounts& counts, const QString& connectionName,
                          const std::function<void()>& onRow)
{
    // The connection is looked up without being opened, so a closed or unknown connection fails
    // here with its own message.
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isValid() || !db.isOpen())
        throw SqlFailure(connectionName, QStringLiteral("Cannot write nsStat"),
                         QStringLiteral("the database is not connected"));
    // Opened before the delete, so the delete and every insert belong to one transaction that only
    // Commit at the end makes stay.
    SqlTransaction transaction(connectionName);
    QSqlQuery q(db);
    Exec(connectionName, q, QStringLiteral("delete from nsStat"));
    // Fields by position: row number, combination, count, share.
    const QString insert = QStringLiteral("insert into nsStat values (?, ?, ?, ?)");
    if (!q.prepare(insert))
        Failed(connectionName, insert, q);
    const int combinations = counts.Combinations();
    // Length 0 gives no combinations, so the table is left empty.
    for (int i = 0; i < combinations; ++i) {
        const std::int64_t count = counts.Counts[static_cast<std::size_t>(i)];
        q.bindValue(0, i + 1);
        q.bindValue(1, CombinationText(i, counts.Length));
        q.bindValue(2, static_cast<qlonglong>(count));
        q.bindValue(3, CombinationShare(count, counts.Total));
        if (!q.exec())
            Failed(connectionName, insert, q);
        if (onRow)
            onRow();
    }
    // The prepared query is finished before the commit.
    q.finish();
    transaction.Commit();
}

int CombinationStatOptions::Length() const
{
    // When several flags are set, Three wins over Two, and Two over One.
    return Three ? 3 : Two ? 2 : One ? 1 : 0;
}

namespace {

struct OptionKey
{
    const char* key;
    bool CombinationStatOptions::*flag;
    bool fallback;
};

// One table drives both reading and writing, so key order and defaults stay in step; the fallbacks
// match the struct's defaults (Two and OnlyAppeared on).
constexpr OptionKey kOptionKeys[] = {
    {"nsRadioButton1", &CombinationStatOptions::One, false},
    {"nsRadioButton2", &CombinationStatOptions::Two, true},
    {"nsRadioButton3", &CombinationStatOptions::Three, false},
    {"onlyCheckBox", &CombinationStatOptions::OnlyAppeared, true},
};

} // namespace

CombinationStatOptions ReadCombinationStatOptions(const IniFile& ini)
{
    CombinationStatOptions options;
    // Each key is written through its member pointer into the matching flag.
    for (const OptionKey& k : kOptionKeys)
        options.*k.flag = ini.ReadBool(kCombinationStatSection, QString::fromLatin1(k.key), k.fallback);
    return options;
}

void WriteCombinationStatOptions(IniFile& ini, const CombinationStatOptions& options)
{
    std::vector<std::pair<QString, QString>> values;
    for (const OptionKey& k : kOptionKeys)
        values.emplace_back(QString::fromLatin1(k.key),
                            options.*k.flag ? QStringLiteral("1") : QStringLiteral("0"));
    ini.WriteStrings(kCombinationStatSection, values); // one save for the set of options
}
