#include "app/program_lock.h"

#include "change/durable_files.h"
#include "platform/errors.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <optional>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using StartClock = std::chrono::steady_clock;

// How long a start waits on what another start is doing at that moment (holding the
// folder's own lock, or between making its lock file and locking it, or taking over a
// stale one): a real start does each in milliseconds. It looks again in short steps.
constexpr auto kStartPatience = std::chrono::milliseconds(300);
constexpr auto kStartStep = std::chrono::milliseconds(5);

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
// included, so it is never stale. Another start holds it for milliseconds: it is waited
// on a moment (kStartPatience), no longer, for any process may lock a folder (another
// user's, or a tool of the user's own) and keep it locked. A start that does not get it
// goes on without it, as where the folder cannot be locked at all.
class StartGuard
{
public:
    enum State
    {
        Held,
        Busy,       // another process holds it, longer than a start does
        Unavailable // the folder cannot be opened or its file system locks no folder
    };

    explicit StartGuard(const QString& folder)
        : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC))
    {
        if (m_fd < 0)
            return;
        const auto until = StartClock::now() + kStartPatience;
        for (;;) {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
                m_state = Held;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR)
                return;
            if (StartClock::now() >= until) {
                m_state = Busy;
                return;
            }
            std::this_thread::sleep_for(kStartStep);
        }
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
    Empty,   // not looked at: an empty file (a copy may be between making and locking it)
    Unknown, // the file cannot be looked at (another user's, unreadable; a link; gone)
    Removed, // Free, and removed while no process could take it
};

// Whether a process holds the lock file's own lock, as every running copy does from the
// moment it made the file; with remove, the file is removed while this process holds
// that lock itself, so no copy takes the file in between. Opened without waiting and
// without following a link. A lock file of this user's that was made unreadable is made
// readable and writable again (its owner may); one of another user's that this user may
// not read cannot be looked at. Only a look that may remove takes the lock the way a copy
// does: any other takes it shared, so that starts looking at once never take each
// other's look for a running copy, and it passes an empty file by (Empty), for a copy
// that made it and has yet to lock it would find its lock taken and run without it.
// reason: why the removal failed, in the system's words; unknownWhy, when given: why the
// file cannot be looked at (Unknown).
Holding LockHolding(const QString& path, bool remove, QString& reason, QString* unknownWhy = nullptr)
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
    const auto unknown = [&](const QString& why) {
        if (unknownWhy)
            *unknownWhy = why;
        return Holding::Unknown;
    };
    if (fd < 0)
        return unknown(errno == ELOOP ? QStringLiteral("It is a symbolic link.") : SystemErrorText(errno));
    Holding holding = Holding::Unknown;
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0) {
        unknown(SystemErrorText(errno));
    } else if (!S_ISREG(st.st_mode)) {
        unknown(QStringLiteral("It is not a regular file."));
    } else if (!remove && st.st_size == 0) {
        holding = Holding::Empty;
    } else if (::flock(fd, (remove ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            holding = Holding::Held;
        else
            unknown(SystemErrorText(errno));
    } else if (!remove) {
        holding = Holding::Free;
    } else if (::unlink(name.constData()) == 0) {
        holding = Holding::Removed;
    } else {
        reason = SystemErrorText(errno);
        holding = Holding::Free;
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
    switch (LockHolding(path, false, unused)) {
    case Holding::Free:
        break;
    case Holding::Empty:
        // Whether a process holds it is learnt as it is removed.
        return guarded;
    default:
        return false;
    }
    qint64 pid = 0;
    QString host, application;
    if (lock.getLockInfo(&pid, &host, &application))
        return host.isEmpty() || host == QSysInfo::machineHostName();
    return guarded;
}

// What stands under the lock's name once this start could not take it, for the words
// the user is told.
struct LockFileLook
{
    enum Kind
    {
        Held,         // a process holds the file's own lock: a running copy
        Gone,         // nothing (a copy closed, or a start took a stale file over)
        NamesNoCopy,  // no process holds it, and it names none (a copy starting, a power cut)
        ThisMachine,  // no process holds it, and it names a process of this machine
        OtherMachine, // no process holds it, and it names a copy on another machine
        Unknown,      // it cannot be looked at
    } kind = Unknown;
    QString host;   // OtherMachine: the machine's name
    QString reason; // Unknown: why
};

LockFileLook LookAtLockFile(const QLockFile& lock, const QString& path)
{
    LockFileLook look;
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        if (errno == ENOENT)
            look.kind = LockFileLook::Gone;
        else
            look.reason = SystemErrorText(errno);
        return look;
    }
    QString unused;
    switch (LockHolding(path, false, unused, &look.reason)) {
    case Holding::Held:
        look.kind = LockFileLook::Held;
        return look;
    case Holding::Empty:
        look.kind = LockFileLook::NamesNoCopy;
        return look;
    case Holding::Free:
    case Holding::Removed:
        break;
    case Holding::Unknown:
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 && errno == ENOENT) {
            look.kind = LockFileLook::Gone;
            look.reason.clear();
        } else if (st.st_uid != ::geteuid()) {
            look.reason = QStringLiteral("It belongs to another user.\n") + look.reason;
        }
        return look;
    }
    qint64 pid = 0;
    QString host, application;
    if (!lock.getLockInfo(&pid, &host, &application))
        look.kind = LockFileLook::NamesNoCopy;
    else if (host.isEmpty() || host == QSysInfo::machineHostName())
        look.kind = LockFileLook::ThisMachine;
    else
        look.kind = LockFileLook::OtherMachine;
    look.host = host;
    return look;
}

// Whether the file under lock's name is the one lock made: it names this process.
bool NamesThisProcess(const QLockFile& lock)
{
    qint64 pid = 0;
    QString host, application;
    return lock.getLockInfo(&pid, &host, &application) && pid == ::getpid() &&
           (host.isEmpty() || host == QSysInfo::machineHostName());
}

// A lock file this start made that another start removed before this one locked it (a
// start that held the folder's lock took it for a power cut's leftover): the file now
// under its name is the other start's, which releasing this lock would remove. It is kept,
// locked and unreleased, until the process ends.
void KeepUnreleased(std::unique_ptr<QLockFile> lock)
{
    static auto* const kept = new std::vector<std::unique_ptr<QLockFile>>;
    kept->push_back(std::move(lock));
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
    // Held until this start holds its lock, or has given up.
    const StartGuard startGuard(appFolder);
    const bool guarded = startGuard.Is() == StartGuard::Held;
    // What another start does at this moment (taking a stale file over, or between
    // making its lock file and locking it) is over in milliseconds: a lock file that may
    // be caught so is looked at again, a moment at most.
    const auto until = StartClock::now() + kStartPatience;
    LockFileLook look;
    std::optional<QString> noSpaceBeside; // learnt once: it writes and syncs a file
    for (;;) {
        // Whether a process held the lock file as this start went to remove it as stale:
        // a running copy, or another start looking at that moment.
        bool heldAtRemoval = false;
        m_lock = std::make_unique<QLockFile>(path);
        // A lock held by a running copy never grows stale with age, however long that copy
        // runs: only one whose process is gone is taken over.
        m_lock->setStaleLockTime(0);
        if (m_lock->tryLock(0)) {
            // Without the start guard another start, holding it, may have taken this
            // start's new file for a power cut's leftover and removed it before it was
            // locked: the lock holds only while its file is the one under the name (and
            // the same below, where this start took over a stale file without the guard).
            if (guarded || NamesThisProcess(*m_lock))
                return true;
            KeepUnreleased(std::move(m_lock));
            m_lock = std::make_unique<QLockFile>(path);
        } else if (m_lock->error() != QLockFile::LockFailedError) {
            // QLockFile does not tell why; making the file again here does.
            const QString reason = CreationFailure(path, 128);
            m_problem = QStringLiteral("The program folder %1 cannot be used: the file %2 cannot be created "
                                       "there. The program needs to write in its folder.")
                            .arg(folder, kProgramLockName);
            if (!reason.isEmpty())
                m_problem += QLatin1Char('\n') + reason;
            m_lock.reset();
            return false;
        } else if (IsStale(*m_lock, path, guarded)) {
            // Why a stale lock could not be taken over, when it is not another copy's doing.
            QString takeOverFailure;
            // Qt takes over the lock of a killed copy of this machine by itself, but says
            // nothing when that fails (a full disk), and never takes over a file that names
            // no process (what a power cut leaves). Here each step says why it fails, and
            // the stale file stays until a new one can be written.
            if (guarded) {
                // No other start runs meanwhile: the file is removed while this process
                // holds its lock, so no running copy can have taken it in between.
                if (!noSpaceBeside)
                    noSpaceBeside = CreationFailureBeside(path, 128);
                takeOverFailure = *noSpaceBeside;
                if (takeOverFailure.isEmpty()) {
                    const Holding removal = LockHolding(path, true, takeOverFailure);
                    if (removal == Holding::Removed && m_lock->tryLock(0))
                        return true;
                    heldAtRemoval = removal == Holding::Held;
                }
            } else {
                // Without the start guard, two copies starting together: the one that
                // removes the file holds the guard of a removal until it holds the new
                // lock, and the other looks again under that guard, so it never removes
                // the new lock of the first.
                const QString removalGuardPath = path + kGuardEnding;
                QLockFile removalGuard(removalGuardPath);
                if (!removalGuard.tryLock(0)) {
                    if (removalGuard.error() != QLockFile::LockFailedError)
                        takeOverFailure = CreationFailure(removalGuardPath, 128);
                } else if (IsStale(*m_lock, path, false)) {
                    const Holding removal = LockHolding(path, true, takeOverFailure);
                    if (removal == Holding::Removed && m_lock->tryLock(0)) {
                        if (NamesThisProcess(*m_lock))
                            return true;
                        KeepUnreleased(std::move(m_lock));
                        m_lock = std::make_unique<QLockFile>(path);
                    }
                    heldAtRemoval = removal == Holding::Held;
                }
            }
            if (!takeOverFailure.isEmpty()) {
                m_problem =
                    QStringLiteral("The program folder %1 cannot be used: the lock file %2, left by a copy "
                                   "of the program that no longer runs, cannot be taken over.\n%3")
                        .arg(folder, nativePath, takeOverFailure);
                m_lock.reset();
                return false;
            }
        }
        look = LookAtLockFile(*m_lock, path);
        m_lock.reset();
        // An empty file is not looked at but as it is removed: held then, it is a copy's.
        if (heldAtRemoval && look.kind == LockFileLook::NamesNoCopy)
            look.kind = LockFileLook::Held;
        const bool passing = look.kind == LockFileLook::Gone || look.kind == LockFileLook::NamesNoCopy ||
                             look.kind == LockFileLook::ThisMachine || heldAtRemoval;
        if (!passing || StartClock::now() >= until)
            break;
        std::this_thread::sleep_for(kStartStep);
    }
    // A copy is said to use the folder only where one holds the lock file's own lock;
    // everything else is said as it stands, with the file the user may remove.
    switch (look.kind) {
    case LockFileLook::Held:
        m_problem = QStringLiteral("The program folder %1 is in use by another copy of the program.\n"
                                   "Only one copy at a time may work on it: close the other copy first.\n"
                                   "If no other copy runs, remove the file %2.")
                        .arg(folder, nativePath);
        break;
    case LockFileLook::OtherMachine:
        // A copy killed on another machine (a folder on a shared drive) cannot be told from
        // a running one.
        m_problem = QStringLiteral("The program folder %1 may be in use by a copy of the program on the "
                                   "computer %3: its lock file %2 names that copy.\n"
                                   "Only one copy at a time may work on it: close that copy first.\n"
                                   "If no copy runs there, remove the file %2.")
                        .arg(folder, nativePath, look.host);
        break;
    case LockFileLook::NamesNoCopy:
        m_problem =
            (startGuard.Is() == StartGuard::Busy
                 ? QStringLiteral("The program folder %1 cannot be used at this moment: its lock file %2 "
                                  "names no copy of the program, but another process keeps the folder "
                                  "itself locked, as a copy of the program does while it starts.\n")
                 : QStringLiteral("The program folder %1 cannot be used at this moment: its lock file %2 "
                                  "names no copy of the program, but a copy that is starting on the folder "
                                  "cannot be told from none here.\n"))
                .arg(folder, nativePath) +
            QStringLiteral("Try again in a moment. If no other copy is starting, remove the file %1.")
                .arg(nativePath);
        break;
    case LockFileLook::Gone:
        m_problem = QStringLiteral("The program folder %1 cannot be used at this moment: another start is "
                                   "making or removing its lock file %2.\nTry again in a moment.")
                        .arg(folder, nativePath);
        break;
    case LockFileLook::ThisMachine:
        m_problem =
            QStringLiteral("The program folder %1 cannot be used at this moment: its lock file %2 was "
                           "left by a copy of the program that no longer runs, and another start "
                           "may be taking it over.\n"
                           "Try again in a moment. If this stays so, remove the file %2.")
                .arg(folder, nativePath);
        break;
    case LockFileLook::Unknown:
        m_problem =
            QStringLiteral("The program folder %1 cannot be used: whether another copy of the program "
                           "works on it cannot be told, for its lock file %2 cannot be looked at.\n"
                           "%3\n"
                           "If no other copy runs, remove the file %2.")
                .arg(folder, nativePath, look.reason);
        break;
    }
    return false;
}

bool ProgramFolderLock::Locked() const
{
    return m_lock && m_lock->isLocked();
}
