#include "app/program_lock.h"

#include "platform/errors.h"

#include <cerrno>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QList>
#include <QSysInfo>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How often a start opens the lock file again when, by the time it held the flock, the name
// led to another file or to none: each time a copy closed in between and removed it.
constexpr int kOpenAttempts = 5;

// A link is never followed and a pipe never waited on for a writer; the programs the copy
// starts (an editor, a calculator) must not inherit its flock and keep it after it ends.
constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

QString KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISLNK(mode))
        return QStringLiteral("a symbolic link");
    return QStringLiteral("not a regular file");
}

// What a running copy writes in its lock file: process id, program and computer, one a line.
QByteArray CopyName()
{
    return QByteArray::number(static_cast<qint64>(::getpid())) + "\ntrellisgram\n" +
           QSysInfo::machineHostName().toUtf8() + '\n';
}

// The computer a lock file names (its third line, whole) where it is not this one; else "".
QString OtherComputer(int fd)
{
    char bytes[1024];
    const ssize_t size = ::pread(fd, bytes, sizeof bytes, 0);
    const QList<QByteArray> lines = QByteArray(bytes, size > 0 ? size : 0).split('\n');
    if (lines.size() < 4 || lines[2].isEmpty())
        return QString();
    const QString computer = QString::fromUtf8(lines[2]);
    return computer == QSysInfo::machineHostName() ? QString() : computer;
}

// Opens the lock file that stands under name: to read and write where this user may; one of
// the user's own that was made unreadable is made readable and writable again (its owner
// may); another user's only to read, which a flock needs no more than. -1 with errno.
int OpenExisting(const QByteArray& name)
{
    const int fd = ::open(name.constData(), O_RDWR | kOpenFlags);
    if (fd >= 0 || errno != EACCES)
        return fd;
    struct stat st
    {
    };
    if (::lstat(name.constData(), &st) != 0 || st.st_uid != ::geteuid())
        return ::open(name.constData(), O_RDONLY | kOpenFlags);
    return ::chmod(name.constData(), S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH) == 0
               ? ::open(name.constData(), O_RDWR | kOpenFlags)
               : -1;
}

} // namespace

ProgramFolderLock::~ProgramFolderLock()
{
    if (m_fd < 0)
        return;
    // Removed while still locked, and only while its name still leads to it.
    struct stat held
    {
    }, named{};
    if (::fstat(m_fd, &held) == 0 && ::lstat(m_name.constData(), &named) == 0 && SameFile(held, named))
        ::unlink(m_name.constData());
    ::close(m_fd);
}

bool ProgramFolderLock::TryLock(const QString& appFolder)
{
    m_problem.clear();
    const QString path = appFolder + kProgramLockName;
    const QByteArray name = QFile::encodeName(path);
    const QString folder = QDir::toNativeSeparators(appFolder);
    const QString nativePath = QDir::toNativeSeparators(path);
    const auto refuse = [&](const QString& problem) {
        m_problem = problem.arg(folder, nativePath);
        return false;
    };
    const auto notAFile = [&](mode_t mode) {
        return refuse(QStringLiteral("The program folder %1 cannot be used: %2 is ") + KindOf(mode) +
                      QStringLiteral(", where the program keeps its lock file.\nRemove or rename it."));
    };
    const auto cannotUse = [&](bool made, int error) {
        return refuse(
            (made ? QStringLiteral(
                        "The program folder %1 cannot be used: the file %2 cannot be created there. "
                        "The program needs to write in its folder.")
                  : QStringLiteral("The program folder %1 cannot be used: the lock file %2, which no copy "
                                   "of the program holds, cannot be taken over.")) +
            QLatin1Char('\n') + SystemErrorText(error));
    };
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        struct stat found
        {
        };
        if (::lstat(name.constData(), &found) == 0 && !S_ISREG(found.st_mode))
            return notAFile(found.st_mode);
        bool made = true;
        int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags, 0644);
        if (fd < 0 && errno == EEXIST) {
            made = false;
            fd = OpenExisting(name);
        }
        if (fd < 0) {
            const int error = errno;
            if (made)
                return cannotUse(true, error);
            if (error == ENOENT)
                continue; // removed in between: a copy closed
            if (::lstat(name.constData(), &found) == 0 && !S_ISREG(found.st_mode))
                return notAFile(found.st_mode);
            if (error != EACCES)
                return cannotUse(false, error); // a read-only folder, say
            const bool others = found.st_uid != ::geteuid();
            return refuse(
                QStringLiteral("The program folder %1 cannot be used: whether another copy of the program "
                               "works on it cannot be told, for its lock file %2 cannot be looked at.\n") +
                (others ? QStringLiteral("It belongs to another user.\n") : QString()) +
                SystemErrorText(error) + QStringLiteral("\nIf no other copy runs, remove the file %2."));
        }
        struct stat opened
        {
        };
        ::fstat(fd, &opened);
        if (!S_ISREG(opened.st_mode)) {
            ::close(fd);
            return notAFile(opened.st_mode);
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                return refuse(
                    QStringLiteral("The program folder %1 is in use by another copy of the program.\n"
                                   "Only one copy at a time may work on it: close the other copy first.\n"
                                   "If no other copy runs, remove the file %2."));
            if (made)
                ::unlink(name.constData());
            return cannotUse(made, error);
        }
        struct stat named
        {
        };
        if (::lstat(name.constData(), &named) != 0 || !SameFile(opened, named)) {
            ::close(fd);
            continue;
        }
        if (const QString computer = OtherComputer(fd); !computer.isEmpty()) {
            ::close(fd);
            // A copy killed there cannot be told from one that runs.
            return refuse(
                QStringLiteral("The program folder %1 may be in use by a copy of the program on the "
                               "computer ") +
                computer +
                QStringLiteral(": its lock file %2 names that copy.\n"
                               "Only one copy at a time may work on it: close that copy first.\n"
                               "If no copy runs there, remove the file %2."));
        }
        if ((::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDWR) {
            const QByteArray copyName = CopyName();
            const ssize_t written =
                ::pwrite(fd, copyName.constData(), static_cast<size_t>(copyName.size()), 0);
            int error = written < 0 ? errno : written < copyName.size() ? ENOSPC : 0;
            if (error == 0 && ::ftruncate(fd, copyName.size()) != 0)
                error = errno;
            if (error != 0) {
                if (made)
                    ::unlink(name.constData());
                ::close(fd);
                return cannotUse(made, error);
            }
        }
        m_fd = fd;
        m_name = name;
        return true;
    }
    return refuse(
        QStringLiteral("The program folder %1 cannot be used at this moment: copies of the program are "
                       "closing on it, removing its lock file %2 as this start took it.\n"
                       "Try again in a moment."));
}
