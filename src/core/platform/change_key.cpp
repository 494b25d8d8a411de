/*
 * Keeps this user's signing key in one process-wide state guarded by a mutex. ChangeKey returns
 * the cached key while the key file's path is unchanged; otherwise it reads whatever is at that
 * path, or makes the key when nothing is there. MakeKey writes random bytes under a name of its
 * own, syncs them, puts them in place, then reads the key back through ReadKey, so concurrent
 * starts end up with the same key. KeyedCheck signs bytes with HMAC-SHA256 as hex, and
 * SetChangeKeyFile points the state at another file and drops the cache.
 */
#include "platform/change_key.h"

#include "platform/durable_files.h"
#include "platform/errors.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kKeySize = 32;

struct KeyState
{
    std::mutex mutex;
    QString file; // empty: the user's data folder
    QString loadedFrom;
    QByteArray key;
};

KeyState& State()
{
    static KeyState state;
    return state;
}

QString KeyFile(const KeyState& s)
{
    if (!s.file.isEmpty())
        return s.file;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/trellisgram/change.key");
}

// Reads a key this user made: a regular file of the user's own, of the key's size.
QByteArray ReadKey(const QString& path, QString* reason)
{
    // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps the open from waiting on a pipe put
    // in the key's place.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *reason = SystemErrorText(errno);
        return {};
    }
    struct stat st
    {
    };
    QByteArray key(kKeySize, '\0');
    // got stays -1 unless the size checks are reached. Asking pread for one byte past the key's
    // size catches a longer file: a 33-byte file gives got 33 and is refused.
    ssize_t got = -1;
    if (::fstat(fd, &st) != 0)
        *reason = SystemErrorText(errno);
    else if (!S_ISREG(st.st_mode))
        *reason = QStringLiteral("Not a regular file");
    else if (st.st_uid != ::geteuid())
        *reason = QStringLiteral("It belongs to another user.");
    else if ((got = ::pread(fd, key.data(), kKeySize + 1, 0)) != kKeySize || st.st_size != kKeySize)
        *reason = got < 0 ? SystemErrorText(errno) : QStringLiteral("It is not a key of the program.");
    ::close(fd);
    // The caller passes an empty reason, so it is still empty only when every check passed.
    return reason->isEmpty() ? key : QByteArray();
}

// Makes the key: written whole and synced under a name of its own, then given its name
// (two copies of the program starting at once both end with the one that got there).
QByteArray MakeKey(const QString& path, QString* reason)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        *reason = QStringLiteral("The folder %1 cannot be made.").arg(folder);
        return {};
    }
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    QByteArray key(kKeySize, '\0');
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(key.data()),
                                         reinterpret_cast<quint32*>(key.data() + kKeySize));
    // The process id in the scratch name keeps two starts from writing into the same scratch file.
    const QByteArray scratch = QFile::encodeName(path + QStringLiteral(".new-%1").arg(::getpid()));
    const int fd = ::open(scratch.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        *reason = SystemErrorText(errno);
        return {};
    }
    const bool written = ::write(fd, key.constData(), kKeySize) == kKeySize && SyncDescriptor(fd) == 0;
    // errno is saved before close, which may overwrite it.
    const int error = errno;
    ::close(fd);
    if (!written) {
        ::unlink(scratch.constData());
        *reason = SystemErrorText(error);
        return {};
    }
    // link() keeps a key another start made first; where links are not to be had, rename.
    if (::link(scratch.constData(), QFile::encodeName(path).constData()) != 0 && errno != EEXIST)
        ::rename(scratch.constData(), QFile::encodeName(path).constData());
    ::unlink(scratch.constData());
    // Syncing the folder makes the key's new name survive a power cut.
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        SyncDescriptor(dir);
        ::close(dir);
    }
    // Reading back returns whichever start's key got the name first.
    return ReadKey(path, reason);
}

} // namespace

QByteArray ChangeKey(QString* problem)
{
    KeyState& s = State();
    const std::lock_guard lock(s.mutex);
    const QString path = KeyFile(s);
    // The cache counts only for the path it was loaded from; SetChangeKeyFile clears it.
    if (s.loadedFrom == path && !s.key.isEmpty())
        return s.key;
    QString reason;
    struct stat st
    {
    };
    QByteArray key;
    // Anything but a clean "no such file" goes to ReadKey, so an existing key that cannot be read
    // is reported, never replaced.
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 || errno != ENOENT)
        key = ReadKey(path, &reason);
    else
        key = MakeKey(path, &reason);
    if (key.isEmpty()) {
        if (problem)
            *problem = QStringLiteral("%1\n%2").arg(path, reason);
        return {};
    }
    s.loadedFrom = path;
    s.key = key;
    return key;
}

QByteArray KeyedCheck(const QByteArray& key, const QByteArray& bytes)
{
    if (key.isEmpty())
        return {};
    return QMessageAuthenticationCode::hash(bytes, key, QCryptographicHash::Sha256).toHex();
}

void SetChangeKeyFile(const QString& path)
{
    KeyState& s = State();
    const std::lock_guard lock(s.mutex);
    s.file = path;
    s.loadedFrom.clear();
    s.key.clear();
}
