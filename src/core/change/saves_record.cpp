// The saves record: which scratch files outside the swept folders a kill may leave.
#include "change/saves_record.h"

#include "change/change_key.h"
#include "change/durable_files.h"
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
// a line, then its signature under the user's key ("-" without one).
QByteArray RecordLine(const QString& path, const ChangeFiles& files)
{
    const QByteArray encoded = QFile::encodeName(path).toPercentEncoding();
    const QByteArray check = KeyedCheck(ChangeKey(files), encoded);
    return encoded + '\t' + (check.isEmpty() ? QByteArray("-") : check) + '\n';
}

// The scratch files of this process named in a saves record, and the record they are in.
class SavesRecord
{
public:
    void Enable(const QString& appFolder, const ChangeFiles& files)
    {
        const std::lock_guard lock(m_mutex);
        RemoveEmptied();
        if (appFolder.isEmpty()) {
            m_file.clear();
            m_folder.clear();
            m_files = &SystemChangeFiles();
            return;
        }
        m_files = &files;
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
        // off again: a torn line would run into the next one and void its signature.
        const bool written = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                             AppendSyncedTo(fd, RecordLine(scratch, *m_files)) == 0;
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
        const QByteArray native = QFile::encodeName(m_file);
        struct stat st
        {
        };
        if (::lstat(native.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            st.st_size == 0)
            ::unlink(native.constData());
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
    QString m_file;                                    // empty: not recording
    QString m_folder;                                  // the program folder, resolved
    const ChangeFiles* m_files = &SystemChangeFiles(); // where the key lies
    QHash<QString, QString> m_live;                    // scratch file -> the record naming it
    QSet<QString> m_earlier; // records whose removals of an earlier run's files may not last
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

} // namespace

void SetSavesRecord(const QString& appFolder, const ChangeFiles& files)
{
    Records().Enable(appFolder, files);
}

bool RecordSaveUnderWay(const QString& scratch)
{
    return Records().Add(scratch);
}

void ForgetSaveUnderWay(const QString& scratch) noexcept
{
    Records().Remove(scratch);
}

void RemoveRecordedSaves(const QString& appFolder, const ChangeFiles& files)
{
    const QByteArray record = QFile::encodeName(QDir(appFolder).absoluteFilePath(kSavesRecordName));
    QByteArray bytes;
    if (!ReadSavesRecord(record, bytes))
        return;
    // Without the key no line can be trusted: every one names a file outside the
    // program folder.
    const QByteArray key = ChangeKey(files);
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
            !IsAnyScratchName(QFileInfo(path).fileName(), ScratchKind::NewContent) ||
            IsScratchFileInUse(path))
            continue;
        // The recorded bytes themselves are checked and removed: a name that is not valid
        // in the user's encoding would not come back the same from its decoded text.
        struct stat st
        {
        };
        if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (::unlink(native.constData()) == 0)
            folders.insert(QFileInfo(path).absolutePath());
    }
    // The removals last before the record goes, so no power cut leaves a scratch file
    // that no record names. A folder that could not be synced keeps the record, lines
    // and all, for the next start to try again: until then nothing of this run removes it.
    bool synced = true;
    for (const QString& folder : std::as_const(folders)) {
        try {
            SyncFolder(folder);
        } catch (const EFileError&) {
            synced = false; // the other folders still count
        }
    }
    if (!synced) {
        Records().KeepEarlierLines(QFile::decodeName(record));
        return;
    }
    ::unlink(record.constData());
}
