#include "platform/text_lines.h"

#include "change/file_replacement.h"
#include "platform/errors.h"
#include "platform/mapped_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QStringList SplitTextLines(QStringView text)
{
    QStringList lines;
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text = text.left(nul);
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start).toString());
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start).toString());
    return lines;
}

namespace {

// Reads path, opened as open opens it, into bytes (see ReadFileBytes); info gets the
// status of the file read.
template <typename Open>
bool ReadBytes(const QString& path, QByteArray& bytes, FileAccessFailure* failure, qint64 most,
               struct stat& st, Open open)
{
    FileAccessFailure unused;
    FileAccessFailure& why = failure ? *failure : unused;
    // A named pipe is refused at once instead of waited on.
    const int fd = open(path, st, &why);
    if (fd < 0)
        return false;
    QByteArray read;
    // The size is only a hint: the file may grow or shrink while it is read.
    if (most < 0 || st.st_size <= most)
        read.reserve(static_cast<qsizetype>(st.st_size) + 1);
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) {
            read.append(chunk, n);
            if (most >= 0 && read.size() > most) {
                why.Error = EFBIG;
                ::close(fd);
                return false;
            }
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            why.Error = errno;
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
    bytes = std::move(read);
    return true;
}

} // namespace

bool ReadFileBytes(const QString& path, QByteArray& bytes, FileAccessFailure* failure, qint64 most)
{
    struct stat st
    {
    };
    return ReadBytes(path, bytes, failure, most, st,
                     [](const QString& p, struct stat& info, FileAccessFailure* f) {
                         return OpenRegularFile(p, info, f);
                     });
}

bool ReadFileBytesNotFollowing(const QString& path, QByteArray& bytes, struct stat& info,
                               FileAccessFailure* failure, qint64 most)
{
    return ReadBytes(path, bytes, failure, most, info,
                     [](const QString& p, struct stat& st, FileAccessFailure* f) {
                         return OpenRegularFileAt(AT_FDCWD, p, st, f);
                     });
}

QStringList LoadTextLines(const QString& path)
{
    QByteArray bytes;
    FileAccessFailure failure;
    if (!ReadFileBytes(path, bytes, &failure)) {
        // A file that is there but cannot be read is no empty list: taken as one, it would
        // be written back over what it stands for.
        if (failure.Missing())
            return {};
        throw EFileError(QStringLiteral("Cannot read file: %1\n%2").arg(path, failure.Reason()));
    }
    return SplitTextLines(QString::fromUtf8(bytes));
}

QByteArray TextLinesBytes(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

void SaveTextLines(const QString& path, const QStringList& lines)
{
    ReplaceFileBytes(path, TextLinesBytes(lines));
}
