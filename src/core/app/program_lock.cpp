#include "app/program_lock.h"

#include "change/durable_files.h"
#include "platform/errors.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// Whether contentSize bytes can be written and synced to the new file open at fd (its
// name), which is closed and removed after: why not in the system's words, or "".
QString WriteFailure(int fd, const QByteArray& name, qsizetype contentSize)
{
    const QByteArray bytes(std::max<qsizetype>(contentSize, 1), '\n');
    int error = 0;
    const ssize_t written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
    if (written < 0)
        error = errno;
    else if (written < bytes.size())
        error = ENOSPC;
    else if (SyncDescriptor(fd) != 0)
        error = errno;
    ::close(fd);
    ::unlink(name.constData());
    return error == 0 ? QString() : SystemErrorText(error);
}

// Why no lock file can be made at path, in the system's words, learnt by making one the
// way the lock does: created anew, then written. Empty when that works after all.
QString CreationFailure(const QString& path, qsizetype contentSize)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return SystemErrorText(errno);
    return WriteFailure(fd, name, contentSize);
}

// The same beside path, under a name of its own that nothing stands in: whether a lock
// file could be made there while path still stands.
QString CreationFailureBeside(const QString& path, qsizetype contentSize)
{
    QByteArray name = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return SystemErrorText(errno);
    return WriteFailure(fd, name, contentSize);
}

// The program folder itself, locked by every start while it makes its lock file or takes
// over a stale one, and by no running copy. A start that holds it knows that no other
// start is between making its lock file and locking it: every lock file that no process
// holds then belongs to no running copy, whatever it says and however new it is. The
// folder is only opened, never written, and its lock ends with the process, a power cut
// included, so it is never stale and never waited on.
class StartGuard
{
public:
    enum State
    {
        Held,
        Busy,       // another start holds it at this moment
        Unavailable // the folder cannot be opened or its file system locks no folder
    };

    explicit StartGuard(const QString& folder)
        : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC))
    {
        if (m_fd < 0)
            m_state = Unavailable;
        else if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
            m_state = Held;
        else
            m_state = errno == EWOULDBLOCK ? Busy : Unavailable;
    }
    ~StartGuard()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    StartGuard(const StartGuard&) = delete;
    StartGuard& operator=(const StartGuard&) = delete;
    State Is() const { return m_state; }

private:
    int m_fd;
    State m_state = Unavailable;
};

// Qt guards the removal of a stale lock file with a lock file of this name's ending beside
// it, and that one with another, as deep as such files are there. Each is read when the
// one before it looks stale.
const QString kGuardEnding = QStringLiteral(".rmlock");

// What stands at path when it is no regular file ("a folder", "not a regular file"); ""
// for a regular file or nothing at all.
QString NonFileKind(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return QString();
    return S_ISDIR(st.st_mode) ? QStringLiteral("a folder") : QStringLiteral("not a regular file");
}

enum class Holding
{
    Free,    // no process holds the file's own lock
    Held,    // a process does: a running copy
    Unknown, // the file cannot be looked at (another user's, unreadable; a link; gone)
    Removed, // Free, and removed while no process could take it
};

// Whether a process holds the lock file's own lock, as every running copy does from the
// moment it made the file; with remove, the file is removed while this process holds
// that lock itself, so no copy takes the file in between. Opened without waiting and
// without following a link. A lock file of this user's that was made unreadable is made
// readable and writable again (its owner may); one of another user's that this user may
// not read cannot be looked at. reason: why the removal failed, in the system's words.
Holding LockHolding(const QString& path, bool remove, QString& reason)
{
    const QByteArray name = QFile::encodeName(path);
    const auto open = [&] {
        return ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    };
    int fd = open();
    if (fd < 0 && errno == EACCES) {
        struct stat st
        {
        };
        if (::lstat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::chmod(name.constData(), S_IRUSR | S_IWUSR) == 0)
            fd = open();
    }
    if (fd < 0)
        return Holding::Unknown;
    Holding holding = Holding::Unknown;
    struct stat st
    {
    };
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK)
                holding = Holding::Held;
        } else if (!remove) {
            holding = Holding::Free;
        } else if (::unlink(name.constData()) == 0) {
            holding = Holding::Removed;
        } else {
            reason = SystemErrorText(errno);
            holding = Holding::Free;
        }
    }
    ::close(fd);
    return holding;
}

// Whether the lock file at path is one that no running copy holds: no process holds its
// own lock, and it names a process of this machine (a copy that was killed), or names
// none and this start holds the start guard, so no copy is between making it and
// locking it (a power cut leaves it so). A copy on another machine (a folder on a shared
// drive) may run there unseen: its file is never taken as stale.
bool IsStale(const QLockFile& lock, const QString& path, bool guarded)
{
    QString unused;
    if (LockHolding(path, false, unused) != Holding::Free)
        return false;
    qint64 pid = 0;
    QString host, application;
    if (lock.getLockInfo(&pid, &host, &application))
        return host.isEmpty() || host == QSysInfo::machineHostName();
    return guarded;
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
    // Nothing but a regular file is opened under the lock's name or the names of the
    // guards of its removal: a named pipe would hold the start waiting for a writer, with
    // no window to say why.
    if (const QString kind = NonFileKind(path); !kind.isEmpty()) {
        m_problem = QStringLiteral("The program folder %1 cannot be used: %2 is %3, where the program keeps "
                                   "its lock file.\nRemove or rename it.")
                        .arg(folder, nativePath, kind);
        return false;
    }
    for (QString guard = path + kGuardEnding; QFileInfo::exists(guard) || QFileInfo(guard).isSymLink();
         guard += kGuardEnding) {
        if (const QString kind = NonFileKind(guard); !kind.isEmpty()) {
            m_problem = QStringLiteral("The program folder %1 cannot be used: %2 is %3, where the program "
                                       "guards the removal of an old lock file.\nRemove or rename it.")
                            .arg(folder, QDir::toNativeSeparators(guard), kind);
            return false;
        }
    }
    const auto inUse = [&] {
        // A copy killed on another machine (a folder on a shared drive) cannot be told
        // from a running one, so the user is shown which file holds the folder.
        m_problem = QStringLiteral("The program folder %1 is in use by another copy of the program.\n"
                                   "Only one copy at a time may work on it: close the other copy first.\n"
                                   "If no other copy runs, remove the file %2.")
                        .arg(folder, nativePath);
    };
    // Held until this start holds its lock, or has given up.
    const StartGuard startGuard(appFolder);
    if (startGuard.Is() == StartGuard::Busy) {
        // Another copy is taking the folder at this very moment.
        inUse();
        return false;
    }
    const bool guarded = startGuard.Is() == StartGuard::Held;
    m_lock = std::make_unique<QLockFile>(path);
    // A lock held by a running copy never grows stale with age, however long that copy
    // runs: only one whose process is gone is taken over.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return true;
    // Why a stale lock could not be taken over, when it is not another copy's doing.
    QString takeOverFailure;
    if (m_lock->error() == QLockFile::LockFailedError && IsStale(*m_lock, path, guarded)) {
        // Qt takes over the lock of a killed copy of this machine by itself, but says
        // nothing when that fails (a full disk), and never takes over a file that names no
        // process (what a power cut leaves). Here each step says why it fails, and the
        // stale file stays until a new one can be written.
        if (guarded) {
            // No other start runs meanwhile: the file is removed while this process holds
            // its lock, so no running copy can have taken it in between.
            takeOverFailure = CreationFailureBeside(path, 128);
            if (takeOverFailure.isEmpty() && LockHolding(path, true, takeOverFailure) == Holding::Removed &&
                m_lock->tryLock(0))
                return true;
        } else {
            // Without the start guard, two copies starting together: the one that removes
            // the file holds the guard of a removal until it holds the new lock, and the
            // other looks again under that guard, so it never removes the new lock of the
            // first.
            const QString removalGuardPath = path + kGuardEnding;
            QLockFile removalGuard(removalGuardPath);
            if (!removalGuard.tryLock(0)) {
                if (removalGuard.error() != QLockFile::LockFailedError)
                    takeOverFailure = CreationFailure(removalGuardPath, 128);
            } else if (IsStale(*m_lock, path, false) &&
                       LockHolding(path, true, takeOverFailure) == Holding::Removed && m_lock->tryLock(0)) {
                return true;
            }
        }
    }
    if (!takeOverFailure.isEmpty()) {
        m_problem =
            QStringLiteral("The program folder %1 cannot be used: the lock file %2, left by a copy of "
                           "the program that no longer runs, cannot be taken over.\n%3")
                .arg(folder, nativePath, takeOverFailure);
        m_lock.reset();
        return false;
    }
    switch (m_lock->error()) {
    case QLockFile::LockFailedError:
        inUse();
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
