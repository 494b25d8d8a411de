#include "app/program_lock.h"
#include "support/core_fixture.h"
#include "support/pipe_rescue.h"
#include "support/small_file_system.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Run once, at the next flock this process takes, just before it: what happens between a
// start's open of the lock file and its flock.
std::function<void()> g_beforeNextFlock;

} // namespace

// Stands in for libc's flock in this executable; it only passes the call on, but for the
// one call g_beforeNextFlock is set for.
extern "C" int flock(int fd, int operation)
{
    static const auto real = reinterpret_cast<int (*)(int, int)>(::dlsym(RTLD_NEXT, "flock"));
    if (g_beforeNextFlock) {
        const std::function<void()> hook = std::move(g_beforeNextFlock);
        g_beforeNextFlock = nullptr;
        hook();
    }
    return real(fd, operation);
}

namespace {

// What a start says only where a running copy holds the lock file.
const QString kInUse = QStringLiteral("is in use by another copy of the program");

// Far beyond what any start takes, on any machine: reached only by a start that waits for
// ever, which then fails its test instead of holding up the run.
constexpr auto kHangBound = std::chrono::seconds(60);

// Reads from fd what a child process sends, until count bytes came or every writer closed
// it; false when the bound passed first (the child hangs).
bool ReadFromChild(int fd, std::string& into, size_t count = SIZE_MAX)
{
    const auto until = std::chrono::steady_clock::now() + kHangBound;
    while (into.size() < count) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now())
                .count();
        if (left <= 0)
            return false;
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(left));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return false;
        char bytes[4096];
        const ssize_t n = ::read(fd, bytes, std::min(sizeof bytes, count - into.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return true;
        into.append(bytes, static_cast<size_t>(n));
    }
    return true;
}

void Kill(pid_t child)
{
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

// Starts a process that runs setUp, then waits to be killed, and returns once setUp has
// succeeded (its pid; -1 when it failed or never ended). Whatever setUp opens stays open,
// and locked, until the caller kills it.
pid_t StartUntilKilled(const std::function<bool()>& setUp)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        const char byte = 1;
        if (!setUp() || ::write(ready[1], &byte, 1) != 1)
            ::_exit(2);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    std::string said;
    const bool held = child > 0 && ReadFromChild(ready[0], said, 1) && said.size() == 1;
    ::close(ready[0]);
    if (child > 0 && !held)
        Kill(child);
    return held ? child : -1;
}

// A start made in a child process, so that one that waits for ever is killed at the bound
// and fails its test. The child ends at once, without closing: what it took stays as a
// killed copy leaves it.
struct ChildStart
{
    bool returned = false;
    bool locked = false;
    QString problem;
};

ChildStart StartInAChild(const QString& folder)
{
    int out[2];
    if (::pipe(out) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        ProgramFolderLock lock;
        const bool locked = lock.TryLock(folder);
        const QByteArray said = (locked ? "r" : "-") + lock.Problem().toUtf8();
        for (qsizetype done = 0; done < said.size();) {
            const ssize_t n =
                ::write(out[1], said.constData() + done, static_cast<size_t>(said.size() - done));
            if (n <= 0)
                ::_exit(2);
            done += n;
        }
        ::_exit(0);
    }
    ::close(out[1]);
    std::string said;
    const bool ended = child > 0 && ReadFromChild(out[0], said);
    ::close(out[0]);
    if (child > 0)
        Kill(child);
    ChildStart start;
    start.returned = ended && !said.empty();
    if (start.returned) {
        start.locked = said[0] == 'r';
        start.problem = QString::fromStdString(said.substr(1));
    }
    return start;
}

// Starts a process that holds the flock of the file at path, as a running copy does, and
// returns once it holds it (its pid; -1 when it could not). The caller kills it.
pid_t HoldLockFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    return StartUntilKilled([&] {
        const int fd = ::open(name.constData(), O_RDONLY);
        return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    });
}

// What a copy of this process writes in its lock file.
QByteArray OwnCopyName()
{
    return QByteArray::number(static_cast<qint64>(::getpid())) + "\ntrellisgram\n" +
           QSysInfo::machineHostName().toUtf8() + '\n';
}

// The bytes of the lock file a killed copy of this machine leaves: a process that has ended.
QByteArray KilledCopysBytes()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return QByteArray::number(child) + "\ntrellisgram\n" + QSysInfo::machineHostName().toUtf8() + '\n';
}

void MakeOld(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) ||
        !file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime))
        ADD_FAILURE() << "cannot age " << path.toStdString();
}

std::string Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "<unreadable>";
}

// Every entry of a folder, hidden ones and named pipes included, as one text.
std::string Entries(const QString& folder)
{
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden, QDir::Name)
        .join(u'|')
        .toStdString();
}

TEST(ProgramFolderLock, OneCopyPerFolderAndTheNextOneAfterIt)
{
    TempProgramFolder folder(false);
    TempProgramFolder other(false);
    {
        ProgramFolderLock first;
        ASSERT_TRUE(first.TryLock(folder.Path()));
        EXPECT_TRUE(first.Locked());
        const ChildStart second = StartInAChild(folder.Path());
        ASSERT_TRUE(second.returned) << "the second start never returned";
        EXPECT_FALSE(second.locked);
        EXPECT_TRUE(second.problem.contains(folder.Path())) << second.problem.toStdString();
        EXPECT_TRUE(second.problem.contains(kInUse)) << second.problem.toStdString();
        EXPECT_TRUE(second.problem.contains(folder.File(kProgramLockName))) << second.problem.toStdString();
        // Another program folder is another lock.
        ProgramFolderLock elsewhere;
        EXPECT_TRUE(elsewhere.TryLock(other.Path()));
    }
    // Closed normally: the lock file goes with the copy.
    EXPECT_FALSE(QFileInfo::exists(folder.File(kProgramLockName)));
    ProgramFolderLock next;
    EXPECT_TRUE(next.TryLock(folder.Path()));
}

// Only a process holding the lock file's flock keeps a start out: whatever a file no process
// holds says (a killed copy's, what a power cut leaves, a running process that is no copy),
// it is taken over at once and then names the new copy; a held one is left as it is.
TEST(ProgramFolderLock, TakesOverEveryLockFileNoProcessHolds)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        bool old;
        bool unreadable;
        bool held;
    };
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const Case cases[] = {
        {"a killed copy's", KilledCopysBytes(), false, false, false},
        {"empty, an hour old", {}, true, false, false},
        {"empty, just written", {}, false, false, false},
        {"zeros", QByteArray(512, '\0'), false, false, false},
        {"garbage", "not a process\n", true, false, false},
        {"naming a running process of this computer", "1\ntrellisgram\n" + host + '\n', false, false, false},
        {"naming another computer, cut short there", "4242\ntrellisgram\nanother-comp", false, false, false},
        {"the user's own, made unreadable", "x", false, true, false},
        {"empty, held", {}, false, false, true},
        {"a running copy's, held", "4242\ntrellisgram\n" + host + '\n', true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder folder(false);
        const QString path = folder.File(kProgramLockName);
        folder.Write(kProgramLockName, c.bytes);
        if (c.old)
            MakeOld(path);
        if (c.unreadable) {
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
        }
        const pid_t holder = c.held ? HoldLockFile(path) : -1;
        if (c.held) {
            ASSERT_GT(holder, 0);
        }
        const ChildStart start = StartInAChild(folder.Path());
        if (holder > 0)
            Kill(holder);
        ASSERT_TRUE(start.returned) << "the start never returned";
        EXPECT_EQ(start.locked, !c.held) << start.problem.toStdString();
        if (c.held) {
            EXPECT_TRUE(start.problem.contains(kInUse)) << start.problem.toStdString();
            EXPECT_EQ(Bytes(path), c.bytes.toStdString());
            continue;
        }
        // Taken over here too, by this process: the file names it, and a second start is kept out.
        ProgramFolderLock lock;
        ASSERT_TRUE(lock.TryLock(folder.Path())) << lock.Problem().toStdString();
        EXPECT_EQ(Bytes(path), OwnCopyName().toStdString());
        const ChildStart second = StartInAChild(folder.Path());
        ASSERT_TRUE(second.returned) << "the second start never returned";
        EXPECT_FALSE(second.locked);
        EXPECT_TRUE(second.problem.contains(kInUse)) << second.problem.toStdString();
    }
}

// Any process may lock the program folder itself and keep it locked (another user's, a tool
// such as flock(1)): that is no copy's lock, and it neither keeps a start out nor holds it
// back. A start that waited on it without end would fail here, at the bound.
TEST(ProgramFolderLock, AFolderLockedByAnotherProcessChangesNothing)
{
    enum Left
    {
        NoLockFile,
        KilledCopysLockFile,
        RunningCopysLockFile,
        EmptyLockFile, // what a power cut leaves
    };
    const struct
    {
        const char* name;
        Left left;
    } cases[] = {
        {"no lock file", NoLockFile},
        {"a killed copy's lock file", KilledCopysLockFile},
        {"a running copy's lock file", RunningCopysLockFile},
        {"an empty lock file no process holds", EmptyLockFile},
    };
    for (const int kind : {LOCK_SH, LOCK_EX}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) +
                         (kind == LOCK_SH ? ", the folder locked shared" : ", exclusive"));
            TempProgramFolder folder(false);
            const QString path = folder.File(kProgramLockName);
            if (c.left == KilledCopysLockFile)
                folder.Write(kProgramLockName, KilledCopysBytes());
            else if (c.left != NoLockFile)
                folder.Write(kProgramLockName, {});
            const pid_t copy = c.left == RunningCopysLockFile ? HoldLockFile(path) : -1;
            if (c.left == RunningCopysLockFile) {
                ASSERT_GT(copy, 0);
            }
            const int other =
                ::open(QFile::encodeName(folder.Path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ASSERT_GE(other, 0);
            ASSERT_EQ(::flock(other, kind | LOCK_NB), 0);

            const ChildStart start = StartInAChild(folder.Path());
            ::close(other);
            if (copy > 0)
                Kill(copy);
            ASSERT_TRUE(start.returned) << "the start never returned";
            EXPECT_EQ(start.locked, c.left != RunningCopysLockFile) << start.problem.toStdString();
            EXPECT_EQ(start.problem.contains(kInUse), c.left == RunningCopysLockFile)
                << start.problem.toStdString();
        }
    }
}

// A copy that is starting makes its lock file, then takes its flock. A start that finds the
// file in between takes it, and the first copy, its flock refused, is kept out: one runs.
TEST(ProgramFolderLock, ACopyCaughtBetweenMakingItsFileAndLockingItIsKeptOut)
{
    TempProgramFolder folder(false);
    const QByteArray name = QFile::encodeName(folder.File(kProgramLockName));
    int go[2];
    int said[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(said), 0);
    const pid_t starting = ::fork();
    if (starting == 0) {
        ::close(go[1]);
        ::close(said[0]);
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL, 0644);
        char byte = fd >= 0 ? 'm' : '?';
        if (::write(said[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1)
            ::_exit(2);
        byte = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'r' : errno == EWOULDBLOCK ? 'u' : '?';
        (void)!::write(said[1], &byte, 1);
        ::_exit(0);
    }
    ASSERT_GT(starting, 0);
    ::close(go[0]);
    ::close(said[1]);
    std::string outcomes;
    ASSERT_TRUE(ReadFromChild(said[0], outcomes, 1) && outcomes == "m") << outcomes;
    ProgramFolderLock meanwhile;
    const bool locked = meanwhile.TryLock(folder.Path());
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    const bool ended = ReadFromChild(said[0], outcomes, 2);
    ::close(go[1]);
    ::close(said[0]);
    Kill(starting);
    EXPECT_TRUE(locked) << meanwhile.Problem().toStdString();
    ASSERT_TRUE(ended) << "the other copy never said how it went";
    EXPECT_EQ(outcomes, "mu");
}

// A copy that closes as a start opens its lock file removes that file before the start's
// flock is taken: the start then takes the file under the name, not the one removed, so the
// next start is kept out.
TEST(ProgramFolderLock, ACopyClosingAsAStartOpensTheFileLeavesOneRunningCopy)
{
    TempProgramFolder folder(false);
    const QString path = folder.File(kProgramLockName);
    folder.Write(kProgramLockName, KilledCopysBytes());
    const pid_t closing = HoldLockFile(path);
    ASSERT_GT(closing, 0);
    // As a copy closes: its file removed while it holds it, then its flock gone with it.
    g_beforeNextFlock = [&] {
        QFile::remove(path);
        Kill(closing);
    };
    ProgramFolderLock start;
    const bool locked = start.TryLock(folder.Path());
    g_beforeNextFlock = nullptr;
    EXPECT_TRUE(locked) << start.Problem().toStdString();
    EXPECT_EQ(Bytes(path), OwnCopyName().toStdString());
    const ChildStart second = StartInAChild(folder.Path());
    ASSERT_TRUE(second.returned) << "the second start never returned";
    EXPECT_FALSE(second.locked);
    EXPECT_TRUE(second.problem.contains(kInUse)) << second.problem.toStdString();
}

// Copies started together, over each state a folder can be left in, another process locking
// the folder itself or not: exactly one runs, and every other says the folder is in use.
// Where a running copy closes as they start, removing its file, at most one runs.
TEST(ProgramFolderLock, CopiesStartedTogetherGiveOneRunningCopy)
{
    enum Left
    {
        NoLockFile,
        EmptyLockFile,
        KilledCopysLockFile,
        ACopyClosing,
    };
    const struct
    {
        const char* name;
        Left left;
        bool folderLocked;
    } cases[] = {
        {"no lock file", NoLockFile, false},
        {"an empty lock file", EmptyLockFile, false},
        {"a killed copy's lock file", KilledCopysLockFile, false},
        {"the folder locked, no lock file", NoLockFile, true},
        {"the folder locked, an empty lock file", EmptyLockFile, true},
        {"the folder locked, a killed copy's lock file", KilledCopysLockFile, true},
        {"a copy closing", ACopyClosing, false},
    };
    constexpr int kCopies = 6;
    constexpr int kRounds = 15;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < kRounds; ++round) {
            TempProgramFolder folder(false);
            if (c.left == EmptyLockFile)
                folder.Write(kProgramLockName, {});
            else if (c.left == KilledCopysLockFile)
                folder.Write(kProgramLockName, KilledCopysBytes());
            const int folderLock = c.folderLocked ? ::open(QFile::encodeName(folder.Path()).constData(),
                                                           O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                                  : -1;
            if (c.folderLocked) {
                ASSERT_EQ(::flock(folderLock, LOCK_SH | LOCK_NB), 0);
            }
            int go[2];
            int said[2];
            ASSERT_EQ(::pipe(go), 0);
            ASSERT_EQ(::pipe(said), 0);
            // Each copy waits for the parent's go (the pipe's end), then starts, says how it
            // went ('r' runs, 'u' in use, 'c' closed, '?' else) and runs on until killed.
            const auto copy = [&](bool closes) {
                ::close(go[1]);
                ::close(said[0]);
                auto lock = std::make_unique<ProgramFolderLock>();
                // The closing copy runs before any other starts, and says so.
                if (closes && (!lock->TryLock(folder.Path()) || ::write(said[1], "h", 1) != 1))
                    ::_exit(2);
                char byte = 0;
                (void)!::read(go[0], &byte, 1);
                char outcome = 'c';
                if (closes)
                    lock.reset();
                else
                    outcome = lock->TryLock(folder.Path())       ? 'r'
                              : lock->Problem().contains(kInUse) ? 'u'
                                                                 : '?';
                if (::write(said[1], &outcome, 1) != 1)
                    ::_exit(2);
                for (;;)
                    ::pause();
            };
            std::vector<pid_t> copies;
            for (int i = 0; i < kCopies + (c.left == ACopyClosing ? 1 : 0); ++i) {
                const pid_t child = ::fork();
                if (child == 0)
                    copy(c.left == ACopyClosing && i == kCopies);
                if (child > 0)
                    copies.push_back(child);
            }
            ::close(go[0]);
            ::close(said[1]);
            std::string outcomes;
            bool ready = true;
            if (c.left == ACopyClosing) {
                ready = ReadFromChild(said[0], outcomes, 1) && outcomes == "h";
                outcomes.clear();
            }
            ::close(go[1]);
            const bool ended = ready && ReadFromChild(said[0], outcomes, copies.size());
            ::close(said[0]);
            for (const pid_t child : copies)
                Kill(child);
            if (folderLock >= 0)
                ::close(folderLock);
            ASSERT_TRUE(ready) << "round " << round << ": the closing copy never ran";
            ASSERT_TRUE(ended) << "round " << round << ": a copy never said how it went: " << outcomes;
            std::sort(outcomes.begin(), outcomes.end());
            if (c.left == ACopyClosing) {
                // The closing copy's 'c', then at most one that runs, every other kept out.
                const auto running = std::count(outcomes.begin(), outcomes.end(), 'r');
                EXPECT_LE(running, 1) << "round " << round << ": " << outcomes;
                EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), '?'), 0) << "round " << round;
            } else {
                EXPECT_EQ(outcomes, "r" + std::string(kCopies - 1, 'u')) << "round " << round;
            }
        }
    }
}

// A folder this user may write but not read (so not lock either) is no obstacle: every file
// no process holds is taken over there as anywhere.
TEST(ProgramFolderLock, AFolderTheUserMayNotReadIsNoObstacle)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only an administrator can start as a user who may not read the folder";
    for (const bool killedCopy : {false, true}) {
        SCOPED_TRACE(killedCopy ? "a killed copy's lock file" : "an empty lock file, an hour old");
        TempProgramFolder folder(false);
        const QString path = folder.File(kProgramLockName);
        folder.Write(kProgramLockName, killedCopy ? KilledCopysBytes() : QByteArray());
        MakeOld(path);
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder.Path()).constData(), 0333), 0);
        ProgramFolderLock start;
        ASSERT_EQ(::seteuid(65534), 0);
        const bool locked = start.TryLock(folder.Path());
        ASSERT_EQ(::seteuid(0), 0);
        EXPECT_TRUE(locked) << start.Problem().toStdString();
    }
}

// Something other than a regular file under the lock's name keeps the start out at once,
// said as what it is: nothing is opened there (a named pipe is not waited on, a link is not
// followed), and everything stays as it was.
TEST(ProgramFolderLock, SaysWhatStandsInPlaceOfTheLockFile)
{
    const struct
    {
        const char* name;
        std::function<void(const QString& path)> make;
        QString says;
    } cases[] = {
        {"a folder", [](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); },
         QStringLiteral(" is a folder")},
        {"a named pipe",
         [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0); },
         QStringLiteral(" is not a regular file")},
        {"a link that leads nowhere",
         [](const QString& path) {
             ASSERT_EQ(::symlink("gone.lock", QFile::encodeName(path).constData()), 0);
         },
         QStringLiteral(" is a symbolic link")},
        {"a link to a file",
         [](const QString& path) {
             QFile target(QFileInfo(path).path() + QStringLiteral("/target"));
             ASSERT_TRUE(target.open(QIODevice::WriteOnly));
             ASSERT_EQ(::symlink("target", QFile::encodeName(path).constData()), 0);
         },
         QStringLiteral(" is a symbolic link")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder folder(false);
        const QString path = folder.File(kProgramLockName);
        c.make(path);
        const std::string before = Entries(folder.Path());
        PipeRescue rescue(path);
        const ChildStart start = StartInAChild(folder.Path());
        EXPECT_EQ(rescue.Stop(), 0) << "the start waited on the pipe";
        ASSERT_TRUE(start.returned) << "the start never returned";
        EXPECT_FALSE(start.locked);
        EXPECT_TRUE(start.problem.contains(path + c.says)) << start.problem.toStdString();
        EXPECT_TRUE(start.problem.contains(folder.Path())) << start.problem.toStdString();
        EXPECT_EQ(Entries(folder.Path()), before);
        if (QFileInfo::exists(folder.File(QStringLiteral("target")))) {
            EXPECT_EQ(QFileInfo(folder.File(QStringLiteral("target"))).size(), 0);
        }
    }
}

// What a former version or a cut-short take-over left beside the lock file (the guards of a
// removal, ".rmlock", even a named pipe or a folder under their names) is never looked at.
TEST(ProgramFolderLock, WhatStandsBesideTheLockFileIsNeverLookedAt)
{
    const QString guard = kProgramLockName + QStringLiteral(".rmlock");
    const struct
    {
        const char* name;
        bool killedCopy;
        std::function<void(const QString& folder)> leave;
    } cases[] = {
        {"empty guards beside a killed copy's lock", true,
         [&](const QString& folder) {
             ASSERT_TRUE(QFile(folder + guard).open(QIODevice::WriteOnly));
             ASSERT_TRUE(QFile(folder + guard + QStringLiteral(".rmlock")).open(QIODevice::WriteOnly));
         }},
        {"a pipe as the guard", true,
         [&](const QString& folder) {
             ASSERT_EQ(::mkfifo(QFile::encodeName(folder + guard).constData(), 0644), 0);
         }},
        {"a pipe as the guard of no lock", false,
         [&](const QString& folder) {
             ASSERT_EQ(::mkfifo(QFile::encodeName(folder + guard).constData(), 0644), 0);
         }},
        {"a folder as the guard", true,
         [&](const QString& folder) { ASSERT_TRUE(QDir().mkdir(folder + guard)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder folder(false);
        if (c.killedCopy)
            folder.Write(kProgramLockName, KilledCopysBytes());
        c.leave(folder.Path());
        PipeRescue rescue(folder.File(guard));
        const ChildStart start = StartInAChild(folder.Path());
        EXPECT_EQ(rescue.Stop(), 0) << "the start waited on the pipe";
        ASSERT_TRUE(start.returned) << "the start never returned";
        EXPECT_TRUE(start.locked) << start.problem.toStdString();
        EXPECT_TRUE(QFileInfo::exists(folder.File(guard)));
    }
}

// A lock file whose holder cannot be told (another user's that this user may not read), or
// that names a copy on another computer, keeps the start out, however old, and stays as it
// is: said as what it is. Another user's file this user may read is locked as it stands.
TEST(ProgramFolderLock, AFileThatMayBeAnotherCopysIsSaidAsWhatItIs)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
        mode_t anotherUsersMode; // 0: the user's own
        bool runs;
        QString says;
    } cases[] = {
        {"a copy's lock file from another computer", "4242\ntrellisgram\nanother-computer.example\n", 0,
         false, QStringLiteral("in use by a copy of the program on the computer another-computer.example")},
        {"another user's unreadable lock, an hour old",
         {},
         0600,
         false,
         QStringLiteral("cannot be looked at.\nIt belongs to another user.\nPermission denied")},
        {"another user's lock this user may only read", "4242\ntrellisgram\n", 0644, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.anotherUsersMode != 0 && ::geteuid() != 0)
            continue; // only an administrator can make a file of another user's for the test
        TempProgramFolder folder(false);
        const QString path = folder.File(kProgramLockName);
        folder.Write(kProgramLockName, c.bytes);
        MakeOld(path);
        const QByteArray name = QFile::encodeName(path);
        ChildStart start;
        if (c.anotherUsersMode != 0) {
            // The start runs as a user of no rights of its own, in a folder it may write.
            ASSERT_EQ(::chmod(name.constData(), c.anotherUsersMode), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(folder.Path()).constData(), 0777), 0);
            ASSERT_EQ(::seteuid(65534), 0);
            start = StartInAChild(folder.Path());
            ASSERT_EQ(::seteuid(0), 0);
        } else {
            start = StartInAChild(folder.Path());
        }
        ASSERT_TRUE(start.returned) << "the start never returned";
        EXPECT_EQ(start.locked, c.runs) << start.problem.toStdString();
        EXPECT_TRUE(start.problem.contains(c.says)) << start.problem.toStdString();
        if (!c.runs) {
            EXPECT_TRUE(start.problem.contains(path)) << start.problem.toStdString();
            EXPECT_FALSE(start.problem.contains(kInUse)) << start.problem.toStdString();
        }
        EXPECT_EQ(Bytes(path), c.bytes.toStdString());
        struct stat st
        {
        };
        ASSERT_EQ(::lstat(name.constData(), &st), 0);
        EXPECT_EQ(st.st_uid, ::geteuid());
    }
}

// A full disk: a lock file that cannot be made, or not written, keeps the start out with the
// system's reason and leaves nothing behind; a killed copy's is rewritten where it stands,
// which needs no room.
TEST(ProgramFolderLock, AFullDiskIsSaidWithTheSystemsReason)
{
    const QString noSpace = QStringLiteral("\nNo space left on device");
    const struct
    {
        const char* name;
        bool lockFile;
        QByteArray bytes;
        bool runs;
        QString says;
    } cases[] = {
        {"no lock file", false, {}, false, kProgramLockName + QStringLiteral(" cannot be created")},
        {"an empty lock file", true, {}, false, kProgramLockName + QStringLiteral(", which no copy")},
        {"a killed copy's lock file", true, KilledCopysBytes(), true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SmallFileSystem disk;
        if (!disk.Mounted())
            GTEST_SKIP() << "no tmpfs can be mounted here: " << disk.Problem().toStdString();
        if (c.lockFile)
            disk.Write(kProgramLockName, c.bytes);
        disk.Fill();
        const QStringList before = disk.Files();
        ProgramFolderLock lock;
        const bool locked = lock.TryLock(disk.Path());
        EXPECT_EQ(locked, c.runs) << lock.Problem().toStdString();
        if (c.runs) {
            EXPECT_EQ(disk.Read(kProgramLockName).toStdString(), OwnCopyName().toStdString());
            continue;
        }
        EXPECT_TRUE(lock.Problem().contains(c.says)) << lock.Problem().toStdString();
        EXPECT_TRUE(lock.Problem().endsWith(noSpace)) << lock.Problem().toStdString();
        EXPECT_EQ(disk.Files(), before);
        if (c.lockFile) {
            EXPECT_EQ(disk.Read(kProgramLockName).toStdString(), c.bytes.toStdString());
        }
    }
}

// A read-only folder (a stick with its write switch on): the start cannot make or take over
// the lock file, and says so with the system's reason, leaving the file as it was.
TEST(ProgramFolderLock, AReadOnlyFolderIsSaidWithTheSystemsReason)
{
    for (const bool killedCopy : {false, true}) {
        SCOPED_TRACE(killedCopy ? "a killed copy's lock file" : "no lock file");
        TempProgramFolder folder(false);
        const QByteArray bytes = killedCopy ? KilledCopysBytes() : QByteArray();
        if (killedCopy)
            folder.Write(kProgramLockName, bytes);
        const FileMountPoint readOnly(folder.Path(), true);
        if (!readOnly.Mounted())
            GTEST_SKIP() << "no read-only mount can be made here: " << readOnly.Problem().toStdString();
        ProgramFolderLock lock;
        EXPECT_FALSE(lock.TryLock(folder.Path()));
        EXPECT_TRUE(lock.Problem().contains(
            killedCopy ? QStringLiteral(", which no copy of the program holds, cannot be taken over")
                       : QStringLiteral(" cannot be created there")))
            << lock.Problem().toStdString();
        EXPECT_TRUE(lock.Problem().endsWith(QStringLiteral("\nRead-only file system")))
            << lock.Problem().toStdString();
        EXPECT_EQ(QFileInfo::exists(folder.File(kProgramLockName)), killedCopy);
        if (killedCopy) {
            EXPECT_EQ(Bytes(folder.File(kProgramLockName)), bytes.toStdString());
        }
    }
}

} // namespace
