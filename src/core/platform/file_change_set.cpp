#include "platform/file_change_set.h"

#include "platform/change_key.h"
#include "platform/durable_files.h"
#include "platform/errors.h"
#include "platform/file_replacement.h"
#include "platform/mapped_file.h"
#include "platform/scratch_files.h"
#include "platform/text_lines.h"

#include <cerrno>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Entry = ChangeJournal::Entry;
using Kind = ChangeJournal::Entry::Kind;

constexpr qint64 kLargestJournal = 1 << 20;

std::function<void(const QString&)>& Checkpoint()
{
    static std::function<void(const QString&)> checkpoint;
    return checkpoint;
}

bool& KeptByLink()
{
    static bool byLink = true;
    return byLink;
}

void Pass(const QString& point)
{
    if (Checkpoint())
        Checkpoint()(point);
}

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

// Where the files of a journal lie.
struct Places
{
    QString programFolder; // as the system resolves it, without a trailing "/"

    QString Folder(const Entry& e) const
    {
        if (e.folder == QLatin1String("."))
            return programFolder;
        return e.folder.startsWith(QLatin1Char('/')) ? e.folder : programFolder + QLatin1Char('/') + e.folder;
    }
    QString Path(const Entry& e, const QString& file) const { return Folder(e) + QLatin1Char('/') + file; }
    void SyncFolders(const ChangeJournal& j) const
    {
        std::set<QString> folders;
        for (const Entry& e : j.entries)
            folders.insert(Folder(e));
        for (const QString& folder : folders)
            SyncFolder(folder);
    }
};

// The journal's body, written whole and synced, with its folder, before the change
// makes any file: the start after a kill then knows every name the change may leave.
void WriteBody(const QString& journal, const QByteArray& bytes)
{
    const int fd =
        ::open(Native(journal).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        RaiseWriteError(journal, errno);
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, std::size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            ::close(fd);
            ::unlink(Native(journal).constData());
            RaiseWriteError(journal, error);
        }
        written += n;
    }
    int synced = SyncDescriptor(fd);
    const int error = errno;
    if (::close(fd) != 0 && synced == 0 && errno != EINTR)
        synced = -1;
    if (synced != 0) {
        ::unlink(Native(journal).constData());
        RaiseWriteError(journal, error);
    }
    try {
        SyncFolderHolding(journal);
    } catch (const EFileError&) {
        // Not known to be on the disk: the change makes no file on its word.
        ::unlink(Native(journal).constData());
        throw;
    }
}

// Appends one record and syncs it (sync false: a record whose loss a start makes up for).
// A record that cannot be written is cut off again, so the journal says what it said
// before, and the failure is raised.
void AppendRecord(const QString& journal, const QByteArray& record, bool sync = true)
{
    const int fd = ::open(Native(journal).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        RaiseWriteError(journal, errno);
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        RaiseWriteError(journal, error);
    }
    qsizetype written = 0;
    int error = 0;
    while (written < record.size()) {
        const ssize_t n = ::pwrite(fd, record.constData() + written, std::size_t(record.size() - written),
                                   st.st_size + written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        written += n;
    }
    if (error == 0 && sync && SyncDescriptor(fd) != 0)
        error = errno;
    if (error != 0) {
        if (::ftruncate(fd, st.st_size) == 0)
            SyncDescriptor(fd);
        ::close(fd);
        RaiseWriteError(journal, error);
    }
    ::close(fd);
}

// A copy of from's bytes under the scratch name scratch beside target, synced.
void CopyBeside(const QString& from, const QString& target, const QString& scratch)
{
    FileReplacement copy(target, QString(), scratch);
    WriteFileContents(copy, from);
    copy.Release();
}

// A second name for from under scratch: a hard link, or a copy on a disk without them.
void SecondName(const QString& from, const QString& target, const QString& scratch)
{
    if (KeptByLink()) {
        if (::link(Native(from).constData(), Native(scratch).constData()) == 0)
            return;
        const int error = errno;
        if (error != EPERM && error != EXDEV && error != EOPNOTSUPP && error != EMLINK && error != ENOSYS)
            RaiseWriteError(target, error);
    }
    CopyBeside(from, target, scratch);
}

// Puts every target back as it was before the change: a target holding the change's new
// file (known by its digest) or missing gets its kept copy back, made anew under the
// entry's scratch name from the kept copy, which stays until the tidying; a new file that
// had no old one goes. A target another program has changed since is left as it is.
// notes: for the user, what could not be put back.
void Rollback(const ChangeJournal& j, const Places& p, QStringList& notes)
{
    for (auto e = j.entries.rbegin(); e != j.entries.rend(); ++e) {
        if (e->kind == Kind::Stage || (e->kind == Kind::Remove && !e->old))
            continue;
        const QString target = p.Path(*e, e->name);
        const QByteArray now = ContentDigest::OfFile(target);
        const bool isNew = e->kind == Kind::Replace && !now.isEmpty() && now == e->fresh;
        if (!e->old) {
            if (isNew) {
                RemoveIfPresent(target);
                Pass(QStringLiteral("restored ") + e->name);
            } else if (!now.isEmpty()) {
                notes << QStringLiteral("%1: it was changed by another program since, and is left as it is.")
                             .arg(target);
            }
            continue;
        }
        const QString kept = p.Path(*e, e->kept);
        const bool haveKept = NameExists(kept);
        // The old bytes still (or again; or the new ones are the same): nothing to do.
        if (!now.isEmpty() && haveKept && SameBytes(target, kept))
            continue;
        if (!isNew && !now.isEmpty()) {
            if (haveKept)
                notes << QStringLiteral("%1: it was changed by another program since, and is left as it is.")
                             .arg(target);
            continue;
        }
        if (!haveKept) {
            notes << QStringLiteral(
                         "%1: its kept copy %2 is missing, so the file from before the change cannot "
                         "be put back.")
                         .arg(target, e->kept);
            continue;
        }
        const QString scratch = p.Path(*e, e->scratch);
        RemoveIfPresent(scratch);
        SecondName(kept, target, scratch);
        RenameOver(scratch, target);
        Pass(QStringLiteral("restored ") + e->name);
    }
    p.SyncFolders(j);
}

// Removes every scratch file, kept copy and work copy the change left, syncs their
// folders, then removes the journal.
void Tidy(const ChangeJournal& j, const Places& p, const QString& journalPath)
{
    for (const Entry& e : j.entries) {
        QStringList files{e.scratch, e.kept};
        if (e.kind == Kind::Stage)
            files << e.scratch + QStringLiteral("-journal"); // SQLite's, beside the work copy
        for (const QString& file : files) {
            if (file.isEmpty())
                continue;
            const QString path = p.Path(e, file);
            ReleaseScratchFile(path);
            RemoveIfPresent(path);
        }
    }
    p.SyncFolders(j);
    Pass(QStringLiteral("tidied"));
    RemoveIfPresent(journalPath);
}

// Puts every old file back, records that, then tidies. why: for the user.
void Undo(ChangeJournal& j, const Places& p, const QString& journalPath, const QByteArray& key,
          const QString& why, QStringList& notes)
{
    Rollback(j, p, notes);
    j.undone = true;
    j.why = why;
    if (!notes.isEmpty())
        j.why += QStringLiteral("\n") + notes.join(QLatin1Char('\n'));
    AppendRecord(journalPath, j.UndoneRecord(j.signedForUser ? key : QByteArray()));
    Pass(QStringLiteral("undone"));
    Tidy(j, p, journalPath);
}

QString WhatOf(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("An unknown error.");
    }
}

QString UndoneNotice(const ChangeJournal& j)
{
    return QStringLiteral(
               "A change of several files (%1) was cut short before it was complete, so it has been "
               "undone: every file is as it was before it.\nWhy it was undone:\n%2")
        .arg(BoundedText(j.about, 300),
             j.why.isEmpty() ? QStringLiteral("It was cut short.") : j.why.left(2000));
}

QByteArray NewChangeId()
{
    QByteArray id(16, '\0');
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(id.data()),
                                         reinterpret_cast<quint32*>(id.data() + id.size()));
    return id.toHex();
}

// ---- reading a journal ----

[[noreturn]] void Refuse(const QString& journal, const QString& reason)
{
    throw EFileError(
        QStringLiteral("Cannot read file: %1\n%2\nThe program keeps the record of an unfinished "
                       "change of several files under this name, and cannot use this one: it has "
                       "touched no file. Move the file out of the program folder, then start the "
                       "program again. Any file from before such a change stays beside its file "
                       "under a name with \".trellis-kept-\"; the program never removes those "
                       "without a record of its own.")
            .arg(journal, reason));
}

// A journal the system cannot read now (an I/O error, a folder that cannot be searched):
// nothing is touched, and a later start tries again.
[[noreturn]] void Unreadable(const QString& journal, const QString& reason)
{
    throw EFileError(QStringLiteral("Cannot read file: %1\n%2\nThe program keeps the record of an unfinished "
                                    "change of several files under this name and cannot read it now: it has "
                                    "touched no file, and tries again at its next start.")
                         .arg(journal, reason));
}

enum class Found
{
    Nothing,
    CutShort, // removed: the change made no file
    Usable,
};

// Reads and checks the journal at path: a regular file of this user's, read without
// waiting on a pipe, signed for this user or naming nothing outside the program folder,
// every folder reached without a symbolic link. unreachable receives a folder that
// cannot be reached now and the reason.
Found LoadJournal(const QString& journal, ChangeJournal* j, Places* places, QStringList* unreachable)
{
    struct stat st
    {
    };
    if (::lstat(Native(journal).constData(), &st) != 0) {
        if (errno == ENOENT)
            return Found::Nothing;
        Unreadable(journal, SystemErrorText(errno));
    }
    if (!S_ISREG(st.st_mode))
        Refuse(journal, QStringLiteral("Not a regular file"));
    if (st.st_uid != ::geteuid())
        Refuse(journal, QStringLiteral("It belongs to another user."));
    if (st.st_size > kLargestJournal)
        Refuse(journal, QStringLiteral("It is larger than any record the program writes."));
    QByteArray bytes;
    FileAccessFailure failure;
    if (!ReadFileBytes(journal, bytes, &failure)) {
        if (failure.NotRegular)
            Refuse(journal, failure.Reason());
        Unreadable(journal, failure.Reason());
    }
    QString problem;
    switch (ChangeJournal::Read(bytes, ChangeKey(), j, &problem)) {
    case ChangeJournal::ReadResult::Refused:
        Refuse(journal, problem);
    case ChangeJournal::ReadResult::CutShort:
        RemoveIfPresent(journal);
        return Found::CutShort;
    case ChangeJournal::ReadResult::Usable:
        break;
    }
    places->programFolder = QFileInfo(QFileInfo(journal).absolutePath()).canonicalFilePath();
    if (!j->signedForUser) {
        // Inside its own folder a record can do nothing the folder's files do not already
        // let anyone do; outside it, only a change this program made for this user acts.
        for (const Entry& e : j->entries)
            if (e.folder.startsWith(QLatin1Char('/')))
                Refuse(journal,
                       QStringLiteral("It was not made by this program for this user (it does not carry "
                                      "this user's signature), and it names a file outside the program "
                                      "folder: %1")
                           .arg(BoundedText(places->Path(e, e.name), 300)));
    }
    for (const Entry& e : j->entries) {
        const QString folder = places->Folder(e);
        struct stat fs
        {
        };
        if (::lstat(Native(folder).constData(), &fs) == 0 && S_ISLNK(fs.st_mode))
            Refuse(journal, QStringLiteral("It names a folder through a symbolic link: %1").arg(folder));
        const QString resolved = QFileInfo(folder).canonicalFilePath();
        if (!resolved.isEmpty() && resolved != folder)
            Refuse(journal, QStringLiteral("It names a folder through a symbolic link: %1").arg(folder));
        // A folder that can be read but not written is reached: what the change needs of
        // it may be nothing, and an attempt says why it cannot.
        QString reason;
        if (::stat(Native(folder).constData(), &fs) != 0)
            reason = SystemErrorText(errno);
        else if (!S_ISDIR(fs.st_mode))
            reason = SystemErrorText(ENOTDIR);
        else if (::access(Native(folder).constData(), X_OK) != 0)
            reason = SystemErrorText(errno);
        if (!reason.isEmpty() && unreachable->isEmpty())
            *unreachable << folder << reason;
    }
    return Found::Usable;
}

// Whether the change has committed: recorded "done", or its step's transaction committed.
bool Committed(const ChangeJournal& j, const ChangeSteps& steps)
{
    return j.done || (!j.stepKind.isEmpty() && steps.committed && steps.committed(j.stepKind, j.id));
}

} // namespace

// ---- the running change -------------------------------------------------------------

FileChangeSet::FileChangeSet(const QString& journalFile, const QString& about)
    : m_journalPath(QDir::cleanPath(QFileInfo(journalFile).absoluteFilePath()))
{
    m_record.about = BoundedText(about, 300);
    m_record.id = NewChangeId();
    const QString folder = QFileInfo(m_journalPath).absolutePath();
    m_programFolder = QFileInfo(folder).canonicalFilePath();
    if (m_programFolder.isEmpty())
        RaiseWriteError(m_journalPath, UnreadableFileReason(folder));
    // A journal left by an earlier change that needs no more than tidying (it made no
    // change, committed, or was undone) is tidied; any other waits for a start.
    ChangeJournal left;
    Places places;
    QStringList unreachable;
    const auto unfinished = [&] {
        return EFileError(QStringLiteral("Cannot write file: %1\nAn earlier change of several files is not "
                                         "finished, and this is its record. Start the program again: every "
                                         "start finishes such a change, or says what keeps it from doing so.")
                              .arg(m_journalPath));
    };
    try {
        if (LoadJournal(m_journalPath, &left, &places, &unreachable) != Found::Usable)
            return;
    } catch (const EFileError&) {
        throw unfinished();
    }
    if (!unreachable.isEmpty() || (left.ready && !left.done && !left.undone))
        throw unfinished();
    Tidy(left, places, m_journalPath);
}

FileChangeSet::~FileChangeSet()
{
    if (!m_done)
        Discard();
}

void FileChangeSet::Discard() noexcept
{
    bool clean = true;
    std::set<QString> folders;
    for (const QString& path : m_made) {
        if (::unlink(Native(path).constData()) != 0 && errno != ENOENT)
            clean = false;
        ReleaseScratchFile(path);
        folders.insert(QFileInfo(path).absolutePath());
    }
    for (const Entry& e : m_record.entries)
        ReleaseScratchFile(PathOf(e, e.scratch)), ReleaseScratchFile(PathOf(e, e.kept));
    for (const QString& folder : folders) {
        try {
            SyncFolder(folder);
        } catch (const EFileError&) {
            clean = false;
        }
    }
    // A file that could not be removed is still named by the journal, which the next
    // change or start then tidies.
    if (m_journalWritten && clean)
        ::unlink(Native(m_journalPath).constData());
}

QString FileChangeSet::PathOf(const ChangeJournal::Entry& e, const QString& file) const
{
    return Places{m_programFolder}.Path(e, file);
}

std::size_t FileChangeSet::Add(Kind kind, const QString& target)
{
    const QString path = ReplacedPathOf(target);
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        RaiseWriteError(path, UnreadableFileReason(info.absolutePath()));
    Entry entry;
    entry.kind = kind;
    entry.name = info.fileName();
    if (folder == m_programFolder)
        entry.folder = QStringLiteral(".");
    else if (folder.startsWith(m_programFolder + QLatin1Char('/')))
        entry.folder = folder.mid(m_programFolder.size() + 1);
    else if (kind == Kind::Stage)
        RaiseWriteError(path, QStringLiteral("A work copy of a change lies in the program folder."));
    else
        entry.folder = folder;
    const QString placed = PathOf(entry, entry.name);
    const auto nameOf = [&](ScratchKind scratch) {
        return QFileInfo(NewScratchName(placed, scratch)).fileName();
    };
    entry.scratch = nameOf(kind == Kind::Stage ? ScratchKind::Staged : ScratchKind::NewContent);
    if (kind != Kind::Stage)
        entry.kept = nameOf(ScratchKind::KeptCopy);
    m_record.entries.push_back(entry);
    m_contents.emplace_back();
    return m_record.entries.size() - 1;
}

void FileChangeSet::WriteBytes(const QString& target, const QByteArray& bytes)
{
    m_contents[Add(Kind::Replace, target)].bytes = bytes;
}

namespace {

void RequireReadable(const QString& source)
{
    if (const QString reason = UnreadableFileReason(source); !reason.isEmpty())
        throw EFileError(QStringLiteral("Cannot read file: %1\n%2").arg(source, reason));
}

// Writes source's bytes into out and their digest into digest.
void CopyInto(FileReplacement& out, const QString& source, ContentDigest& digest)
{
    struct stat info
    {
    };
    FileAccessFailure failure;
    const int fd = OpenRegularFile(source, info, &failure);
    if (fd < 0)
        throw EFileError(QStringLiteral("Cannot read file: %1\n%2").arg(source, failure.Reason()));
    try {
        ReadInPieces(fd, source, [&](const char* bytes, std::size_t size) {
            digest.Add(bytes, size);
            out.Write(bytes, size);
        });
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

} // namespace

void FileChangeSet::CopyOver(const QString& source, const QString& target)
{
    RequireReadable(source);
    m_contents[Add(Kind::Replace, target)].source = source;
}

void FileChangeSet::Remove(const QString& target)
{
    Add(Kind::Remove, target);
}

QString FileChangeSet::StageCopy(const QString& source, const QString& nearTarget)
{
    RequireReadable(source);
    const std::size_t index = Add(Kind::Stage, nearTarget);
    const Entry& e = m_record.entries[index];
    const QString staged = PathOf(e, e.scratch);
    // Made before the journal: a kill leaves it in the program folder, which every start
    // sweeps.
    m_made << staged;
    CopyBeside(source, PathOf(e, e.name), staged);
    Pass(QStringLiteral("staged ") + e.name);
    return staged;
}

void FileChangeSet::SetClosingStep(const QString& kind, const QString& staged, const QStringList& args)
{
    for (const Entry& e : m_record.entries) {
        if (e.kind == Kind::Stage && PathOf(e, e.scratch) == staged) {
            m_record.stepKind = kind;
            m_stepArgs = args;
            return;
        }
    }
    throw EFileError(QStringLiteral("Cannot find file:  ") + staged);
}

void FileChangeSet::Prepare(const QByteArray& key)
{
    // Every target is a regular file or none, and no other change is under way on it:
    // another copy of the program (another program folder) killed amid a change of the
    // same file undoes it from its kept copy at its next start, which would mix two
    // changes if this one went on.
    for (Entry& e : m_record.entries) {
        if (e.kind == Kind::Stage)
            continue;
        const QString target = PathOf(e, e.name);
        const QStringList others = QDir(Places{m_programFolder}.Folder(e))
                                       .entryList({e.name + QStringLiteral(".trellis-kept-??????")},
                                                  QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& other : others)
            if (other != e.kept && IsScratchName(e.name, other, ScratchKind::KeptCopy))
                RaiseWriteError(target,
                                QStringLiteral("Another change of several files, by another copy of the "
                                               "program, is unfinished here: %1 beside it is its copy of "
                                               "the file from before it. Start that copy of the program "
                                               "first, so that it finishes its change; if there is none, "
                                               "move %1 elsewhere.")
                                    .arg(other));
        struct stat st
        {
        };
        if (::lstat(Native(target).constData(), &st) != 0) {
            if (errno != ENOENT)
                RaiseWriteError(target, errno);
            e.old = false;
            continue;
        }
        if (S_ISDIR(st.st_mode))
            RaiseWriteError(target, EISDIR);
        if (!S_ISREG(st.st_mode))
            RaiseWriteError(target, QStringLiteral("Not a regular file"));
        e.old = true;
    }

    WriteBody(m_journalPath, m_record.BodyBytes(key));
    m_journalWritten = true;
    Pass(QStringLiteral("journal"));

    // The new files, each complete and synced beside its target.
    for (std::size_t i = 0; i < m_record.entries.size(); ++i) {
        Entry& e = m_record.entries[i];
        if (e.kind != Kind::Replace)
            continue;
        const QString scratch = PathOf(e, e.scratch);
        ContentDigest digest;
        FileReplacement out(PathOf(e, e.name), QString(), scratch);
        m_made << scratch;
        if (m_contents[i].source.isEmpty()) {
            digest.Add(m_contents[i].bytes);
            out.Write(m_contents[i].bytes);
        } else {
            CopyInto(out, m_contents[i].source, digest);
        }
        out.Release();
        e.fresh = digest.Hex();
        Pass(QStringLiteral("prepared ") + e.name);
    }
    // A second name for each old file, so that a failure or a kill can put it back.
    for (const Entry& e : m_record.entries) {
        if (!e.old)
            continue;
        const QString kept = PathOf(e, e.kept);
        m_made << kept;
        SecondName(PathOf(e, e.name), PathOf(e, e.name), kept);
        Pass(QStringLiteral("kept ") + e.name);
    }
    // Every new file and kept copy is on the disk before the first target changes.
    Places{m_programFolder}.SyncFolders(m_record);
}

void FileChangeSet::Commit(const ChangeSteps& steps)
{
    const QByteArray key = ChangeKey();
    try {
        Prepare(key);
        AppendRecord(m_journalPath, m_record.ReadyRecord(key));
    } catch (...) {
        Discard();
        m_done = true;
        throw;
    }
    m_record.ready = true;
    m_record.signedForUser = !key.isEmpty();
    m_done = true;
    const Places places{m_programFolder};
    const bool hasStep = !m_record.stepKind.isEmpty();
    try {
        Pass(QStringLiteral("ready"));
        for (const Entry& e : m_record.entries) {
            const QString target = PathOf(e, e.name);
            if (e.kind == Kind::Replace) {
                RenameOver(PathOf(e, e.scratch), target);
                Pass(QStringLiteral("renamed ") + e.name);
            } else if (e.kind == Kind::Remove) {
                RemoveIfPresent(target);
                Pass(QStringLiteral("removed ") + e.name);
            }
        }
        places.SyncFolders(m_record);
        if (hasStep) {
            const Entry* stage = nullptr;
            for (const Entry& e : m_record.entries)
                if (e.kind == Kind::Stage)
                    stage = &e;
            Pass(QStringLiteral("closing step"));
            steps.run(m_record.stepKind, PathOf(*stage, stage->scratch), m_stepArgs, m_record.id);
        } else {
            AppendRecord(m_journalPath, m_record.DoneRecord(key));
        }
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        bool committed = false;
        if (hasStep) {
            try {
                committed = Committed(m_record, steps);
            } catch (const std::exception& unknown) {
                throw EFileError(
                    QStringLiteral("%1\nWhether the change was made cannot be told now (%2); the "
                                   "program finishes or undoes it at its next start.")
                        .arg(WhatOf(failure), QString::fromUtf8(unknown.what())));
            }
        }
        if (!committed) {
            QStringList notes;
            try {
                Undo(m_record, places, m_journalPath, key, WhatOf(failure), notes);
            } catch (const std::exception& back) {
                // The journal stays, and with it every file it names: the next start
                // undoes the change, and no other change begins before it.
                throw EFileError(
                    QStringLiteral("%1\nThe change could not be undone either; the program undoes "
                                   "it at its next start.\n%2")
                        .arg(WhatOf(failure), QString::fromUtf8(back.what())));
            }
            if (!notes.isEmpty())
                throw EFileError(WhatOf(failure) + QStringLiteral("\nThe change was undone, but:\n") +
                                 notes.join(QLatin1Char('\n')));
            std::rethrow_exception(failure);
        }
    }
    // Committed: nothing is undone from here. What is left is tidying, which the next
    // change or start also does.
    try {
        if (hasStep)
            AppendRecord(m_journalPath, m_record.DoneRecord(key), false);
        Pass(QStringLiteral("done"));
        Tidy(m_record, places, m_journalPath);
    } catch (...) {
    }
}

// ---- the start after a kill ---------------------------------------------------------

ChangeRecovery FinishInterruptedChange(const QString& journalFile, const ChangeSteps& steps)
{
    const QString journal = QDir::cleanPath(QFileInfo(journalFile).absoluteFilePath());
    ChangeJournal j;
    Places places;
    QStringList unreachable;
    switch (LoadJournal(journal, &j, &places, &unreachable)) {
    case Found::Nothing:
        return {};
    case Found::CutShort:
        return {true, QString()};
    case Found::Usable:
        break;
    }
    if (!j.stepKind.isEmpty() && !steps.kinds.contains(j.stepKind))
        Refuse(journal, QStringLiteral("It names a step this program does not know: %1")
                            .arg(BoundedText(j.stepKind, 80)));
    if (!unreachable.isEmpty()) {
        for (const Entry& e : j.entries)
            for (const QString& file : {e.scratch, e.kept})
                if (!file.isEmpty())
                    KeepScratchFile(places.Path(e, file));
        return {true,
                QStringLiteral("A change of several files (%1) was cut short, and it cannot be finished "
                               "now: the folder %2 cannot be reached.\n%3\nNo file was touched. The "
                               "record of the change stays in %4, and the program finishes the change at "
                               "a later start, once the folder can be reached. Until then no other change "
                               "of several files can begin.")
                    .arg(BoundedText(j.about, 300), unreachable[0], unreachable[1], journal)};
    }

    const auto cannot = [&](const QString& why) {
        return EFileError(
            QStringLiteral("A change of several files (%1) was cut short, and it cannot be finished "
                           "now (%2 keeps the record of it).\n%3\nThe program tries again at its "
                           "next start.")
                .arg(BoundedText(j.about, 300), journal, why));
    };
    try {
        if (!j.ready || j.undone || Committed(j, steps)) {
            // Nothing of the user's touched yet, undone already, or made: what is left goes.
            Tidy(j, places, journal);
            return {true, j.undone ? UndoneNotice(j) : QString()};
        }
        QStringList notes;
        Undo(j, places, journal, ChangeKey(),
             QStringLiteral(
                 "The program stopped before the change was complete (it was ended by force, or the "
                 "power went)."),
             notes);
    } catch (const std::exception& e) {
        throw cannot(QString::fromUtf8(e.what()));
    }
    return {true, UndoneNotice(j)};
}

void SetChangeCheckpoint(std::function<void(const QString& point)> checkpoint)
{
    Checkpoint() = std::move(checkpoint);
}

void SetKeptCopiesByLink(bool byLink)
{
    KeptByLink() = byLink;
}
