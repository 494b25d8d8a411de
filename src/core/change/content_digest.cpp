#include "change/content_digest.h"

#include "platform/errors.h"
#include "platform/mapped_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

ContentDigest::ContentDigest() : m_state(XXH3_createState())
{
    XXH3_128bits_reset(static_cast<XXH3_state_t*>(m_state));
}

ContentDigest::~ContentDigest()
{
    XXH3_freeState(static_cast<XXH3_state_t*>(m_state));
}

void ContentDigest::Add(const char* bytes, std::size_t size)
{
    XXH3_128bits_update(static_cast<XXH3_state_t*>(m_state), bytes, size);
}

QByteArray ContentDigest::Hex() const
{
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(static_cast<XXH3_state_t*>(m_state)));
    return QByteArray(reinterpret_cast<const char*>(canonical.digest), sizeof canonical.digest).toHex();
}

namespace {

// Opens path for reading when it is a regular file (a link is not followed); -1 when
// there is no such file; EFileError when it cannot be read.
int OpenToCompare(const QString& path)
{
    // Looked at and opened once, without following a link: what was checked is what is read.
    struct stat st
    {
    };
    FileAccessFailure failure;
    const int fd = OpenRegularFileAt(AT_FDCWD, path, st, &failure);
    if (fd < 0) {
        if (failure.Error == ENOENT)
            return -1;
        throw EFileError(QStringLiteral("Cannot read file: %1\n%2").arg(path, failure.Reason()));
    }
    return fd;
}

// Reads up to size bytes; fewer only at the end of the file. fd stays open on an error.
qint64 ReadFull(int fd, char* into, qint64 size, const QString& path)
{
    qint64 got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, into + got, std::size_t(size - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EFileError(QStringLiteral("Cannot read file: %1\n%2").arg(path, SystemErrorText(errno)));
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

constexpr qint64 kChunk = 1 << 20;

} // namespace

void ReadInChunks(int fd, const QString& path, const std::function<void(const char*, std::size_t)>& each)
{
    QByteArray chunk(kChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 got = ReadFull(fd, chunk.data(), kChunk, path);
        each(chunk.constData(), std::size_t(got));
        if (got < kChunk)
            break;
    }
}

QByteArray ContentDigest::OfOpenFile(int fd, const QString& path)
{
    ContentDigest digest;
    ReadInChunks(fd, path, [&digest](const char* bytes, std::size_t size) { digest.Add(bytes, size); });
    return digest.Hex();
}

QByteArray ContentDigest::OfFile(const QString& path)
{
    const int fd = OpenToCompare(path);
    if (fd < 0)
        return {};
    try {
        QByteArray hex = OfOpenFile(fd, path);
        ::close(fd);
        return hex;
    } catch (...) {
        ::close(fd);
        throw;
    }
}

bool SameBytes(const QString& a, const QString& b)
{
    const int fa = OpenToCompare(a);
    if (fa < 0)
        throw EFileError(QStringLiteral("Cannot read file: %1\n%2").arg(a, SystemErrorText(ENOENT)));
    int fb = -1;
    try {
        fb = OpenToCompare(b);
    } catch (...) {
        ::close(fa);
        throw;
    }
    if (fb < 0) {
        ::close(fa);
        throw EFileError(QStringLiteral("Cannot read file: %1\n%2").arg(b, SystemErrorText(ENOENT)));
    }
    // One file under two names (a kept copy made as a hard link) is the same; files of
    // different sizes are not: neither needs reading.
    struct stat sa
    {
    }, sb{};
    if (::fstat(fa, &sa) == 0 && ::fstat(fb, &sb) == 0 &&
        ((sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino) || sa.st_size != sb.st_size)) {
        ::close(fa);
        ::close(fb);
        return sa.st_size == sb.st_size;
    }
    QByteArray ca(kChunk, Qt::Uninitialized), cb(kChunk, Qt::Uninitialized);
    bool same = true;
    try {
        for (;;) {
            const qint64 ga = ReadFull(fa, ca.data(), kChunk, a);
            const qint64 gb = ReadFull(fb, cb.data(), kChunk, b);
            if (ga != gb || std::memcmp(ca.constData(), cb.constData(), std::size_t(ga)) != 0) {
                same = false;
                break;
            }
            if (ga < kChunk)
                break;
        }
    } catch (...) {
        ::close(fb);
        ::close(fa);
        throw;
    }
    ::close(fa);
    ::close(fb);
    return same;
}
