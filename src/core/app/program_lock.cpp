#include "app/program_lock.h"

#include "platform/errors.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// A lock file that names no process is taken over only once it is this old: a copy
// starting at this very moment has created its file but may not have written it yet.
constexpr qint64 kUnnamedLockAgeMs = 60 * 1000;

// Why no lock file can be made at path, in the system's words, learnt by making one the
// way the lock does: created anew, then written. Empty when that works after all.
QString CreationFailure(const QString& path, qsizetype contentSize)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return SystemErrorText(errno);
    const QByteArray bytes(std::max<qsizetype>(contentSize, 1), '\n');
    int error = 0;
    const ssize_t written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
    if (written < 0)
        error = errno;
    else if (written < bytes.size())
        error = ENOSPC;
    else if (::fsync(fd) != 0)
        error = errno;
    ::close(fd);
    ::unlink(name.constData());
    return error == 0 ? QString() : SystemErrorText(error);
}

} // namespace

ProgramFolderLock::ProgramFolderLock() = default;

ProgramFolderLock::~ProgramFolderLock() = default;

bool ProgramFolderLock::TryLock(const QString& appFolder)
{
    m_problem.clear();
    const QString path = appFolder + kProgramLockName;
    const QString folder = QDir::toNativeSeparators(appFolder);
    const QString nativePath = QDir::toNativeSeparators(path);
    // Something else under the lock's name is never opened: a named pipe would hold the
    // start waiting for a writer.
    struct stat existing
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        m_problem = QStringLiteral("The program folder %1 cannot be used: %2 is %3, where the program keeps "
                                   "its lock file.\nRemove or rename it.")
                        .arg(folder, nativePath,
                             S_ISDIR(existing.st_mode) ? QStringLiteral("a folder")
                                                       : QStringLiteral("not a regular file"));
        return false;
    }
    m_lock = std::make_unique<QLockFile>(path);
    // A lock held by a running copy never grows stale with age, however long that copy
    // runs: only one whose process is gone is taken over.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return true;
    if (m_lock->error() == QLockFile::LockFailedError) {
        // A power cut can leave the file empty or unreadable: it names no process, and
        // Qt never finds such a file stale. Once it is old enough it is removed, but only
        // when no process holds the file's own lock (Qt checks that before removing).
        const auto namesNoProcessAndIsOld = [&] {
            qint64 pid = 0;
            QString host, application;
            const QFileInfo info(path);
            return !m_lock->getLockInfo(&pid, &host, &application) && info.exists() &&
                   info.lastModified().msecsTo(QDateTime::currentDateTime()) > kUnnamedLockAgeMs;
        };
        if (namesNoProcessAndIsOld()) {
            // Two copies starting together: the one that removes the file holds Qt's own
            // guard of a removal until it holds the new lock, and the other looks again
            // under that guard, so it never removes the new lock of the first.
            QLockFile removal(path + QStringLiteral(".rmlock"));
            if (removal.tryLock(0) && namesNoProcessAndIsOld()) {
                // The check opens the file for writing: one made unwritable is made
                // writable again where this user may (the folder lets the user remove it
                // anyway).
                if (!QFileInfo(path).isWritable())
                    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                if (m_lock->removeStaleLockFile() && m_lock->tryLock(0))
                    return true;
            }
        }
    }
    switch (m_lock->error()) {
    case QLockFile::LockFailedError:
        // A copy killed on another machine (a folder on a shared drive) cannot be told
        // from a running one, so the user is shown which file holds the folder.
        m_problem = QStringLiteral("The program folder %1 is in use by another copy of the program.\n"
                                   "Only one copy at a time may work on it: close the other copy first.\n"
                                   "If no other copy runs, remove the file %2.")
                        .arg(folder, nativePath);
        break;
    default: {
        // QLockFile does not tell why; making the file again here does.
        const QString reason = CreationFailure(path, 128);
        m_problem = QStringLiteral("The program folder %1 cannot be used: the file %2 cannot be created "
                                   "there. The program needs to write in its folder.")
                        .arg(folder, kProgramLockName);
        if (!reason.isEmpty())
            m_problem += QLatin1Char('\n') + reason;
        break;
    }
    }
    m_lock.reset();
    return false;
}

bool ProgramFolderLock::Locked() const
{
    return m_lock && m_lock->isLocked();
}
