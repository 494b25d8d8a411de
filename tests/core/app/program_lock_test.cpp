#include "app/program_lock.h"
#include "support/core_fixture.h"
#include "support/pipe_rescue.h"
#include "support/small_file_system.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// What a start says only where a running copy holds the lock file.
const QString kInUse = QStringLiteral("is in use by another copy of the program");
// What it says of a lock file that names no copy while another process holds the folder.
const QString kFolderLockedWhileStarting = QStringLiteral("another process keeps the folder itself locked");

// Starts a process that runs setUp, then waits to be killed, and returns once setUp
// has succeeded (its pid; -1 when it failed). Whatever setUp opens stays open, and
// locked, until the caller kills it.
pid_t StartUntilKilled(const std::function<bool()>& setUp)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        const char byte = 1;
        if (!setUp() || ::write(ready[1], &byte, 1) != 1)
            ::_exit(2);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    const bool held = child > 0 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    if (child > 0 && !held) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    return held ? child : -1;
}

void Kill(pid_t child)
{
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

// Starts a process that holds the lock of the file at path, as a running copy does, and
// returns once it holds it (its pid; -1 when it could not). With afterPid, the file is
// first written anew as a running copy writes it: its process id, then afterPid. The
// caller kills it.
pid_t HoldLockFile(const QString& path, const QByteArray& afterPid = QByteArray())
{
    const QByteArray name = QFile::encodeName(path);
    return StartUntilKilled([&] {
        const QByteArray content = afterPid.isEmpty()
                                       ? QByteArray()
                                       : QByteArray::number(static_cast<qint64>(::getpid())) + afterPid;
        const int fd = content.isEmpty() ? ::open(name.constData(), O_RDWR)
                                         : ::open(name.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        return fd >= 0 &&
               (content.isEmpty() ||
                ::write(fd, content.constData(), static_cast<size_t>(content.size())) == content.size()) &&
               ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    });
}

// What a lock file of this program holds after its process id, taken from a real one.
QByteArray LockContentAfterPid(const QString& scratchFolder)
{
    const QString probePath = scratchFolder + QStringLiteral("probe.lock");
    QByteArray content;
    {
        QLockFile probe(probePath);
        if (!probe.lock())
            return {};
        QFile f(probePath);
        if (f.open(QIODevice::ReadOnly))
            content = f.readAll();
    }
    return content.mid(content.indexOf('\n'));
}

// Writes at path the lock file a killed copy leaves: it names a process of this machine
// that has ended, and no process holds it.
void WriteLockOfAKilledCopy(const QString& path, const QByteArray& afterPid)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray::number(child) + afterPid) <= 0)
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

void MakeOld(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) ||
        !file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime))
        ADD_FAILURE() << "cannot age " << path.toStdString();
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
        ProgramFolderLock second;
        EXPECT_FALSE(second.TryLock(folder.Path()));
        EXPECT_FALSE(second.Locked());
        EXPECT_TRUE(second.Problem().contains(folder.Path())) << second.Problem().toStdString();
        EXPECT_TRUE(second.Problem().contains(QStringLiteral("in use"))) << second.Problem().toStdString();
        EXPECT_TRUE(second.Problem().contains(folder.File(kProgramLockName)))
            << second.Problem().toStdString();
        // Another program folder is another lock.
        ProgramFolderLock elsewhere;
        EXPECT_TRUE(elsewhere.TryLock(other.Path()));
    }
    // Closed normally: the lock goes with the copy.
    EXPECT_FALSE(QFile::exists(folder.File(kProgramLockName)));
    ProgramFolderLock next;
    EXPECT_TRUE(next.TryLock(folder.Path()));
}

// A copy that was killed leaves its lock file; the next start takes it over, but never
// while that copy still runs.
TEST(ProgramFolderLock, TakesOverTheLockOfAKilledCopy)
{
    TempProgramFolder folder(false);
    const QString path = folder.File(kProgramLockName);
    // What a lock file holds after the process id: taken from a real one.
    QByteArray rest;
    {
        QLockFile probe(folder.File(QStringLiteral("probe.lock")));
        ASSERT_TRUE(probe.lock());
        QFile f(folder.File(QStringLiteral("probe.lock")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray content = f.readAll();
        rest = content.mid(content.indexOf('\n'));
    }
    // The other copy: writes and locks the file as a running program does, then waits.
    const pid_t child = HoldLockFile(path, rest);
    ASSERT_GT(child, 0);

    ProgramFolderLock whileRunning;
    EXPECT_FALSE(whileRunning.TryLock(folder.Path()));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(QFile::exists(path));
    ProgramFolderLock next;
    EXPECT_TRUE(next.TryLock(folder.Path())) << next.Problem().toStdString();
    EXPECT_TRUE(next.Locked());
}

// What a power cut can leave: a lock file that names no process, and that no process
// holds. It is taken over at once, however new (the start after a power cut that fell
// while a copy made its lock file), and never while a process holds it.
TEST(ProgramFolderLock, TakesOverALockFileThatNamesNoProcessAndNoProcessHolds)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        int ageSeconds;
        bool unreadable;
        bool heldByAProcess;
        bool takenOver;
    };
    const Case cases[] = {
        {"empty, an hour old", {}, 3600, false, false, true},
        {"empty, just written", {}, 0, false, false, true},
        {"empty, dated an hour ahead", {}, -3600, false, false, true},
        {"zeros, just written", QByteArray(512, '\0'), 0, false, false, true},
        {"garbage, an hour old", "not a process\n", 3600, false, false, true},
        {"unreadable, just written", "x", 0, true, false, true},
        {"empty, just written, held", {}, 0, false, true, false},
        {"empty, an hour old, held", {}, 3600, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder folder(false);
        const QString path = folder.File(kProgramLockName);
        folder.Write(kProgramLockName, c.bytes);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-c.ageSeconds),
                                         QFileDevice::FileModificationTime));
        }
        if (c.unreadable) {
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
        }
        // A copy holding the file's own lock, whatever the file says.
        const pid_t holder = c.heldByAProcess ? HoldLockFile(path) : -1;
        if (c.heldByAProcess) {
            ASSERT_GT(holder, 0);
        }
        ProgramFolderLock lock;
        const bool locked = lock.TryLock(folder.Path());
        if (holder > 0)
            Kill(holder);
        EXPECT_EQ(locked, c.takenOver) << lock.Problem().toStdString();
        if (c.takenOver) {
            // Now a lock of this copy's own: a second start is kept out.
            ProgramFolderLock second;
            EXPECT_FALSE(second.TryLock(folder.Path()));
            EXPECT_TRUE(second.Problem().contains(QStringLiteral("in use")))
                << second.Problem().toStdString();
        } else {
            EXPECT_TRUE(lock.Problem().contains(QStringLiteral("in use"))) << lock.Problem().toStdString();
            EXPECT_TRUE(QFile::exists(path));
        }
    }
}

// A copy that is starting makes its lock file, then locks it: caught in between, its
// file names no process and no process holds it, yet it is that copy's. It is never taken
// over then (however long that start takes), and the start that finds it says what it
// found, not that a copy uses the folder; once that start is gone (a power cut), it is
// taken over at once.
TEST(ProgramFolderLock, NeverTakesOverTheLockFileOfACopyThatIsStarting)
{
    TempProgramFolder folder(false);
    const QString path = folder.File(kProgramLockName);
    const QByteArray folderName = QFile::encodeName(folder.Path());
    const QByteArray name = QFile::encodeName(path);
    // Every start makes its lock file while it holds the lock of the folder itself.
    const pid_t starting = StartUntilKilled([&] {
        const int folderFd = ::open(folderName.constData(), O_RDONLY | O_DIRECTORY);
        return folderFd >= 0 && ::flock(folderFd, LOCK_EX | LOCK_NB) == 0 &&
               ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644) >= 0;
    });
    ASSERT_GT(starting, 0);
    ProgramFolderLock meanwhile;
    const bool lockedMeanwhile = meanwhile.TryLock(folder.Path());
    Kill(starting);
    EXPECT_FALSE(lockedMeanwhile);
    EXPECT_TRUE(meanwhile.Problem().contains(kFolderLockedWhileStarting))
        << meanwhile.Problem().toStdString();
    EXPECT_FALSE(meanwhile.Problem().contains(kInUse)) << meanwhile.Problem().toStdString();
    EXPECT_TRUE(meanwhile.Problem().contains(path)) << meanwhile.Problem().toStdString();
    ASSERT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ(QFileInfo(path).size(), 0);

    ProgramFolderLock after;
    EXPECT_TRUE(after.TryLock(folder.Path())) << after.Problem().toStdString();
}

// A power cut while a start took over a stale lock can leave the guards Qt puts beside it
// for the removal, empty and new: none of them keeps the next start out.
TEST(ProgramFolderLock, TheGuardsOfAnInterruptedTakeOverNeverKeepTheNextStartOut)
{
    struct Case
    {
        const char* name;
        bool killedCopy; // else an empty lock file
        int guards;      // empty guards beside it, just written
    };
    const Case cases[] = {
        {"a killed copy's lock and its guard", true, 1},
        {"an empty lock and its guard", false, 1},
        {"a killed copy's lock, its guard and the guard's guard", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder folder(false);
        const QString path = folder.File(kProgramLockName);
        const QByteArray afterPid = LockContentAfterPid(folder.Path());
        ASSERT_FALSE(afterPid.isEmpty());
        QFile::remove(folder.File(QStringLiteral("probe.lock")));
        if (c.killedCopy)
            WriteLockOfAKilledCopy(path, afterPid);
        else
            folder.Write(kProgramLockName, {});
        QString guard = kProgramLockName;
        for (int i = 0; i < c.guards; ++i) {
            guard += QStringLiteral(".rmlock");
            folder.Write(guard, {});
        }
        ProgramFolderLock start;
        EXPECT_TRUE(start.TryLock(folder.Path())) << start.Problem().toStdString();
    }
}

// Any process may lock the program folder itself, shared or exclusive, and keep it locked
// (another user's, or a tool of the user's own such as flock(1)): a start waits a moment,
// then goes on without that lock. It runs where no copy does; where a running copy holds
// the lock file it is kept out, saying so, and it never says so of anything else.
TEST(ProgramFolderLock, AFolderLockedByAnotherProcessKeepsOutOnlyARunningCopy)
{
    enum Left
    {
        NoLockFile,
        KilledCopysLockFile,
        RunningCopysLockFile,
        EmptyLockFile, // what a power cut leaves, or a copy that is starting
    };
    struct Case
    {
        const char* name;
        Left left;
        bool runs;
        QString says;
    };
    const Case cases[] = {
        {"no lock file", NoLockFile, true, {}},
        {"a killed copy's lock file", KilledCopysLockFile, true, {}},
        {"a running copy's lock file", RunningCopysLockFile, false, kInUse},
        {"an empty lock file no process holds", EmptyLockFile, false, kFolderLockedWhileStarting},
    };
    for (const int kind : {LOCK_SH, LOCK_EX}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) +
                         (kind == LOCK_SH ? ", the folder locked shared" : ", exclusive"));
            TempProgramFolder folder(false);
            const QString path = folder.File(kProgramLockName);
            const QByteArray afterPid = LockContentAfterPid(folder.Path());
            ASSERT_FALSE(afterPid.isEmpty());
            QFile::remove(folder.File(QStringLiteral("probe.lock")));
            pid_t copy = -1;
            if (c.left == KilledCopysLockFile) {
                WriteLockOfAKilledCopy(path, afterPid);
            } else if (c.left == EmptyLockFile) {
                folder.Write(kProgramLockName, {});
            } else if (c.left == RunningCopysLockFile) {
                copy = HoldLockFile(path, afterPid);
                ASSERT_GT(copy, 0);
            }
            // Another open of the folder: its lock is another holder's, as another process's is.
            const int other =
                ::open(QFile::encodeName(folder.Path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ASSERT_GE(other, 0);
            ASSERT_EQ(::flock(other, kind | LOCK_NB), 0);

            ProgramFolderLock start;
            const bool locked = start.TryLock(folder.Path());
            EXPECT_EQ(locked, c.runs) << start.Problem().toStdString();
            if (locked) {
                // Now a running copy: the next start is kept out, and told why.
                ProgramFolderLock second;
                EXPECT_FALSE(second.TryLock(folder.Path()));
                EXPECT_TRUE(second.Problem().contains(kInUse)) << second.Problem().toStdString();
            } else {
                EXPECT_TRUE(start.Problem().contains(c.says)) << start.Problem().toStdString();
                EXPECT_TRUE(start.Problem().contains(path)) << start.Problem().toStdString();
                EXPECT_EQ(start.Problem().contains(kInUse), c.left == RunningCopysLockFile)
                    << start.Problem().toStdString();
                EXPECT_TRUE(QFileInfo(path).isFile());
            }
            ::close(other);
            if (copy > 0)
                Kill(copy);
        }
    }
}

// Copies started together, over each state a folder can be left in: exactly one runs,
// and every other says the folder is in use. So too while another process keeps the
// folder itself locked, and every copy starts without that lock; only an empty lock file
// then keeps every one out, for none can tell it from a copy that is starting.
TEST(ProgramFolderLock, CopiesStartedTogetherGiveOneRunningCopy)
{
    struct Case
    {
        const char* name;
        std::function<void(const QString& path, const QByteArray& afterPid)> leave;
        bool folderLocked;
        int rounds;
        bool oneRuns;
    };
    const auto emptyLockFile = [](const QString& path, const QByteArray&) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    const auto noLockFile = [](const QString&, const QByteArray&) {};
    const Case cases[] = {
        {"no lock file", noLockFile, false, 15, true},
        {"an empty lock file, just written", emptyLockFile, false, 15, true},
        {"a killed copy's lock file", WriteLockOfAKilledCopy, false, 15, true},
        // Each round waits out the folder's lock once.
        {"the folder locked, no lock file", noLockFile, true, 5, true},
        {"the folder locked, an empty lock file", emptyLockFile, true, 2, false},
        {"the folder locked, a killed copy's lock file", WriteLockOfAKilledCopy, true, 5, true},
    };
    constexpr int kCopies = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < c.rounds; ++round) {
            TempProgramFolder folder(false);
            const QByteArray afterPid = LockContentAfterPid(folder.Path());
            ASSERT_FALSE(afterPid.isEmpty());
            QFile::remove(folder.File(QStringLiteral("probe.lock")));
            c.leave(folder.File(kProgramLockName), afterPid);
            // Shared: a reader of the folder's, as flock(1) would take it.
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
            std::vector<pid_t> copies;
            for (int i = 0; i < kCopies; ++i) {
                const pid_t copy = ::fork();
                if (copy == 0) {
                    // Waits for the parent's go (the pipe's end), then starts, says how
                    // it went, and runs on (holding its lock) until it is killed.
                    ::close(go[1]);
                    char byte = 0;
                    (void)::read(go[0], &byte, 1);
                    ProgramFolderLock lock;
                    const bool locked = lock.TryLock(folder.Path());
                    const char outcome = locked ? 'r' : lock.Problem().contains(kInUse) ? 'u' : '?';
                    if (::write(said[1], &outcome, 1) != 1)
                        ::_exit(2);
                    for (;;)
                        ::pause();
                }
                if (copy > 0)
                    copies.push_back(copy);
            }
            ::close(go[0]);
            ::close(said[1]);
            ::close(go[1]);
            std::string outcomes;
            char outcome = 0;
            while (outcomes.size() < copies.size() && ::read(said[0], &outcome, 1) == 1)
                outcomes += outcome;
            ::close(said[0]);
            for (const pid_t copy : copies)
                Kill(copy);
            if (folderLock >= 0)
                ::close(folderLock);
            ASSERT_EQ(copies.size(), static_cast<size_t>(kCopies));
            std::sort(outcomes.begin(), outcomes.end());
            EXPECT_EQ(outcomes, c.oneRuns ? "r" + std::string(kCopies - 1, 'u') : std::string(kCopies, '?'))
                << "round " << round;
        }
    }
}

// A start that cannot lock the folder itself (a folder this user may write but not read)
// cannot know that no other copy is making its lock file: it never takes over one that
// names no process (and says so, not that a copy uses the folder), but still takes over
// a killed copy's.
TEST(ProgramFolderLock, WithoutTheFoldersOwnLockOnlyAKilledCopysLockIsTakenOver)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only an administrator can start as a user who may not read the folder";
    struct Case
    {
        const char* name;
        bool killedCopy;
        bool takenOver;
    };
    const Case cases[] = {
        {"an empty lock file, an hour old", false, false},
        {"a killed copy's lock file", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder folder(false);
        const QString path = folder.File(kProgramLockName);
        const QByteArray afterPid = LockContentAfterPid(folder.Path());
        ASSERT_FALSE(afterPid.isEmpty());
        QFile::remove(folder.File(QStringLiteral("probe.lock")));
        if (c.killedCopy) {
            WriteLockOfAKilledCopy(path, afterPid);
        } else {
            folder.Write(kProgramLockName, {});
            MakeOld(path);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(folder.Path()).constData(), 0333), 0);
        ProgramFolderLock start;
        ASSERT_EQ(::seteuid(65534), 0);
        const bool locked = start.TryLock(folder.Path());
        ASSERT_EQ(::seteuid(0), 0);
        EXPECT_EQ(locked, c.takenOver) << start.Problem().toStdString();
        if (!c.takenOver) {
            EXPECT_TRUE(start.Problem().contains(QStringLiteral("cannot be told from none")))
                << start.Problem().toStdString();
            EXPECT_FALSE(start.Problem().contains(kInUse)) << start.Problem().toStdString();
            EXPECT_TRUE(QFileInfo(path).isFile());
        }
    }
}

// Something other than a file under the lock's name is said as what it is, at once (a
// named pipe is not waited on).
TEST(ProgramFolderLock, SaysWhatStandsInPlaceOfTheLockFile)
{
    TempProgramFolder folder(false);
    const QString path = folder.File(kProgramLockName);
    ASSERT_TRUE(QDir().mkdir(path));
    ProgramFolderLock lock;
    EXPECT_FALSE(lock.TryLock(folder.Path()));
    EXPECT_TRUE(lock.Problem().contains(path + QStringLiteral(" is a folder")))
        << lock.Problem().toStdString();
    EXPECT_TRUE(QFileInfo(path).isDir());

    ASSERT_TRUE(QDir().rmdir(path));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    ProgramFolderLock pipeLock;
    EXPECT_FALSE(pipeLock.TryLock(folder.Path()));
    EXPECT_TRUE(pipeLock.Problem().contains(path + QStringLiteral(" is not a regular file")))
        << pipeLock.Problem().toStdString();
}

// A stale lock is looked at before it is taken over, and so are the guards Qt puts beside
// it while it removes one: a named pipe in any of their places ends the start at once
// with its name, where reading it would wait for a writer with no window on screen.
TEST(ProgramFolderLock, NeverWaitsOnANamedPipeBesideAStaleLock)
{
    struct Case
    {
        const char* name;
        QStringList staleLocks; // lock files of killed copies: the lock, then its guards
        QString refused;        // what stands in the place after them
        bool pipe;
        QString says;
    };
    const QString lock = kProgramLockName;
    const QString guard = kProgramLockName + QStringLiteral(".rmlock");
    const Case cases[] = {
        {"a pipe as the guard", {lock}, guard, true, QStringLiteral(" is not a regular file")},
        {"a pipe as the guard's guard",
         {lock, guard},
         guard + QStringLiteral(".rmlock"),
         true,
         QStringLiteral(" is not a regular file")},
        {"a folder as the guard", {lock}, guard, false, QStringLiteral(" is a folder")},
        {"a pipe as the guard of no lock", {}, guard, true, QStringLiteral(" is not a regular file")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder folder(false);
        const QByteArray afterPid = LockContentAfterPid(folder.Path());
        ASSERT_FALSE(afterPid.isEmpty());
        QFile::remove(folder.File(QStringLiteral("probe.lock")));
        for (const QString& name : c.staleLocks)
            WriteLockOfAKilledCopy(folder.File(name), afterPid);
        const QString refused = folder.File(c.refused);
        const QByteArray refusedName = QFile::encodeName(refused);
        if (c.pipe)
            ASSERT_EQ(::mkfifo(refusedName.constData(), 0644), 0);
        else
            ASSERT_TRUE(QDir().mkdir(refused));
        const std::string before = Entries(folder.Path());
        PipeRescue rescue(QFile::decodeName(refusedName));
        ProgramFolderLock start;
        const bool locked = start.TryLock(folder.Path());
        EXPECT_EQ(rescue.Stop(), 0) << "the start waited on the pipe";
        EXPECT_FALSE(locked);
        EXPECT_TRUE(start.Problem().contains(refused + c.says)) << start.Problem().toStdString();
        EXPECT_TRUE(start.Problem().contains(folder.Path())) << start.Problem().toStdString();
        EXPECT_EQ(Entries(folder.Path()), before); // nothing taken over, made or removed
    }
}

// A stale lock that cannot be taken over for a reason of the system's (a full disk) is
// said with that reason, not as a folder in use. A lock whose holder cannot be told (a
// link that leads nowhere; another user's file this user may not read), or that names a
// copy on another computer, keeps the start out, however old, and stays: said as what it
// is.
TEST(ProgramFolderLock, AStaleLockThatCannotBeTakenOverIsSaidWithTheSystemsReason)
{
    struct Case
    {
        const char* name;
        bool fullDisk;
        std::function<void(const QString& path, const QByteArray& afterPid)> make;
        QString says;
        bool asAnotherUser = false;
    };
    const QString noSpace = QStringLiteral("cannot be taken over.\nNo space left on device");
    const QString unknown = QStringLiteral("cannot be looked at.\n");
    const Case cases[] = {
        {"a killed copy's lock on a full disk", true,
         [](const QString& path, const QByteArray& afterPid) { WriteLockOfAKilledCopy(path, afterPid); },
         noSpace},
        {"an old lock naming no process on a full disk", true,
         [](const QString& path, const QByteArray&) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.close();
             MakeOld(path);
         },
         noSpace},
        {"a link that leads nowhere", false,
         [](const QString& path, const QByteArray&) {
             ASSERT_EQ(::symlink("gone.lock", QFile::encodeName(path).constData()), 0);
         },
         unknown + QStringLiteral("It is a symbolic link.")},
        {"a copy's lock file from another computer", false,
         [](const QString& path, const QByteArray&) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("4242\ntrellisgram\nanother-computer.example\n");
         },
         QStringLiteral("in use by a copy of the program on the computer another-computer.example")},
        {"another user's unreadable lock, an hour old", false,
         [](const QString& path, const QByteArray&) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.close();
             MakeOld(path);
             ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
         },
         unknown + QStringLiteral("It belongs to another user.\nPermission denied"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.asAnotherUser && ::geteuid() != 0) {
            // Only an administrator can make a file of another user's for the test.
            continue;
        }
        std::unique_ptr<SmallFileSystem> disk;
        std::unique_ptr<TempProgramFolder> plain;
        QString folder;
        if (c.fullDisk) {
            disk = std::make_unique<SmallFileSystem>();
            if (!disk->Mounted())
                continue; // no tmpfs can be mounted here: the full disk cannot be made
            folder = disk->Path();
        } else {
            plain = std::make_unique<TempProgramFolder>(false);
            folder = plain->Path();
        }
        const QByteArray afterPid = LockContentAfterPid(folder);
        ASSERT_FALSE(afterPid.isEmpty());
        QFile::remove(folder + QStringLiteral("probe.lock"));
        const QString path = folder + kProgramLockName;
        c.make(path, afterPid);
        const QByteArray bytes = QFileInfo(path).isFile() ? [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }() : QByteArray();
        if (disk)
            disk->Fill();
        const std::string before = Entries(folder);

        ProgramFolderLock start;
        bool locked = false;
        if (c.asAnotherUser) {
            // The start runs as a user of no rights of its own, in a folder it may write.
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
            ASSERT_EQ(::seteuid(65534), 0);
            locked = start.TryLock(folder);
            ASSERT_EQ(::seteuid(0), 0);
        } else {
            locked = start.TryLock(folder);
        }
        EXPECT_FALSE(locked);
        EXPECT_TRUE(start.Problem().contains(c.says)) << start.Problem().toStdString();
        EXPECT_TRUE(start.Problem().contains(path)) << start.Problem().toStdString();
        EXPECT_FALSE(start.Problem().contains(kInUse)) << start.Problem().toStdString();
        EXPECT_EQ(Entries(folder), before);
        if (!bytes.isEmpty()) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), bytes);
        }
    }
}

// A full disk at start: the message gives the system's reason.
TEST(ProgramFolderLock, AFullDiskIsSaidWithTheSystemsReason)
{
    SmallFileSystem disk;
    if (!disk.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here: " << disk.Problem().toStdString();
    disk.Fill();
    ProgramFolderLock lock;
    EXPECT_FALSE(lock.TryLock(disk.Path()));
    EXPECT_TRUE(lock.Problem().contains(kProgramLockName + QStringLiteral(" cannot be created")))
        << lock.Problem().toStdString();
    EXPECT_TRUE(lock.Problem().endsWith(QStringLiteral("\nNo space left on device")))
        << lock.Problem().toStdString();
    EXPECT_EQ(disk.Files(), QStringList());
}

} // namespace
