#include "platform/file_replacement.h"

#include "platform/change_key.h"
#include "platform/durable_files.h"
#include "platform/errors.h"
#include "platform/mapped_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

const QLatin1String kScratchMark(".trellis-save-");
constexpr int kSuffixLength = 6;

QLatin1String MarkOf(ScratchKind kind)
{
    switch (kind) {
    case ScratchKind::KeptCopy:
        return QLatin1String(".trellis-kept-");
    case ScratchKind::Staged:
        return QLatin1String(".trellis-stage-");
    case ScratchKind::NewContent:
        break;
    }
    return kScratchMark;
}

bool IsSuffixCharacter(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

QString RandomSuffix()
{
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString suffix;
    for (int i = 0; i < kSuffixLength; ++i)
        suffix += QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(62)]);
    return suffix;
}

// The file a save of path replaces: the end of a chain of symbolic links, so the link
// stays a link.
QString FinalTarget(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 64 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

// The scratch files of this process's saves under way. The clean-up passes them by: a
// save may wait with its file written while another file is saved (a project opens
// all its members before any replaces its target).
class LiveScratchFiles
{
public:
    void Add(const QString& path)
    {
        const std::lock_guard lock(m_mutex);
        m_paths.insert(path);
    }
    void Remove(const QString& path)
    {
        const std::lock_guard lock(m_mutex);
        m_paths.remove(path);
    }
    bool Contains(const QString& path)
    {
        const std::lock_guard lock(m_mutex);
        return m_paths.contains(path);
    }

private:
    std::mutex m_mutex;
    QSet<QString> m_paths;
};

LiveScratchFiles& Live()
{
    static LiveScratchFiles live;
    return live;
}

const QLatin1String kSavesRecordName("trellisgram.saves");
// Larger than any record a process writes: one line per save under way at once.
constexpr qint64 kLargestSavesRecord = 1 << 20;

bool WriteAll(int fd, const QByteArray& bytes)
{
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, static_cast<std::size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        at += written;
        left -= written;
    }
    return true;
}

// The line of the saves record naming path: percent-encoded so that no name can break
// a line, then its signature under the user's key ("-" without one).
QByteArray RecordLine(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path).toPercentEncoding();
    const QByteArray check = KeyedCheck(ChangeKey(), encoded);
    return encoded + '\t' + (check.isEmpty() ? QByteArray("-") : check) + '\n';
}

// The scratch files of this process named in a saves record, and the record they are in.
class SavesRecord
{
public:
    void Enable(const QString& appFolder)
    {
        const std::lock_guard lock(m_mutex);
        if (appFolder.isEmpty()) {
            m_file.clear();
            m_folder.clear();
            return;
        }
        m_file = QDir::cleanPath(QDir(appFolder).absoluteFilePath(kSavesRecordName));
        m_folder = QFileInfo(appFolder).canonicalFilePath();
    }

    // Names scratch in the record when it lies outside what the start sweeps, durably
    // before the caller creates it. False when it needs no line, or the record cannot
    // take one.
    bool Add(const QString& scratch)
    {
        const std::lock_guard lock(m_mutex);
        if (m_file.isEmpty() || IsSwept(scratch))
            return false;
        const QByteArray native = QFile::encodeName(m_file);
        const int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
        bool created = false;
        int fd = ::open(native.constData(), flags);
        if (fd < 0 && errno == ENOENT) {
            fd = ::open(native.constData(), flags | O_CREAT | O_EXCL, 0600);
            created = fd >= 0;
        }
        if (fd < 0)
            return false;
        struct stat st
        {
        };
        // Only a file of the program's own is written: not a named pipe or a device, and
        // not one another user placed there.
        bool written = false;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
            written = WriteAll(fd, RecordLine(scratch)) && SyncDescriptor(fd) == 0;
            if (!written) {
                // A torn line would run into the next one and void its signature.
                const int truncated = ::ftruncate(fd, st.st_size);
                static_cast<void>(truncated);
            }
        }
        ::close(fd);
        if (!written) {
            if (created)
                ::unlink(native.constData());
            return false;
        }
        if (created) {
            try {
                SyncFolderHolding(m_file);
            } catch (const EFileError&) {
                // The line is on the disk; only a power cut could still lose the record.
            }
        }
        m_live.insert(scratch, m_file);
        return true;
    }

    // scratch is gone (renamed or removed): the record goes with the last save it names.
    // Not synced: a record a power cut brings back names only files that are gone.
    void Remove(const QString& scratch)
    {
        const std::lock_guard lock(m_mutex);
        const QString file = m_live.take(scratch);
        if (file.isEmpty())
            return;
        for (auto it = m_live.cbegin(); it != m_live.cend(); ++it)
            if (it.value() == file)
                return;
        ::unlink(QFile::encodeName(file).constData());
    }

private:
    // Whether the start's sweep reaches scratch's folder: the program folder itself or one
    // of its direct subfolders (a link to a folder elsewhere is not followed by it).
    bool IsSwept(const QString& scratch) const
    {
        const QString folder = QFileInfo(QFileInfo(scratch).absolutePath()).canonicalFilePath();
        if (m_folder.isEmpty() || folder.isEmpty())
            return false;
        return folder == m_folder || QFileInfo(folder).path() == m_folder;
    }

    std::mutex m_mutex;
    QString m_file;                 // empty: not recording
    QString m_folder;               // the program folder, resolved
    QHash<QString, QString> m_live; // scratch file -> the record naming it
};

SavesRecord& Records()
{
    static SavesRecord records;
    return records;
}

} // namespace

FileReplacement::FileReplacement(const QString& target, const QString& failure)
    : FileReplacement(target, failure, QString())
{}

FileReplacement::FileReplacement(const QString& target, const QString& failure, const QString& scratch)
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
    }
    const QString stem = m_final + kScratchMark;
    for (int attempt = 0; m_fd < 0; ++attempt) {
        const QString candidate = scratch.isEmpty() ? stem + RandomSuffix() : QDir::cleanPath(scratch);
        Live().Add(candidate); // before it exists, so no clean-up can take it
        // Named in the record before it exists, so a kill at any point leaves nothing
        // the next start does not know of.
        m_recorded = scratch.isEmpty() && Records().Add(candidate);
        // 0666 less the umask, as any new file of the program: what a new target gets.
        m_fd =
            ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            m_scratch = candidate;
            break;
        }
        const int error = errno;
        Live().Remove(candidate);
        if (m_recorded)
            Records().Remove(candidate);
        m_recorded = false;
        if (error != EEXIST || attempt == 100 || !scratch.isEmpty())
            Fail(error);
    }
    if (exists) {
        if (::fchmod(m_fd, existing.st_mode & 07777) != 0)
            Fail(errno);
        // Kept where the process may set it (a program run by an administrator on a
        // user's file); elsewhere the file is the user's own already.
        if ((existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) &&
            ::fchown(m_fd, existing.st_uid, existing.st_gid) != 0) {
            // Not allowed: the new file is the writer's, as any file it creates.
        }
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
        Live().Remove(m_scratch);
        Unrecord();
        m_scratch.clear();
    }
}

void FileReplacement::Unrecord() noexcept
{
    if (m_recorded)
        Records().Remove(m_scratch);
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
}

void FileReplacement::Finish()
{
    if (m_fd < 0) {
        if (m_scratch.isEmpty())
            Fail(EBADF);
        return;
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
    if (::rename(QFile::encodeName(m_scratch).constData(), QFile::encodeName(m_final).constData()) != 0)
        Fail(errno);
    m_committed = true;
    Live().Remove(m_scratch);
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

QString NewScratchName(const QString& target, ScratchKind kind)
{
    const QString name =
        QDir::cleanPath(QFileInfo(target).absoluteFilePath()) + MarkOf(kind) + RandomSuffix();
    Live().Add(name);
    return name;
}

void ReleaseScratchFile(const QString& scratch)
{
    Live().Remove(QDir::cleanPath(scratch));
}

void KeepScratchFile(const QString& path)
{
    Live().Add(QDir::cleanPath(path));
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

void WriteFileContents(FileReplacement& out, const QString& source)
{
    // Only a regular file is read: a named pipe would hold the copy waiting for a writer.
    struct stat info
    {
    };
    const int fd = OpenRegularFile(source, info);
    if (fd < 0)
        CannotRead(source, UnreadableFileReason(source));
    QFile in;
    if (!in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        CannotRead(source, in.errorString());
    }
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 read = in.read(chunk.data(), chunk.size());
        if (read < 0)
            CannotRead(source, in.errorString());
        if (read == 0)
            break;
        out.Write(chunk.constData(), static_cast<std::size_t>(read));
    }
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

namespace {

// The file name's end after its kind's mark, when it has that shape; -1 when not.
qsizetype ScratchMarkAt(const QString& name, ScratchKind kind)
{
    const QLatin1String mark = MarkOf(kind);
    const qsizetype at = name.size() - kSuffixLength - mark.size();
    if (at < 1 || QStringView(name).mid(at, mark.size()) != mark)
        return -1;
    if (!std::all_of(name.cbegin() + at + mark.size(), name.cend(), IsSuffixCharacter))
        return -1;
    return at;
}

constexpr ScratchKind kAllKinds[] = {ScratchKind::NewContent, ScratchKind::KeptCopy, ScratchKind::Staged};

} // namespace

bool IsScratchName(const QString& targetName, const QString& name, ScratchKind kind)
{
    return !targetName.isEmpty() && ScratchMarkAt(name, kind) == targetName.size() &&
           name.startsWith(targetName, Qt::CaseSensitive);
}

bool IsUnfinishedSaveName(const QString& target, const QString& name)
{
    const QString stem = QFileInfo(target).fileName();
    return std::any_of(std::begin(kAllKinds), std::end(kAllKinds),
                       [&](ScratchKind kind) { return IsScratchName(stem, name, kind); });
}

namespace {

// The kinds the start's sweep removes: no kept copy, which only its change's journal may.
constexpr ScratchKind kSweptKinds[] = {ScratchKind::NewContent, ScratchKind::Staged};

bool IsSweptName(const QString& name)
{
    return std::any_of(std::begin(kSweptKinds), std::end(kSweptKinds),
                       [&](ScratchKind kind) { return ScratchMarkAt(name, kind) > 0; });
}

void RemoveSwept(const QString& folderPath)
{
    QDir folder(QFileInfo(folderPath).absoluteFilePath());
    // Listed with the one wildcard the mark allows, the rest compared exactly: a name
    // of the user's may hold wildcard characters of its own.
    // A scratch database also leaves SQLite's rollback journal beside it ("-journal").
    const QLatin1String sqliteJournal("-journal");
    QStringList patterns;
    for (const ScratchKind kind : kSweptKinds)
        patterns << QStringLiteral("*%1??????").arg(MarkOf(kind))
                 << QStringLiteral("*%1??????%2").arg(MarkOf(kind), sqliteJournal);
    const QStringList names =
        folder.entryList(patterns, QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive);
    for (const QString& name : names) {
        const QString scratch = name.endsWith(sqliteJournal) ? name.chopped(sqliteJournal.size()) : name;
        if (IsSweptName(scratch) && !Live().Contains(QDir::cleanPath(folder.absoluteFilePath(scratch))))
            folder.remove(name);
    }
}

} // namespace

void RemoveUnfinishedSavesUnder(const QString& folderPath)
{
    RemoveSwept(folderPath);
    const QFileInfoList subfolders =
        QDir(folderPath).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& sub : subfolders)
        if (!sub.isSymLink())
            RemoveSwept(sub.filePath());
}

void SetSavesRecord(const QString& appFolder)
{
    Records().Enable(appFolder);
}

namespace {

// The bytes of the saves record at path; false when it is missing, or is anything but a
// regular file of this user's of a size the program writes (left alone, unread). Not
// blocking: a named pipe under the record's name would otherwise hold the start.
bool ReadSavesRecord(const QByteArray& path, QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
              st.st_size <= kLargestSavesRecord;
    if (ok) {
        // The size is only a hint: the limit holds whatever is read.
        bytes.resize(kLargestSavesRecord + 1);
        qsizetype got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, static_cast<std::size_t>(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            got += n;
        }
        ok = ok && got <= kLargestSavesRecord;
        bytes.truncate(got);
    }
    ::close(fd);
    return ok;
}

} // namespace

void RemoveRecordedSaves(const QString& appFolder)
{
    const QByteArray record = QFile::encodeName(QDir(appFolder).absoluteFilePath(kSavesRecordName));
    QByteArray bytes;
    if (!ReadSavesRecord(record, bytes))
        return;
    // Without the key no line can be trusted: every one names a file outside the
    // program folder.
    const QByteArray key = ChangeKey();
    QSet<QString> folders;
    for (const QByteArray& line : key.isEmpty() ? QByteArrayList() : bytes.split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab < 0)
            continue;
        const QByteArray encoded = line.left(tab);
        // A line this user's program did not write names nothing to remove.
        if (line.mid(tab + 1) != KeyedCheck(key, encoded))
            continue;
        const QByteArray native = QByteArray::fromPercentEncoding(encoded);
        const QString path = QFile::decodeName(native);
        if (!QDir::isAbsolutePath(path) ||
            ScratchMarkAt(QFileInfo(path).fileName(), ScratchKind::NewContent) <= 0 ||
            Live().Contains(QDir::cleanPath(path)))
            continue;
        struct stat st
        {
        };
        if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (::unlink(native.constData()) == 0)
            folders.insert(QFileInfo(path).absolutePath());
    }
    // The removals last before the record goes, so no power cut leaves a scratch file
    // that no record names.
    for (const QString& folder : std::as_const(folders)) {
        try {
            SyncFolder(folder);
        } catch (const EFileError&) {
            // Nothing more to be done for that folder; the others still count.
        }
    }
    ::unlink(record.constData());
}
