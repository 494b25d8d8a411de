#include "platform/change_recovery.h"

#include "platform/change_key.h"
#include "platform/content_digest.h"
#include "platform/conversions.h"
#include "platform/durable_files.h"
#include "platform/errors.h"
#include "platform/file_replacement.h"
#include "platform/scratch_files.h"
#include "platform/mapped_file.h"
#include "platform/text_lines.h"

#include <cerrno>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

QString ChangedSince(const QString& target)
{
    return QStringLiteral("%1: it was changed by another program since, and is left as it is.").arg(target);
}

} // namespace

void PassChangePoint(const QString& point)
{
    if (Checkpoint())
        Checkpoint()(point);
}

void SetChangeCheckpoint(std::function<void(const QString& point)> checkpoint)
{
    Checkpoint() = std::move(checkpoint);
}

void SetKeptCopiesByLink(bool byLink)
{
    KeptByLink() = byLink;
}

void MakeSecondName(const QString& from, const QString& target, const QString& copyName)
{
    if (KeptByLink()) {
        if (::link(Native(from).constData(), Native(copyName).constData()) == 0)
            return;
        const int error = errno;
        if (error != EPERM && error != EXDEV && error != EOPNOTSUPP && error != EMLINK && error != ENOSYS)
            RaiseWriteError(target, error);
    }
    FileReplacement copy(target, QString(), copyName);
    WriteFileContents(copy, from);
    copy.Release();
}

// ---- where a journal's files lie ----

QString ChangePlaces::Folder(const QString& folder) const
{
    if (folder == QLatin1String("."))
        return programFolder;
    return folder.startsWith(QLatin1Char('/')) ? folder : programFolder + QLatin1Char('/') + folder;
}

QString ChangePlaces::Path(const Entry& e, const QString& file) const
{
    return Folder(e) + QLatin1Char('/') + file;
}

void ChangePlaces::SyncFolders(const ChangeJournal& j, bool withStages, const QStringList& more) const
{
    std::set<QString> folders(more.cbegin(), more.cend());
    for (const Entry& e : j.entries)
        if (withStages || e.kind != Kind::Stage)
            folders.insert(Folder(e));
    // A folder the change makes holds nothing to sync before it is made.
    for (const QString& made : j.folders)
        if (!NameExists(Folder(made)))
            folders.erase(Folder(made));
    for (const QString& folder : folders)
        SyncFolder(folder);
}

// ---- undoing and tidying ----

void RollBackChange(const ChangeJournal& j, const ChangePlaces& p, QStringList& notes)
{
    for (auto e = j.entries.rbegin(); e != j.entries.rend(); ++e) {
        if (e->kind == Kind::Stage)
            continue;
        // Without its mark the target is not this change's to touch: the change never
        // got that far, or it was tidied and this is a record that came back.
        const QString mark = p.Path(*e, e->mark);
        if (!NameExists(mark))
            continue;
        const QString target = p.Path(*e, e->name);
        const QByteArray now = ContentDigest::OfFile(target);
        const bool isNew = e->kind == Kind::Replace && !now.isEmpty() && now == e->fresh;
        if (!e->old) {
            if (isNew) {
                RemoveIfPresent(target);
                PassChangePoint(QStringLiteral("restored ") + e->name);
            } else if (!now.isEmpty()) {
                notes << ChangedSince(target);
            }
            continue;
        }
        // The old bytes still (or the new ones are the same): nothing to do.
        if (!now.isEmpty() && SameBytes(target, mark))
            continue;
        if (!now.isEmpty() && !isNew) {
            notes << ChangedSince(target);
            continue;
        }
        // From a copy made anew, so the kept copy stays until the tidying and a rollback
        // cut short can simply run again.
        const QString scratch = p.Path(*e, e->scratch);
        RemoveIfPresent(scratch);
        MakeSecondName(mark, target, scratch);
        RenameOver(scratch, target);
        PassChangePoint(QStringLiteral("restored ") + e->name);
    }
    p.SyncFolders(j);
}

namespace {

// Whether the kept copy of e may go: its target holds the change's new bytes (gone, for
// a removal) or the old ones. Otherwise the copy may hold the only old bytes there are.
bool KeptCopyMayGo(const Entry& e, const ChangePlaces& p)
{
    const QString target = p.Path(e, e.name);
    const QByteArray now = ContentDigest::OfFile(target);
    if (now.isEmpty())
        return e.kind == Kind::Remove;
    return now == e.fresh || SameBytes(target, p.Path(e, e.mark));
}

} // namespace

void TidyChange(const ChangeJournal& j, const ChangePlaces& p, const QString& journal, ChangeEnd end,
                bool checkKept, QStringList* notes)
{
    for (const Entry& e : j.entries) {
        QStringList files{e.scratch};
        if (e.kind == Kind::Stage)
            files << e.scratch + QStringLiteral("-journal"); // SQLite's, beside the work copy
        const QString mark = p.Path(e, e.mark);
        if (!e.mark.isEmpty() && NameExists(mark)) {
            if (!e.old || !checkKept || KeptCopyMayGo(e, p))
                files << e.mark;
            else if (notes)
                *notes << QStringLiteral("%1: it holds neither the file from before the change nor the "
                                         "new one, so the copy from before it stays beside it as %2.")
                              .arg(p.Path(e, e.name), e.mark);
        }
        for (const QString& file : std::as_const(files)) {
            const QString path = p.Path(e, file);
            ReleaseScratchFile(path);
            RemoveIfPresent(path);
        }
    }
    p.SyncFolders(j);
    if (end != ChangeEnd::Committed) {
        // A folder the change made goes with it, when nothing else came into it.
        std::set<QString> above;
        for (const QString& folder : j.folders) {
            const QString path = p.Folder(folder);
            if (::rmdir(Native(path).constData()) == 0)
                above.insert(QFileInfo(path).absolutePath());
            else if (errno != ENOENT && errno != ENOTEMPTY && errno != EEXIST)
                RaiseWriteError(path, errno);
        }
        for (const QString& folder : above)
            SyncFolder(folder);
    }
    PassChangePoint(QStringLiteral("tidied"));
    // Every mark is durably gone before the journal is: a journal a power cut brings back
    // then acts on nothing, while a mark without its journal would stay for good.
    RemoveIfPresent(journal);
    SyncFolderHolding(journal);
}

// ---- reading a journal ----

namespace {

[[noreturn]] void Refuse(const QString& journal, const QString& reason)
{
    throw EFileError(
        QStringLiteral("Cannot read file: %1\n%2\nThe program keeps the record of an unfinished "
                       "change of several files under this name, and cannot use this one: it has "
                       "touched no file, and no other change of several files can begin while it "
                       "is there. Move the file out of the program folder, then start the "
                       "program again. Any file from before such a change stays beside its file "
                       "under a name with \".trellis-kept-\"; the program never removes those "
                       "without a record of its own.")
            .arg(journal, reason));
}

enum class Found
{
    Nothing,
    CutShort, // removed: the change made no file
    Unreadable,
    Usable,
};

struct Loaded
{
    ChangeJournal journal;
    ChangePlaces places;
    QString waitFor; // a folder that cannot be reached now, or the journal when unreadable
    QString reason;  // why
};

// Reads and checks the journal at path: a regular file of this user's, read without
// waiting on a pipe, signed for this user or naming nothing outside the program folder,
// every folder reached without a symbolic link.
Found LoadJournal(const QString& journal, Loaded* loaded)
{
    struct stat st
    {
    };
    if (::lstat(Native(journal).constData(), &st) != 0) {
        if (errno == ENOENT)
            return Found::Nothing;
        loaded->waitFor = journal;
        loaded->reason = SystemErrorText(errno);
        return Found::Unreadable;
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
        loaded->waitFor = journal;
        loaded->reason = failure.Reason();
        return Found::Unreadable;
    }
    ChangeJournal& j = loaded->journal;
    ChangePlaces& places = loaded->places;
    QString problem;
    switch (ChangeJournal::Read(bytes, ChangeKey(), &j, &problem)) {
    case ChangeJournal::ReadResult::Refused:
        Refuse(journal, problem);
    case ChangeJournal::ReadResult::CutShort:
        RemoveIfPresent(journal);
        SyncFolderHolding(journal);
        return Found::CutShort;
    case ChangeJournal::ReadResult::Usable:
        break;
    }
    places.programFolder = QFileInfo(QFileInfo(journal).absolutePath()).canonicalFilePath();
    QStringList folders = j.folders;
    for (const Entry& e : j.entries)
        folders << e.folder;
    if (!j.signedForUser) {
        // Inside its own folder a record can do nothing the folder's files do not already
        // let anyone do; outside it, only a change this program made for this user acts.
        for (const QString& folder : std::as_const(folders))
            if (folder.startsWith(QLatin1Char('/')))
                Refuse(journal,
                       QStringLiteral("It was not made by this program for this user (it does not carry "
                                      "this user's signature), and it names a file outside the program "
                                      "folder: %1")
                           .arg(OneLine(folder, 300)));
    }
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
        // A folder that can be read but not written is reached: what the change needs of
        // it may be nothing, and an attempt says why it cannot.
        QString reason;
        if (::stat(Native(folder).constData(), &fs) != 0)
            // A folder the change makes is not there before it is made, nor once undone.
            reason = errno == ENOENT && j.folders.contains(e.folder) ? QString() : SystemErrorText(errno);
        else if (!S_ISDIR(fs.st_mode))
            reason = SystemErrorText(ENOTDIR);
        else if (::access(Native(folder).constData(), X_OK) != 0)
            reason = SystemErrorText(errno);
        if (!reason.isEmpty() && loaded->waitFor.isEmpty()) {
            loaded->waitFor = folder;
            loaded->reason = reason;
        }
    }
    return Found::Usable;
}

// What the change was, in the words of a record the program can vouch for.
QString AboutOf(const ChangeJournal& j)
{
    if (!j.signedForUser)
        return QStringLiteral("a change whose record does not carry this user's signature");
    return OneLine(j.about, 300);
}

QString Waiting(const ChangeJournal& j, const QString& journal, const QString& what, const QString& reason)
{
    return QStringLiteral(
               "A change of several files (%1) was cut short, and it cannot be finished now: %2\n%3\n"
               "No file was lost: the record of the change stays in %4, and the program "
               "finishes the change at a later start. Until then no other change of several "
               "files can begin; everything else works.")
        .arg(AboutOf(j), what, reason, journal);
}

QString WithNotes(QString text, const QStringList& notes)
{
    if (!notes.isEmpty())
        text += QStringLiteral("\n") + notes.join(QLatin1Char('\n'));
    return text;
}

// Whether every target still holds what it held before the change, where the record
// cannot tell how far the change went.
bool Untouched(const ChangeJournal& j, const ChangePlaces& p)
{
    for (const Entry& e : j.entries) {
        if (e.kind == Kind::Stage || !NameExists(p.Path(e, e.mark)))
            continue;
        const QString target = p.Path(e, e.name);
        if (e.old ? !NameExists(target) || !SameBytes(target, p.Path(e, e.mark)) : NameExists(target))
            return false;
    }
    return true;
}

// The files a journal that stays names: no sweep of the start removes them.
void KeepFilesOf(const ChangeJournal& j, const ChangePlaces& p)
{
    for (const Entry& e : j.entries)
        for (const QString& file : {e.scratch, e.mark})
            if (!file.isEmpty())
                KeepScratchFile(p.Path(e, file));
}

} // namespace

void SettleEarlierChange(const QString& journal)
{
    Loaded left;
    const auto unfinished = [&](const QString& why) {
        return EFileError(QStringLiteral("Cannot write file: %1\nAn earlier change of several files is not "
                                         "finished, and this is its record%2. Start the program again: every "
                                         "start finishes such a change, or says what keeps it from doing so.")
                              .arg(journal, why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why)));
    };
    Found found;
    try {
        found = LoadJournal(journal, &left);
    } catch (const EFileError& e) {
        throw unfinished(OneLine(e.Message(), 300));
    }
    if (found == Found::Nothing || found == Found::CutShort)
        return;
    const ChangeJournal& j = left.journal;
    if (found == Found::Unreadable || !left.waitFor.isEmpty())
        throw unfinished(left.waitFor + QStringLiteral(": ") + left.reason);
    try {
        if (j.done)
            TidyChange(j, left.places, journal, ChangeEnd::Committed, true);
        else if (!j.ready && !j.unreadTail)
            TidyChange(j, left.places, journal, ChangeEnd::Untouched, false);
        else
            throw unfinished(QString());
    } catch (const EFileError& e) {
        throw unfinished(OneLine(e.Message(), 300));
    }
}

ChangeRecovery FinishInterruptedChange(const QString& journalFile, const ChangeSteps& steps)
{
    const QString journal = QDir::cleanPath(QFileInfo(journalFile).absoluteFilePath());
    Loaded loaded;
    const ChangeJournal& j = loaded.journal;
    const ChangePlaces& places = loaded.places;
    switch (LoadJournal(journal, &loaded)) {
    case Found::Nothing:
        return {};
    case Found::CutShort:
        return {true, QStringLiteral("A change of several files was cut short before it began: it changed no "
                                     "file, and its unfinished record %1 is removed.")
                          .arg(journal)};
    case Found::Unreadable:
        return {true,
                QStringLiteral("A change of several files was cut short, and its record %1 cannot be read "
                               "now.\n%2\nIt has touched no file, and tries again at its next start. "
                               "Until then no other change of several files can begin.")
                    .arg(journal, loaded.reason)};
    case Found::Usable:
        break;
    }
    if (!j.stepKind.isEmpty() && !steps.kinds.contains(j.stepKind))
        Refuse(journal,
               QStringLiteral("It names a step this program does not know: %1").arg(OneLine(j.stepKind, 80)));
    if (!loaded.waitFor.isEmpty()) {
        KeepFilesOf(j, places);
        return {true,
                Waiting(j, journal, QStringLiteral("the folder %1 cannot be reached.").arg(loaded.waitFor),
                        loaded.reason)};
    }

    // Whether the change committed: recorded "done", or its step's transaction committed
    // (a step runs only once the change is ready).
    bool committed = j.done;
    if (!committed && j.ready && !j.stepKind.isEmpty()) {
        try {
            committed = steps.committed && steps.committed(j.stepKind, j.id);
        } catch (const std::exception& e) {
            KeepFilesOf(j, places);
            return {true, Waiting(j, journal, QStringLiteral("whether it was made cannot be told."),
                                  QString::fromUtf8(e.what()))};
        }
    }
    QStringList notes;
    try {
        if (committed) {
            TidyChange(j, places, journal, ChangeEnd::Committed, true, &notes);
            return {true, WithNotes(QString(), notes).trimmed()};
        }
        if (j.ready) {
            RollBackChange(j, places, notes);
            PassChangePoint(QStringLiteral("undone"));
            TidyChange(j, places, journal, ChangeEnd::Undone, true, &notes);
            return {true,
                    WithNotes(QStringLiteral("A change of several files (%1) was cut short before it was "
                                             "complete, so it has been undone: every file is as it was "
                                             "before it.\nWhy it was undone:\nThe program stopped before "
                                             "the change was complete (it was ended by force, or the "
                                             "power went).")
                                  .arg(AboutOf(j)),
                              notes)};
        }
        if (j.unreadTail && !Untouched(j, places)) {
            KeepFilesOf(j, places);
            return {true,
                    QStringLiteral("A change of several files (%1) was cut short, and its record %2 cannot "
                                   "be read whole (it was damaged on the disk), so the program cannot "
                                   "tell which files it changed. It has touched no file: every file from "
                                   "before the change stays beside its file under a name with "
                                   "\".trellis-kept-\". Until the record is moved out of the program "
                                   "folder no other change of several files can begin.")
                        .arg(AboutOf(j), journal)};
        }
        TidyChange(j, places, journal, ChangeEnd::Untouched, false, &notes);
        return {true,
                WithNotes(QStringLiteral("A change of several files (%1) was cut short before it changed "
                                         "any file, so it did not happen: every file is as it was before "
                                         "it.")
                              .arg(AboutOf(j)),
                          notes)};
    } catch (const std::exception& e) {
        KeepFilesOf(j, places);
        return {true, Waiting(j, journal, QStringLiteral("a file of it cannot be changed now."),
                              QString::fromUtf8(e.what()))};
    }
}
