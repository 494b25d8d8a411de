#include "change/change_key.h"

#include "platform/errors.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <QFile>
#include <QMessageAuthenticationCode>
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

// Reads a key this user made: a regular file of the user's own, of the key's size. st
// receives what was read (told apart from a file that replaces it later).
QByteArray ReadKey(const QString& path, QString* reason, struct stat& st)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *reason = SystemErrorText(errno);
        return {};
    }
    // One byte more than a key: a longer file is told apart by what is read too.
    QByteArray key(kKeySize + 1, '\0');
    ssize_t got = -1;
    if (::fstat(fd, &st) != 0)
        *reason = SystemErrorText(errno);
    else if (!S_ISREG(st.st_mode))
        *reason = QStringLiteral("Not a regular file");
    else if (st.st_uid != ::geteuid())
        *reason = QStringLiteral("It belongs to another user.");
    else if ((st.st_mode & 077) != 0)
        *reason = QStringLiteral("Other users may read or change it, so it vouches for nothing of this "
                                 "user's.");
    else if ((got = ::pread(fd, key.data(), kKeySize + 1, 0)) != kKeySize || st.st_size != kKeySize)
        *reason = got < 0 ? SystemErrorText(errno) : QStringLiteral("It is not a key of the program.");
    ::close(fd);
    key.truncate(kKeySize);
    return reason->isEmpty() ? key : QByteArray();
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
    // Looked at again at every use: a key removed, made readable by others, or replaced,
    // since it was read vouches for nothing more.
    if (s.loadedFrom == path && !s.key.isEmpty() && present && S_ISREG(st.st_mode) &&
        st.st_uid == ::geteuid() && (st.st_mode & 077) == 0 && st.st_dev == s.device && st.st_ino == s.inode)
        return s.key;
    s.loadedFrom.clear();
    s.key.clear();
    // Only read, never made: a key made now would vouch for no record, for every record
    // it could check was written before it.
    QString reason;
    const QByteArray key = ReadKey(path, &reason, st);
    if (key.isEmpty()) {
        if (problem)
            *problem = QStringLiteral("%1\n%2").arg(path, reason);
        return {};
    }
    s.loadedFrom = path;
    s.key = key;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    return key;
}

QByteArray KeyedCheck(const QByteArray& key, const QByteArray& bytes)
{
    if (key.isEmpty())
        return {};
    return QMessageAuthenticationCode::hash(bytes, key, QCryptographicHash::Sha256).toHex();
}
