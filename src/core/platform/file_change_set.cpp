#include "platform/file_change_set.h"

#include "platform/errors.h"
#include "platform/file_replacement.h"
#include "platform/mapped_file.h"
#include "platform/text_lines.h"

#include <cerrno>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

void Pass(const QString& point)
{
    if (Checkpoint())
        Checkpoint()(point);
}

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

[[noreturn]] void RaiseWriteError(const QString& file, const QString& reason)
{
    throw EFileError(QStringLiteral("Cannot write file: %1\n%2").arg(file, reason));
}

[[noreturn]] void RaiseWriteError(const QString& file, int error)
{
    RaiseWriteError(file, SystemErrorText(error));
}

void SyncFolder(const QString& folder)
{
    SyncFolderOf(folder + QStringLiteral("/."));
}

// Where the files of a journal lie now.
struct Places
{
    QString programFolder; // as the system resolves it, without a trailing "/"
    bool copied = false;   // not the folder that wrote the journal: a copy of it

    QString Folder(const Entry& e) const
    {
        if (e.folder == QLatin1String("."))
            return programFolder;
        return e.folder.startsWith(QLatin1Char('/')) ? e.folder : programFolder + QLatin1Char('/') + e.folder;
    }
    QString Path(const Entry& e, const QString& file) const { return Folder(e) + QLatin1Char('/') + file; }
    // A copy of the program folder gives its files new inodes: they are told by size
    // and time there. A folder outside it is the very one the change used.
    bool ByCopy(const Entry& e) const { return copied && !e.folder.startsWith(QLatin1Char('/')); }
};

void WriteRecord(const QString& journalPath, const ChangeJournal& record)
{
    ReplaceFileBytes(journalPath, record.Bytes());
}

void RemoveJournal(const QString& journalPath)
{
    if (::unlink(Native(journalPath).constData()) != 0 && errno != ENOENT)
        RaiseWriteError(journalPath, errno);
    SyncFolderOf(journalPath);
}

void RenameOver(const QString& from, const QString& to)
{
    if (::rename(Native(from).constData(), Native(to).constData()) != 0)
        RaiseWriteError(to, errno);
    SyncFolderOf(to);
}

[[noreturn]] void RaiseUnknownFile(const QString& target)
{
    RaiseWriteError(target, QStringLiteral("It is neither the file from before the change nor the new one, "
                                           "so the change leaves it alone."));
}

// Whether the target is its file from before the change (or had none and has none).
bool IsOld(const Entry& e, const FileIdentity& now, bool byCopy)
{
    if (!e.old.Known())
        return !now.Known();
    return now.SameAs(e.old, byCopy) || now.SameAs(e.keptCopy, byCopy);
}

void RequireKeptCopy(const Entry& e, const Places& p)
{
    if (e.old.Known() && !IdentityOf(p.Path(e, e.kept)).SameAs(e.keptCopy, p.ByCopy(e)))
        RaiseWriteError(p.Path(e, e.name),
                        QStringLiteral("Its kept copy %1 is missing, so it cannot be put back.").arg(e.kept));
}

// Puts every new file in place and removes what goes; an entry already done is
// recognised by its file's identity and passed by.
void Forward(const ChangeJournal& j, const Places& p)
{
    // The way back must stand before any old file goes. An entry done already needs
    // none: another start (of a copy of the program folder) may have finished it.
    for (const Entry& e : j.entries) {
        if (e.kind == Kind::Stage)
            continue;
        const FileIdentity now = IdentityOf(p.Path(e, e.name));
        const bool done = e.kind == Kind::Replace ? now.SameAs(e.fresh, p.ByCopy(e)) : !now.Known();
        if (!done)
            RequireKeptCopy(e, p);
    }
    for (const Entry& e : j.entries) {
        if (e.kind == Kind::Stage)
            continue;
        const bool byCopy = p.ByCopy(e);
        const QString target = p.Path(e, e.name);
        const FileIdentity now = IdentityOf(target);
        if (e.kind == Kind::Replace) {
            if (!now.SameAs(e.fresh, byCopy)) {
                if (!IsOld(e, now, byCopy) || !IdentityOf(p.Path(e, e.scratch)).SameAs(e.fresh, byCopy))
                    RaiseUnknownFile(target);
                RenameOver(p.Path(e, e.scratch), target);
            }
            Pass(QStringLiteral("renamed ") + e.name);
        } else {
            if (now.Known()) {
                if (!IsOld(e, now, byCopy))
                    RaiseUnknownFile(target);
                if (::unlink(Native(target).constData()) != 0)
                    RaiseWriteError(target, errno);
                SyncFolderOf(target);
            }
            Pass(QStringLiteral("removed ") + e.name);
        }
    }
}

// Forward, then the closing step.
void Apply(const ChangeJournal& j, const Places& p, const ChangeSteps& steps)
{
    Forward(j, p);
    if (!j.stepKind.isEmpty()) {
        const Entry& stage = j.entries[std::size_t(j.stepStage)];
        const QString staged = p.Path(stage, stage.scratch);
        Pass(QStringLiteral("closing step"));
        if (!IdentityOf(staged).Known())
            throw EFileError(QStringLiteral("Cannot find file:  ") + staged);
        steps.run(j.stepKind, staged, j.stepArgs);
    }
}

// Puts every kept copy back and removes the new files that had no old one; an entry
// not reached, or put back already, is passed by.
void Back(const ChangeJournal& j, const Places& p)
{
    for (auto e = j.entries.rbegin(); e != j.entries.rend(); ++e) {
        if (e->kind == Kind::Stage)
            continue;
        const bool byCopy = p.ByCopy(*e);
        const QString target = p.Path(*e, e->name);
        const FileIdentity now = IdentityOf(target);
        if (!IsOld(*e, now, byCopy)) {
            const bool isNew = e->kind == Kind::Replace && now.SameAs(e->fresh, byCopy);
            if (!isNew && now.Known())
                RaiseUnknownFile(target);
            if (e->old.Known()) {
                RequireKeptCopy(*e, p);
                RenameOver(p.Path(*e, e->kept), target);
            } else {
                if (::unlink(Native(target).constData()) != 0 && errno != ENOENT)
                    RaiseWriteError(target, errno);
                SyncFolderOf(target);
            }
        }
        Pass(QStringLiteral("restored ") + e->name);
    }
}

// Removes every scratch file, kept copy and work copy the change left (one the change
// did not make, by its identity, stays), then the journal.
void Tidy(const ChangeJournal& j, const Places& p, const QString& journalPath)
{
    QStringList folders;
    for (const Entry& e : j.entries) {
        const bool byCopy = p.ByCopy(e);
        const auto drop = [&](const QString& file, const FileIdentity& made) {
            if (file.isEmpty())
                return;
            const QString path = p.Path(e, file);
            ReleaseScratchFile(path);
            const FileIdentity now = IdentityOf(path);
            if (!now.Known() || (made.Known() && !now.SameAs(made, byCopy)))
                return;
            if (::unlink(Native(path).constData()) != 0 && errno != ENOENT)
                RaiseWriteError(path, errno);
        };
        drop(e.scratch, e.fresh);
        drop(e.kept, e.keptCopy);
        if (e.kind == Kind::Stage)
            drop(e.scratch + QStringLiteral("-journal"), {}); // SQLite's, beside the work copy
        if (!folders.contains(p.Folder(e)))
            folders << p.Folder(e);
    }
    for (const QString& folder : folders)
        SyncFolder(folder);
    Pass(QStringLiteral("tidied"));
    RemoveJournal(journalPath);
}

void Complete(ChangeJournal& j, const Places& p, const QString& journalPath)
{
    j.way = ChangeJournal::Way::Tidying;
    j.undone = false;
    WriteRecord(journalPath, j);
    Pass(QStringLiteral("done"));
    Tidy(j, p, journalPath);
}

// Records the way back, puts every old file back, then tidies. why: for the user, when
// the start undoes a change the program could not tell about itself.
void Undo(ChangeJournal& j, const Places& p, const QString& journalPath, const QString& why)
{
    // The reason goes into the record with the way back: a start that finishes the
    // undoing after a kill can still tell the user why the change was undone.
    j.way = ChangeJournal::Way::Undoing;
    j.why = why;
    WriteRecord(journalPath, j);
    Pass(QStringLiteral("undoing"));
    Back(j, p);
    j.way = ChangeJournal::Way::Tidying;
    j.undone = true;
    WriteRecord(journalPath, j);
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
    QString notice = QStringLiteral("A change of several files (%1) was cut short and could not be completed, "
                                    "so it has been undone: every file is as it was before it.")
                         .arg(j.about);
    notice += QStringLiteral("\nWhy it could not be completed:\n") +
              (j.why.isEmpty() ? QStringLiteral("It was cut short while it was being undone.") : j.why);
    return notice;
}

} // namespace

// ---- the running change -------------------------------------------------------------

FileChangeSet::FileChangeSet(const QString& journalFile, const QString& about)
    : m_journalPath(QDir::cleanPath(QFileInfo(journalFile).absoluteFilePath()))
{
    m_record.about = about;
    const QString folder = QFileInfo(m_journalPath).absolutePath();
    m_programFolder = QFileInfo(folder).canonicalFilePath();
    if (m_programFolder.isEmpty())
        RaiseWriteError(m_journalPath, UnreadableFileReason(folder));
    struct stat st
    {
    };
    if (::lstat(Native(m_journalPath).constData(), &st) == 0 || errno != ENOENT)
        throw EFileError(QStringLiteral("Cannot write file: %1\nAn earlier change of several files is not "
                                        "finished, and this is its record. Start the program again: every "
                                        "start finishes such a change, or says what keeps it from doing so.")
                             .arg(m_journalPath));
    m_record.programFolder = IdentityOf(m_programFolder);
}

FileChangeSet::~FileChangeSet()
{
    if (!m_done)
        Discard();
}

void FileChangeSet::Discard() noexcept
{
    m_pending.clear(); // their destructors remove the scratch files not yet handed over
    bool clean = true;
    for (const Entry& e : m_record.entries) {
        QStringList files{e.scratch, e.kept};
        if (e.kind == Kind::Stage)
            files << e.scratch + QStringLiteral("-journal");
        for (const QString& file : files) {
            if (file.isEmpty())
                continue;
            const QString path = PathOf(e, file);
            if (::unlink(Native(path).constData()) != 0 && errno != ENOENT)
                clean = false;
            ReleaseScratchFile(path);
        }
    }
    // A file that could not be removed is still named by the journal, which the next
    // start then finishes.
    if (m_journalWritten && clean) {
        try {
            RemoveJournal(m_journalPath);
        } catch (const EFileError&) {
        }
    }
}

QString FileChangeSet::PathOf(const ChangeJournal::Entry& e, const QString& file) const
{
    return Places{m_programFolder, false}.Path(e, file);
}

std::size_t FileChangeSet::Add(ChangeJournal::Entry entry)
{
    const QString path = entry.name; // the target as given: made absolute and resolved here
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        RaiseWriteError(path, UnreadableFileReason(info.absolutePath()));
    entry.name = info.fileName();
    if (folder == m_programFolder)
        entry.folder = QStringLiteral(".");
    else if (folder.startsWith(m_programFolder + QLatin1Char('/')))
        entry.folder = folder.mid(m_programFolder.size() + 1);
    else
        entry.folder = folder;
    const QString target = PathOf(entry, entry.name);
    const auto nameOf = [&](ScratchKind kind) { return QFileInfo(NewScratchName(target, kind)).fileName(); };
    if (entry.kind == Kind::Stage) {
        entry.scratch = nameOf(ScratchKind::Staged);
    } else {
        if (entry.kind == Kind::Replace)
            entry.scratch = nameOf(ScratchKind::NewContent);
        entry.kept = nameOf(ScratchKind::KeptCopy);
    }
    m_record.entries.push_back(entry);
    m_journalStale = true;
    return m_record.entries.size() - 1;
}

void FileChangeSet::WriteJournal()
{
    // Every folder that will hold a file of the change is on the disk before its first
    // file is made (a project folder made just now among them).
    for (const Entry& e : m_record.entries) {
        const QString folder = PathOf(e, QString()).chopped(1);
        if (m_syncedFolders.contains(folder))
            continue;
        SyncFolder(folder);
        SyncFolderOf(folder);
        m_syncedFolders.insert(folder);
    }
    WriteRecord(m_journalPath, m_record);
    m_journalWritten = true;
    m_journalStale = false;
}

FileReplacement& FileChangeSet::Replace(const QString& target)
{
    Entry e;
    e.kind = Kind::Replace;
    e.name = ReplacedPathOf(target);
    const std::size_t index = Add(e);
    WriteJournal();
    const Entry& added = m_record.entries[index];
    m_pending.push_back(std::make_unique<FileReplacement>(target, QString(), PathOf(added, added.scratch)));
    m_pendingEntry.push_back(index);
    return *m_pending.back();
}

void FileChangeSet::WriteBytes(const QString& target, const QByteArray& bytes)
{
    FileReplacement& file = Replace(target);
    file.Write(bytes);
    file.Finish();
}

namespace {

void RequireReadable(const QString& source)
{
    if (const QString reason = UnreadableFileReason(source); !reason.isEmpty())
        throw EFileError(QStringLiteral("Cannot read file: %1\n%2").arg(source, reason));
}

} // namespace

void FileChangeSet::CopyOver(const QString& source, const QString& target)
{
    RequireReadable(source);
    FileReplacement& file = Replace(target);
    WriteFileContents(file, source);
    file.Finish();
}

void FileChangeSet::Remove(const QString& target)
{
    Entry e;
    e.kind = Kind::Remove;
    e.name = ReplacedPathOf(target);
    Add(e);
}

QString FileChangeSet::StageCopy(const QString& source, const QString& nearTarget)
{
    RequireReadable(source);
    Entry e;
    e.kind = Kind::Stage;
    e.name = ReplacedPathOf(nearTarget);
    const std::size_t index = Add(e);
    WriteJournal();
    const QString staged = PathOf(m_record.entries[index], m_record.entries[index].scratch);
    FileReplacement copy(nearTarget, QString(), staged);
    WriteFileContents(copy, source);
    copy.Release();
    Pass(QStringLiteral("staged ") + m_record.entries[index].name);
    return staged;
}

void FileChangeSet::SetClosingStep(const QString& kind, const QString& staged, const QStringList& args)
{
    for (std::size_t i = 0; i < m_record.entries.size(); ++i) {
        const Entry& e = m_record.entries[i];
        if (e.kind == Kind::Stage && PathOf(e, e.scratch) == staged) {
            m_record.stepKind = kind;
            m_record.stepStage = int(i);
            m_record.stepArgs = args;
            return;
        }
    }
    throw EFileError(QStringLiteral("Cannot find file:  ") + staged);
}

void FileChangeSet::Commit(const ChangeSteps& steps)
{
    // The new files, each complete and synced beside its target.
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        m_pending[i]->Release();
        Pass(QStringLiteral("prepared ") + m_record.entries[m_pendingEntry[i]].name);
    }
    m_pending.clear();
    m_pendingEntry.clear();
    if (m_journalStale)
        WriteJournal(); // the names of the kept copies of removals too

    // A second name for each old file, so that a failure can put it back.
    for (Entry& e : m_record.entries) {
        if (e.kind == Kind::Stage)
            continue;
        const QString target = PathOf(e, e.name);
        struct stat st
        {
        };
        if (::lstat(Native(target).constData(), &st) != 0) {
            if (errno != ENOENT)
                RaiseWriteError(target, errno);
            continue;
        }
        if (S_ISDIR(st.st_mode))
            RaiseWriteError(target, EISDIR);
        if (!S_ISREG(st.st_mode))
            RaiseWriteError(target, QStringLiteral("Not a regular file"));
        e.old = IdentityOf(target);
        const QString kept = PathOf(e, e.kept);
        if (::link(Native(target).constData(), Native(kept).constData()) != 0) {
            const int error = errno;
            if (error != EPERM && error != EXDEV && error != EOPNOTSUPP && error != EMLINK && error != ENOSYS)
                RaiseWriteError(target, error);
            // A file system without hard links: a copy of the old bytes serves as well.
            FileReplacement copy(target, QString(), kept);
            WriteFileContents(copy, target);
            copy.Release();
        }
        e.keptCopy = IdentityOf(kept);
        Pass(QStringLiteral("kept ") + e.name);
    }
    for (Entry& e : m_record.entries) {
        if (e.kind != Kind::Replace)
            continue;
        const QString scratch = PathOf(e, e.scratch);
        e.fresh = IdentityOf(scratch);
        // In a copy of the folder files are told by size and time: a new file that would
        // pass for the old one there is made a nanosecond younger.
        while (e.fresh.SameAs(e.old, true) || e.fresh.SameAs(e.keptCopy, true)) {
            const qint64 ns = e.fresh.modifiedNs + 1;
            const timespec times[2] = {{0, UTIME_OMIT}, {time_t(ns / 1000000000), long(ns % 1000000000)}};
            if (::utimensat(AT_FDCWD, Native(scratch).constData(), times, AT_SYMLINK_NOFOLLOW) != 0)
                RaiseWriteError(scratch, errno);
            e.fresh = IdentityOf(scratch);
        }
    }

    // From here a kill is completed at the next start.
    m_record.way = ChangeJournal::Way::Forward;
    WriteJournal();
    const Places places{m_programFolder, false};
    try {
        Pass(QStringLiteral("forward"));
        Apply(m_record, places, steps);
    } catch (...) {
        m_done = true;
        const std::exception_ptr failure = std::current_exception();
        try {
            Undo(m_record, places, m_journalPath, WhatOf(failure));
        } catch (const std::exception& back) {
            // The journal stays, and with it every file it names: the next start
            // finishes the undoing, and no other change begins before it.
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& forward) {
                throw EFileError(QStringLiteral("%1\nThe change could not be undone either; the program "
                                                "undoes it at its next start.\n%2")
                                     .arg(QString::fromUtf8(forward.what()), QString::fromUtf8(back.what())));
            }
        }
        std::rethrow_exception(failure);
    }
    m_done = true;
    // Done: what is left is tidying, which the next start would also do.
    try {
        Complete(m_record, places, m_journalPath);
    } catch (const EFileError&) {
        // The journal stays and the next start tidies, to the same result.
    }
}

// ---- the start after a kill ---------------------------------------------------------

namespace {

[[noreturn]] void Refuse(const QString& journal, const QString& reason)
{
    throw EFileError(QStringLiteral("Cannot read file: %1\n%2\nThe program keeps the record of an unfinished "
                                    "change of several files under this name, and cannot use this one: it has "
                                    "touched no file. Move the file out of the program folder, then start the "
                                    "program again.")
                         .arg(journal, reason));
}

// The journal's bytes, once FinishInterruptedChange has seen a regular file of this size.
QByteArray ReadJournal(const QString& journal, qint64 size)
{
    if (size > kLargestJournal)
        Refuse(journal, QStringLiteral("It is larger than any record the program writes."));
    QByteArray bytes;
    FileAccessFailure failure;
    if (!ReadFileBytes(journal, bytes, &failure))
        Refuse(journal, failure.Reason());
    return bytes;
}

} // namespace

ChangeRecovery FinishInterruptedChange(const QString& journalFile, const ChangeSteps& steps)
{
    const QString journal = QDir::cleanPath(QFileInfo(journalFile).absoluteFilePath());
    struct stat st
    {
    };
    if (::lstat(Native(journal).constData(), &st) != 0) {
        if (errno == ENOENT)
            return {};
        Refuse(journal, SystemErrorText(errno));
    }
    if (!S_ISREG(st.st_mode))
        Refuse(journal, QStringLiteral("Not a regular file"));
    if (st.st_uid != ::geteuid())
        Refuse(journal, QStringLiteral("It belongs to another user."));
    ChangeJournal j;
    if (const QString problem = ChangeJournal::Read(ReadJournal(journal, st.st_size), steps.kinds, &j); !problem.isEmpty())
        Refuse(journal, problem);

    Places places;
    places.programFolder = QFileInfo(QFileInfo(journal).absolutePath()).canonicalFilePath();
    places.copied = !IdentityOf(places.programFolder).SameFolderAs(j.programFolder);

    // Every folder is the one the change used, reached without a symbolic link, and can
    // be worked in; a folder that cannot be reached now keeps the journal for later.
    QStringList unreachable;
    for (const Entry& e : j.entries) {
        const QString folder = places.Folder(e);
        struct stat fs
        {
        };
        if (::lstat(Native(folder).constData(), &fs) == 0 && S_ISLNK(fs.st_mode))
            Refuse(journal, QStringLiteral("It names a folder through a symbolic link: %1").arg(folder));
        const QString resolved = QFileInfo(folder).canonicalFilePath();
        if (!resolved.isEmpty() && resolved != folder)
            Refuse(journal, QStringLiteral("It names a folder through a symbolic link: %1").arg(folder));
        QString reason;
        if (::stat(Native(folder).constData(), &fs) != 0)
            reason = SystemErrorText(errno);
        else if (!S_ISDIR(fs.st_mode))
            reason = SystemErrorText(ENOTDIR);
        else if (::access(Native(folder).constData(), R_OK | W_OK | X_OK) != 0)
            reason = SystemErrorText(errno);
        if (!reason.isEmpty() && unreachable.isEmpty())
            unreachable << folder << reason;
    }
    if (!unreachable.isEmpty()) {
        for (const Entry& e : j.entries)
            for (const QString& file : {e.scratch, e.kept})
                if (!file.isEmpty())
                    KeepScratchFile(places.Path(e, file));
        return {true, QStringLiteral("A change of several files (%1) was cut short, and it cannot be finished "
                                     "now: the folder %2 cannot be reached.\n%3\nNo file was touched. The "
                                     "record of the change stays in %4, and the program finishes the change at "
                                     "a later start, once the folder can be reached. Until then no other change "
                                     "of several files can begin.")
                          .arg(j.about, unreachable[0], unreachable[1], journal)};
    }

    const auto neither = [&](const QString& forward, const QString& back) {
        return EFileError(QStringLiteral("A change of several files (%1) was cut short, and it can be neither "
                                         "completed nor undone now (%2 keeps the record of it).\n%3\n%4\nThe "
                                         "program tries again at its next start. If that cannot help (a file of "
                                         "the change was changed by another program), move the record out of "
                                         "the program folder and check the files it names.")
                              .arg(j.about, journal, forward, back));
    };
    ChangeRecovery result{true, QString()};
    switch (j.way) {
    case ChangeJournal::Way::Preparing:
        // Nothing of the user's was touched: what the change had made goes.
        Tidy(j, places, journal);
        break;
    case ChangeJournal::Way::Tidying:
        Tidy(j, places, journal);
        // Undone, and the program that undid it did not live to say so.
        if (j.undone)
            result.notice = UndoneNotice(j);
        break;
    case ChangeJournal::Way::Forward:
        try {
            Apply(j, places, steps);
        } catch (...) {
            const QString why = WhatOf(std::current_exception());
            try {
                Undo(j, places, journal, why);
            } catch (...) {
                throw neither(why, WhatOf(std::current_exception()));
            }
            return {true, UndoneNotice(j)};
        }
        Complete(j, places, journal);
        break;
    case ChangeJournal::Way::Undoing:
        try {
            Undo(j, places, journal, j.why);
        } catch (...) {
            throw neither(QString(), WhatOf(std::current_exception()));
        }
        result.notice = UndoneNotice(j);
        break;
    }
    return result;
}

void SetChangeCheckpoint(std::function<void(const QString& point)> checkpoint)
{
    Checkpoint() = std::move(checkpoint);
}
