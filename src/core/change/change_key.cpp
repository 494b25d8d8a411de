#include "change/change_key.h"

#include "change/durable_files.h"
#include "platform/errors.h"
#include "platform/folder_path.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kKeySize = 32;

struct KeyState
{
    std::mutex mutex;
    QString loadedFrom;
    QByteArray key;
    dev_t device = 0; // the key file read, told apart from one that replaced it
    ino_t inode = 0;
};

KeyState& State()
{
    static KeyState state;
    return state;
}

// Reads a key this user made: a regular file of the user's own, of the key's size.
QByteArray ReadKey(const QString& path, QString* reason)
{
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
    ssize_t got = -1;
    if (::fstat(fd, &st) != 0)
        *reason = SystemErrorText(errno);
    else if (!S_ISREG(st.st_mode))
        *reason = QStringLiteral("Not a regular file");
    else if (st.st_uid != ::geteuid())
        *reason = QStringLiteral("It belongs to another user.");
    else if ((st.st_mode & 077) != 0)
        *reason = QStringLiteral("Other users may read or change it, so it signs nothing of this user's.");
    else if ((got = ::pread(fd, key.data(), kKeySize + 1, 0)) != kKeySize || st.st_size != kKeySize)
        *reason = got < 0 ? SystemErrorText(errno) : QStringLiteral("It is not a key of the program.");
    ::close(fd);
    return reason->isEmpty() ? key : QByteArray();
}

// Makes the key once, whole and durable: written and synced under a name of its own,
// then given its name without replacing one another start made first (both end with the
// one that got there), and the folders made for it and its name synced.
QByteArray MakeKey(const QString& path, QString* reason)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (const QString failed = MakeFolderPath(folder); !failed.isEmpty()) {
        *reason = QStringLiteral("The folder %1 cannot be made.\n%2").arg(folder, failed);
        return {};
    }
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    QByteArray key(kKeySize, '\0');
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(key.data()),
                                         reinterpret_cast<quint32*>(key.data() + kKeySize));
    const QString scratch = path + QStringLiteral(".new-%1").arg(::getpid());
    const QByteArray native = QFile::encodeName(path);
    const QByteArray nativeScratch = QFile::encodeName(scratch);
    try {
        ::unlink(nativeScratch.constData());
        WriteNewFileSynced(scratch, key, 0600);
        if (::link(nativeScratch.constData(), native.constData()) != 0 && errno != EEXIST &&
            ::renameat2(AT_FDCWD, nativeScratch.constData(), AT_FDCWD, native.constData(),
                        RENAME_NOREPLACE) != 0 &&
            errno != EEXIST) {
            // A disk with neither links nor an exclusive rename: the key is written in
            // place, exclusively; a power cut amid it leaves a file that is no key, which
            // is said, never used.
            ::unlink(nativeScratch.constData());
            WriteNewFileSynced(path, key, 0600);
        }
        ::unlink(nativeScratch.constData());
        SyncFolder(folder);
    } catch (const EFileError& e) {
        ::unlink(nativeScratch.constData());
        if (::access(native.constData(), F_OK) != 0) {
            *reason = e.Message();
            return {};
        }
    }
    return ReadKey(path, reason);
}

} // namespace

QByteArray ChangeKey(const ChangeFiles& files, QString* problem)
{
    KeyState& s = State();
    const std::lock_guard lock(s.mutex);
    const QString path = files.ChangeKeyFile();
    struct stat st
    {
    };
    const bool present = ::lstat(QFile::encodeName(path).constData(), &st) == 0;
    // Looked at again at every use: a key made readable by others, or replaced, since it
    // was read signs nothing more.
    if (s.loadedFrom == path && !s.key.isEmpty() && present && S_ISREG(st.st_mode) &&
        st.st_uid == ::geteuid() && (st.st_mode & 077) == 0 && st.st_dev == s.device && st.st_ino == s.inode)
        return s.key;
    s.loadedFrom.clear();
    s.key.clear();
    QString reason;
    QByteArray key;
    if (present || errno != ENOENT)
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
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0) {
        s.device = st.st_dev;
        s.inode = st.st_ino;
    }
    return key;
}

QByteArray KeyedCheck(const QByteArray& key, const QByteArray& bytes)
{
    if (key.isEmpty())
        return {};
    return QMessageAuthenticationCode::hash(bytes, key, QCryptographicHash::Sha256).toHex();
}
