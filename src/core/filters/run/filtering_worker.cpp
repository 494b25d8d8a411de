#include "filters/run/filtering_worker.h"

#include "change/file_replacement.h"
#include "filters/measures/filter_kinds.h"
#include "platform/conversions.h"
#include "platform/errors.h"
#include "platform/mapped_file.h"
#include "platform/query.h"
#include "platform/sql_connection.h"
#include "tickets/tickets_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

std::atomic<bool> g_FilteringAbort{false};
TBeginFiltering* g_FilteringThread = nullptr;

namespace {

constexpr int kTicketsPerPage = 100;

// Counts the filters that count a ticket; `weight` is added to the HitCount of each.
// An error inside a test fails that test: one faulty record never stops the pass.
int CountTicket(FilterVerdict verdict, std::vector<TFilters_Structure>& filters,
                const std::vector<char>& defined, std::span<const int> numbers, int weight)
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

// Marks in `mask` (one bit per record) the records that count a ticket and returns how
// many they are. An error inside a test fails that test, as in CountTicket.
int CountTicketInto(FilterVerdict verdict, const std::vector<TFilters_Structure>& filters,
                    const std::vector<char>& defined, std::span<const int> numbers, std::uint64_t* mask)
{
    int counted = 0;
    for (std::size_t i = 0; i < filters.size(); ++i) {
        if (!defined[i])
            continue;
        const TFilters_Structure& record = filters[i];
        bool passes = false;
        try {
            passes = verdict(record, numbers);
        } catch (...) {
            passes = false;
        }
        if (passes == record.Hold) {
            mask[i / 64] |= std::uint64_t(1) << (i % 64);
            ++counted;
        }
    }
    return counted;
}

// The verdicts of the tickets that are short lists of small numbers, the usual content
// of the file: digits, and after a bonus rewrite digits followed by a bonus number below
// 100. A ticket's judgement depends only on its numbers, so each distinct list is
// evaluated once, the records that counted it are kept, and the hits are added per list
// at the end. Other tickets are evaluated one by one.
class VerdictCache
{
public:
    // Lists of up to kMaxLength numbers: every one a digit 0 to 9 but the last, which
    // may be anything below kLastSpan.
    static constexpr int kMaxLength = 5;
    static constexpr int kLastSpan = 100;
    // One entry per list: judged, its verdict and how often it was seen, in one word so
    // that a ticket costs one memory access.
    static constexpr std::uint32_t kJudged = 0x80000000u;
    static constexpr std::uint32_t kPasses = 0x40000000u;
    static constexpr std::uint32_t kSeenMask = 0x3FFFFFFFu;

    explicit VerdictCache(std::size_t records) : m_words(std::max<std::size_t>((records + 63) / 64, 1))
    {
        // Lists of digits keep the compact decimal keys; those whose last number has two
        // digits follow them, so the usual tickets stay close together in memory.
        int offset = 0, span = 1;
        for (int length = 0; length <= kMaxLength; ++length) {
            m_offsets[static_cast<std::size_t>(length)] = offset;
            offset += span;
            span *= 10;
        }
        span = kLastSpan - 10;
        for (int length = 1; length <= kMaxLength; ++length) {
            m_offsets[static_cast<std::size_t>(kMaxLength + length)] = offset;
            offset += span;
            span *= 10;
        }
        m_entries.assign(static_cast<std::size_t>(offset), 0);
    }

    // The key of a list of `length` (1 to kMaxLength) numbers: the digits before the
    // last read as one decimal number, and the last. Lists sharing a two-digit last
    // number (a bonus) lie side by side, as the few bonus values of a file make them.
    static int KeyOf(const int* offsets, int length, int prefix, int last)
    {
        constexpr int kPrefixes[kMaxLength + 1] = {0, 1, 10, 100, 1000, 10000};
        return last < 10 ? offsets[length] + prefix * 10 + last
                         : offsets[kMaxLength + length] + (last - 10) * kPrefixes[length] + prefix;
    }

    // The list's key, or -1 when it is not cached.
    int Key(std::span<const int> numbers) const
    {
        if (numbers.empty())
            return m_offsets[0];
        if (numbers.size() > static_cast<std::size_t>(kMaxLength))
            return -1;
        int prefix = 0;
        for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
            if (numbers[i] < 0 || numbers[i] > 9)
                return -1;
            prefix = prefix * 10 + numbers[i];
        }
        const int last = numbers.back();
        if (last < 0 || last >= kLastSpan)
            return -1;
        return KeyOf(m_offsets.data(), static_cast<int>(numbers.size()), prefix, last);
    }

    std::uint32_t& Entry(int key) { return m_entries[static_cast<std::size_t>(key)]; }
    std::uint32_t* Entries() { return m_entries.data(); }
    const int* Offsets() const { return m_offsets.data(); }

    // Room for the records that count a list judged for the first time.
    std::uint64_t* NewMask(int key)
    {
        m_judged.push_back(key);
        m_masks.resize(m_masks.size() + m_words, 0);
        return m_masks.data() + m_masks.size() - m_words;
    }

    // Adds the hits of every cached list, as many times as it was seen.
    void AddHits(std::vector<TFilters_Structure>& filters) const
    {
        for (std::size_t j = 0; j < m_judged.size(); ++j) {
            const std::uint32_t seen = m_entries[static_cast<std::size_t>(m_judged[j])] & kSeenMask;
            if (seen == 0)
                continue;
            const std::uint64_t* mask = m_masks.data() + j * m_words;
            for (std::size_t i = 0; i < filters.size(); ++i)
                if (mask[i / 64] >> (i % 64) & 1)
                    filters[i].HitCount += static_cast<int>(seen);
        }
    }

private:
    std::array<int, 2 * kMaxLength + 1> m_offsets{};
    std::vector<std::uint32_t> m_entries;
    std::size_t m_words;
    std::vector<int> m_judged;          // keys in the order they were first judged
    std::vector<std::uint64_t> m_masks; // per judged key, the records that counted it
};

// The new tickets file, written in large blocks.
class TicketsWriter
{
public:
    explicit TicketsWriter(FileReplacement& file) : m_file(file), m_buffer(kBufferSize) {}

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

    // Room for n more bytes (n no more than a block); Advance(n) keeps what was put there.
    char* Reserve(std::size_t n)
    {
        if (kBufferSize - m_used < n)
            Flush();
        return m_buffer.data() + m_used;
    }
    void Advance(std::size_t n) { m_used += n; }

    void Put(char c)
    {
        if (m_used == kBufferSize)
            Flush();
        m_buffer[m_used++] = c;
    }

    void Flush()
    {
        m_file.Write(m_buffer.data(), m_used);
        m_used = 0;
    }

private:
    static constexpr std::size_t kBufferSize = std::size_t(1) << 20;
    FileReplacement& m_file;
    std::vector<char> m_buffer;
    std::size_t m_used = 0;
};

// The longest ticket read in the plain form; longer ones go through the scanner.
constexpr int kMaxPlainNumbers = 8;

// Four digits each followed by "k" in one 8-byte word: true and the digits, one per
// 16-bit lane, when the word is exactly that.
inline bool FourPlainDigitsWord(std::uint64_t word, std::uint64_t& digits)
{
    if constexpr (std::endian::native != std::endian::little)
        return false;
    if ((word & 0xFF00FF00FF00FF00ull) != 0x6B006B006B006B00ull) // "k" at every odd byte
        return false;
    digits = (word & 0x00FF00FF00FF00FFull) - 0x0030003000300030ull;
    // A byte below "0" borrows into the odd byte above it; one above "9" sets bit 7 once 0x76 is added.
    return (digits & 0xFF00FF00FF00FF00ull) == 0 &&
           (((digits + 0x0076007600760076ull) | digits) & 0x0080008000800080ull) == 0;
}

inline bool FourPlainDigits(const char* p, std::array<int, kMaxPlainNumbers>& numbers)
{
    std::uint64_t word, digits;
    std::memcpy(&word, p, sizeof word);
    if (!FourPlainDigitsWord(word, digits))
        return false;
    numbers[0] = static_cast<int>(digits & 0xFF);
    numbers[1] = static_cast<int>((digits >> 16) & 0xFF);
    numbers[2] = static_cast<int>((digits >> 32) & 0xFF);
    numbers[3] = static_cast<int>((digits >> 48) & 0xFF);
    return true;
}

// A ticket at p of numbers in one or two digits, each followed by "k", then "t" or "y"
// and "w", whose list the verdict cache keeps: its length in bytes, with its cache key
// in `key`; 0 for any other form. Numbers are read whole ("05" is 5).
inline std::size_t SmallNumbersTicket(const char* p, std::size_t available, const int* offsets, int& key)
{
    int count = 0, prefix = 0, last = 0;
    std::size_t i = 0;
    while (i + 2 <= available && p[i] >= '0' && p[i] <= '9') {
        int value = p[i] - '0';
        if (p[i + 1] == 'k') {
            i += 2;
        } else if (p[i + 1] >= '0' && p[i + 1] <= '9' && i + 3 <= available && p[i + 2] == 'k') {
            value = value * 10 + (p[i + 1] - '0');
            i += 3;
        } else {
            return 0;
        }
        if (count == VerdictCache::kMaxLength)
            return 0;
        if (count > 0) {
            if (last > 9)
                return 0; // only the last number may have two digits' worth
            prefix = prefix * 10 + last;
        }
        last = value;
        ++count;
    }
    if (count == 0 || i + 2 > available || (p[i] != 't' && p[i] != 'y') || p[i + 1] != 'w')
        return 0;
    key = VerdictCache::KeyOf(offsets, count, prefix, last);
    return i + 2;
}

// Where the common case goes fast: tickets of small numbers in the plain form whose
// verdict is known (four digits checked a word at a time, others such as bonus tickets
// number by number), written with the verdict's mark and the page marks, all in local
// variables. Stops before the first ticket it cannot take (another form, one not yet
// judged), at `stop`, or when the abort flag is set; returns where it stopped.
struct FastCounters
{
    int onPage = 0;
    int read = 0;
    int passed = 0;
    char lastMark = 't';
};

std::size_t FastKnownTicketsRun(const char* data, std::size_t pos, std::size_t stop, std::uint32_t* entries,
                                const int* offsets, TicketsWriter& writer, FastCounters& counters,
                                const std::atomic<bool>& abort)
{
    constexpr std::size_t kBatch = 1 << 16;
    constexpr std::size_t kLongest = VerdictCache::kMaxLength * 3 + 3; // numbers, mark, "w", "p"
    const int offset4 = offsets[4];
    int onPage = counters.onPage, read = counters.read, passed = counters.passed;
    char lastMark = counters.lastMark;
    bool more = true;
    while (more && pos < stop) {
        char* const out = writer.Reserve(kBatch);
        std::size_t used = 0;
        while (used + kLongest <= kBatch) {
            if (pos >= stop) {
                more = false;
                break;
            }
            if (data[pos] == 'p') {
                ++pos;
                continue;
            }
            if (abort.load(std::memory_order_relaxed)) {
                more = false;
                break;
            }
            std::uint64_t word = 0, digits = 0;
            const bool room = pos + 10 <= stop;
            if (room)
                std::memcpy(&word, data + pos, sizeof word);
            std::size_t length = 0;
            int key = 0;
            if (room && FourPlainDigitsWord(word, digits)) {
                const int first4 =
                    static_cast<int>(digits & 0xFF) * 1000 + static_cast<int>((digits >> 16) & 0xFF) * 100 +
                    static_cast<int>((digits >> 32) & 0xFF) * 10 + static_cast<int>((digits >> 48) & 0xFF);
                const char* const rest = data + pos + 8;
                if ((rest[0] == 't' || rest[0] == 'y') && rest[1] == 'w') {
                    length = 10;
                    key = offset4 + first4;
                } else if (pos + 13 <= stop && rest[0] >= '0' && rest[0] <= '9') {
                    // A fifth number, the bonus, in one or two digits.
                    std::size_t i = 1;
                    int bonus = rest[0] - '0';
                    if (rest[1] >= '0' && rest[1] <= '9') {
                        bonus = bonus * 10 + (rest[1] - '0');
                        i = 2;
                    }
                    if (rest[i] == 'k' && (rest[i + 1] == 't' || rest[i + 1] == 'y') && rest[i + 2] == 'w') {
                        length = 8 + i + 3;
                        key = VerdictCache::KeyOf(offsets, 5, first4, bonus);
                    }
                }
            }
            if (length == 0)
                length = SmallNumbersTicket(data + pos, stop - pos, offsets, key);
            if (length == 0) {
                more = false;
                break;
            }
            std::uint32_t& entry = entries[key];
            if (!(entry & VerdictCache::kJudged)) {
                more = false;
                break;
            }
            ++entry;
            const bool passes = (entry & VerdictCache::kPasses) != 0;
            const char mark = data[pos + length - 2];
            char* o = out + used;
            if (length <= 16 && pos + 16 <= stop)
                std::memcpy(o, data + pos, 16); // a fixed size the compiler copies inline
            else
                std::memcpy(o, data + pos, length);
            o[length - 2] = passes ? 't' : 'y';
            used += length;
            if (++onPage == kTicketsPerPage) {
                o[length] = 'p';
                onPage = 0;
                ++used;
            }
            ++read;
            passed += passes;
            lastMark = mark;
            pos += length;
        }
        writer.Advance(used);
    }
    counters.onPage = onPage;
    counters.read = read;
    counters.passed = passed;
    counters.lastMark = lastMark;
    return pos;
}

// A ticket in the plain form at p: single digits each followed by "k", then "t" or "y"
// and "w". Gives the count of its numbers (filled in), or 0 when the bytes are any
// other form.
inline int PlainTicket(const char* p, std::size_t available, std::array<int, kMaxPlainNumbers>& numbers)
{
    int count = 0;
    std::size_t i = 0;
    if (available >= 10 && FourPlainDigits(p, numbers)) {
        count = 4;
        i = 8;
    }
    while (count < kMaxPlainNumbers && i + 1 < available && p[i] >= '0' && p[i] <= '9' && p[i + 1] == 'k') {
        numbers[static_cast<std::size_t>(count++)] = p[i] - '0';
        i += 2;
    }
    if (count == 0 || i + 1 >= available || (p[i] != 't' && p[i] != 'y') || p[i + 1] != 'w')
        return 0;
    return count;
}

} // namespace

FilteringOutcome RunFilteringPass(const QString& LogicalConditionText,
                                  std::vector<TFilters_Structure> filters, const QString& ticketsFile,
                                  const std::atomic<bool>& abort, const FilteringHooks& hooks)
{
    const FilterVerdict verdict = hooks.Verdict ? hooks.Verdict : &EvaluateFilter;
    FilteringOutcome outcome;
    std::vector<int> combination;
    try {
        // Read as the start of a run checked it: "AND" and "OR" with blanks around them
        // are the words, not a number list that fails every ticket.
        const QString trimmed = TrimText(LogicalConditionText);
        const bool word = trimmed == QLatin1String("AND") || trimmed == QLatin1String("OR");
        combination = ReadLogicalCondition(word ? trimmed : LogicalConditionText);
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
    FileReplacement output(ticketsFile);
    TicketsWriter writer(output);
    VerdictCache cache(filters.size());

    bool carrying = false; // after an abort: tickets keep their old marks
    int onPage = 0;
    // Judges a ticket: whether it passes; after an abort, its old mark stands.
    const auto judge = [&](std::span<const int> numbers, bool tagged) {
        if (!carrying && abort.load(std::memory_order_relaxed))
            carrying = true;
        if (carrying)
            return !tagged;
        bool passes;
        const int key = cache.Key(numbers);
        if (key >= 0) {
            std::uint32_t& entry = cache.Entry(key);
            if (!(entry & VerdictCache::kJudged))
                entry =
                    VerdictCache::kJudged |
                    (CombinationHolds(combination, members,
                                      CountTicketInto(verdict, filters, defined, numbers, cache.NewMask(key)))
                         ? VerdictCache::kPasses
                         : 0);
            ++entry;
            passes = (entry & VerdictCache::kPasses) != 0;
        } else {
            passes =
                CombinationHolds(combination, members, CountTicket(verdict, filters, defined, numbers, 1));
        }
        ++outcome.TicketsRead;
        ++(passes ? outcome.TicketsPassed : outcome.TicketsFilteredOut);
        return passes;
    };
    // After a ticket's mark and "w": the page mark of every 100th ticket.
    const auto endTicket = [&] {
        if (++onPage == kTicketsPerPage) {
            writer.Put('p');
            onPage = 0;
        }
        if (hooks.AfterTicket && !carrying)
            hooks.AfterTicket(outcome.TicketsRead);
    };

    // Tickets in the plain form the ticket store writes ("5k" per digit, then the mark
    // and "w") are read here directly; they make up nearly every file. Any other form
    // goes through the shared scanner one ticket at a time, so both read alike. Old
    // page marks are dropped wherever they stand; a line feed or NUL is carried through
    // and changes nothing else, not even the numbers of the ticket it stands in.
    const char* const data = bytes.data();
    const std::size_t size = bytes.size();
    const std::size_t stretch = std::max<std::size_t>(hooks.StretchBytes, 1);
    std::size_t nextRelease = stretch;
    input.Prefetch(0, stretch);
    std::size_t pos = 0;
    bool lastTagged = false;
    std::array<int, kMaxPlainNumbers> numbers{};
    while (pos < size) {
        if (pos >= nextRelease) {
            input.ReleaseBefore(pos);
            input.Prefetch(pos, stretch);
            nextRelease = pos + stretch;
        }
        // The common case in a tight loop: small numbers in the plain form, judged before.
        // Whatever it does not take (a ticket met first, another form, an abort) is
        // taken by the general reading below.
        if (!carrying && !hooks.AfterTicket) {
            FastCounters counters{onPage, outcome.TicketsRead, outcome.TicketsPassed, lastTagged ? 'y' : 't'};
            pos = FastKnownTicketsRun(data, pos, std::min(size, nextRelease), cache.Entries(),
                                      cache.Offsets(), writer, counters, abort);
            onPage = counters.onPage;
            outcome.TicketsRead = counters.read;
            outcome.TicketsPassed = counters.passed;
            lastTagged = counters.lastMark == 'y';
            if (pos >= size)
                break;
            if (pos >= nextRelease)
                continue;
        }
        if (data[pos] == 'p') {
            ++pos;
            continue;
        }
        if (const int count = PlainTicket(data + pos, size - pos, numbers)) {
            const std::size_t length = static_cast<std::size_t>(count) * 2 + 2;
            const bool tagged = data[pos + length - 2] == 'y';
            const bool passes =
                judge(std::span<const int>(numbers.data(), static_cast<std::size_t>(count)), tagged);
            char* out = writer.Reserve(length);
            std::memcpy(out, data + pos, length);
            out[length - 2] = passes ? 't' : 'y';
            writer.Advance(length);
            lastTagged = tagged;
            pos += length;
            endTicket();
            continue;
        }
        bool ended = false;
        const std::size_t stop = ScanTickets(
            bytes.substr(pos),
            [&](const ScannedTicket& ticket) {
                writer.PutWithoutMarks(data + pos, ticket.Offset - 1);
                const bool passes = judge(ticket.Numbers, ticket.Tagged);
                writer.Put(passes ? 't' : 'y');
                writer.Put('w');
                lastTagged = ticket.Tagged;
                ended = true;
                return false;
            },
            TicketScanOptions{lastTagged, true, false, true});
        if (ended) {
            pos += stop;
            endTicket();
            continue;
        }
        const std::size_t upto = std::min(size, pos + stop + 1);
        writer.PutWithoutMarks(data + pos, upto - pos);
        pos = upto;
    }
    if (onPage != 0)
        writer.Put('p');
    writer.Flush();
    output.Commit();

    outcome.TicketsFilteredOut = outcome.TicketsRead - outcome.TicketsPassed;
    cache.AddHits(filters);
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
        row(QString::number(++number), record.Caption,
            QString::number(outcome.TicketsRead - record.HitCount));
    row(QString(6, u'='), QString(42, u'='), QString(18, u'='));
    row(QString(), QStringLiteral("Total Selected"), QString::number(outcome.Filters.size()));
    row(QString(), QStringLiteral("Total Tickets"), QString::number(outcome.TicketsRead));
    row(QString(), QStringLiteral("Total Passed"),
        QString::number(outcome.TicketsRead - outcome.TicketsFilteredOut));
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
        m_outcome = RunFilteringPass(m_inputs.LogicalConditionText, std::move(m_inputs.Filters),
                                     m_inputs.TicketsFile, m_abort, m_inputs.Hooks);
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
    if (m_inputs.Finished)
        m_inputs.Finished();
}
