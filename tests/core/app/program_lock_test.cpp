#include "app/program_lock.h"
#include "support/core_fixture.h"
#include "support/small_file_system.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Starts a process that holds the lock of the file at path, as a running copy does, and
// returns once it holds it (its pid; -1 when it could not). With afterPid, the file is
// first written anew as a running copy writes it: its process id, then afterPid. The
// caller kills it.
pid_t HoldLockFile(const QString& path, const QByteArray& afterPid = QByteArray())
{
    const QByteArray name = QFile::encodeName(path);
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        const QByteArray content =
            afterPid.isEmpty() ? QByteArray() : QByteArray::number(static_cast<qint64>(::getpid())) + afterPid;
        const int fd = content.isEmpty() ? ::open(name.constData(), O_RDWR)
                                         : ::open(name.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        const char byte = 1;
        if (fd < 0 ||
            (!content.isEmpty() && ::write(fd, content.constData(), static_cast<size_t>(content.size())) !=
                                       content.size()) ||
            ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::write(ready[1], &byte, 1) != 1)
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
        EXPECT_TRUE(second.Problem().contains(folder.File(kProgramLockName))) << second.Problem().toStdString();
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

// What a power cut can leave: a lock file that names no process. It is taken over once
// it is older than a copy needs to write its own, and never while a process holds it.
TEST(ProgramFolderLock, TakesOverAnOldLockFileThatNamesNoProcess)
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
        {"zeros, two minutes old", QByteArray(512, '\0'), 120, false, false, true},
        {"garbage, an hour old", "not a process\n", 3600, false, false, true},
        {"unreadable, an hour old", "x", 3600, true, false, true},
        {"empty, just written", {}, 0, false, false, false},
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
        if (holder > 0) {
            ::kill(holder, SIGKILL);
            ::waitpid(holder, nullptr, 0);
        }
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
