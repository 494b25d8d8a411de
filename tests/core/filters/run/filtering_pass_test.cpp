#include "app/globals.h"
#include "filters/run/filter_compiler.h"
#include "filters/run/filtering_worker.h"
#include "platform/errors.h"
#include "platform/query.h"
#include "platform/sql_connection.h"
#include "support/core_fixture.h"

#include <chrono>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <thread>

namespace {

struct Ticket
{
    std::vector<int> numbers;
    bool tagged = false;
};

// A deterministic mix of 3- and 4-number tickets, some marked filtered out.
std::vector<Ticket> MakeTickets(int count)
{
    std::vector<Ticket> tickets;
    unsigned state = 12345;
    for (int i = 0; i < count; ++i) {
        Ticket t;
        const int length = i % 7 == 0 ? 3 : 4;
        for (int p = 0; p < length; ++p) {
            state = state * 1103515245u + 12345u;
            t.numbers.push_back(static_cast<int>((state >> 16) % 10));
        }
        t.tagged = i % 3 == 0;
        tickets.push_back(t);
    }
    return tickets;
}

// The tickets as the store writes them, with old page marks in odd places.
QByteArray Encode(const std::vector<Ticket>& tickets, int oldPageEvery)
{
    QByteArray bytes;
    for (std::size_t i = 0; i < tickets.size(); ++i) {
        for (int n : tickets[i].numbers)
            bytes += QByteArray::number(n) + 'k';
        bytes += tickets[i].tagged ? "yw" : "tw";
        if ((i + 1) % static_cast<std::size_t>(oldPageEvery) == 0)
            bytes += 'p';
    }
    return bytes + 'p';
}

// The file a pass must leave: each ticket with the given mark, a page mark after every
// 100th ticket and after a partial last page.
QByteArray Expected(const std::vector<Ticket>& tickets, const std::vector<bool>& passes)
{
    QByteArray bytes;
    for (std::size_t i = 0; i < tickets.size(); ++i) {
        for (int n : tickets[i].numbers)
            bytes += QByteArray::number(n) + 'k';
        bytes += passes[i] ? "tw" : "yw";
        if ((i + 1) % 100 == 0)
            bytes += 'p';
    }
    if (tickets.size() % 100 != 0)
        bytes += 'p';
    return bytes;
}

TFilters_Structure Record(int tag, std::vector<int> values, std::vector<int> positions, bool hold,
                          const char* caption)
{
    TFilters_Structure r;
    r.Tag = tag;
    r.Type = 1;
    r.Values = std::move(values);
    r.Positions = std::move(positions);
    r.Hold = hold;
    r.Caption = QString::fromUtf8(caption);
    CompileAllowedValues(r);
    return r;
}

class FilteringPass : public ::testing::Test
{
protected:
    void SetUp() override { g_From = 9; }
    QString TicketsPath() const { return m_folder.File(QStringLiteral("Data/Tickets.Txt")); }
    void WriteTickets(const QByteArray& bytes) { m_folder.Write(QStringLiteral("Data/Tickets.Txt"), bytes); }
    QByteArray ReadTickets() const { return m_folder.Read(QStringLiteral("Data/Tickets.Txt")); }
    QStringList DataFiles() const
    {
        return QDir(m_folder.File(QStringLiteral("Data"))).entryList(QDir::Files);
    }

    TempProgramFolder m_folder;
    std::atomic<bool> m_abort{false};
};

// Odd count 1 or 2 over all positions (keep); high count 0 over positions 1 2 (remove:
// counts tickets with a high digit in front); a kind that does not exist.
std::vector<TFilters_Structure> ThreeFilters()
{
    return {Record(1, {1, 2}, {1, 2, 3, 4}, true, "Odd"), Record(3, {0}, {1, 2}, false, "High"),
            Record(40, {0}, {1}, true, "Nothing")};
}

TEST_F(FilteringPass, MarksEveryTicketAsAnIndependentCountSays)
{
    const std::vector<Ticket> tickets = MakeTickets(250);
    // Which filters count each ticket, worked out here without the measures.
    std::vector<int> counted(tickets.size());
    int oddHits = 0, highHits = 0;
    for (std::size_t i = 0; i < tickets.size(); ++i) {
        int odd = 0, high = 0;
        for (std::size_t p = 0; p < tickets[i].numbers.size(); ++p) {
            odd += tickets[i].numbers[p] % 2;
            high += p < 2 && tickets[i].numbers[p] >= 5;
        }
        const bool oddCounts = odd == 1 || odd == 2;
        const bool highCounts = high != 0;
        counted[i] = oddCounts + highCounts;
        oddHits += oddCounts;
        highHits += highCounts;
    }
    struct Case
    {
        const char* condition;
        std::function<bool(int)> passes;
    };
    const Case cases[] = {
        {"AND", [](int) { return false; }}, // the kind that does not exist never counts
        {"OR", [](int c) { return c >= 1; }},   {"2", [](int c) { return c == 2; }},
        {"0 1", [](int c) { return c <= 1; }},  {"null", [](int) { return false; }},
        {" OR ", [](int c) { return c >= 1; }}, // read as the start check reads it
        {"1 ", [](int) { return false; }},
    };
    FilteringHooks hooks;
    hooks.StretchBytes = 1000; // several stretches over the file
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        WriteTickets(Encode(tickets, 37));
        const FilteringOutcome outcome =
            RunFilteringPass(QString::fromUtf8(c.condition), ThreeFilters(), TicketsPath(), m_abort, hooks);
        std::vector<bool> passes;
        int passed = 0;
        for (int k : counted) {
            passes.push_back(c.passes(k));
            passed += passes.back();
        }
        EXPECT_EQ(ReadTickets(), Expected(tickets, passes));
        EXPECT_TRUE(outcome.Completed);
        EXPECT_EQ(outcome.TicketsRead, 250);
        EXPECT_EQ(outcome.TicketsPassed, passed);
        EXPECT_EQ(outcome.TicketsFilteredOut, 250 - passed);
        ASSERT_EQ(outcome.Filters.size(), 3u);
        EXPECT_EQ(outcome.Filters[0].HitCount, oddHits);
        EXPECT_EQ(outcome.Filters[1].HitCount, highHits);
        EXPECT_EQ(outcome.Filters[2].HitCount, 0);
        EXPECT_EQ(DataFiles().filter(QStringLiteral("Tickets")).size(), 1)
            << DataFiles().join(u',').toStdString();
    }
}

TEST_F(FilteringPass, WithoutFiltersTheConditionAloneDecides)
{
    const std::vector<Ticket> tickets = MakeTickets(200);
    for (const auto& [condition, pass] :
         {std::pair{"AND", true}, {"OR", false}, {"0", true}, {"AND ", true}, {"and", false}}) {
        WriteTickets(Encode(tickets, 100));
        RunFilteringPass(QString::fromUtf8(condition), {}, TicketsPath(), m_abort);
        EXPECT_EQ(ReadTickets(), Expected(tickets, std::vector<bool>(tickets.size(), pass))) << condition;
    }
}

// Records the numbers each ticket test is given.
std::vector<std::vector<int>> g_seen;
bool RecordingVerdict(const TFilters_Structure&, std::span<const int> ticket)
{
    g_seen.emplace_back(ticket.begin(), ticket.end());
    return true;
}

TEST_F(FilteringPass, KeepsSeparatorsAndReadsNumbersWhole)
{
    // Blanks and carriage returns end numbers like "k"; a line feed and a NUL are carried
    // through; numbers of any length are read whole (one too long for an int as the
    // largest), and the bytes of every number are written back as they were. Bonus
    // tickets of two-digit texts are read as numbers, leading zeros or not.
    const QByteArray nul(1, '\0');
    const QByteArray before = "12k5kyw\n1 2\r3 tw7k\n8kyw123k" + nul + "4ktw123k6kyw1234k7kyw" +
                              "12345678901k3ktw1k2k3k4k17ktw01k02k03k04k05kywp";
    const QByteArray after = "12k5ktw\n1 2\r3 tw7k\n8ktw123k" + nul + "4ktw123k6ktw1234k7ktw" +
                             "12345678901k3ktw1k2k3k4k17ktw01k02k03k04k05ktwp";
    WriteTickets(before);
    g_seen.clear();
    FilteringHooks hooks;
    hooks.Verdict = &RecordingVerdict;
    const FilteringOutcome outcome = RunFilteringPass(
        QStringLiteral("AND"), {Record(1, {0}, {1}, true, "Odd")}, TicketsPath(), m_abort, hooks);
    EXPECT_EQ(outcome.TicketsRead, 9);
    EXPECT_EQ(ReadTickets(), after);
    // The same when the scan resumes after every ticket, a line feed right behind one.
    WriteTickets(before);
    hooks.StretchBytes = 1;
    EXPECT_EQ(RunFilteringPass(QStringLiteral("AND"), {Record(1, {0}, {1}, true, "Odd")}, TicketsPath(),
                               m_abort, hooks)
                  .TicketsRead,
              9);
    EXPECT_EQ(ReadTickets(), after);
    // A ticket split by a line feed or NUL is judged on all its numbers.
    std::sort(g_seen.begin(), g_seen.end());
    g_seen.erase(std::unique(g_seen.begin(), g_seen.end()), g_seen.end());
    EXPECT_EQ(g_seen, (std::vector<std::vector<int>>{{1, 2, 3},
                                                     {1, 2, 3, 4, 5},
                                                     {1, 2, 3, 4, 17},
                                                     {7, 8},
                                                     {12, 5},
                                                     {123, 4},
                                                     {123, 6},
                                                     {1234, 7},
                                                     {2147483647, 3}}));
}

// Passes a ticket whose numbers add up to an even sum.
bool EvenSumVerdict(const TFilters_Structure&, std::span<const int> ticket)
{
    int sum = 0;
    for (int n : ticket)
        sum += n;
    return sum % 2 == 0;
}

TEST_F(FilteringPass, RepeatedBonusTicketsAreJudgedAlikeInEitherSpelling)
{
    // Four digits and a bonus number below 100, as the ticket store spells them ("7k")
    // and as the bonus rewrite does ("07k"), fifty lists repeated across page marks and
    // read stretches.
    QByteArray before, after;
    int passed = 0;
    for (int i = 0; i < 1000; ++i) {
        const int k = i % 50;
        const int numbers[] = {k % 10, (k * 3) % 10, (k / 10) % 10, 7, k * 2 - 1 > 0 ? k * 2 - 1 : 0};
        const bool wide = i % 3 == 0;
        QByteArray text;
        int sum = 0;
        for (int n : numbers) {
            text += (wide || n >= 10 ? QByteArray::number(n).rightJustified(2, '0') : QByteArray::number(n)) +
                    'k';
            sum += n;
        }
        const bool passes = sum % 2 == 0;
        passed += passes;
        before += text + (i % 2 ? "tw" : "yw");
        after += text + (passes ? "tw" : "yw");
        if (i % 100 == 99) {
            before += 'p';
            after += 'p';
        }
    }
    FilteringHooks hooks;
    hooks.Verdict = &EvenSumVerdict;
    hooks.StretchBytes = 1000;
    WriteTickets(before);
    const FilteringOutcome outcome = RunFilteringPass(
        QStringLiteral("AND"), {Record(1, {0}, {1}, true, "Even")}, TicketsPath(), m_abort, hooks);
    EXPECT_EQ(ReadTickets(), after);
    EXPECT_EQ(outcome.TicketsRead, 1000);
    EXPECT_EQ(outcome.TicketsPassed, passed);
    ASSERT_EQ(outcome.Filters.size(), 1u);
    EXPECT_EQ(outcome.Filters[0].HitCount, passed);
}

TEST_F(FilteringPass, AnAbortKeepsEveryTicketAndWellFormedMarks)
{
    const std::vector<Ticket> tickets = MakeTickets(250);
    WriteTickets(Encode(tickets, 37));
    FilteringHooks hooks;
    hooks.AfterTicket = [this](int judged) {
        if (judged == 150)
            m_abort = true;
    };
    const FilteringOutcome outcome =
        RunFilteringPass(QStringLiteral("OR"), {}, TicketsPath(), m_abort, hooks);
    EXPECT_TRUE(outcome.Aborted);
    EXPECT_FALSE(outcome.Completed);
    EXPECT_EQ(outcome.TicketsRead, 150);
    // The judged tickets carry their new mark ("OR" without filters fails all), the rest
    // their old one; page marks follow the count from the start of the file.
    std::vector<bool> passes;
    for (std::size_t i = 0; i < tickets.size(); ++i)
        passes.push_back(i < 150 ? false : !tickets[i].tagged);
    EXPECT_EQ(ReadTickets(), Expected(tickets, passes));
    EXPECT_EQ(DataFiles().filter(QStringLiteral("_tmp"), Qt::CaseInsensitive).size(), 0);
}

bool FailingVerdict(const TFilters_Structure& record, std::span<const int>)
{
    if (record.Tag == 7)
        throw std::runtime_error("average of nothing");
    return true;
}

TEST_F(FilteringPass, AnErrorInOneTestFailsThatTestOnly)
{
    const std::vector<Ticket> tickets = MakeTickets(120);
    WriteTickets(Encode(tickets, 100));
    FilteringHooks hooks;
    hooks.Verdict = &FailingVerdict;
    // The failing kind held: never counts; removed: counts every ticket.
    const FilteringOutcome outcome =
        RunFilteringPass(QStringLiteral("AND"),
                         {Record(1, {1}, {1}, true, "Odd"), Record(7, {1}, {1}, true, "Average Value"),
                          Record(7, {1}, {1}, false, "Average Value")},
                         TicketsPath(), m_abort, hooks);
    EXPECT_TRUE(outcome.Completed);
    EXPECT_EQ(outcome.Filters[0].HitCount, 120);
    EXPECT_EQ(outcome.Filters[1].HitCount, 0);
    EXPECT_EQ(outcome.Filters[2].HitCount, 120);
    EXPECT_EQ(ReadTickets(), Expected(tickets, std::vector<bool>(tickets.size(), false)));
}

TEST_F(FilteringPass, EmptyFileStaysEmptyAndMissingFileIsNotCreated)
{
    WriteTickets({});
    const FilteringOutcome outcome =
        RunFilteringPass(QStringLiteral("AND"), ThreeFilters(), TicketsPath(), m_abort);
    EXPECT_TRUE(outcome.Completed);
    EXPECT_EQ(outcome.TicketsRead, 0);
    EXPECT_TRUE(ReadTickets().isEmpty());

    QFile::remove(TicketsPath());
    EXPECT_THROW(RunFilteringPass(QStringLiteral("AND"), {}, TicketsPath(), m_abort), EFileError);
    EXPECT_FALSE(QFile::exists(TicketsPath()));
}

QStringList ReportRows(const QString& database)
{
    const QString connection = QStringLiteral("report_check");
    OpenSqliteConnection(connection, database);
    QStringList rows;
    {
        Query q(connection);
        q.SetSQL(QStringLiteral("select * from FilterReport"));
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            rows << q.Field(0) + u'|' + q.Field(1) + u'|' + q.Field(2);
    }
    CloseSqliteConnection(connection);
    return rows;
}

TEST_F(FilteringPass, TheWorkerWritesTheReportOnItsOwnConnectionAndRaisesDone)
{
    const std::vector<Ticket> tickets = MakeTickets(250);
    WriteTickets(Encode(tickets, 37));
    const QString database = m_folder.File(QStringLiteral("Data/Corvandrel_data.mdb"));
    FilteringInputs inputs;
    inputs.LogicalConditionText = QStringLiteral("OR");
    inputs.Filters = ThreeFilters();
    inputs.TicketsFile = TicketsPath();
    inputs.LotteryFolder = m_folder.Path();
    inputs.DatabasePath = database;
    {
        TBeginFiltering worker(inputs, m_abort);
        while (!worker.Done.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(worker.Outcome().Completed) << worker.Outcome().Error.toStdString();
    }
    const QStringList rows = ReportRows(database);
    ASSERT_EQ(rows.size(), 8);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("1|Odd|")));
    EXPECT_EQ(rows[2], QStringLiteral("3|Nothing|250"));
    EXPECT_EQ(rows[3], QString(6, u'=') + u'|' + QString(42, u'=') + u'|' + QString(18, u'='));
    EXPECT_EQ(rows[4], QStringLiteral("|Total Selected|3"));
    EXPECT_EQ(rows[5], QStringLiteral("|Total Tickets|250"));
    const int passed = rows[6].section(u'|', 2).toInt();
    const int out = rows[7].section(u'|', 2).toInt();
    EXPECT_TRUE(rows[6].startsWith(QStringLiteral("|Total Passed|")));
    EXPECT_TRUE(rows[7].startsWith(QStringLiteral("|Total Filtered Out|")));
    EXPECT_EQ(passed + out, 250);

    // A failing pass still raises Done, keeps the old report and tells why.
    QFile::remove(TicketsPath());
    TBeginFiltering failing(inputs, m_abort);
    failing.Wait();
    EXPECT_TRUE(failing.Done.load());
    EXPECT_FALSE(failing.Outcome().Error.isEmpty());
    EXPECT_EQ(ReportRows(database), rows);
}

} // namespace
