// Whole-file paths of the tickets store on generated 4-digit ticket sets of 10 thousand,
// 1 million and 10 million tickets: counting, loading the first and the last page, the
// rewrites and the text export. Besides time, each case reports the peak resident
// memory reached while it ran (peak_MB, the mapped file's pages included) and its
// read speed (bytes_per_second over the tickets file). Every rewrite and export also
// prints the time of a safe copy of the same file (written beside, flushed, renamed),
// measured first in the same run (copy_ms), and its own time as a multiple of it (x_copy).
#include "bench_support.h"
#include "change/file_replacement.h"
#include "platform/query.h"
#include "platform/sql_connection.h"
#include "tickets/tickets_file.h"
#include "tickets/tickets_rewrites.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
#include <map>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <random>
#include <string>
#include <sys/resource.h>

namespace {

long long FileSize(const QString& path)
{
    return QFileInfo(path).size();
}

// Mean time of the safe copy per file size, from BM_SafeCopy.
std::map<long long, double>& CopyMilliseconds()
{
    static std::map<long long, double> times;
    return times;
}

// Runs op on a fresh copy of the source file for every iteration.
template <typename Op> void OnCopy(benchmark::State& state, Op&& op, bool baseline = false)
{
    const QString source = Source(state.range(0));
    const QString work = Folder().filePath(QStringLiteral("work.Txt"));
    double peak = 0;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(work);
        QFile::copy(source, work);
        ResetPeak();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        op(work);
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        peak = std::max(peak, PeakMegabytes());
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * FileSize(source));
    state.counters["peak_MB"] = peak;
    const double mean =
        total / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    if (baseline)
        CopyMilliseconds()[state.range(0)] = mean;
    const auto copy = CopyMilliseconds().find(state.range(0));
    if (copy != CopyMilliseconds().end() && copy->second > 0) {
        state.counters["copy_ms"] = copy->second;
        state.counters["x_copy"] = mean / copy->second;
    }
}

void BM_Count(benchmark::State& state)
{
    const QString source = Source(state.range(0));
    ResetPeak();
    for (auto _ : state) {
        benchmark::DoNotOptimize(CountTickets(source));
        benchmark::DoNotOptimize(CountTicketPages(source));
    }
    // Both counters read the whole file.
    state.SetBytesProcessed(2 * state.iterations() * FileSize(source));
    state.counters["peak_MB"] = PeakMegabytes();
}

const QString kConnection = QStringLiteral("bench");

void LoadPage(benchmark::State& state, bool last)
{
    const QString source = Source(state.range(0));
    const int page = last ? CountTicketPages(source) : 1;
    Query query(kConnection);
    ResetPeak();
    for (auto _ : state) {
        state.PauseTiming();
        query.Close();
        query.SetSQL(QStringLiteral("delete from Tickets"));
        query.ExecSQL();
        state.ResumeTiming();
        LoadTicketsPage(page, &query, source, QStringLiteral("Tickets"));
    }
    state.SetBytesProcessed(state.iterations() * FileSize(source));
    state.counters["peak_MB"] = PeakMegabytes();
    state.counters["rows"] = query.RecordCount();
}

void BM_LoadFirstPage(benchmark::State& state)
{
    LoadPage(state, false);
}
void BM_LoadLastPage(benchmark::State& state)
{
    LoadPage(state, true);
}
// The baseline: the same file copied the safe way a rewrite writes.
void BM_SafeCopy(benchmark::State& state)
{
    const QString copy = Folder().filePath(QStringLiteral("copy.Txt"));
    OnCopy(
        state, [&](const QString& p) { CopyFileOver(p, copy); }, true);
}
void BM_Sort(benchmark::State& state)
{
    OnCopy(state, [](const QString& p) { SortTicketDigits(p, true); });
}
void BM_RemoveDuplicates(benchmark::State& state)
{
    OnCopy(state, [](const QString& p) { benchmark::DoNotOptimize(RemoveDuplicateTickets(p)); });
}
void BM_Thin50(benchmark::State& state)
{
    OnCopy(state, [](const QString& p) { ThinTicketsByPercent(p, QStringLiteral("50%")); });
}
void BM_ExportText(benchmark::State& state)
{
    const QString text = Folder().filePath(QStringLiteral("export.txt"));
    OnCopy(state, [&](const QString& p) { ExportTicketsText(p, text); });
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->UseRealTime();
    b->Arg(10'000)->Arg(1'000'000)->Arg(10'000'000);
}

BENCHMARK(BM_SafeCopy)->Apply(Sizes);
BENCHMARK(BM_Count)->Apply(Sizes);
BENCHMARK(BM_LoadFirstPage)->Apply(Sizes);
BENCHMARK(BM_LoadLastPage)->Apply(Sizes);
BENCHMARK(BM_Sort)->Apply(Sizes);
BENCHMARK(BM_RemoveDuplicates)->Apply(Sizes);
BENCHMARK(BM_Thin50)->Apply(Sizes);
BENCHMARK(BM_ExportText)->Apply(Sizes);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString db = Folder().filePath(QStringLiteral("bench.db"));
    {
        QSqlDatabase setup = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
        setup.setDatabaseName(db);
        setup.open();
        QSqlQuery(setup).exec(QStringLiteral("create table Tickets (ID integer, Tickets text, Tag text)"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("setup"));
    OpenSqliteConnection(kConnection, db);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseSqliteConnection(kConnection);
    return 0;
}
