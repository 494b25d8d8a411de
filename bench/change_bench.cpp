// The program's changes of several files, and the single-file save of a tickets file, as
// the user waits for them: each command runs through the main window's own handler,
// offscreen, on a program folder made from the installation data in the run's throw-away
// folder, started as main() starts it (the start's tidying, which keeps the saves
// record, then the window and the data module). So a figure holds everything the command
// does after the user's answer to its dialog: Load Project with the window shown again
// (the page of tickets included), a lottery switch through the lottery window with the
// lottery loaded after it, a project or filter set saved with the window's state first.
// The projects, sets and tickets files are saved in a folder outside the program folder,
// as a user's usually lie. Tickets: 10 thousand and 1 million.
//   Load Project; Save Project as a new project and over an earlier one; a filter set
//   saved as a new one; a switch to a lottery visited before, back and forth; Save
//   Tickets File.
// Beside each time: "syncs whole", every fsync and fdatasync of the process per command,
// SQLite's included (the executable exports its own, counting, and the libraries it
// loads call them), and "syncs", those the program makes itself (SyncsSoFar).
// Baselines: the same files written one by one through the program's single-file save,
// which keeps no promise across several files.
#include "app/data_module.h"
#include "app/filter_set_copies.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "bench_support.h"
#include "change/durable_files.h"
#include "change/file_replacement.h"
#include "lottery/lottery_form.h"
#include "platform/query_model.h"
#include "support/core_fixture.h"
#include "support/gui_fixture.h"
#include "widgets/application.h"
#include "widgets/control_kit.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <memory>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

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

// The program started on a tickets file of n tickets, with a folder of the user's own
// outside the program folder.
struct Window
{
    TempProgramFolder folder;
    QTemporaryDir user;
    std::unique_ptr<ProgramHarness> program;
    TfrmMaim* w = nullptr;

    explicit Window(long long tickets)
    {
        QFile::remove(folder.File(QStringLiteral("Data/Tickets.Txt")));
        QFile::copy(Source(tickets), folder.File(QStringLiteral("Data/Tickets.Txt")));
        program = std::make_unique<ProgramHarness>(folder);
        w = program->Start();
    }
    QString User(const QString& name) const { return user.path() + QLatin1Char('/') + name; }
    ScriptedPrompter& Prompts() { return program->Prompts(); }
    // A file dialog answered with path, for the handler that runs next.
    void Answer(const QString& path)
    {
        Prompts().Clear();
        Prompts().QueueFile(path);
    }
};

// Paused: removes a project or filter set saved under base (its marker and its folder).
void RemoveSaved(benchmark::State& state, const QString& base, const QString& marker)
{
    state.PauseTiming();
    QFile::remove(marker);
    QDir(base).removeRecursively();
    state.ResumeTiming();
}

void BM_LoadProject(benchmark::State& state)
{
    Window win(state.range(0));
    const QString project = win.User(QStringLiteral("P"));
    win.Answer(project);
    win.w->BtnSaveClick();
    const Syncs before;
    for (auto _ : state) {
        win.Answer(project + QStringLiteral(".pr2"));
        win.w->BtnOpenClick();
    }
    Report(state, before);
}
BENCHMARK(BM_LoadProject)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_SaveProjectNew(benchmark::State& state)
{
    Window win(state.range(0));
    int made = 0;
    const Syncs before;
    for (auto _ : state) {
        const QString project = win.User(QStringLiteral("P%1").arg(made++));
        win.Answer(project);
        win.w->BtnSaveClick();
        RemoveSaved(state, project, project + QStringLiteral(".pr2"));
    }
    Report(state, before);
}
BENCHMARK(BM_SaveProjectNew)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_SaveProjectOver(benchmark::State& state)
{
    Window win(state.range(0));
    const QString project = win.User(QStringLiteral("P"));
    win.Answer(project);
    win.w->BtnSaveClick();
    const Syncs before;
    for (auto _ : state) {
        win.Answer(project);
        win.Prompts().QueueButton(Prompter::Yes); // overwrite
        win.w->BtnSaveClick();
    }
    Report(state, before);
}
BENCHMARK(BM_SaveProjectOver)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_FilterSetSaveNew(benchmark::State& state)
{
    Window win(10000);
    int made = 0;
    const Syncs before;
    for (auto _ : state) {
        const QString set = win.User(QStringLiteral("F%1").arg(made++));
        win.Answer(set);
        win.w->SaveFilters1Click();
        RemoveSaved(state, set, set + QStringLiteral(".FLT"));
    }
    Report(state, before);
}
BENCHMARK(BM_FilterSetSaveNew)->Unit(benchmark::kMillisecond);

// Chooses a row of the lottery window as the user does: the window opened from the File
// menu, the row clicked, OK; the main window then loads the lottery.
bool Choose(TfrmMaim* w, int row)
{
    QTimer::singleShot(0, [row] {
        auto* form = qobject_cast<TLotteryForm*>(QApplication::activeModalWidget());
        if (!form)
            return;
        form->DBGridEhFBase->setCurrentIndex(form->LotterySource->index(row, 2));
        form->RzBitBtn2->click();
        if (form->isVisible())
            form->RzBitBtn3->click();
    });
    const QString was = g_LotteryName;
    w->MnuWelcome->trigger();
    return g_LotteryName != was;
}

// Between Sample Pick-3 and Sample Pick-4, each visited before.
void BM_LotterySwitch(benchmark::State& state)
{
    Window win(10000);
    if (!Choose(win.w, 0) || !Choose(win.w, 1)) {
        state.SkipWithError("the lottery window chose no other lottery");
        return;
    }
    int row = 0;
    const Syncs before;
    for (auto _ : state) {
        if (!Choose(win.w, row)) {
            state.SkipWithError("the lottery window chose no other lottery");
            break;
        }
        row = 1 - row;
    }
    Report(state, before);
}
BENCHMARK(BM_LotterySwitch)->Unit(benchmark::kMillisecond);

void BM_SaveTicketsFile(benchmark::State& state)
{
    Window win(state.range(0));
    const Syncs before;
    for (auto _ : state) {
        win.Answer(win.User(QStringLiteral("T")));
        win.w->SavetoTicketsFile1Click();
    }
    Report(state, before);
}
BENCHMARK(BM_SaveTicketsFile)->Arg(10000)->Unit(benchmark::kMillisecond);

// The baselines, on the core alone.
struct Program
{
    TempProgramFolder folder;
    TDataMod data;
    explicit Program(long long tickets)
    {
        QFile::remove(folder.File(QStringLiteral("Data/Tickets.Txt")));
        QFile::copy(Source(tickets), folder.File(QStringLiteral("Data/Tickets.Txt")));
        QDir().mkpath(folder.File(QStringLiteral("user")));
        data.DataModuleCreate(folder.Path());
    }
    QString App() const { return folder.Path(); }
    QString Staging() const { return App() + QStringLiteral("Data/Filters_Data.mdb"); }
};

void BM_FilterSetSaveBaseline(benchmark::State& state)
{
    Program p(10000);
    const QString folder = p.App() + QStringLiteral("user/Mine/");
    QDir().mkpath(folder);
    StageFilters(p.data, p.Staging());
    const Syncs before;
    for (auto _ : state) {
        StageFilters(p.data, p.Staging());
        CopyFileOver(p.Staging(), folder + QStringLiteral("Filters_Data.mdb"));
        ReplaceFileBytes(p.App() + QStringLiteral("user/Mine.FLT"), QByteArray());
    }
    Report(state, before);
}
BENCHMARK(BM_FilterSetSaveBaseline)->Unit(benchmark::kMillisecond);

void BM_SaveProjectBaseline(benchmark::State& state)
{
    Program p(state.range(0));
    const QString folder = p.App() + QStringLiteral("user/P/");
    QDir().mkpath(folder);
    const Syncs before;
    for (auto _ : state) {
        CopyFileOver(p.App() + QStringLiteral("Data/Tickets.Txt"), folder + QStringLiteral("Tickets.Txt"));
        StageFilters(p.data, p.Staging());
        CopyFileOver(p.Staging(), folder + QStringLiteral("Filters_Data.mdb"));
        ReplaceFileBytes(p.App() + QStringLiteral("user/P.pr2"), "[LotteryParam]\r\n");
    }
    Report(state, before);
}
BENCHMARK(BM_SaveProjectBaseline)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TrellisApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
