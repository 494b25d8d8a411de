#pragma once

#include <cstddef>
#include <QString>
#include <string_view>

struct stat;

// Why a file could not be opened or read.
struct FileAccessFailure
{
    int Error = 0;           // the system's error number; 0 for a path that is no regular file
    bool NotRegular = false; // a named pipe, a device, a socket
    // No file under the name: it, or a folder on its path, is missing.
    bool Missing() const;
    // The system's words ("No such file or directory", "Permission denied", "Is a
    // directory"), or "Not a regular file".
    QString Reason() const;
};

// Opens path for reading without waiting and returns its descriptor, with its status in
// `info`; -1 when it cannot be opened or is no regular file, with why in `failure`. Not
// blocking: opening a named pipe would otherwise wait for a writer that never comes, and
// a device is not opened at all.
int OpenRegularFile(const QString& path, struct stat& info, FileAccessFailure* failure = nullptr);

// The same for name in the folder open at folderFd, opened once without following a
// symbolic link (a link is "Not a regular file"): what was looked at is what is read.
int OpenRegularFileAt(int folderFd, const QString& name, struct stat& info,
                      FileAccessFailure* failure = nullptr);

// Why OpenRegularFile cannot open path, in the system's words ("No such file or
// directory", "Permission denied", "Is a directory"), or "Not a regular file" for a named
// pipe or a device. Empty when it can.
QString UnreadableFileReason(const QString& path);

// A read-only memory view of a whole file, released when the object goes. An empty
// file has no view: Data() is null and Size() is 0. Opening or mapping failures, and a
// path that is no regular file (a named pipe, a device, a folder), raise EFileError with
// the caller's message, then the file (unless the message names it) and the system's
// reason, each on a line of its own.
class MappedFile
{
public:
    // What tells one state of a file from a later one, read when it was opened: the
    // file itself (device and inode), its size and its last modification and status
    // change times. A rewrite renamed over the path gives another identity.
    struct Identity
    {
        unsigned long long Device = 0;
        unsigned long long Inode = 0;
        long long Size = -1;
        long long ModifiedNs = 0;
        long long ChangedNs = 0;
        bool operator==(const Identity&) const = default;
    };

    MappedFile(const QString& path, const QString& failureMessage);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const char* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }
    std::string_view View() const { return {m_data, m_size}; }
    const Identity& FileIdentity() const { return m_identity; }
    // Lets the system drop the pages before `offset` from this process's memory; they
    // are read from the file again if touched. Long scans call it behind them so their
    // memory use does not grow with the file.
    void ReleaseBefore(std::size_t offset) const;
    // Maps the pages of [offset, offset + length) in one go, ahead of a scan that will
    // read them, instead of one page fault per page.
    void Prefetch(std::size_t offset, std::size_t length) const;

private:
    const char* m_data = nullptr;
    std::size_t m_size = 0;
    Identity m_identity;
};
