#include "filters/run/filtering_worker.h"

#include "filters/measures/filter_kinds.h"
#include "platform/errors.h"
#include "platform/mapped_file.h"
#include "platform/query.h"
#include "platform/sql_connection.h"
#include "tickets/tickets_reader.h"

#include <QSaveFile>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>

std::atomic<bool> g_FilteringAbort{false};
TBeginFiltering* g_FilteringThread = nullptr;

namespace {

constexpr int kTicketsPerPage = 100;

// Counts the filters that count a ticket; `weight` is added to the HitCount of each.
// An error inside a test fails that test: one faulty record never stops the pass.
int CountTicket(FilterVerdict verdict, std::vector<TFilters_Structure>& filters, const std::vector<char>& defined,
                std::span<const int> numbers, int weight)
{
    int counted = 0;
    for (std::size_t i = 0; i < filters.size(); ++i) {
        if (!defined[i])
            continue;
        TFilters_Structure& record = filters[i];
        bool passes = false;
        try {
            passes = verdict(record, numbers);
        } catch (...) {
            passes = false;
        }
        if (passes == record.Hold) {
            record.HitCount += weight;
            ++counted;
        }
    }
    return counted;
}

// The verdicts of the tickets that are short lists of digits, the usual content of the
// file: a ticket's judgement depends only on its numbers, so each distinct list is
// evaluated once and the hits are added per list at the end. Other tickets are
// evaluated one by one.
class VerdictCache
{
public:
    static constexpr int kMaxLength = 5;

    VerdictCache()
    {
        int offset = 0, span = 1;
        for (int length = 0; length <= kMaxLength + 1; ++length) {
            m_offsets[static_cast<std::size_t>(length)] = offset;
            offset += span;
            span *= 10;
        }
        const auto keys = static_cast<std::size_t>(m_offsets[kMaxLength + 1]);
        m_state.assign(keys, 0);
        m_seen.assign(keys, 0);
    }

    // The list's key, or -1 when it is not cached.
    int Key(std::span<const int> numbers) const
    {
        if (numbers.size() > static_cast<std::size_t>(kMaxLength))
            return -1;
        int key = 0;
        for (int n : numbers) {
            if (n < 0 || n > 9)
                return -1;
            key = key * 10 + n;
        }
        return m_offsets[numbers.size()] + key;
    }

    std::uint8_t& State(int key) { return m_state[static_cast<std::size_t>(key)]; }
    void Seen(int key) { ++m_seen[static_cast<std::size_t>(key)]; }

    // Adds the hits of every cached list, as many times as it was seen.
    void AddHits(FilterVerdict verdict, std::vector<TFilters_Structure>& filters,
                 const std::vector<char>& defined) const
    {
        std::array<int, kMaxLength> digits{};
        for (int length = 0; length <= kMaxLength; ++length) {
            const int first = m_offsets[static_cast<std::size_t>(length)];
            const int last = m_offsets[static_cast<std::size_t>(length) + 1];
            for (int key = first; key < last; ++key) {
                const std::uint32_t seen = m_seen[static_cast<std::size_t>(key)];
                if (seen == 0)
                    continue;
                int value = key - first;
                for (int i = length - 1; i >= 0; --i) {
                    digits[static_cast<std::size_t>(i)] = value % 10;
                    value /= 10;
                }
                CountTicket(verdict, filters, defined, std::span<const int>(digits.data(), static_cast<std::size_t>(length)),
                            static_cast<int>(seen));
            }
        }
    }

private:
    std::array<int, kMaxLength + 2> m_offsets{};
    std::vector<std::uint8_t> m_state;  // 0 not yet judged, 1 passes, 2 filtered out
    std::vector<std::uint32_t> m_seen;
};

// The new tickets file, written in large blocks.
class TicketsWriter
{
public:
    explicit TicketsWriter(QSaveFile& file) : m_file(file), m_buffer(kBufferSize) {}

    // Writes the bytes without the old marks "t", "y" and "p".
    void PutWithoutMarks(const char* bytes, std::size_t length)
    {
        while (length > 0) {
            if (m_used == kBufferSize)
                Flush();
            const std::size_t chunk = std::min(length, kBufferSize - m_used);
            char* out = m_buffer.data() + m_used;
            std::size_t kept = 0;
            for (std::size_t i = 0; i < chunk; ++i) {
                const char c = bytes[i];
                out[kept] = c;
                kept += (c != 't') & (c != 'y') & (c != 'p');
            }
            m_used += kept;
            bytes += chunk;
            length -= chunk;
        }
    }

    void Put(char c)
    {
        if (m_used == kBufferSize)
            Flush();
        m_buffer[m_used++] = c;
    }

    void Flush()
    {
        if (m_used == 0)
            return;
        if (m_file.write(m_buffer.data(), static_cast<qint64>(m_used)) != static_cast<qint64>(m_used))
            throw EFileError(QStringLiteral("File write error!"));
        m_used = 0;
    }

private:
    static constexpr std::size_t kBufferSize = std::size_t(1) << 20;
    QSaveFile& m_file;
    std::vector<char> m_buffer;
    std::size_t m_used = 0;
};

} // namespace

FilteringOutcome RunFilteringPass(const QString& LogicalConditionText, std::vector<TFilters_Structure> filters,
                                  const QString& ticketsFile, const std::atomic<bool>& abort,
                                  const FilteringHooks& hooks)
{
    const FilterVerdict verdict = hooks.Verdict ? hooks.Verdict : &EvaluateFilter;
    FilteringOutcome outcome;
    std::vector<int> combination;
    try {
        combination = ReadLogicalCondition(LogicalConditionText);
    } catch (const EConvertError&) {
        // An unreadable condition admits no count: every ticket is filtered out.
    }
    const int members = static_cast<int>(filters.size());
    std::vector<char> defined(filters.size());
    for (std::size_t i = 0; i < filters.size(); ++i) {
        defined[i] = IsDefinedFilterKind(filters[i].Tag);
        filters[i].HitCount = 0;
    }

    // The input is mapped before the output exists, so a file that cannot be read is
    // left exactly as it is.
    const MappedFile input(ticketsFile, QStringLiteral("Failed to create a mapping file!"));
    const std::string_view bytes = input.View();
    QSaveFile output(ticketsFile);
    if (!output.open(QIODevice::WriteOnly))
        throw EFileError(QStringLiteral("File error!"));
    TicketsWriter writer(output);
    VerdictCache cache;

    bool carrying = false;  // after an abort: tickets keep their old marks
    int onPage = 0;
    std::size_t written = 0;  // input bytes handled so far
    std::size_t base = 0;     // where the current scan started
    const auto onTicket = [&](const ScannedTicket& ticket) {
        const std::size_t end = base + ticket.Offset - 1;  // the ticket's "w"
        writer.PutWithoutMarks(bytes.data() + written, end - written);
        written = end + 1;

        if (!carrying && abort.load(std::memory_order_relaxed))
            carrying = true;
        bool passes;
        if (carrying) {
            passes = !ticket.Tagged;
        } else {
            const int key = cache.Key(ticket.Numbers);
            if (key >= 0) {
                std::uint8_t& state = cache.State(key);
                if (state == 0)
                    state = CombinationHolds(combination, members, CountTicket(verdict, filters, defined, ticket.Numbers, 0))
                                ? 1
                                : 2;
                cache.Seen(key);
                passes = state == 1;
            } else {
                passes = CombinationHolds(combination, members, CountTicket(verdict, filters, defined, ticket.Numbers, 1));
            }
            ++outcome.TicketsRead;
            ++(passes ? outcome.TicketsPassed : outcome.TicketsFilteredOut);
        }
        writer.Put(passes ? 't' : 'y');
        writer.Put('w');
        if (++onPage == kTicketsPerPage) {
            writer.Put('p');
            onPage = 0;
        }
        if (hooks.AfterTicket && !carrying)
            hooks.AfterTicket(outcome.TicketsRead);
    };
    // The scanner stops at a line feed or NUL; such a byte is carried through and the
    // scan goes on after it, so no ticket behind it is lost.
    while (base < bytes.size()) {
        const std::size_t stop = base + ScanTickets(bytes.substr(base), onTicket);
        if (stop >= bytes.size())
            break;
        base = stop + 1;
    }
    writer.PutWithoutMarks(bytes.data() + written, bytes.size() - written);
    if (onPage != 0)
        writer.Put('p');
    writer.Flush();
    if (!output.commit())
        throw EFileError(QStringLiteral("File write error!"));

    cache.AddHits(verdict, filters, defined);
    outcome.Aborted = carrying;
    outcome.Completed = !carrying;
    outcome.Filters = std::move(filters);
    return outcome;
}

void WriteFilterReport(const QString& connectionName, const FilteringOutcome& outcome)
{
    SqlTransaction transaction(connectionName);
    Query report(connectionName);
    report.SetSQL(QStringLiteral("delete from FilterReport"));
    report.ExecSQL();
    report.SetSQL(QStringLiteral("select * from FilterReport"));
    report.Open();
    const auto row = [&](const QString& a, const QString& b, const QString& c) {
        report.Append();
        report.SetField(0, a);
        report.SetField(1, b);
        report.SetField(2, c);
        report.Post();
    };
    int number = 0;
    for (const TFilters_Structure& record : outcome.Filters)
        row(QString::number(++number), record.Caption, QString::number(outcome.TicketsRead - record.HitCount));
    row(QString(6, u'='), QString(42, u'='), QString(18, u'='));
    row(QString(), QStringLiteral("Total Selected"), QString::number(outcome.Filters.size()));
    row(QString(), QStringLiteral("Total Tickets"), QString::number(outcome.TicketsRead));
    row(QString(), QStringLiteral("Total Passed"), QString::number(outcome.TicketsRead - outcome.TicketsFilteredOut));
    row(QString(), QStringLiteral("Total Filtered Out"), QString::number(outcome.TicketsFilteredOut));
    report.Close();
    transaction.Commit();
}

TBeginFiltering::TBeginFiltering(FilteringInputs inputs, const std::atomic<bool>& abort)
    : m_inputs(std::move(inputs)), m_abort(abort)
{
    m_thread = std::thread([this] { Execute(); });
}

TBeginFiltering::~TBeginFiltering()
{
    Wait();
    if (g_FilteringThread == this)
        g_FilteringThread = nullptr;
}

void TBeginFiltering::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

void TBeginFiltering::Execute()
{
    try {
        m_outcome = RunFilteringPass(m_inputs.LogicalConditionText, std::move(m_inputs.Filters), m_inputs.TicketsFile,
                                     m_abort);
        // An aborted pass leaves the report of the last complete one in place.
        if (m_outcome.Completed) {
            const QString connection = ThreadConnectionName(QStringLiteral("filtering"));
            try {
                OpenSqliteConnection(connection, m_inputs.DatabasePath);
                WriteFilterReport(connection, m_outcome);
            } catch (...) {
                CloseSqliteConnection(connection);
                throw;
            }
            CloseSqliteConnection(connection);
        }
    } catch (const std::exception& e) {
        m_outcome.Completed = false;
        m_outcome.Error = QString::fromUtf8(e.what());
    } catch (...) {
        m_outcome.Completed = false;
        m_outcome.Error = QStringLiteral("Filtering failed.");
    }
    Done.store(true);
}
