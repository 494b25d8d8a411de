#include "platform/mapped_file.h"

#include "platform/errors.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <QFile>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

bool FileAccessFailure::Missing() const
{
    return !NotRegular && (Error == ENOENT || Error == ENOTDIR);
}

QString FileAccessFailure::Reason() const
{
    return NotRegular ? QStringLiteral("Not a regular file") : SystemErrorText(Error);
}

namespace {

// Opens name (relative to folderFd) for reading when it is a regular file; follow: whether
// a symbolic link under the name leads on to its file or counts as no regular file.
int OpenRegular(int folderFd, const QString& name, bool follow, struct stat& info, FileAccessFailure* failure)
{
    FileAccessFailure unused;
    FileAccessFailure& why = failure ? *failure : unused;
    why = {};
    const auto refuse = [&](int error) {
        why.Error = error;
        why.NotRegular = error == 0;
        return -1;
    };
    const auto kind = [&](const struct stat& st) {
        return S_ISREG(st.st_mode) ? -1 : S_ISDIR(st.st_mode) ? EISDIR : 0;
    };
    const QByteArray native = QFile::encodeName(name);
    // Looked at before it is opened: opening a device can do something of its own.
    if (::fstatat(folderFd, native.constData(), &info, follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        return refuse(errno);
    if (const int k = kind(info); k >= 0)
        return refuse(k);
    const int fd = ::openat(folderFd, native.constData(),
                            O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (follow ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return refuse(!follow && errno == ELOOP ? 0 : errno);
    // Again on what was opened: the name may have been given to something else meanwhile.
    const int k = ::fstat(fd, &info) != 0 ? errno : kind(info);
    if (k >= 0) {
        ::close(fd);
        return refuse(k);
    }
    return fd;
}

} // namespace

int OpenRegularFile(const QString& path, struct stat& info, FileAccessFailure* failure)
{
    return OpenRegular(AT_FDCWD, path, true, info, failure);
}

int OpenRegularFileAt(int folderFd, const QString& name, struct stat& info, FileAccessFailure* failure)
{
    return OpenRegular(folderFd, name, false, info, failure);
}

QString UnreadableFileReason(const QString& path)
{
    struct stat info
    {
    };
    FileAccessFailure failure;
    const int fd = OpenRegularFile(path, info, &failure);
    if (fd < 0)
        return failure.Reason();
    ::close(fd);
    return QString();
}

namespace {

// The command's own message, then the file (unless the message names it) and the
// system's reason, each on a line of its own.
EFileError MappingFailure(const QString& path, const QString& failureMessage, const QString& reason)
{
    QString text = failureMessage;
    if (!text.contains(path))
        text += QLatin1Char('\n') + path;
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    return EFileError(text);
}

} // namespace

MappedFile::MappedFile(const QString& path, const QString& failureMessage)
{
    // Only a regular file is read; a pipe, device or folder is refused.
    struct stat st
    {
    };
    FileAccessFailure failure;
    const int fd = OpenRegularFile(path, st, &failure);
    if (fd < 0)
        throw MappingFailure(path, failureMessage, failure.Reason());
    m_size = static_cast<std::size_t>(st.st_size);
    m_identity = {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
                  static_cast<long long>(st.st_size),
                  static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
                  static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec};
    if (m_size > 0) {
        void* view = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (view == MAP_FAILED) {
            const int error = errno;
            ::close(fd);
            throw MappingFailure(path, failureMessage, SystemErrorText(error));
        }
        ::madvise(view, m_size, MADV_SEQUENTIAL);
        m_data = static_cast<const char*>(view);
    }
    ::close(fd);
}

MappedFile::~MappedFile()
{
    if (m_data)
        ::munmap(const_cast<char*>(m_data), m_size);
}

void MappedFile::ReleaseBefore(std::size_t offset) const
{
    if (!m_data)
        return;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t length = std::min(offset, m_size) / page * page;
    if (length > 0)
        ::madvise(const_cast<char*>(m_data), length, MADV_DONTNEED);
}

void MappedFile::Prefetch(std::size_t offset, std::size_t length) const
{
    if (!m_data || offset >= m_size)
        return;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t start = offset / page * page;
    const std::size_t end = std::min(m_size, offset + length);
#ifdef MADV_POPULATE_READ
    ::madvise(const_cast<char*>(m_data) + start, end - start, MADV_POPULATE_READ);
#else
    ::madvise(const_cast<char*>(m_data) + start, end - start, MADV_WILLNEED);
#endif
}
