#include "app/program_lock.h"
#include "support/core_fixture.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <QFile>
#include <QLockFile>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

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
    const QByteArray name = QFile::encodeName(path);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The other copy: writes and locks the file as a running program does, then waits.
        char pid[32];
        const int n = std::snprintf(pid, sizeof pid, "%d", static_cast<int>(::getpid()));
        const int fd = ::open(name.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, pid, static_cast<size_t>(n)) != n ||
            ::write(fd, rest.constData(), static_cast<size_t>(rest.size())) != rest.size() ||
            ::flock(fd, LOCK_EX | LOCK_NB) != 0)
            ::_exit(2);
        const char byte = 1;
        if (::write(ready[1], &byte, 1) != 1)
            ::_exit(2);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);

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

} // namespace
