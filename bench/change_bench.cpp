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
//   saved as a new one and over an earlier one; a switch to a lottery visited before,
//   back and forth, and a program folder's first switch (both lotteries' first state
//   made); Save Tickets File, repeated and as a session's first save (the saves record
//   made again).
// The first switch and the first save start the program afresh before each one, with
// the clock stopped; what that costs is counted nowhere.
// Each command is timed as the user waits for it: the handler, then the event loop's turn
// that paints what it changed (a command that paints inside itself pays for it there, one
// that leaves it to the loop pays here).
// Beside each time: "syncs whole", every fsync and fdatasync of the process per command,
// SQLite's included (the executable exports its own, counting, and the libraries it
// loads call them); "disk waits", those and every sync_file_range that waits for the
// disk; "syncs", those the program makes itself (SyncsSoFar); and the process's read and
// write calls and the bytes they moved (/proc/self/io); all only while the clock runs.
// Measures a busy machine does not disturb: under valgrind --tool=callgrind
// --collect-atstart=no only the timed work is collected, and under strace each timed
// stretch lies between two openings of /proc/self/io (bench/work_counts.sh uses both).
// Baselines: the same files written one by one through the program's single-file save,
// which keeps no promise across several files.
// The user's data, settings and cache folders (where the change key lies), and the
// runtime folder where none is set, are folders of the run's throw-away folder, so a run
// leaves nothing in the folders of whoever starts it.
// Built into an earlier version of the program (bench/compare_commits.sh), it includes
// the single-file save from where that version kept it, and where the program kept no
// count of its own syncs (CHANGE_BENCH_WHOLE_SYNCS_ONLY) reports only the whole count.
#include "app/data_module.h"
#include "app/filter_set_copies.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "bench_support.h"
#include "common/progress_form.h"
#if __has_include("change/durable_files.h")
#include "change/durable_files.h"
#include "change/file_replacement.h"
#else
#include "platform/file_replacement.h"
#endif
#include "lottery/lottery_form.h"
#include "platform/query_model.h"
#include "support/core_fixture.h"
#include "support/gui_fixture.h"
#include "widgets/application.h"
#include "widgets/control_kit.h"

#include <array>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <memory>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define RUNNING_ON_VALGRIND 0
#endif

namespace {

std::atomic<quint64> g_wholeSyncs{0};
// The sync_file_range calls that wait for the disk.
std::atomic<quint64> g_rangeWaits{0};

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

int sync_file_range(int fd, off64_t offset, off64_t bytes, unsigned int flags)
{
    static const auto real = RealOf<int (*)(int, off64_t, off64_t, unsigned int)>("sync_file_range");
    // A range only sent to the disk is no wait; one waited for before or after is.
    if (flags & (SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WAIT_AFTER))
        ++g_rangeWaits;
    return real(fd, offset, bytes, flags);
}

} // extern "C"

namespace {

// The process's read and write calls so far and the bytes they moved, as /proc/self/io
// counts them (syscr, syscw, rchar, wchar).
std::array<quint64, 4> InputOutputSoFar()
{
    std::array<quint64, 4> counts{};
    FILE* io = std::fopen("/proc/self/io", "re");
    if (!io)
        return counts;
    char name[32];
    unsigned long long value = 0;
    while (std::fscanf(io, "%31[^:]: %llu\n", name, &value) == 2) {
        const char* keys[] = {"syscr", "syscw", "rchar", "wchar"};
        for (std::size_t i = 0; i < counts.size(); ++i)
            if (std::strcmp(name, keys[i]) == 0)
                counts[i] = value;
    }
    std::fclose(io);
    return counts;
}

// The syncs made while the clock runs, the program's own count and the whole process's:
// what a case does with the clock stopped (a fresh program folder, a restart) is not
// counted.
class TimedSyncs
{
public:
    TimedSyncs() { Resume(); }
    void Pause()
    {
        CALLGRIND_TOGGLE_COLLECT;
        const auto io = InputOutputSoFar();
        for (std::size_t i = 0; i < io.size(); ++i)
            m_io[i] += io[i] - m_ioMark[i];
        m_whole += g_wholeSyncs.load() - m_wholeMark;
        m_waits += g_rangeWaits.load() - m_waitsMark;
#ifndef CHANGE_BENCH_WHOLE_SYNCS_ONLY
        m_own += SyncsSoFar() - m_ownMark;
#endif
    }
    void Resume()
    {
        m_wholeMark = g_wholeSyncs.load();
        m_waitsMark = g_rangeWaits.load();
#ifndef CHANGE_BENCH_WHOLE_SYNCS_ONLY
        m_ownMark = SyncsSoFar();
#endif
        m_ioMark = InputOutputSoFar();
        CALLGRIND_TOGGLE_COLLECT;
    }
    void Report(benchmark::State& state)
    {
        Pause();
#ifndef CHANGE_BENCH_WHOLE_SYNCS_ONLY
        state.counters["syncs"] = benchmark::Counter(double(m_own), benchmark::Counter::kAvgIterations);
#endif
        state.counters["syncs whole"] =
            benchmark::Counter(double(m_whole), benchmark::Counter::kAvgIterations);
        state.counters["disk waits"] =
            benchmark::Counter(double(m_whole + m_waits), benchmark::Counter::kAvgIterations);
        const char* names[] = {"read calls", "write calls", "bytes read", "bytes written"};
        for (std::size_t i = 0; i < m_io.size(); ++i)
            state.counters[names[i]] =
                benchmark::Counter(double(m_io[i]), benchmark::Counter::kAvgIterations);
    }

private:
    quint64 m_whole = 0, m_wholeMark = 0;
    quint64 m_waits = 0, m_waitsMark = 0;
    quint64 m_own = 0, m_ownMark = 0;
    std::array<quint64, 4> m_io{}, m_ioMark{};
};

// Runs work with the clock stopped and its syncs not counted.
template <typename Work> void Untimed(benchmark::State& state, TimedSyncs& syncs, Work&& work)
{
    state.PauseTiming();
    syncs.Pause();
    work();
    syncs.Resume();
    state.ResumeTiming();
}

// The event loop's turn after a handler: what the command changed on screen is painted.
void Painted()
{
    QApplication::processEvents();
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
    // The program ended and started again on the same folder: a new session.
    void Restart() { w = program->Start(); }
    // What an "Error" box said since the last answer; empty when none came.
    QString Error() const
    {
        for (const ScriptedPrompter::Asked& asked : program->Prompts().Log())
            if (asked.caption == QLatin1String("Error"))
                return asked.text;
        return QString();
    }
};

// Whether the command just run showed an error; if so the case ends with it.
bool Failed(benchmark::State& state, const Window& win)
{
    const QString error = win.Error();
    if (error.isEmpty())
        return false;
    state.SkipWithError(qPrintable(error));
    return true;
}

void BM_LoadProject(benchmark::State& state)
{
    Window win(state.range(0));
    const QString project = win.User(QStringLiteral("P"));
    win.Answer(project);
    win.w->BtnSaveClick();
    Painted();
    TimedSyncs syncs;
    for (auto _ : state) {
        win.Answer(project + QStringLiteral(".pr2"));
        win.w->BtnOpenClick();
        Painted();
        if (Failed(state, win))
            break;
    }
    syncs.Report(state);
}
BENCHMARK(BM_LoadProject)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_SaveProjectNew(benchmark::State& state)
{
    Window win(state.range(0));
    int made = 0;
    TimedSyncs syncs;
    for (auto _ : state) {
        const QString project = win.User(QStringLiteral("P%1").arg(made++));
        win.Answer(project);
        win.w->BtnSaveClick();
        Painted();
        if (Failed(state, win))
            break;
        Untimed(state, syncs, [&] {
            QFile::remove(project + QStringLiteral(".pr2"));
            QDir(project).removeRecursively();
        });
    }
    syncs.Report(state);
}
BENCHMARK(BM_SaveProjectNew)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_SaveProjectOver(benchmark::State& state)
{
    Window win(state.range(0));
    const QString project = win.User(QStringLiteral("P"));
    win.Answer(project);
    win.w->BtnSaveClick();
    Painted();
    TimedSyncs syncs;
    for (auto _ : state) {
        win.Answer(project);
        win.Prompts().QueueButton(Prompter::Yes); // overwrite
        win.w->BtnSaveClick();
        Painted();
        if (Failed(state, win))
            break;
    }
    syncs.Report(state);
}
BENCHMARK(BM_SaveProjectOver)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_FilterSetSaveNew(benchmark::State& state)
{
    Window win(10000);
    int made = 0;
    TimedSyncs syncs;
    for (auto _ : state) {
        const QString set = win.User(QStringLiteral("F%1").arg(made++));
        win.Answer(set);
        win.w->SaveFilters1Click();
        Painted();
        if (Failed(state, win))
            break;
        Untimed(state, syncs, [&] {
            QFile::remove(set + QStringLiteral(".FLT"));
            QDir(set).removeRecursively();
        });
    }
    syncs.Report(state);
}
BENCHMARK(BM_FilterSetSaveNew)->Unit(benchmark::kMillisecond);

void BM_FilterSetSaveOver(benchmark::State& state)
{
    Window win(10000);
    const QString set = win.User(QStringLiteral("F"));
    win.Answer(set);
    win.w->SaveFilters1Click();
    Painted();
    TimedSyncs syncs;
    for (auto _ : state) {
        win.Answer(set);
        win.w->SaveFilters1Click();
        Painted();
        if (Failed(state, win))
            break;
    }
    syncs.Report(state);
}
BENCHMARK(BM_FilterSetSaveOver)->Unit(benchmark::kMillisecond);

// Chooses a row of the lottery window as the user does: the window opened from the File
// menu, the row clicked, OK; the main window then loads the lottery. False when no other
// lottery was chosen.
bool Choose(Window& win, int row)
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
    win.Prompts().Clear();
    win.w->MnuWelcome->trigger();
    Painted();
    return g_LotteryName != was;
}

bool Switched(benchmark::State& state, Window& win, int row)
{
    if (Choose(win, row))
        return !Failed(state, win);
    const QString error = win.Error();
    state.SkipWithError(error.isEmpty() ? "the lottery window chose no other lottery" : qPrintable(error));
    return false;
}

// Row 0 is Sample Pick-3, row 1 Sample Pick-4, on which a program folder starts.
constexpr int kOtherSample = 0;

// Between Sample Pick-3 and Sample Pick-4, each visited before: each switch keeps the
// tickets of one width aside and brings back the other's (the argument: the four-digit
// game's tickets; the three-digit game has none).
void BM_LotterySwitch(benchmark::State& state)
{
    Window win(state.range(0));
    if (!Switched(state, win, kOtherSample) || !Switched(state, win, 1 - kOtherSample))
        return;
    int row = kOtherSample;
    TimedSyncs syncs;
    for (auto _ : state) {
        if (!Switched(state, win, row))
            break;
        row = 1 - row;
    }
    syncs.Report(state);
}
BENCHMARK(BM_LotterySwitch)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A program folder's first switch: from Sample Pick-4, never left before, to Sample
// Pick-3, never visited, so both lotteries' folders get their first state. Each time on a
// fresh program folder, made and started with the clock stopped; one such switch before
// the timed ones, so that the first does not pay for the process's first use of the
// lottery window.
void BM_LotterySwitchFirst(benchmark::State& state)
{
    auto win = std::make_unique<Window>(10000);
    if (!Switched(state, *win, kOtherSample))
        return;
    TimedSyncs syncs;
    for (auto _ : state) {
        Untimed(state, syncs, [&] {
            win.reset();
            win = std::make_unique<Window>(10000);
        });
        if (!Switched(state, *win, kOtherSample))
            break;
    }
    syncs.Report(state);
}
BENCHMARK(BM_LotterySwitchFirst)->Iterations(8)->Unit(benchmark::kMillisecond);

void BM_SaveTicketsFile(benchmark::State& state)
{
    Window win(state.range(0));
    TimedSyncs syncs;
    for (auto _ : state) {
        win.Answer(win.User(QStringLiteral("T")));
        win.w->SavetoTicketsFile1Click();
        Painted();
        if (Failed(state, win))
            break;
    }
    syncs.Report(state);
}
BENCHMARK(BM_SaveTicketsFile)->Arg(10000)->Unit(benchmark::kMillisecond);

// The first save of a session: each time the program is ended and started again on its
// folder with the clock stopped, then saves the tickets file over the one an earlier
// session saved.
void BM_SaveTicketsFileFirst(benchmark::State& state)
{
    Window win(state.range(0));
    const QString target = win.User(QStringLiteral("T"));
    win.Answer(target);
    win.w->SavetoTicketsFile1Click();
    Painted();
    TimedSyncs syncs;
    for (auto _ : state) {
        Untimed(state, syncs, [&] { win.Restart(); });
        win.Answer(target);
        win.w->SavetoTicketsFile1Click();
        Painted();
        if (Failed(state, win))
            break;
    }
    syncs.Report(state);
}
BENCHMARK(BM_SaveTicketsFileFirst)->Arg(10000)->Iterations(12)->Unit(benchmark::kMillisecond);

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
    TimedSyncs syncs;
    for (auto _ : state) {
        StageFilters(p.data, p.Staging());
        CopyFileOver(p.Staging(), folder + QStringLiteral("Filters_Data.mdb"));
        ReplaceFileBytes(p.App() + QStringLiteral("user/Mine.FLT"), QByteArray());
    }
    syncs.Report(state);
}
BENCHMARK(BM_FilterSetSaveBaseline)->Unit(benchmark::kMillisecond);

void BM_SaveProjectBaseline(benchmark::State& state)
{
    Program p(state.range(0));
    const QString folder = p.App() + QStringLiteral("user/P/");
    QDir().mkpath(folder);
    TimedSyncs syncs;
    for (auto _ : state) {
        CopyFileOver(p.App() + QStringLiteral("Data/Tickets.Txt"), folder + QStringLiteral("Tickets.Txt"));
        StageFilters(p.data, p.Staging());
        CopyFileOver(p.Staging(), folder + QStringLiteral("Filters_Data.mdb"));
        ReplaceFileBytes(p.App() + QStringLiteral("user/P.pr2"), "[LotteryParam]\r\n");
    }
    syncs.Report(state);
}
BENCHMARK(BM_SaveProjectBaseline)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        const QString folder = Folder().filePath(QLatin1String(name));
        QDir().mkpath(folder);
        qputenv(name, QFile::encodeName(folder));
    }
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = Folder().filePath(QStringLiteral("XDG_RUNTIME_DIR"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }
    // Under valgrind the work runs tens of times slower, and a progress window would come
    // up in commands where it never does at full speed: its counts would hold the window.
    if (RUNNING_ON_VALGRIND)
        DelayedProgressScope::ShowAfter = std::chrono::hours(1);
    TrellisApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
