// The winnings check over generated tickets files: the bare pass over the bytes and the
// whole check with the winners written to CheckWinning in one transaction.
#include "checking/winnings_check.h"
#include "platform/sql_connection.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <random>
#include <vector>

namespace {

// The name under which Inputs opens the check database; every CheckWinnings call below reaches the
// database through it.
const QString kConnection = QStringLiteral("bench");

// A tickets file of `count` tickets of `size` random digits, a page mark after every 100th.
QByteArray GenerateTickets(int count, int size)
{
    // A fixed seed, so every run checks the same tickets and reports the same wins.
    std::mt19937 random(20231231);
    std::uniform_int_distribution<int> digit(0, 9);
    QByteArray bytes;
    // Each ticket takes 2*size+2 bytes, and the one extra reserved byte a ticket covers the page
    // marks; for size 4 that is 10 bytes a ticket, and 1 million tickets fill 10,010,000 bytes
    // with their 10,000 marks.
    bytes.reserve(static_cast<qsizetype>(count) * (2 * size + 3));
    for (int i = 1; i <= count; ++i) {
        for (int p = 0; p < size; ++p) {
            bytes += static_cast<char>('0' + digit(random));
            bytes += 'k';
        }
        bytes += "tw";
        if (i % 100 == 0)
            bytes += 'p';
    }
    return bytes;
}

// The shared inputs: both 1-million-ticket files and a check database with an empty CheckWinning
// table, all inside a temporary folder that goes with the object.
struct Inputs
{
    QTemporaryDir dir;
    QString tickets3;
    QString tickets4;

    Inputs()
    {
        tickets3 = dir.filePath(QStringLiteral("Tickets3.Txt"));
        tickets4 = dir.filePath(QStringLiteral("Tickets4.Txt"));
        Write(tickets3, GenerateTickets(1000000, 3));
        Write(tickets4, GenerateTickets(1000000, 4));
        const QString db = dir.filePath(QStringLiteral("check.db"));
        {
            QSqlDatabase setup =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
            setup.setDatabaseName(db);
            setup.open();
            QSqlQuery(setup).exec(
                QStringLiteral("create table CheckWinning (Win_No text, Ticket_No text, Ticket text)"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("setup"));
        // The benchmarks use this second connection, opened on the same file once the table
        // exists.
        OpenSqliteConnection(kConnection, db);
    }

    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
};

Inputs& TheInputs()
{
    // Built on first use, which each benchmark makes before its timing loop, so generating the
    // files is never timed; main's application object already exists by then.
    static Inputs inputs;
    return inputs;
}

void BM_CheckTicketBytes(benchmark::State& state)
{
    QFile f(TheInputs().tickets4);
    f.open(QIODevice::ReadOnly);
    // The whole file is read once outside the loop, so only the pass over the bytes is timed.
    const QByteArray bytes = f.readAll();
    const std::vector<int> drawing = {1, 2, 3, 4};
    const BetRule rule = BetRuleOf(QStringLiteral("24-Way Box"), 4);
    for (auto _ : state) {
        int wins = 0;
        // Each winner only bumps a counter, and the second callback ignores its int, so the figure
        // holds the scan and the rule alone.
        CheckTicketBytes(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), drawing, rule,
            [&](const WinningTicket&) { ++wins; }, [](int) {});
        benchmark::DoNotOptimize(wins);
    }
    // Items are tickets, so the reported rate is tickets per second.
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_CheckTicketBytes)->Unit(benchmark::kMillisecond);

// Whole check of 1M tickets: mapping, scan, rules and the winners' rows.
void BM_CheckWinnings(benchmark::State& state, int gameSize, const char* bet)
{
    // The game size picks both the file and a drawing of that many digits.
    const QString file = gameSize == 3 ? TheInputs().tickets3 : TheInputs().tickets4;
    const std::vector<int> drawing = gameSize == 3 ? std::vector<int>{1, 2, 3} : std::vector<int>{1, 2, 3, 4};
    const BetRule rule = BetRuleOf(QString::fromLatin1(bet), gameSize);
    int wins = 0;
    // wins keeps the count of the last iteration, which becomes the wins counter.
    for (auto _ : state)
        wins = CheckWinnings(file, drawing, rule, kConnection).Wins;
    state.counters["wins"] = wins;
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK_CAPTURE(BM_CheckWinnings, Pick4Straight, 4, "Straight")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CheckWinnings, Pick4Box24, 4, "24-Way Box")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CheckWinnings, Pick3FrontPair, 3, "Front Pair")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The application object is made before any benchmark runs, so it exists when Inputs opens its
    // Qt SQL connections.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
