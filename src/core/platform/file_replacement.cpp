#include "platform/file_replacement.h"

#include "platform/errors.h"
#include "platform/mapped_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
        // 0666 less the umask, as any new file of the program: what a new target gets.
        m_fd = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            m_scratch = candidate;
            break;
        }
        const int error = errno;
        Live().Remove(candidate);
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
        m_scratch.clear();
    }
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
    int synced;
    do
        synced = ::fsync(m_fd);
    while (synced != 0 && errno == EINTR);
    if (synced != 0)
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
    m_scratch.clear();
    try {
        SyncFolderOf(m_final);
    } catch (const EFileError& e) {
        // The new bytes are in place but may not outlast a power cut: that is no save.
        const QString message = e.Message();
        throw EFileError(m_failure + message.mid(message.indexOf(QLatin1Char('\n'))));
    }
}

QString FileReplacement::Release()
{
    Finish();
    m_committed = true; // no longer this object's to remove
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

void SyncFolderOf(const QString& path)
{
    const QString folderPath = QFileInfo(path).absolutePath();
    const int fd = ::open(QFile::encodeName(folderPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == EACCES)
            return; // a folder that may be written but not read: nothing more can be done
        throw EFileError(QStringLiteral("Cannot write file: %1\n%2").arg(folderPath, SystemErrorText(errno)));
    }
    int synced;
    do
        synced = ::fsync(fd);
    while (synced != 0 && errno == EINTR);
    const int error = errno;
    ::close(fd);
    if (synced != 0 && error != EINVAL)
        throw EFileError(QStringLiteral("Cannot write file: %1\n%2").arg(folderPath, SystemErrorText(error)));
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

bool IsUnfinishedSaveName(const QString& name)
{
    return std::any_of(std::begin(kAllKinds), std::end(kAllKinds),
                       [&](ScratchKind kind) { return ScratchMarkAt(name, kind) > 0; });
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
    const QFileInfoList subfolders = QDir(folderPath).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& sub : subfolders)
        if (!sub.isSymLink())
            RemoveSwept(sub.filePath());
}
