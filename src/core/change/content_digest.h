#pragma once

#include <functional>
#include <QByteArray>
#include <QString>

// Recognises a file by its bytes alone: what a change of several files writes is known
// again by its digest wherever the file lies, whatever the disk keeps of inode numbers
// and times (none on a USB stick's FAT, coarse ones on exFAT, new ones in a copy).
class ContentDigest
{
public:
    ContentDigest();
    ~ContentDigest();
    ContentDigest(const ContentDigest&) = delete;
    ContentDigest& operator=(const ContentDigest&) = delete;

    void Add(const char* bytes, std::size_t size);
    void Add(const QByteArray& bytes) { Add(bytes.constData(), std::size_t(bytes.size())); }
    // 32 hex digits.
    QByteArray Hex() const;

    // The digest of the file at path (a regular file; a link is not followed), or empty
    // when there is no such file. EFileError naming the file and the reason when it
    // cannot be read: a file that cannot be seen is never taken for one that is gone.
    static QByteArray OfFile(const QString& path);
    // The digest of the open file fd, read from where it stands to its end; fd stays open
    // whatever happens. EFileError naming path and the reason on a read error.
    static QByteArray OfOpenFile(int fd, const QString& path);

private:
    void* m_state;
};

// Reads the open file fd to its end in large chunks, handing each to each (an empty
// file hands one empty chunk). EFileError naming path and the reason on a read error;
// fd stays open for the caller to close.
void ReadInChunks(int fd, const QString& path, const std::function<void(const char*, std::size_t)>& each);

// Whether the regular files a and b hold the same bytes. EFileError naming the file
// that cannot be read, with the reason.
bool SameBytes(const QString& a, const QString& b);
