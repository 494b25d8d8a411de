#pragma once

#include <QString>
#include <QStringList>

struct stat;

struct FileAccessFailure;

// Plain text files as lists of lines, the way every list and history file is read:
// a line ends at CR LF, LF or CR, a last line without an end is read all the same,
// and the readable text stops at the first NUL byte. A missing file reads as empty; a
// file that is there but cannot be read raises EFileError "Cannot read file: " + path,
// then the system's reason (or "Not a regular file") on a line of its own.
QStringList LoadTextLines(const QString& path);

// Reads the whole of the regular file at path into bytes. False when path is missing,
// is no regular file (a named pipe would hold the reader waiting for a writer that never
// comes; a device, a folder) or cannot be read, with why in `failure`. most, when not
// negative: a file that turns out longer is not read on (false, with EFBIG).
bool ReadFileBytes(const QString& path, QByteArray& bytes, FileAccessFailure* failure = nullptr,
                   qint64 most = -1);
// The same for the file under path itself: a symbolic link under its name is no regular
// file. info gets the status of the file read, taken from it once open.
bool ReadFileBytesNotFollowing(const QString& path, QByteArray& bytes, struct stat& info,
                               FileAccessFailure* failure = nullptr, qint64 most = -1);

// Splits text already in memory by the same rules.
QStringList SplitTextLines(QStringView text);

// Writes the lines with CR LF after each, the last one included, through a FileReplacement,
// so a failed write leaves the old file as it was. Raises EFileError with the path on
// failure.
void SaveTextLines(const QString& path, const QStringList& lines);

// The bytes SaveTextLines writes.
QByteArray TextLinesBytes(const QStringList& lines);
