#include "change/file_replacement.h"

#include "change/content_digest.h"
#include "change/durable_files.h"
#include "change/saves_record.h"
#include "change/scratch_files.h"
#include "common/pass_progress.h"
#include "platform/errors.h"
#include "platform/mapped_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// The piece of a large file handed to the disk at a time.
constexpr std::int64_t kSendAhead = std::int64_t(2) << 20;

// The file a save of path replaces: the end of a chain of symbolic links, so the link
// stays a link.
QString FinalTarget(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 64 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

} // namespace

FileReplacement::FileReplacement(const QString& target, const QString& failure)
    : FileReplacement(target, failure, QString())
{}

FileReplacement::FileReplacement(const QString& target, const QString& failure, const QString& scratch,
                                 bool takesPlace)
    : m_final(ReplacedPathOf(target)),
      m_failure(failure.isEmpty() ? QStringLiteral("Cannot write file: %1").arg(target) : failure)
{
    const QByteArray finalName = QFile::encodeName(m_final);
    struct stat existing
    {
    };
    const bool exists = ::stat(finalName.constData(), &existing) == 0;
    if (exists) {
        // Only a regular file is replaced, and only when this process may write it: a
        // read-only file is refused, unless the system lets the process write it all the
        // same (an administrator may write any file).
        if (S_ISDIR(existing.st_mode))
            Fail(EISDIR);
        if (!S_ISREG(existing.st_mode))
            Fail(QStringLiteral("Not a regular file"));
        if (::access(finalName.constData(), W_OK) != 0)
            Fail(errno);
        // A file of another user that could only become this user's is left as it is.
        if (takesPlace && !MayGiveTo(existing.st_uid))
            Fail(HandedOverReason(existing.st_uid));
    }
    for (int attempt = 0; m_fd < 0; ++attempt) {
        const QString candidate = scratch.isEmpty() ? NewScratchName(m_final) : QDir::cleanPath(scratch);
        KeepScratchFile(candidate); // before it exists, so no clean-up can take it
        // Named in the record, durably, before it exists, so a kill or a power cut at any
        // point leaves nothing the next start does not know of.
        m_recorded = scratch.isEmpty() && RecordSaveUnderWay(candidate);
        // 0666 less the umask, as any new file of the program: what a new target gets.
        m_fd =
            ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            m_scratch = candidate;
            break;
        }
        const int error = errno;
        ReleaseScratchFile(candidate);
        if (m_recorded)
            ForgetSaveUnderWay(candidate);
        m_recorded = false;
        if (error != EEXIST || attempt == 100 || !scratch.isEmpty())
            Fail(error);
    }
    if (exists) {
        m_owner = OwnerOf(existing);
        if (const int error = TakeGroupAndMode(m_fd, m_owner); error != 0)
            Fail(error);
        const bool another = existing.st_uid != ::geteuid();
        m_giveOwner = takesPlace && another;
        if (!takesPlace && another)
            NoteOwner(m_fd, existing.st_uid);
    }
}

FileReplacement::~FileReplacement()
{
    if (!m_committed)
        Discard();
}

void FileReplacement::Discard() noexcept
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_scratch.isEmpty()) {
        // Not synced: a scratch file a power cut brings back is one a start removes.
        ::unlink(QFile::encodeName(m_scratch).constData());
        ReleaseScratchFile(m_scratch);
        Unrecord();
        m_scratch.clear();
    }
}

void FileReplacement::Unrecord() noexcept
{
    if (m_recorded)
        ForgetSaveUnderWay(m_scratch);
    m_recorded = false;
}

void FileReplacement::Fail(int error)
{
    Fail(SystemErrorText(error));
}

void FileReplacement::Fail(const QString& reason)
{
    Discard();
    throw EFileError(m_failure + QLatin1Char('\n') + reason);
}

void FileReplacement::Write(const char* bytes, std::size_t size)
{
    if (m_fd < 0)
        Fail(EBADF);
    m_written += static_cast<std::int64_t>(size);
    while (size > 0) {
        const ssize_t written = ::write(m_fd, bytes, std::min<std::size_t>(size, std::size_t(1) << 30));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
        }
        if (written == 0)
            Fail(ENOSPC);
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    if (m_written - m_sent >= kSendAhead)
        SendWrittenToDisk();
}

void FileReplacement::SendWrittenToDisk()
{
    // A large file is handed to the disk piece by piece as it is written, rather than all
    // at once in the sync at the end: the disk writes while the rest is written, so the
    // sync at the end has little left to wait for. Nothing waits for a piece on the way
    // (the pass shows the bytes written), and only that sync makes the file durable.
    if (m_sending == Sending::NotYetKnown) {
        // A file system run by a program of its own (exFAT or NTFS through FUSE) keeps no
        // pages the kernel could send, and there only a sync reaches the disk: one that
        // writes out all the program holds of the disk, the kept copies' and the other new
        // files' bytes too, and costs about as much as the one at the end. So such a file
        // is synced once, at the end.
        struct statfs disk
        {
        };
        m_sending = ::fstatfs(m_fd, &disk) == 0 && disk.f_type == FUSE_SUPER_MAGIC ? Sending::Never
                                                                                   : Sending::ByRange;
    }
    if (m_sending != Sending::ByRange)
        return;
    if (::sync_file_range(m_fd, m_sent, m_written - m_sent, SYNC_FILE_RANGE_WRITE) == 0) {
        m_sent = m_written;
        return;
    }
    const int error = errno;
    if (error == EINTR)
        return; // the next piece sends this one too
    // A file that cannot be sent ahead is left to the sync at the end. Any other error is
    // the disk's, about bytes written: the sync would not tell it again.
    if (error == EINVAL || error == ESPIPE || error == ENOSYS || error == EOPNOTSUPP) {
        m_sending = Sending::Never;
        return;
    }
    Fail(error);
}

void FileReplacement::Finish()
{
    if (m_fd < 0) {
        if (m_scratch.isEmpty())
            Fail(EBADF);
        return;
    }
    // As far as the process may: an undo puts back what it can.
    if (m_giveOnFinish) {
        ForgetNotedOwner(m_fd);
        (void)GiveOwner(m_fd, m_finishOwner);
    }
    // A file system may keep back the error of a write until the sync or the close: both
    // are checked, or a full disk would pass for a complete file.
    if (SyncDescriptor(m_fd) != 0)
        Fail(errno);
    const int closed = ::close(m_fd);
    m_fd = -1;
    // An interrupted close has released the descriptor all the same, and the sync
    // before it has put the bytes on the disk.
    if (closed != 0 && errno != EINTR)
        Fail(errno);
}

void FileReplacement::Commit()
{
    Finish();
    if (m_giveOwner) {
        if (const int error = GiveOwnerBeforeRename(m_scratch, m_owner); error != 0)
            Fail(error);
    }
    if (::rename(QFile::encodeName(m_scratch).constData(), QFile::encodeName(m_final).constData()) != 0)
        Fail(errno);
    m_committed = true;
    ReleaseScratchFile(m_scratch);
    try {
        SyncFolderHolding(m_final);
    } catch (const EFileError& e) {
        // The new bytes are in place but may not outlast a power cut: that is no save.
        Unrecord();
        m_scratch.clear();
        const QString message = e.Message();
        throw EFileError(m_failure + message.mid(message.indexOf(QLatin1Char('\n'))));
    }
    // Only now is the scratch name gone for good: until the folder is synced a power cut
    // may bring it back, and the record must still name it then.
    Unrecord();
    m_scratch.clear();
}

QString FileReplacement::ReleaseUnsynced()
{
    if (m_fd >= 0) {
        const int closed = ::close(m_fd);
        m_fd = -1;
        if (closed != 0 && errno != EINTR)
            Fail(errno);
    }
    m_committed = true;
    Unrecord();
    QString scratch = m_scratch;
    m_scratch.clear();
    return scratch;
}

QString FileReplacement::Release()
{
    Finish();
    m_committed = true; // no longer this object's to remove
    Unrecord();         // nor this object's to account for
    QString scratch = m_scratch;
    m_scratch.clear();
    return scratch;
}

QString ReplacedPathOf(const QString& target)
{
    return QDir::cleanPath(QFileInfo(FinalTarget(target)).absoluteFilePath());
}

void ReplaceFileBytes(const QString& path, const QByteArray& bytes, const QString& failure)
{
    FileReplacement file(path, failure);
    file.Write(bytes);
    file.Commit();
}

namespace {

[[noreturn]] void CannotRead(const QString& source, const QString& reason)
{
    throw EFileError(QStringLiteral("Cannot read file: %1").arg(source) +
                     (reason.isEmpty() ? QString() : QLatin1Char('\n') + reason));
}

} // namespace

void WriteFileContents(FileReplacement& out, const QString& source,
                       const std::function<void(const char*, std::size_t)>& seen)
{
    // Only a regular file is read: a named pipe would hold the copy waiting for a writer.
    struct stat info
    {
    };
    const int fd = OpenRegularFile(source, info);
    if (fd < 0)
        CannotRead(source, UnreadableFileReason(source));
    try {
        WriteOpenFileContents(out, fd, source, static_cast<std::int64_t>(info.st_size), seen);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

void WriteOpenFileContents(FileReplacement& out, int fd, const QString& source, std::int64_t total,
                           const std::function<void(const char*, std::size_t)>& seen)
{
    // A copy of a large file (a tickets file of millions) is a pass over it: whoever shows
    // this thread's passes shows how far it has come.
    PassProgress progress(total);
    std::int64_t copied = 0;
    ReadInChunks(fd, source, [&](const char* bytes, std::size_t size) {
        if (seen)
            seen(bytes, size);
        out.Write(bytes, size);
        copied += static_cast<std::int64_t>(size);
        progress.At(copied);
    });
    progress.Done();
}

void CopyFileOver(const QString& source, const QString& target)
{
    // A source that cannot be read leaves no trace beside the target.
    if (const QString reason = UnreadableFileReason(source); !reason.isEmpty())
        CannotRead(source, reason);
    FileReplacement out(target);
    WriteFileContents(out, source);
    out.Commit();
}
