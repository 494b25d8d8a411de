#pragma once

#include <QByteArray>
#include <QString>

// The file operations every save and every change of several files is built from, each
// named for what it makes durable. A file system keeps through a power cut only what
// was synced: a file's bytes by a sync of the file, a name (made, renamed, linked,
// removed) by a sync of the folder that holds it. Every error is an EFileError naming the
// file ("Cannot write file: " or "Cannot read file: ") and the system's reason.

// fsync(fd), repeated when a signal interrupts it; 0, or -1 with errno set. Every sync
// of the program's files goes through here, so SyncsSoFar tells what a command costs.
int SyncDescriptor(int fd);
// The syncs of files and folders this process has made so far through SyncDescriptor.
quint64 SyncsSoFar();

// A path as the system takes it.
QByteArray NativePath(const QString& path);

// Makes the names in folder itself durable (what was made, renamed or removed in it).
// A file system that cannot sync a folder at all (EINVAL) is passed by: nothing more can
// be done there. A folder that cannot be opened (one this user may write but not read)
// is an error: what was named in it may not last.
void SyncFolder(const QString& folder);
// Makes the name path durable: syncs the folder that holds it.
void SyncFolderHolding(const QString& path);
// The same, for a caller that handles the error itself: 0, or the errno.
int TrySyncFolder(const QString& folder);
int TrySyncFolderHolding(const QString& path);

// Creates path (it must not exist), writes bytes whole, and syncs the file: once this
// returns the bytes are on the disk under path, but the name itself is durable only with
// a sync of its folder. On any failure path is removed again and the error raised.
void WriteNewFileSynced(const QString& path, const QByteArray& bytes, int mode = 0600);
// Creates path empty (it must not exist), exclusively: a mark whose only meaning is its
// name. Durable with a sync of its folder.
void MakeEmptyFile(const QString& path);
// Appends bytes to the regular file path and syncs it. A record that cannot be written
// whole is cut off again, so the file says what it said before, and the error raised.
void AppendSynced(const QString& path, const QByteArray& bytes);
// The same after cutting the file back to its first keep bytes: a record appended over
// the torn tail of one a power cut interrupted, which would otherwise run into it. The
// cut is synced before the record is written (only where there is a torn tail to cut).
void AppendSyncedAt(const QString& path, qint64 keep, const QByteArray& bytes);
// The same without the sync, for a record whose loss a start makes good by itself: the
// record is durable only with a later sync of the file, if ever.
void AppendUnsynced(const QString& path, const QByteArray& bytes);
// The same on the file open for writing at fd, for a caller that opens it its own way
// (without waiting on a named pipe, say); fd stays open. 0, or the error (EINVAL for a
// file that is not regular), the file then as it was.
int AppendSyncedTo(int fd, const QByteArray& bytes);

// Writes the first size bytes of the regular file open at source into name, in the folder
// open at folderFd, itself: the file keeps its inode, and with it its owner, group and
// permissions, where a new file in its place could not be given them. Opened for writing
// without following a link, it must be the regular file device and inode name it was
// looked at as; it is then cut to size and synced. Raises naming path (the file's full
// name) with the system's reason; a write cut short leaves the file torn, which only the
// caller's kept copy of it mends.
void OverwriteInPlace(int folderFd, const QString& name, const QString& path, quint64 device, quint64 inode,
                      int source, qint64 size);

// Removes path; false when there was none. Durable with a sync of its folder.
bool RemoveIfPresent(const QString& path);
// Renames from over to (raising with to's name). Durable with a sync of to's folder.
void RenameOver(const QString& from, const QString& to);
// Whether a name path exists (a link is not followed); raises when it cannot be told.
bool NameExists(const QString& path);
[[noreturn]] void RaiseWriteError(const QString& file, int error);
[[noreturn]] void RaiseWriteError(const QString& file, const QString& reason);
