#include "change/durable_files.h"

#include "platform/errors.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<quint64> g_syncs{0};

QString FolderHolding(const QString& path)
{
    // Not cleaned first: "/x/P/." would then name /x, and P's own names stay unsynced.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const qsizetype slash = absolute.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : absolute.left(slash);
}

// Writes bytes whole at offset; 0, or the error.
int WriteWhole(int fd, const QByteArray& bytes, off_t offset)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n =
            ::pwrite(fd, bytes.constData() + written, std::size_t(bytes.size() - written), offset + written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        written += n;
    }
    return 0;
}

} // namespace

void RaiseWriteError(const QString& file, const QString& reason)
{
    throw EFileError(QStringLiteral("Cannot write file: %1\n%2").arg(file, reason));
}

void RaiseWriteError(const QString& file, int error)
{
    RaiseWriteError(file, SystemErrorText(error));
}

int SyncDescriptor(int fd)
{
    int synced;
    do {
        ++g_syncs;
        synced = ::fsync(fd);
    } while (synced != 0 && errno == EINTR);
    return synced;
}

void OverwriteInPlace(int folderFd, const QString& name, const QString& path, quint64 device, quint64 inode,
                      int source, qint64 size)
{
    // Non-blocking, so that a named pipe put under the name cannot hold the change; a
    // regular file's writes are not affected.
    const int fd =
        ::openat(folderFd, NativePath(name).constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        RaiseWriteError(path, errno);
    int error = 0;
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0) {
        error = errno;
    } else if (!S_ISREG(st.st_mode) || quint64(st.st_dev) != device || quint64(st.st_ino) != inode) {
        ::close(fd);
        RaiseWriteError(path, QStringLiteral("It was replaced by something else meanwhile."));
    }
    std::vector<char> buffer(std::size_t(1) << 20);
    for (qint64 done = 0; error == 0 && done < size;) {
        const ssize_t got =
            ::pread(source, buffer.data(), std::size_t(std::min<qint64>(qint64(buffer.size()), size - done)),
                    off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            // A source that ends early would leave the file neither old nor new.
            error = got < 0 ? errno : EIO;
            break;
        }
        // Written in order from the start: the descriptor's own offset follows done.
        for (ssize_t put = 0; put < got;) {
            const ssize_t n = ::write(fd, buffer.data() + put, std::size_t(got - put));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                error = n < 0 ? errno : ENOSPC;
                break;
            }
            put += n;
        }
        done += got;
    }
    if (error == 0 && ::ftruncate(fd, off_t(size)) != 0)
        error = errno;
    if (error == 0 && SyncDescriptor(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error != 0)
        RaiseWriteError(path, error);
}

quint64 SyncsSoFar()
{
    return g_syncs.load();
}

QByteArray NativePath(const QString& path)
{
    return QFile::encodeName(path);
}

int TrySyncFolder(const QString& folder)
{
    const int fd = ::open(NativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder this user may write but not read cannot be synced: its names would not
    // last a power cut, so that is said, not passed by.
    if (fd < 0)
        return errno;
    const int synced = SyncDescriptor(fd);
    const int error = errno;
    ::close(fd);
    return synced == 0 || error == EINVAL ? 0 : error;
}

int TrySyncFolderHolding(const QString& path)
{
    return TrySyncFolder(FolderHolding(path));
}

void SyncFolder(const QString& folder)
{
    if (const int error = TrySyncFolder(folder); error != 0)
        RaiseWriteError(folder, error);
}

void SyncFolderHolding(const QString& path)
{
    SyncFolder(FolderHolding(path));
}

void WriteNewFileSynced(const QString& path, const QByteArray& bytes, int mode)
{
    const QByteArray native = NativePath(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        RaiseWriteError(path, errno);
    int error = WriteWhole(fd, bytes, 0);
    if (error == 0 && SyncDescriptor(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error != 0) {
        ::unlink(native.constData());
        RaiseWriteError(path, error);
    }
}

void MakeEmptyFile(const QString& path)
{
    const int fd =
        ::open(NativePath(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        RaiseWriteError(path, errno);
    ::close(fd);
}

namespace {

int AppendTo(int fd, const QByteArray& bytes, bool sync, qint64 keep = -1)
{
    struct stat st
    {
    };
    int error = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
    if (error == 0 && keep >= 0 && st.st_size > keep) {
        // The torn bytes durably gone before the record goes in: a power cut amid the
        // append could otherwise leave the record's first bytes over the torn ones, which
        // read as neither. Only a record over a torn tail pays this sync.
        if (::ftruncate(fd, keep) != 0 || SyncDescriptor(fd) != 0)
            error = errno;
        else
            st.st_size = keep;
    }
    if (error == 0)
        error = WriteWhole(fd, bytes, st.st_size);
    if (error == 0 && sync && SyncDescriptor(fd) != 0)
        error = errno;
    if (error != 0 && S_ISREG(st.st_mode)) {
        // A torn record would run into the next one.
        if (::ftruncate(fd, st.st_size) == 0 && sync)
            SyncDescriptor(fd);
    }
    return error;
}

void AppendToFile(const QString& path, const QByteArray& bytes, bool sync, qint64 keep = -1)
{
    const int fd = ::open(NativePath(path).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        RaiseWriteError(path, errno);
    const int error = AppendTo(fd, bytes, sync, keep);
    ::close(fd);
    if (error != 0)
        RaiseWriteError(path, error);
}

} // namespace

void AppendSynced(const QString& path, const QByteArray& bytes)
{
    AppendToFile(path, bytes, true);
}

void AppendSyncedAt(const QString& path, qint64 keep, const QByteArray& bytes)
{
    AppendToFile(path, bytes, true, keep);
}

void AppendUnsynced(const QString& path, const QByteArray& bytes)
{
    AppendToFile(path, bytes, false);
}

int AppendSyncedTo(int fd, const QByteArray& bytes)
{
    return AppendTo(fd, bytes, true);
}

bool RemoveIfPresent(const QString& path)
{
    if (::unlink(NativePath(path).constData()) == 0)
        return true;
    if (errno == ENOENT)
        return false;
    RaiseWriteError(path, errno);
}

void RenameOver(const QString& from, const QString& to)
{
    if (::rename(NativePath(from).constData(), NativePath(to).constData()) != 0)
        RaiseWriteError(to, errno);
}

bool NameExists(const QString& path)
{
    struct stat st
    {
    };
    if (::lstat(NativePath(path).constData(), &st) == 0)
        return true;
    if (errno == ENOENT)
        return false;
    throw EFileError(QStringLiteral("Cannot read file: %1\n%2").arg(path, SystemErrorText(errno)));
}
