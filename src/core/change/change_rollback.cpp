#include "change/change_rollback.h"

#include "change/change_survey.h"
#include "change/content_digest.h"
#include "change/durable_files.h"
#include "change/file_owner.h"
#include "change/file_replacement.h"
#include "change/scratch_files.h"
#include "platform/errors.h"

#include <cerrno>
#include <QFileInfo>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Entry = ChangeJournal::Entry;
using Kind = ChangeJournal::Entry::Kind;

QString ChangedSince(const QString& target)
{
    return QStringLiteral("%1: changed since by something else (it holds neither its file from before the "
                          "change nor the change's new one).")
        .arg(target);
}

} // namespace

void MakeSecondName(const ChangeFiles& files, const QString& from, const QString& target,
                    const QString& copyName)
{
    // A second name shares its file's owner: a link to another user's file (a shared
    // folder, or a program run by root on a user's files) would be a mark no start takes
    // for this user's own, so the change could neither be undone nor tidied through it.
    struct stat st
    {
    };
    const bool own = ::lstat(NativePath(from).constData(), &st) == 0 && st.st_uid == ::geteuid();
    if (own && files.KeptCopiesByLink()) {
        if (::link(NativePath(from).constData(), NativePath(copyName).constData()) == 0)
            return;
        const int error = errno;
        if (error != EPERM && error != EXDEV && error != EOPNOTSUPP && error != EMLINK && error != ENOSYS)
            RaiseWriteError(target, error);
    }
    FileReplacement copy(target, QString(), copyName, own);
    WriteFileContents(copy, from);
    copy.Release();
}

bool IsOwnMark(const QString& mark, const QString& target, const QString& scratch)
{
    struct stat st
    {
    };
    if (::lstat(NativePath(mark).constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return false;
        throw EFileError(QStringLiteral("Cannot read file: %1\n%2").arg(mark, SystemErrorText(errno)));
    }
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if (st.st_nlink <= 1)
        return true;
    const auto sameFile = [&st](const QString& path) {
        struct stat t
        {
        };
        return !path.isEmpty() && ::lstat(NativePath(path).constData(), &t) == 0 && t.st_dev == st.st_dev &&
               t.st_ino == st.st_ino;
    };
    return sameFile(target) || sameFile(scratch);
}

bool IsOwnMark(const ChangePlaces& p, const Entry& e)
{
    return !e.mark.isEmpty() && IsOwnMark(p.Path(e, e.mark), p.Path(e, e.name), p.Path(e, e.scratch));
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

int RollBackChange(const ChangeJournal& j, const ChangePlaces& p, QStringList& changedSince)
{
    // First how every target stands, before any is touched: one that holds neither what
    // it held before the change nor the change's new file was changed by something else
    // since (another program, or a later save this record came back after). Undoing the
    // others then would leave the set mixed, so nothing is undone.
    std::vector<const Entry*> targets;
    int marked = 0;
    for (auto e = j.entries.rbegin(); e != j.entries.rend(); ++e) {
        if (e->kind == Kind::Stage)
            continue;
        // Without its mark the target is not this change's to touch: the change never
        // got that far, or it was tidied and this is a record that came back. A mark
        // another user made proves nothing: only this user's own is a mark.
        const QString mark = p.Path(*e, e->mark);
        const QString target = p.Path(*e, e->name);
        if (!IsOwnMark(p, *e))
            continue;
        ++marked;
        const QByteArray now = ContentDigest::OfFile(target);
        const bool isNew = e->kind == Kind::Replace && !now.isEmpty() && now == e->fresh;
        if (!e->old) {
            if (isNew)
                targets.push_back(&*e);
            else if (!now.isEmpty())
                changedSince << ChangedSince(target);
            continue;
        }
        // The old bytes still (or the new ones are the same): nothing to do.
        if (!now.isEmpty() && SameBytes(target, mark))
            continue;
        if (!now.isEmpty() && !isNew)
            changedSince << ChangedSince(target);
        else
            targets.push_back(&*e);
    }
    if (!changedSince.isEmpty())
        return marked;
    for (const Entry* each : targets) {
        const Entry& e = *each;
        const QString target = p.Path(e, e.name);
        if (!e.old) {
            RemoveIfPresent(target);
        } else {
            // From a copy made anew, so the kept copy stays until the tidying and a
            // rollback cut short can simply run again.
            const QString scratch = p.Path(e, e.scratch);
            RemoveIfPresent(scratch);
            MakePutBackCopy(*p.files, p.Path(e, e.mark), target, scratch);
            RenameOver(scratch, target);
        }
        p.PassPoint(QStringLiteral("restored ") + e.name);
    }
    p.SyncFolders(j, false);
    return marked;
}

namespace {

// Whether the kept copy of e may go: its target holds the change's new bytes (gone, for
// a removal) or the old ones. Otherwise the copy may hold the only old bytes there are.
// Whether scratch, beside target, may be the change's new file: a regular file of this
// user's own, or of the target's owner (a program run by root gives it the target's).
bool IsNewFileOf(const QString& scratch, const QString& target)
{
    struct stat n
    {
    }, t{};
    if (::lstat(NativePath(scratch).constData(), &n) != 0 || !S_ISREG(n.st_mode))
        return false;
    return n.st_uid == ::geteuid() ||
           (::geteuid() == 0 && ::lstat(NativePath(target).constData(), &t) == 0 && t.st_uid == n.st_uid);
}

// Whether path is a second name of target's file: removing it takes nothing from anyone.
bool IsSecondNameOf(const QString& path, const QString& target)
{
    struct stat a
    {
    }, b{};
    return ::lstat(NativePath(path).constData(), &a) == 0 && S_ISREG(a.st_mode) &&
           ::lstat(NativePath(target).constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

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
    // Outside the program folder only a change with a mark of this user's own there is
    // this user's change: a record without one (brought back alone, or from elsewhere)
    // removes no folder there, not even an empty one it names as made.
    bool ownOutside = false;
    for (const Entry& e : j.entries)
        if (e.folder.startsWith(QLatin1Char('/')) && IsOwnMark(p, e))
            ownOutside = true;
    // A new file given its target's owner (a program run by root on a user's file) is the
    // change's only while its mark lies beside it: it goes durably before any mark does,
    // or a power cut could leave it, that user's, under a name no record gives. Only an
    // undone change leaves such a file, so a committed one syncs nothing more.
    bool givenGone = false;
    for (const Entry& e : j.entries) {
        const QString scratch = p.Path(e, e.scratch);
        if (e.kind == Kind::Replace && IsNewFileOf(scratch, p.Path(e, e.name)) && !OwnFileExists(scratch) &&
            IsOwnMark(p, e)) {
            ReleaseScratchFile(scratch);
            givenGone = ::unlink(NativePath(scratch).constData()) == 0 || givenGone;
        }
    }
    if (givenGone)
        p.SyncFolders(j, false);
    for (const Entry& e : j.entries) {
        QStringList files{e.scratch};
        if (e.kind == Kind::Stage)
            files << e.scratch + QStringLiteral("-journal"); // SQLite's, beside the work copy
        const QString mark = p.Path(e, e.mark);
        // The new file beside a target whose mark is the change's own is the change's, even
        // where it was given the target's owner (a program run by root on a user's file);
        // so is such a file holding the change's new bytes where the mark is gone (a way
        // forward that found its target new already, the same bytes saved again).
        const bool marked = IsOwnMark(p, e);
        const QString scratch = p.Path(e, e.scratch);
        const bool newFileIsOwn =
            IsNewFileOf(scratch, p.Path(e, e.name)) &&
            (marked || (e.kind == Kind::Replace && !e.fresh.isEmpty() && !OwnFileExists(scratch) &&
                        ContentDigest::OfFile(scratch) == e.fresh));
        if (marked) {
            if (!e.old || !checkKept || KeptCopyMayGo(e, p))
                files << e.mark;
            else if (notes)
                *notes << QStringLiteral("%1: it holds neither the file from before the change nor the "
                                         "new one, so the copy from before it stays beside it as %2.")
                              .arg(p.Path(e, e.name), e.mark);
        } else if (e.kind == Kind::Replace && IsSecondNameOf(mark, p.Path(e, e.name))) {
            files << e.mark; // a name the way forward gave a new file of another user's
        }
        // Outside the program folder only a file of this user's own is removed (a scratch
        // name no user gives a file), or the change's new file beside its own mark: a record
        // that came from elsewhere takes nothing else from the user's folders.
        const bool outside = e.folder.startsWith(QLatin1Char('/'));
        for (const QString& file : std::as_const(files)) {
            const QString path = p.Path(e, file);
            ReleaseScratchFile(path);
            // Another user's file under the change's name (a folder shared with others) is
            // theirs: it blocks nothing, and the user is told whose it is.
            const auto strangers = [&path, notes](int error) {
                struct stat st
                {
                };
                if (::lstat(NativePath(path).constData(), &st) != 0 || st.st_uid == ::geteuid())
                    return false;
                if (notes)
                    *notes
                        << QStringLiteral(
                               "%1: a file of %2 under a name of the change, which the program %3; "
                               "it stands in no command's way.")
                               .arg(path, UserName(st.st_uid),
                                    error == 0
                                        ? QStringLiteral("leaves to its owner")
                                        : QStringLiteral("may not remove (%1)").arg(SystemErrorText(error)));
                return true;
            };
            if (outside && !OwnFileExists(path) && !(file == e.scratch && newFileIsOwn) &&
                !IsSecondNameOf(path, p.Path(e, e.name))) {
                strangers(0);
                continue;
            }
            if (::unlink(NativePath(path).constData()) == 0 || errno == ENOENT)
                continue;
            const int error = errno;
            if ((error == EPERM || error == EACCES) && strangers(error))
                continue;
            RaiseWriteError(path, error);
        }
    }
    // A work copy's removal needs no sync: one a power cut brings back, its journal gone,
    // is a staged copy the start sweeps.
    p.SyncFolders(j, false);
    if (end != ChangeEnd::Committed) {
        // A folder the change made goes with it, when nothing else came into it.
        std::set<QString> above;
        for (const QString& folder : j.folders) {
            const QString path = p.Folder(folder);
            if (folder.startsWith(QLatin1Char('/'))) {
                struct stat st
                {
                };
                if (!ownOutside || ::lstat(NativePath(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
                    st.st_uid != ::geteuid())
                    continue;
            }
            if (::rmdir(NativePath(path).constData()) == 0)
                above.insert(QFileInfo(path).absolutePath());
            else if (errno != ENOENT && errno != ENOTEMPTY && errno != EEXIST)
                RaiseWriteError(path, errno);
        }
        for (const QString& folder : above)
            SyncFolder(folder);
    }
    p.PassPoint(QStringLiteral("tidied"));
    // Every mark is durably gone before the journal is: a journal a power cut brings back
    // then acts on nothing, while a mark without its journal would stay for good.
    RemoveIfPresent(journal);
    // The journal of a committed change (its "done" record written, here or on the disk)
    // whose marks are durably gone, brought back by a power cut, leaves the start only
    // this tidying again, which finds nothing to remove: its removal needs no sync of its
    // own (the next change's journal makes it durable anyway).
    if (!(end == ChangeEnd::Committed && j.done))
        SyncFolderHolding(journal);
}
