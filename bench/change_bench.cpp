// The program's changes of several files as the user meets them, on a program folder made
// from the installation data in the run's throw-away folder: a filter set saved over an
// earlier one, a project saved over an earlier save (the same tickets again, as a second
// save is), a project opened, and a change of the current lottery. Each reports its
// syncs per change ("syncs": files and folders flushed to the disk) beside a baseline:
// the same files written one by one through the program's single-file save, which keeps
// no promise across several files. Tickets: 10 thousand and 1 million.
#include "app/data_module.h"
#include "app/filter_set_copies.h"
#include "app/lottery_switch.h"
#include "bench_support.h"
#include "filters/editing/filter_sets.h"
#include "platform/durable_files.h"
#include "platform/file_replacement.h"
#include "support/core_fixture.h"
#include "tickets/projects.h"

#include <benchmark/benchmark.h>
#include <QDir>
#include <QFile>

namespace {

struct Program
{
    TempProgramFolder folder;
    TDataMod data;
    explicit Program(long long tickets)
    {
        QFile::remove(folder.File(QStringLiteral("Data/Tickets.Txt")));
        QFile::copy(Source(tickets), folder.File(QStringLiteral("Data/Tickets.Txt")));
        QDir().mkpath(folder.File(QStringLiteral("Sample Pick-4")));
        QDir().mkpath(folder.File(QStringLiteral("user")));
        data.DataModuleCreate(folder.Path());
    }
    QString App() const { return folder.Path(); }
    ProjectSources Sources() const
    {
        return {App() + QStringLiteral("Data/Tickets.Txt"), App() + QStringLiteral("randomlines.txt"),
                App() + QStringLiteral("Data/Filters_Data.mdb")};
    }
    QString Project() const { return App() + QStringLiteral("user/P.pr2"); }
};

void Report(benchmark::State& state, quint64 syncsBefore)
{
    state.counters["syncs"] =
        benchmark::Counter(double(SyncsSoFar() - syncsBefore), benchmark::Counter::kAvgIterations);
}

void BM_FilterSetSave(benchmark::State& state)
{
    Program p(10000);
    const QString marker = p.App() + QStringLiteral("user/Mine.FLT");
    SaveFilterSetFiles(p.data, p.App(), marker);
    const quint64 before = SyncsSoFar();
    for (auto _ : state)
        SaveFilterSetFiles(p.data, p.App(), marker);
    Report(state, before);
}
BENCHMARK(BM_FilterSetSave)->Unit(benchmark::kMillisecond);

void BM_FilterSetSaveBaseline(benchmark::State& state)
{
    Program p(10000);
    const QString folder = p.App() + QStringLiteral("user/Mine/");
    QDir().mkpath(folder);
    StageFilters(p.data, p.Sources().FilterStaging);
    const quint64 before = SyncsSoFar();
    for (auto _ : state) {
        StageFilters(p.data, p.Sources().FilterStaging);
        CopyFileOver(p.Sources().FilterStaging, folder + QStringLiteral("Filters_Data.mdb"));
        ReplaceFileBytes(p.App() + QStringLiteral("user/Mine.FLT"), QByteArray());
    }
    Report(state, before);
}
BENCHMARK(BM_FilterSetSaveBaseline)->Unit(benchmark::kMillisecond);

void BM_SaveProject(benchmark::State& state)
{
    Program p(state.range(0));
    SaveProjectFiles(p.data, p.App(), p.Project(), {QStringLiteral("[LotteryParam]")}, p.Sources());
    const quint64 before = SyncsSoFar();
    for (auto _ : state)
        SaveProjectFiles(p.data, p.App(), p.Project(), {QStringLiteral("[LotteryParam]")}, p.Sources());
    Report(state, before);
}
BENCHMARK(BM_SaveProject)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_SaveProjectBaseline(benchmark::State& state)
{
    Program p(state.range(0));
    const QString folder = p.App() + QStringLiteral("user/P/");
    QDir().mkpath(folder);
    const quint64 before = SyncsSoFar();
    for (auto _ : state) {
        CopyFileOver(p.Sources().TicketsFile, folder + QStringLiteral("Tickets.Txt"));
        StageFilters(p.data, p.Sources().FilterStaging);
        CopyFileOver(p.Sources().FilterStaging, folder + QStringLiteral("Filters_Data.mdb"));
        ReplaceFileBytes(p.Project(), "[LotteryParam]\r\n");
    }
    Report(state, before);
}
BENCHMARK(BM_SaveProjectBaseline)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_OpenProject(benchmark::State& state)
{
    Program p(state.range(0));
    SaveProjectFiles(p.data, p.App(), p.Project(), {QStringLiteral("[LotteryParam]")}, p.Sources());
    const ProjectTargets targets{p.App() + QStringLiteral("Sample Pick-4/Current_Set.ini"),
                                 p.App() + QStringLiteral("Data/Tickets.Txt"),
                                 p.App() + QStringLiteral("randomlines.txt")};
    const quint64 before = SyncsSoFar();
    for (auto _ : state)
        OpenProjectFiles(p.App(), p.Project(), targets);
    Report(state, before);
}
BENCHMARK(BM_OpenProject)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_LotterySwitch(benchmark::State& state)
{
    Program p(10000);
    const quint64 before = SyncsSoFar();
    bool three = true;
    for (auto _ : state) {
        CommitLotterySwitch(
            p.data, {p.App(), three ? QStringLiteral("Sample Pick-3") : QStringLiteral("Sample Pick-4"),
                     three ? "[Lottery]\r\nName=Sample Pick-3\r\n" : "[Lottery]\r\nName=Sample Pick-4\r\n",
                     QString(), three ? 4 : 3, three ? 3 : 4});
        three = !three;
    }
    Report(state, before);
}
BENCHMARK(BM_LotterySwitch)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
