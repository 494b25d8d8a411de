// The saves record: which scratch files outside the swept folders a kill may leave.
#include "change/saves_record.h"

#include "change/change_survey.h"
#include "change/durable_files.h"
#include "change/file_owner.h"
#include "change/scratch_files.h"
#include "platform/errors.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QLatin1String kSavesRecordName("trellisgram.saves");
// Larger than any record a process writes: one line per save under way at once.
constexpr qint64 kLargestSavesRecord = 1 << 20;

// The line of the saves record naming path: percent-encoded so that no name can break
// a line. (Earlier versions put a signature after a tab; a start passes it by.)
QByteArray RecordLine(const QString& path)
{
    return QFile::encodeName(path).toPercentEncoding() + '\n';
}

// At most this many files a start cannot remove are named one by one in its note.
constexpr int kNamedLeftovers = 10;

// The scratch files of this process named in a saves record, and the record they are in.
class SavesRecord
{
public:
    void Enable(const QString& appFolder)
    {
        const std::lock_guard lock(m_mutex);
        RemoveEmptied();
        if (appFolder.isEmpty()) {
            m_file.clear();
            m_folder.clear();
            return;
        }
        m_file = QDir::cleanPath(QDir(appFolder).absoluteFilePath(kSavesRecordName));
        m_folder = QFileInfo(appFolder).canonicalFilePath();
    }

    bool Add(const QString& scratch)
    {
        const std::lock_guard lock(m_mutex);
        if (m_file.isEmpty() || IsSwept(scratch))
            return false;
        const QByteArray native = QFile::encodeName(m_file);
        // Not blocking: a named pipe under the record's name would otherwise hold the save
        // until something read it.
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
        // not one another user placed there. A line that cannot be written whole is cut
        // off again: a torn line would run into the next one and hide the name it gives.
        const bool written = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                             AppendSyncedTo(fd, RecordLine(scratch)) == 0;
        ::close(fd);
        if (!written) {
            // Any error passed by: the save goes on unrecorded.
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

    // The record is emptied, not removed, once no save it names is under way: the next
    // save's line then goes into a file the folder already holds, with no sync of the
    // folder. It goes when recording stops (RemoveEmptied). Neither is synced: a record a
    // power cut brings back names only scratch files that are gone for good (their
    // folders were synced) or that the start removes anyway, and the start passes by a
    // line whose file is gone. A record that still names an earlier run's scratch files
    // (KeepEarlierLines) stays for the next start.
    void Remove(const QString& scratch)
    {
        const std::lock_guard lock(m_mutex);
        const QString file = m_live.take(scratch);
        if (file.isEmpty() || m_earlier.contains(file) || IsLive(file))
            return;
        // Any error passed by: this runs where a save is dropped, which raises nothing.
        const int fd =
            ::open(QFile::encodeName(file).constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat st
        {
        };
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            (void)::ftruncate(fd, 0);
        ::close(fd);
    }

    void KeepEarlierLines(const QString& record)
    {
        const std::lock_guard lock(m_mutex);
        m_earlier.insert(QDir::cleanPath(record));
    }

private:
    bool IsLive(const QString& file) const
    {
        for (auto it = m_live.cbegin(); it != m_live.cend(); ++it)
            if (it.value() == file)
                return true;
        return false;
    }

    // Recording stops or moves: the record this process kept goes when it names nothing
    // (an empty regular file of this user's), so a program that ends leaves none.
    void RemoveEmptied()
    {
        if (m_file.isEmpty() || m_earlier.contains(m_file) || IsLive(m_file))
            return;
        // Looked at through its open folder, and removed only while the name is that file.
        const QFileInfo info(m_file);
        const QString folder = info.absolutePath();
        ChangeFolders folders;
        const int fd = folders.Open(folder);
        const FileLook look = LookAt(fd, folder, info.fileName(), false);
        int error = 0;
        if (look.Own() && look.size == 0)
            RemoveLooked(fd, folder, info.fileName(), look, &error);
    }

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
    QSet<QString> m_earlier;        // records whose removals of an earlier run's files may not last
};

SavesRecord& Records()
{
    static SavesRecord records;
    return records;
}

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

// What a start found of one line of a saves record.
struct LineOutcome
{
    QString removedFrom; // the folder of a file removed
    QString reason;      // why a file of that name stays; "" when gone, removed or not the program's to judge
    bool own = false;    // the file that stays is a file of this user's (only its removal failed)
};

// What a start makes of one line of a saves record: the scratch file it names is removed
// when it is a regular file of this user's own (a symbolic link is not followed) with the
// name of a save's new content, and not a file of this process's in use. The name is
// checked first: the line of any other name is passed by, whatever stands there, as is one
// whose file is gone. The file is looked at once, opened without following a link
// relative to its open folder, and what was checked is what is removed.
LineOutcome RemoveRecordedFile(const QByteArray& line)
{
    LineOutcome out;
    const qsizetype tab = line.indexOf('\t');
    const QByteArray native = QByteArray::fromPercentEncoding(tab < 0 ? line : line.left(tab));
    const QString path = QFile::decodeName(native);
    if (native.isEmpty() || !QDir::isAbsolutePath(path) || QDir::cleanPath(path) != path ||
        !IsAnyScratchName(QFileInfo(path).fileName(), ScratchKind::NewContent) || IsScratchFileInUse(path))
        return out;
    // The recorded bytes themselves are checked and removed: a name that is not valid in
    // the user's encoding would not come back the same from its decoded text.
    const qsizetype slash = native.lastIndexOf('/');
    const QByteArray folderName = slash == 0 ? QByteArray("/") : native.left(slash);
    const QByteArray name = native.mid(slash + 1);
    const int folder = ::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return out;
        out.reason = QStringLiteral("It cannot be looked at: %1").arg(SystemErrorText(errno));
        out.own = true;
        return out;
    }
    // Opened as a place only: no read permission needed, no wait on a named pipe, and a
    // link is the link itself.
    const int fd = ::openat(folder, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat st
    {
    };
    const auto leftAlone = QStringLiteral("no save of yours left it, so it was left as it is.");
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) {
            out.reason = QStringLiteral("It cannot be looked at: %1").arg(SystemErrorText(errno));
            out.own = true;
        }
    } else if (S_ISLNK(st.st_mode)) {
        // Only a file this user made can be what a save of this user's program left: a
        // line that came with a program folder from elsewhere removes nothing else.
        out.reason = QStringLiteral("It is a symbolic link: ") + leftAlone;
    } else if (S_ISDIR(st.st_mode)) {
        out.reason = QStringLiteral("It is a folder: ") + leftAlone;
    } else if (!S_ISREG(st.st_mode)) {
        out.reason = QStringLiteral("It is not a regular file: ") + leftAlone;
    } else if (st.st_uid != ::geteuid()) {
        out.reason = QStringLiteral("It belongs to %1, not to you: ").arg(UserName(st.st_uid)) + leftAlone;
    } else {
        // Still the file that was checked, under that name, as it is removed.
        struct stat again
        {
        };
        const bool same = ::fstatat(folder, name.constData(), &again, AT_SYMLINK_NOFOLLOW) == 0 &&
                          again.st_dev == st.st_dev && again.st_ino == st.st_ino;
        if (!same) {
            out.reason = QStringLiteral("It was changed while it was looked at: ") + leftAlone;
        } else if (::unlinkat(folder, name.constData(), 0) != 0) {
            if (errno != ENOENT) {
                out.reason = SystemErrorText(errno);
                out.own = true;
            }
        } else {
            out.removedFrom = QFileInfo(path).absolutePath();
        }
    }
    if (fd >= 0)
        ::close(fd);
    ::close(folder);
    return out;
}

} // namespace

void SetSavesRecord(const QString& appFolder)
{
    Records().Enable(appFolder);
}

bool RecordSaveUnderWay(const QString& scratch)
{
    return Records().Add(scratch);
}

void ForgetSaveUnderWay(const QString& scratch) noexcept
{
    Records().Remove(scratch);
}

QString RemoveRecordedSaves(const QString& appFolder)
{
    const QByteArray record = QFile::encodeName(QDir(appFolder).absoluteFilePath(kSavesRecordName));
    QByteArray bytes;
    if (!ReadSavesRecord(record, bytes))
        return {};
    QSet<QString> folders;
    // Files of this user's that could not be removed, and files of the name a save gives
    // its scratch file that no save of this user's left (another user's, a link, a folder).
    QStringList left, strangers;
    int unnamed = 0;
    for (const QByteArray& line : bytes.split('\n')) {
        const LineOutcome outcome = RemoveRecordedFile(line);
        if (!outcome.removedFrom.isEmpty())
            folders.insert(outcome.removedFrom);
        if (outcome.reason.isEmpty())
            continue;
        const qsizetype tab = line.indexOf('\t');
        const QString path =
            QFile::decodeName(QByteArray::fromPercentEncoding(tab < 0 ? line : line.left(tab)));
        const QString named = QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(path), outcome.reason);
        QStringList& list = outcome.own ? left : strangers;
        if (list.contains(named))
            continue;
        if (left.size() + strangers.size() < kNamedLeftovers)
            list << named;
        else
            ++unnamed;
    }
    // The removals last before the record goes, so no power cut leaves a scratch file
    // that no record names. A folder that could not be synced keeps the record, lines
    // and all, for the next start to try again: until then nothing of this run removes it.
    // So does a file the start had to leave: each start names it until it is gone.
    bool synced = true;
    for (const QString& folder : std::as_const(folders)) {
        try {
            SyncFolder(folder);
        } catch (const EFileError&) {
            synced = false; // the other folders still count
        }
    }
    // Another user's file, or anything else that is no scratch file of this user's, is told
    // and left alone: it keeps no record for later starts to tell again.
    const bool kept = !synced || !left.isEmpty();
    if (kept)
        Records().KeepEarlierLines(QFile::decodeName(record));
    else
        ::unlink(record.constData());
    QStringList parts;
    if (!left.isEmpty())
        parts << QStringLiteral("Saves that were cut short left scratch files of yours that the program "
                                "could not remove. Each holds only the unfinished new bytes of a save that "
                                "never took the place of the file its name begins with; remove it "
                                "yourself:\n") +
                     left.join(QLatin1Char('\n'));
    if (!strangers.isEmpty())
        parts << QStringLiteral("The record of saves under way names files under the name a save gives its "
                                "scratch file that are not scratch files of yours:\n") +
                     strangers.join(QLatin1Char('\n'));
    if (parts.isEmpty())
        return {};
    QString note = parts.join(QLatin1Char('\n'));
    if (unnamed > 0 && kept)
        note += QStringLiteral("\n(and %1 more named in %2)")
                    .arg(unnamed)
                    .arg(QDir::toNativeSeparators(QFile::decodeName(record)));
    else if (unnamed > 0)
        note += QStringLiteral("\n(and %1 more)").arg(unnamed);
    return note;
}
