#include "change/file_change_set.h"

#include "change/change_recovery.h"
#include "change/content_digest.h"
#include "change/durable_files.h"
#include "change/file_owner.h"
#include "change/file_replacement.h"
#include "change/scratch_files.h"
#include "common/pass_progress.h"
#include "platform/conversions.h"
#include "platform/errors.h"
#include "platform/folder_path.h"
#include "platform/mapped_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Entry = ChangeJournal::Entry;
using Kind = ChangeJournal::Entry::Kind;

QByteArray NewChangeId()
{
    QByteArray id(16, '\0');
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(id.data()),
                                         reinterpret_cast<quint32*>(id.data() + id.size()));
    return id.toHex();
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

void RequireReadable(const QString& source)
{
    if (const QString reason = UnreadableFileReason(source); !reason.isEmpty())
        throw EFileError(QStringLiteral("Cannot read file: %1\n%2").arg(source, reason));
}

// The bytes of the regular file at path, none when there is no such file: what a copy of
// it costs.
std::int64_t BytesOf(const QString& path)
{
    struct stat st
    {
    };
    return ::stat(NativePath(path).constData(), &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : 0;
}

// For the user, when the change is made but what it left beside its files is not gone.
QString LeftBehindNote(const QString& reason, bool withStep)
{
    // A change with a database step is known to have committed only by asking the step,
    // which the start does and the next change does not: it waits for the start.
    const QString later = withStep ? QStringLiteral("The program removes it at its next start; until then no "
                                                    "other change of several files can begin.")
                                   : QStringLiteral("The program removes it with the next change of several "
                                                    "files or at its next start.");
    return QStringLiteral("The change is made, but what it left beside its files could not be removed "
                          "yet:\n%1\n%2")
        .arg(reason, later);
}

// Syncs the file a caller prepared in place and reads its digest, through one descriptor.
QByteArray SyncedDigestOf(const QString& path)
{
    const int fd = ::open(NativePath(path).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        RaiseWriteError(path, errno);
    QByteArray hex;
    try {
        hex = ContentDigest::OfOpenFile(fd, path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    const int synced = SyncDescriptor(fd) == 0 ? 0 : errno;
    if (::close(fd) != 0 && synced == 0 && errno != EINTR)
        RaiseWriteError(path, errno);
    if (synced != 0)
        RaiseWriteError(path, synced);
    return hex;
}

} // namespace

FileChangeSet::FileChangeSet(const QString& journalFile, const QString& about, ChangeFiles& files)
    : m_journalPath(QDir::cleanPath(QFileInfo(journalFile).absoluteFilePath()))
{
    m_places.files = &files;
    m_record.about = OneLine(about, 300);
    m_record.id = NewChangeId();
    const QString folder = QFileInfo(m_journalPath).absolutePath();
    m_places.programFolder = QFileInfo(folder).canonicalFilePath();
    if (m_places.programFolder.isEmpty())
        RaiseWriteError(m_journalPath, UnreadableFileReason(folder));
    SettleEarlierChange(m_journalPath, files);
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
    for (const QString& path : std::as_const(m_made)) {
        if (::unlink(NativePath(path).constData()) != 0 && errno != ENOENT)
            clean = false;
        ReleaseScratchFile(path);
        folders.insert(QFileInfo(path).absolutePath());
    }
    for (const Entry& e : m_record.entries) {
        ReleaseScratchFile(PathOf(e, e.scratch));
        if (!e.mark.isEmpty())
            ReleaseScratchFile(PathOf(e, e.mark));
    }
    for (const QString& folder : folders) {
        try {
            SyncFolder(folder);
        } catch (const EFileError&) {
            clean = false;
        }
    }
    for (auto folder = m_madeFolders.crbegin(); folder != m_madeFolders.crend(); ++folder) {
        try {
            if (::rmdir(NativePath(*folder).constData()) == 0)
                SyncFolderHolding(*folder);
        } catch (const EFileError&) {
            clean = false;
        }
    }
    // A file that could not be removed is still named by the journal, which the next
    // change or start then tidies; the journal goes only once they are durably gone.
    if (m_journalWritten && clean) {
        ::unlink(NativePath(m_journalPath).constData());
        try {
            SyncFolderHolding(m_journalPath);
        } catch (const EFileError&) {
            // A journal a power cut brings back names only files that are gone.
        }
    }
}

QString FileChangeSet::PathOf(const Entry& e, const QString& file) const
{
    return m_places.Path(e, file);
}

namespace {

// A resolved folder as a journal names it: "." for the program folder, relative below it,
// absolute elsewhere.
QString JournalFolder(const QString& programFolder, const QString& folder)
{
    if (folder == programFolder)
        return QStringLiteral(".");
    if (folder.startsWith(programFolder + QLatin1Char('/')))
        return folder.mid(programFolder.size() + 1);
    return folder;
}

} // namespace

void FileChangeSet::MakeFolder(const QString& folder, const QString& failure)
{
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const auto fail = [&](const QString& reason) { throw EFileError(failure + QLatin1Char('\n') + reason); };
    struct stat st
    {
    };
    if (::stat(NativePath(clean).constData(), &st) == 0) {
        if (!S_ISDIR(st.st_mode))
            fail(SystemErrorText(EEXIST));
        return;
    }
    if (errno != ENOENT)
        fail(SystemErrorText(errno));
    const QFileInfo info(clean);
    if (m_record.folders.size() >= ChangeJournal::kMostFolders)
        fail(QStringLiteral("A change of several files makes at most %1 folders at once.")
                 .arg(ChangeJournal::kMostFolders));
    if (const QString reason = MakeFolderPath(info.absolutePath()); !reason.isEmpty())
        fail(reason);
    const QString above = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (above.isEmpty())
        fail(UnreadableFileReason(info.absolutePath()));
    m_record.folders << JournalFolder(m_places.programFolder, above + QLatin1Char('/') + info.fileName());
}

std::size_t FileChangeSet::Add(Kind kind, const QString& target)
{
    const QString path = ReplacedPathOf(target);
    // The start reads no more than this; a change it could not read would stay half made.
    if (m_record.entries.size() >= ChangeJournal::kMostEntries)
        RaiseWriteError(path, QStringLiteral("A change of several files changes at most %1 files at once.")
                                  .arg(ChangeJournal::kMostEntries));
    const QFileInfo info(path);
    QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty()) {
        // A folder the change makes itself: named as it will be.
        const QFileInfo pending(info.absolutePath());
        const QString above = QFileInfo(pending.absolutePath()).canonicalFilePath();
        const QString named =
            JournalFolder(m_places.programFolder, above + QLatin1Char('/') + pending.fileName());
        if (above.isEmpty() || !m_record.folders.contains(named))
            RaiseWriteError(path, UnreadableFileReason(info.absolutePath()));
        folder = above + QLatin1Char('/') + pending.fileName();
    }
    Entry entry;
    entry.kind = kind;
    entry.name = info.fileName();
    entry.folder = JournalFolder(m_places.programFolder, folder);
    if (kind == Kind::Stage && entry.folder.startsWith(QLatin1Char('/')))
        RaiseWriteError(path, QStringLiteral("A work copy of a change lies in the program folder."));
    const QString placed = PathOf(entry, entry.name);
    const auto nameOf = [&](ScratchKind scratch) {
        return QFileInfo(NewScratchName(placed, scratch)).fileName();
    };
    entry.scratch = nameOf(kind == Kind::Stage ? ScratchKind::Staged : ScratchKind::NewContent);
    if (kind != Kind::Stage)
        entry.mark = nameOf(ScratchKind::KeptCopy);
    // A name an earlier move frees is taken only by another move.
    for (const Entry& other : std::as_const(m_record.entries))
        if (kind != Kind::Move && other.kind == Kind::Move && other.folder == entry.folder &&
            other.source == entry.name)
            RaiseWriteError(
                path, QStringLiteral("A change moves this file away; only another move takes its name."));
    m_record.entries.push_back(entry);
    m_contents.emplace_back();
    return m_record.entries.size() - 1;
}

void FileChangeSet::WriteBytes(const QString& target, const QByteArray& bytes)
{
    m_contents[Add(Kind::Replace, target)].bytes = bytes;
}

void FileChangeSet::CopyOver(const QString& source, const QString& target)
{
    RequireReadable(source);
    m_contents[Add(Kind::Replace, target)].source = source;
}

void FileChangeSet::CopyOver(const QString& source, const QString& target,
                             std::function<void(const QString& scratch)> prepare)
{
    RequireReadable(source);
    Content& content = m_contents[Add(Kind::Replace, target)];
    content.source = source;
    content.prepare = std::move(prepare);
}

void FileChangeSet::MoveOver(const QString& source, const QString& target)
{
    RequireReadable(source);
    const QFileInfo from(ReplacedPathOf(source));
    const QFileInfo to(ReplacedPathOf(target));
    if (QFileInfo(from.absolutePath()).canonicalFilePath() !=
            QFileInfo(to.absolutePath()).canonicalFilePath() ||
        from.fileName() == to.fileName())
        RaiseWriteError(source,
                        QStringLiteral("A change moves a file only to another name in its own folder."));
    const std::size_t index = Add(Kind::Move, target);
    Entry& e = m_record.entries[index];
    e.source = from.fileName();
    // What a reader would refuse: one file moved twice, or a file an entry puts in place moved.
    for (std::size_t k = 0; k < index; ++k) {
        const Entry& other = m_record.entries[k];
        if (other.folder == e.folder &&
            (other.name == e.source || (other.kind == Kind::Move && other.source == e.source))) {
            m_record.entries.pop_back();
            m_contents.pop_back();
            RaiseWriteError(source,
                            QStringLiteral("A change moves a file once, from a name it leaves alone."));
        }
    }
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
    // sweeps. Not synced: a work copy is of no use after any stop, and the step's own
    // transaction makes what it loads durable.
    m_made << staged;
    FileReplacement copy(PathOf(e, e.name), QString(), staged, false);
    WriteFileContents(copy, source);
    copy.ReleaseUnsynced();
    m_places.PassPoint(QStringLiteral("staged ") + e.name);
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

void FileChangeSet::CheckTargets()
{
    m_owners.assign(m_record.entries.size(), FileOwner{});
    m_looked.assign(m_record.entries.size(), {});
    m_costs.assign(m_record.entries.size(), Costs{});
    for (Entry& e : m_record.entries) {
        if (e.kind == Kind::Stage)
            continue;
        // A name an earlier move frees: its file is that move's, kept by its second name.
        if (m_record.FreedBefore(std::size_t(&e - m_record.entries.data())) >= 0) {
            e.old = false;
            continue;
        }
        const QString target = PathOf(e, e.name);
        struct stat st
        {
        };
        if (::lstat(NativePath(target).constData(), &st) != 0) {
            if (errno != ENOENT && errno != ENOTDIR)
                RaiseWriteError(target, errno);
            e.old = false;
            continue;
        }
        if (S_ISDIR(st.st_mode))
            RaiseWriteError(target, EISDIR);
        if (!S_ISREG(st.st_mode))
            RaiseWriteError(target, QStringLiteral("Not a regular file"));
        // Replaced or removed, a file of another user's comes back (new, or put back by an
        // undo) as a file this process made: only where it can be given back to its owner.
        // One this process may write itself keeps its inode instead: its new bytes, and an
        // undo's old ones, are written into it, so it stays its owner's with its group and
        // permissions (a member of its group saving a project in a shared folder).
        if (!MayGiveTo(st.st_uid)) {
            if (e.kind != Kind::Replace ||
                ::faccessat(AT_FDCWD, NativePath(target).constData(), W_OK, AT_EACCESS) != 0)
                RaiseWriteError(target, HandedOverReason(st.st_uid, e.kind == Kind::Remove));
            e.kind = Kind::Overwrite;
        }
        e.old = true;
        const std::size_t i = std::size_t(&e - m_record.entries.data());
        m_owners[i] = OwnerOf(st);
        m_looked[i] = {quint64(st.st_dev), quint64(st.st_ino)};
        m_costs[i].kept = st.st_size;
    }
}

void FileChangeSet::WriteJournal()
{
    // Written whole and synced under a scratch name first: under its own name a journal
    // is never empty or half written, whenever the program or the power stops.
    const QString scratch = NewScratchName(m_journalPath);
    try {
        WriteNewFileSynced(scratch, m_record.BodyBytes());
        RenameOver(scratch, m_journalPath);
    } catch (...) {
        ::unlink(NativePath(scratch).constData());
        ReleaseScratchFile(scratch);
        throw;
    }
    ReleaseScratchFile(scratch);
    m_journalWritten = true;
    // The journal's name must be durable before a mark is made where a start that lost it
    // would not find and settle that mark: outside the program folder. A change of the
    // program folder's files alone makes it durable with its own names before "ready"
    // (Prepare), and a start settles the marks a lost journal left there (each file holds
    // its old bytes then).
    const auto outside = [](const QString& folder) { return folder.startsWith(QLatin1Char('/')); };
    const bool marksOutside = std::any_of(m_record.entries.cbegin(), m_record.entries.cend(),
                                          [&](const Entry& e) { return outside(e.folder); }) ||
                              std::any_of(m_record.folders.cbegin(), m_record.folders.cend(), outside);
    m_journalNameSynced = marksOutside;
    if (marksOutside)
        SyncFolderHolding(m_journalPath);
    m_places.PassPoint(QStringLiteral("journal"));
}

void FileChangeSet::JournalNameDurable()
{
    // A copy written under a mark's name can be cut short half written. A start must find
    // the record that names it then, or it would take the half copy for a file's copy
    // from before a change whose record is gone, and keep it: where a copy is made (a disk
    // without hard links), the journal's name is made durable before its first byte.
    if (m_journalNameSynced)
        return;
    SyncFolderHolding(m_journalPath);
    m_journalNameSynced = true;
}

void FileChangeSet::MakeMarks()
{
    for (const QString& folder : std::as_const(m_record.folders)) {
        const QString path = m_places.Folder(folder);
        // The journal names it as the change's own, to remove when the change does not
        // commit: one that something else made meanwhile is not, and the change stops.
        if (::mkdir(NativePath(path).constData(), 0777) != 0)
            RaiseWriteError(path, errno == EEXIST ? QStringLiteral("It was made by another program while the "
                                                                   "change was being prepared; try again.")
                                                  : SystemErrorText(errno));
        // Its name is synced in the folder above with every new name, before "ready".
        m_madeFolders << path;
    }
    for (const Entry& e : m_record.entries) {
        if (e.kind == Kind::Stage)
            continue;
        const QString target = PathOf(e, e.name);
        const QString mark = PathOf(e, e.mark);
        if (m_phases)
            m_phases->Next(m_costs[std::size_t(&e - m_record.entries.data())].kept);
        if (e.old)
            MakeSecondName(*m_places.files, target, target, mark, e.kind == Kind::Overwrite,
                           [this] { JournalNameDurable(); });
        else
            MakeEmptyFile(mark);
        m_made << mark;
        m_places.PassPoint(QStringLiteral("kept ") + e.name);
    }
    // Another change's mark beside a target: another copy of the program (on another
    // program folder) changing the same file, or a change whose record is gone. Looked
    // for once this change's own marks are there, so of two changes begun at once at
    // least one sees the other.
    QStringList blocking;
    std::vector<SettledMark> settled;
    for (const Entry& e : m_record.entries)
        if (e.kind != Kind::Stage)
            blocking << OtherMarks(e, &settled);
    if (!blocking.isEmpty())
        throw EFileError(blocking.join(QLatin1Char('\n')));
    // Only once nothing stands in the way: a change that stops here leaves them as it
    // found them. Their removal is made durable with this change's own names, before any
    // file changes. One that is no longer the file looked at is no longer known to be a
    // mark, and stays.
    ChangeFolders folders;
    for (const SettledMark& mark : settled)
        if (const int fd = folders.Open(mark.folder); fd >= 0)
            RemoveLooked(fd, mark.folder, mark.name, mark.look);
}

QStringList FileChangeSet::OtherMarks(const Entry& e, std::vector<SettledMark>* settled)
{
    const QString folder = m_places.Folder(e);
    const QString target = PathOf(e, e.name);
    const QStringList others = ScratchNamesBeside(folder, e.name, ScratchKind::KeptCopy);
    // In the program folder no other copy of the program works (its lock sees to that):
    // a mark there is left by a change whose record is gone.
    const bool programFolder = !e.folder.startsWith(QLatin1Char('/'));
    QStringList blocking;
    if (others.isEmpty() || others == QStringList{e.mark})
        return blocking;
    // Every name looked at in the folder opened once, each file read through the one
    // descriptor it is checked on.
    ChangeFolders folders;
    const int fd = folders.Open(folder);
    if (fd < 0)
        return blocking; // nothing in it can be told to be a mark
    const FileLook targetLook = LookAt(fd, folder, e.name, false);
    for (const QString& other : others) {
        if (other == e.mark)
            continue;
        // Only a mark a change of this user's can have made (IsOwnMark): anything else under
        // such a name (another user's file, a link, a pipe, a folder, a second name of
        // another file) proves nothing and stands in no change's way.
        const FileLook look = LookAt(fd, folder, other, false);
        if (!IsOwnMark(look, targetLook))
            continue;
        // A copy whose file holds the same bytes (or an empty mark of a file that is still
        // not there) tells nothing the file does not: it may go, whoever left it.
        bool same = false;
        if (targetLook.is == FileLook::Is::Missing) {
            same = look.size == 0;
        } else if (look.SameFile(targetLook)) {
            same = true;
        } else if (targetLook.Regular() && look.size == targetLook.size) {
            const FileLook t = LookAt(fd, folder, e.name);
            const FileLook m = LookAt(fd, folder, other, true, &t);
            same = t.SameFile(targetLook) && m.SameFile(look) && m.digest == t.digest;
        }
        if (same) {
            settled->push_back({folder, other, look});
            continue;
        }
        if (programFolder)
            continue; // a copy of an earlier state: it stays, and no change needs it gone
        blocking << QStringLiteral(
                        "Cannot write file: %1\n%2 beside it is the copy of this file from before a change "
                        "of several files that did not finish, and the file has changed since. If another "
                        "program folder of this program was used on this file, start the program on that "
                        "folder first: its start finishes that change and removes the copy. If there is "
                        "none, that change's record is gone: the file holds what was saved to it since, and "
                        "the copy what it held before. While the copy is there the program changes this "
                        "file no more; once the file holds what you want, remove the copy and try again.")
                        .arg(target, other);
    }
    return blocking;
}

void FileChangeSet::WriteNewFiles()
{
    m_moved.assign(m_record.entries.size(), {});
    for (std::size_t i = 0; i < m_record.entries.size(); ++i) {
        Entry& e = m_record.entries[i];
        if (e.kind == Kind::Move) {
            // Read once for its digest, through the descriptor it is checked on: a file of the
            // user's own (a start moves back or on only such a file), looked at without
            // following a link.
            if (m_phases)
                m_phases->Next(m_costs[i].copied);
            const QString source = PathOf(e, e.source);
            ChangeFolders folders;
            const int fd = folders.Open(m_places.Folder(e));
            if (fd < 0)
                RaiseWriteError(source, errno);
            struct stat st
            {
            };
            FileAccessFailure failure;
            const int file = OpenRegularFileAt(fd, e.source, st, &failure);
            if (file < 0)
                throw EFileError(QStringLiteral("Cannot read file: %1\n%2").arg(source, failure.Reason()));
            const auto closeFile = qScopeGuard([file] { ::close(file); });
            if (st.st_uid != ::geteuid())
                RaiseWriteError(source, HandedOverReason(st.st_uid));
            e.fresh = ContentDigest::OfOpenFile(file, source);
            m_moved[i] = {quint64(st.st_dev), quint64(st.st_ino)};
            // A second name of it under the entry's scratch name, durable before "ready": a
            // rename is two names on a disk (a FAT folder writes the new entry and frees the
            // old one apart), and a power cut that keeps only the freeing must not leave the
            // file under no name. A hard link where the disk has them, else a copy.
            m_made << PathOf(e, e.scratch);
            MakeSecondName(*m_places.files, source, PathOf(e, e.name), PathOf(e, e.scratch), false,
                           [this] { JournalNameDurable(); });
            m_places.PassPoint(QStringLiteral("second name ") + e.source);
            continue;
        }
        if (!e.Writes())
            continue;
        const QString target = PathOf(e, e.name);
        const std::int64_t copied = m_costs[i].copied;
        const std::int64_t filled = m_costs[i].filled;
        if (m_phases)
            m_phases->Next(copied + filled);
        const QString scratch = PathOf(e, e.scratch);
        ContentDigest digest;
        // A file written into its target in place never takes its place: it stays this
        // process's own.
        FileReplacement out(target, QString(), scratch, e.kind != Kind::Overwrite);
        m_made << scratch;
        if (m_contents[i].prepare) {
            // The copy and the filling are each a part of this file's share of the pass.
            PassPhases parts(copied + filled);
            parts.Next(copied);
            WriteFileContents(out, m_contents[i].source);
            out.ReleaseUnsynced();
            parts.Next(filled);
            try {
                m_contents[i].prepare(scratch);
            } catch (const Exception& failure) {
                // The scratch name means nothing to the user: the error names the file.
                RaiseWriteError(target, failure.Message().replace(scratch, target));
            }
            parts.Done();
            e.fresh = SyncedDigestOf(scratch);
            m_places.PassPoint(QStringLiteral("prepared ") + e.name);
            continue;
        }
        if (m_contents[i].source.isEmpty()) {
            digest.Add(m_contents[i].bytes);
            out.Write(m_contents[i].bytes);
        } else {
            WriteFileContents(out, m_contents[i].source,
                              [&digest](const char* bytes, std::size_t size) { digest.Add(bytes, size); });
        }
        out.Release();
        e.fresh = digest.Hex();
        m_places.PassPoint(QStringLiteral("prepared ") + e.name);
    }
}

void FileChangeSet::Prepare()
{
    WriteJournal();
    MakeMarks();
    WriteNewFiles();
    // Every new file, mark, kept copy and made folder is durable under its name before
    // the first target changes.
    QStringList above;
    for (const QString& folder : std::as_const(m_madeFolders))
        above << QFileInfo(folder).absolutePath();
    if (!m_journalNameSynced)
        above << m_places.programFolder;
    m_places.SyncFolders(m_record, false, above);
    AppendSynced(m_journalPath, m_record.ReadyRecord());
    m_record.ready = true;
}

void FileChangeSet::PutInPlace(const ChangeSteps& steps)
{
    m_places.PassPoint(QStringLiteral("ready"));
    // A new file over a file of another user's (a program run by an administrator) gets
    // that user's ownership only now, every one before the first rename: until "ready" it
    // is this process's own, which a start after a power cut removes wherever its name
    // lies, and from here a start that finishes the change forward finds it given.
    for (std::size_t i = 0; i < m_record.entries.size(); ++i) {
        const Entry& e = m_record.entries[i];
        if (e.kind == Kind::Replace && e.old && m_owners[i].user != ::geteuid()) {
            if (const int error = GiveOwnerBeforeRename(PathOf(e, e.scratch), m_owners[i]); error != 0)
                RaiseWriteError(PathOf(e, e.name), error);
        }
    }
    for (std::size_t i = 0; i < m_record.entries.size(); ++i) {
        const Entry& e = m_record.entries[i];
        const QString target = PathOf(e, e.name);
        if (e.kind == Kind::Replace) {
            RenameOver(PathOf(e, e.scratch), target);
            m_places.PassPoint(QStringLiteral("renamed ") + e.name);
        } else if (e.kind == Kind::Overwrite) {
            // Into the very file looked at before the change began; the new file stays
            // under its scratch name, the way forward, until the tidying.
            ChangeFolders folders;
            const int fd = folders.Open(m_places.Folder(e));
            if (fd < 0)
                RaiseWriteError(target, errno);
            struct stat st
            {
            };
            const int source = OpenRegularFileAt(fd, e.scratch, st, nullptr);
            if (source < 0)
                RaiseWriteError(target, QStringLiteral("Its new content is gone from beside it."));
            const auto closeSource = qScopeGuard([source] { ::close(source); });
            OverwriteInPlace(fd, e.name, target, m_looked[i].device, m_looked[i].inode, source, st.st_size);
            m_places.PassPoint(QStringLiteral("overwritten ") + e.name);
        } else if (e.kind == Kind::Move) {
            // The very file digested before "ready", or the change stops and is undone.
            const QString source = PathOf(e, e.source);
            struct stat st
            {
            };
            if (::lstat(NativePath(source).constData(), &st) != 0 ||
                quint64(st.st_dev) != m_moved[i].device || quint64(st.st_ino) != m_moved[i].inode)
                RaiseWriteError(source, QStringLiteral("It was changed by something else meanwhile."));
            RenameOver(source, target);
            m_places.PassPoint(QStringLiteral("moved ") + e.name);
        } else if (e.kind == Kind::Remove) {
            RemoveIfPresent(target);
            m_places.PassPoint(QStringLiteral("removed ") + e.name);
        }
    }
    // Every target's new name is durable before the change commits. A file written in
    // place keeps its name, and its bytes were synced as they were written.
    std::set<QString> renamedIn;
    for (const Entry& e : m_record.entries)
        if (e.kind == Kind::Replace || e.kind == Kind::Remove || e.kind == Kind::Move)
            renamedIn.insert(m_places.Folder(e));
    for (const QString& folder : renamedIn)
        SyncFolder(folder);
    if (m_record.stepKind.isEmpty()) {
        // Not synced: the tidying makes the marks' removal durable before the journal
        // goes, and a start that finds a ready journal whose marks are (partly) gone and
        // every file new knows the change committed without this record.
        AppendUnsynced(m_journalPath, m_record.DoneRecord());
        m_record.done = true;
        return;
    }
    for (const Entry& e : m_record.entries) {
        if (e.kind == Kind::Stage) {
            m_places.PassPoint(QStringLiteral("closing step"));
            if (m_phases)
                m_phases->Next(m_costs[std::size_t(&e - m_record.entries.data())].loaded);
            steps.run(m_record.stepKind, PathOf(e, e.scratch), m_stepArgs, m_record.id);
            return;
        }
    }
}

void FileChangeSet::Fail(std::exception_ptr failure)
{
    QStringList notes;
    try {
        QStringList changedSince;
        RollBackChange(m_record, m_places, changedSince);
        if (!changedSince.isEmpty())
            throw EFileError(QStringLiteral("Something else changed a file of it meanwhile, so undoing it "
                                            "would leave the files mixed:\n%1")
                                 .arg(changedSince.join(QLatin1Char('\n'))));
        // Durable before any mark goes (the tidying), as at a start.
        AppendSynced(m_journalPath, m_record.UndoneRecord());
        m_record.undone = true;
        m_places.PassPoint(QStringLiteral("undone"));
        TidyChange(m_record, m_places, m_journalPath, ChangeEnd::Undone, true, &notes);
    } catch (const std::exception& back) {
        // The journal stays, and with it every file it names: the next start undoes the
        // change (or, where that would mix the files, says what each holds), and no other
        // change begins before it.
        throw EFileError(
            QStringLiteral("%1\nThe change could not be undone either; the program's next "
                           "start undoes or finishes it, or says what each of its files holds.\n%2")
                .arg(WhatOf(failure), QString::fromUtf8(back.what())));
    }
    if (!notes.isEmpty())
        throw EFileError(WhatOf(failure) + QStringLiteral("\nThe change was undone, but:\n") +
                         notes.join(QLatin1Char('\n')));
    std::rethrow_exception(failure);
}

QString FileChangeSet::Commit(const ChangeSteps& steps)
{
    // A change of large files (a project's tickets on a USB stick) takes long: it is one
    // pass for whoever shows how far it has come, each kept copy costing its file's bytes
    // (none when it is a second name), each new file its own and what filling it takes,
    // and the closing step the work copy it loads. Each size is looked at once: the
    // targets' as they are checked, the others here.
    try {
        CheckTargets();
    } catch (...) {
        Discard();
        m_done = true;
        throw;
    }
    std::int64_t expected = 0;
    bool stepCounted = m_record.stepKind.isEmpty();
    for (std::size_t i = 0; i < m_record.entries.size(); ++i) {
        const Entry& e = m_record.entries[i];
        Costs& c = m_costs[i];
        if (e.kind == Kind::Stage && !stepCounted) {
            c.loaded = BytesOf(PathOf(e, e.scratch)); // the one the step loads: the first
            stepCounted = true;
        }
        if (e.kind == Kind::Move)
            c.copied = BytesOf(PathOf(e, e.source)); // read once, for its digest
        if (e.Writes()) {
            const Content& content = m_contents[i];
            c.copied = content.source.isEmpty() ? content.bytes.size() : BytesOf(content.source);
            // Filling a new file where it lies (a database of the working filters) costs
            // about what the file it replaces holds, and no less than the copy it is
            // filled from.
            c.filled = content.prepare ? std::max(c.kept, content.source.isEmpty() ? 0 : c.copied) : 0;
        }
        expected += c.kept + c.copied + c.filled + c.loaded;
    }
    PassPhases phases(expected);
    m_phases = &phases;
    const auto forget = qScopeGuard([this] { m_phases = nullptr; });
    try {
        Prepare();
    } catch (...) {
        Discard();
        m_done = true;
        throw;
    }
    m_done = true;
    try {
        PutInPlace(steps);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        bool committed = false;
        if (!m_record.stepKind.isEmpty()) {
            try {
                committed = steps.committed(m_record.stepKind, m_record.id);
            } catch (const std::exception& unknown) {
                throw EFileError(
                    QStringLiteral("%1\nWhether the change was made cannot be told now (%2); the "
                                   "program finishes or undoes it at its next start.")
                        .arg(WhatOf(failure), QString::fromUtf8(unknown.what())));
            }
        }
        if (!committed)
            Fail(failure);
    }
    // Committed: nothing is undone from here, and nothing is raised. A caller that took
    // an error for a failed change would not show what is now in its files.
    QString note;
    try {
        m_places.PassPoint(QStringLiteral("done"));
        TidyChange(m_record, m_places, m_journalPath, ChangeEnd::Committed, false);
    } catch (const std::exception& left) {
        // The journal stays, and names what is left for the next change or start to tidy.
        note = LeftBehindNote(QString::fromUtf8(left.what()), !m_record.stepKind.isEmpty());
    }
    phases.Done();
    return note;
}
