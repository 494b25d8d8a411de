// The program's changes of several files as the user meets them, on a program folder made
// from the installation data in the run's throw-away folder: a filter set saved over an
// earlier one, a project saved over an earlier save (the same tickets again, as a second
// save is), a project opened, and a change of the current lottery. Each reports its
// syncs per change ("syncs": files and folders flushed to the disk) beside a baseline:
// the same files written one by one through the program's single-file save, which keeps
// no promise across several files. Tickets: 10 thousand and 1 million.
// "syncs whole" counts every fsync and fdatasync of the process, SQLite's included: the
// executable exports its own, counting, and the libraries it loads call them. The
// project and the set are saved in the program folder's "user/" and, as a user's
// usually lie, in a folder outside it.
#include "app/data_module.h"
#include "app/filter_set_copies.h"
#include "app/lottery_switch.h"
#include "bench_support.h"
#include "change/durable_files.h"
#include "change/file_replacement.h"
#include "filters/editing/filter_sets.h"
#include "support/core_fixture.h"
#include "tickets/projects.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

std::atomic<quint64> g_wholeSyncs{0};

template <typename F> F RealOf(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

int fsync(int fd)
{
    static const auto real = RealOf<int (*)(int)>("fsync");
    ++g_wholeSyncs;
    return real(fd);
}

int fdatasync(int fd)
{
    static const auto real = RealOf<int (*)(int)>("fdatasync");
    ++g_wholeSyncs;
    return real(fd);
}

} // extern "C"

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

// The syncs since before: the program's own count and the whole process's.
struct Syncs
{
    quint64 counted = SyncsSoFar();
    quint64 whole = g_wholeSyncs.load();
};

void Report(benchmark::State& state, const Syncs& before)
{
    state.counters["syncs"] =
        benchmark::Counter(double(SyncsSoFar() - before.counted), benchmark::Counter::kAvgIterations);
    state.counters["syncs whole"] =
        benchmark::Counter(double(g_wholeSyncs.load() - before.whole), benchmark::Counter::kAvgIterations);
}

void BM_FilterSetSave(benchmark::State& state)
{
    Program p(10000);
    const QString marker = p.App() + QStringLiteral("user/Mine.FLT");
    SaveFilterSetFiles(p.data, p.App(), marker);
    const Syncs before;
    for (auto _ : state)
        SaveFilterSetFiles(p.data, p.App(), marker);
    Report(state, before);
}
BENCHMARK(BM_FilterSetSave)->Unit(benchmark::kMillisecond);

void BM_FilterSetSaveOutside(benchmark::State& state)
{
    Program p(10000);
    const QTemporaryDir user;
    const QString marker = user.path() + QStringLiteral("/Mine.FLT");
    SaveFilterSetFiles(p.data, p.App(), marker);
    const Syncs before;
    for (auto _ : state)
        SaveFilterSetFiles(p.data, p.App(), marker);
    Report(state, before);
}
BENCHMARK(BM_FilterSetSaveOutside)->Unit(benchmark::kMillisecond);

void BM_FilterSetSaveBaseline(benchmark::State& state)
{
    Program p(10000);
    const QString folder = p.App() + QStringLiteral("user/Mine/");
    QDir().mkpath(folder);
    StageFilters(p.data, p.Sources().FilterStaging);
    const Syncs before;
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
    const Syncs before;
    for (auto _ : state)
        SaveProjectFiles(p.data, p.App(), p.Project(), {QStringLiteral("[LotteryParam]")}, p.Sources());
    Report(state, before);
}
BENCHMARK(BM_SaveProject)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_SaveProjectOutside(benchmark::State& state)
{
    Program p(state.range(0));
    const QTemporaryDir user;
    const QString project = user.path() + QStringLiteral("/P.pr2");
    SaveProjectFiles(p.data, p.App(), project, {QStringLiteral("[LotteryParam]")}, p.Sources());
    const Syncs before;
    for (auto _ : state)
        SaveProjectFiles(p.data, p.App(), project, {QStringLiteral("[LotteryParam]")}, p.Sources());
    Report(state, before);
}
BENCHMARK(BM_SaveProjectOutside)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_SaveProjectBaseline(benchmark::State& state)
{
    Program p(state.range(0));
    const QString folder = p.App() + QStringLiteral("user/P/");
    QDir().mkpath(folder);
    const Syncs before;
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
    const Syncs before;
    for (auto _ : state)
        OpenProjectFiles(p.App(), p.Project(), targets);
    Report(state, before);
}
BENCHMARK(BM_OpenProject)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_LotterySwitch(benchmark::State& state)
{
    Program p(10000);
    const Syncs before;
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
