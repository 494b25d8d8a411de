#include "platform/text_lines.h"

#include "platform/errors.h"
#include "platform/file_replacement.h"
#include "platform/mapped_file.h"

#include <QFile>
#include <QFileInfo>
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

bool ReadFileBytes(const QString& path, QByteArray& bytes)
{
    // A named pipe is refused at once instead of waited on.
    struct stat st
    {
    };
    const int fd = OpenRegularFile(path, st);
    if (fd < 0)
        return false;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

QStringList LoadTextLines(const QString& path)
{
    QByteArray bytes;
    if (!ReadFileBytes(path, bytes)) {
        // A file that is there but cannot be read is no empty list: taken as one, it would
        // be written back over what it stands for.
        if (QFileInfo::exists(path))
            throw EFileError(QStringLiteral("Cannot read file: %1").arg(path));
        return {};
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
