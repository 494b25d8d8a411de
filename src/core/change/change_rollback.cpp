#include "change/change_rollback.h"

#include "change/change_decision.h"
#include "change/change_executor.h"
#include "change/change_survey.h"
#include "change/content_digest.h"
#include "change/durable_files.h"
#include "change/file_owner.h"
#include "change/file_replacement.h"
#include "change/scratch_files.h"
#include "platform/errors.h"
#include "platform/mapped_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <QFileInfo>
#include <QScopeGuard>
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
                    const QString& copyName, bool byCopy, const std::function<void()>& beforeCopy)
{
    // Both names lie in one folder, opened once: the file looked at is the file linked or
    // copied, never one a link under its name leads to.
    const QFileInfo info(from);
    const QString name = info.fileName();
    const QString copyAs = QFileInfo(copyName).fileName();
    const int folder =
        ::open(NativePath(info.absolutePath()).constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        RaiseWriteError(target, errno);
    const auto closeFolder = qScopeGuard([folder] { ::close(folder); });
    const auto cannotRead = [&from](const QString& reason) {
        return EFileError(QStringLiteral("Cannot read file: %1\n%2").arg(from, reason));
    };
    const auto changed = [&] {
        RaiseWriteError(target, QStringLiteral("%1 was changed by something else meanwhile.").arg(from));
    };
    struct stat st
    {
    };
    if (::fstatat(folder, NativePath(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        throw cannotRead(SystemErrorText(errno));
    if (!S_ISREG(st.st_mode))
        throw cannotRead(QStringLiteral("Not a regular file"));
    // A second name shares its file's owner: a link to another user's file (a shared
    // folder, or a program run by root on a user's files) would be a mark no start takes
    // for this user's own, so the change could neither be undone nor tidied through it.
    const bool own = st.st_uid == ::geteuid();
    if (own && !byCopy && files.KeptCopiesByLink()) {
        if (::linkat(folder, NativePath(name).constData(), folder, NativePath(copyAs).constData(), 0) == 0) {
            // The name linked (a link never leads on) must still be the file looked at.
            struct stat made
            {
            };
            if (::fstatat(folder, NativePath(copyAs).constData(), &made, AT_SYMLINK_NOFOLLOW) == 0 &&
                made.st_dev == st.st_dev && made.st_ino == st.st_ino)
                return;
            ::unlinkat(folder, NativePath(copyAs).constData(), 0);
            changed();
        }
        const int error = errno;
        if (error != EPERM && error != EXDEV && error != EOPNOTSUPP && error != EMLINK && error != ENOSYS)
            RaiseWriteError(target, error);
    }
    struct stat opened
    {
    };
    FileAccessFailure failure;
    const int fd = OpenRegularFileAt(folder, name, opened, &failure);
    if (fd < 0)
        throw cannotRead(failure.Reason());
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    if (opened.st_dev != st.st_dev || opened.st_ino != st.st_ino)
        changed();
    if (beforeCopy)
        beforeCopy();
    FileReplacement copy(target, QString(), copyName, own);
    WriteOpenFileContents(copy, fd, from, opened.st_size);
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

int RollBackChange(const ChangeJournal& j, const ChangePlaces& p, QStringList& changedSince)
{
    // One look at every file of the change before any is touched, and the decision a start
    // would make from it: a target that holds neither what it held before the change nor
    // the change's new file was changed by something else since, and a replaced target
    // whose mark is gone (removed, or something else put under its name: a mark another
    // user made proves nothing) has no way back. Undoing the others then would leave the
    // set mixed, so nothing is undone.
    const ChangeSurvey survey = SurveyChange(j, p, ChangeSteps{});
    ChangeCase c;
    c.ready = true;
    c.withStep = !j.stepKind.isEmpty();
    for (std::size_t i = 0; i < j.entries.size(); ++i) {
        const Entry& e = j.entries[i];
        if (e.kind == Kind::Stage) {
            c.withStep = true;
            c.workCopy = c.workCopy || survey.entries[i].scratch.Own();
            continue;
        }
        const ChangeSurvey::EntryLook& look = survey.entries[i];
        EntryState state = StateOf(e, look, false);
        // A target holding its old bytes needs nothing, whether or not the new ones are the same.
        // A moved file is never its target's old one: it goes back to its own name.
        if (state.mark == EntryState::Mark::Own && state.target == EntryState::Target::New && e.old &&
            e.kind != Kind::Move && look.target.Regular() && look.mark.Regular() &&
            look.target.digest == look.mark.digest)
            state.target = EntryState::Target::Before;
        c.entries.push_back(state);
    }
    const RecoveryDecision d = Decide(c);
    using Way = RecoveryDecision::Way;
    if (d.way == Way::Back) {
        // Each file checked again on the descriptor it is used through, as at a start.
        try {
            GoBack(j, p, survey, c.entries);
        } catch (const ChangedSinceSurvey& changed) {
            throw EFileError(QStringLiteral("Cannot write file: %1\nIt was changed by something else while "
                                            "the change was undone.")
                                 .arg(changed.file));
        }
        return d.marked;
    }
    // Named last entry first, as the undoing goes.
    QStringList noWayBack;
    std::size_t k = c.entries.size();
    for (auto e = j.entries.rbegin(); e != j.entries.rend(); ++e) {
        if (e->kind == Kind::Stage)
            continue;
        const EntryState& state = c.entries[--k];
        const ChangeSurvey::EntryLook& look = survey.entries[std::size_t(j.entries.rend() - e - 1)];
        for (const FileLook* f : {&look.target, &look.mark, &look.scratch})
            if (d.why == RecoveryDecision::Why::Unreadable && f->is == FileLook::Is::Unreadable)
                throw EFileError(f->reason);
        if (state.mark == EntryState::Mark::Own && state.target == EntryState::Target::Other)
            changedSince << ChangedSince(p.Path(*e, e->name));
        else if (state.WayBackGone())
            noWayBack << p.Path(*e, e->name);
    }
    if (d.why == RecoveryDecision::Why::ChangedSince)
        return d.marked;
    throw EFileError(
        QStringLiteral("The copy from before the change of %1 was removed or replaced by something "
                       "else meanwhile, so undoing the others would leave the files mixed.")
            .arg(noWayBack.join(QStringLiteral(", "))));
}

namespace {

// One entry's files as the tidying finds them, in its folder opened once.
struct TidyLook
{
    int fd = -1;
    QString folder;
    FileLook target, mark, scratch, stepJournal;
    bool marked = false; // the mark is this change's own
};

// Whether scratch, beside target, may be the change's new file: a regular file of this
// user's own, or of the target's owner (a program run by root gives it the target's).
bool IsNewFileOf(const FileLook& scratch, const FileLook& target)
{
    return scratch.Regular() && (scratch.owner == ::geteuid() ||
                                 (::geteuid() == 0 && target.Regular() && target.owner == scratch.owner));
}

// Whether the kept copy of e may go: its target holds the change's new bytes (gone, for
// a removal) or the old ones, each read through the one descriptor it is looked at by.
// Otherwise the copy may hold the only old bytes there are.
bool KeptCopyMayGo(const Entry& e, const TidyLook& l)
{
    const FileLook target = LookAt(l.fd, l.folder, e.name);
    if (target.is == FileLook::Is::Unreadable)
        throw EFileError(target.reason);
    if (target.is == FileLook::Is::Missing)
        return e.kind == Kind::Remove;
    if (!target.Regular())
        return false;
    if (!e.fresh.isEmpty() && target.digest == e.fresh)
        return true;
    if (!target.SameFile(l.mark) && target.size != l.mark.size)
        return false;
    const FileLook mark = LookAt(l.fd, l.folder, e.mark, true, &target);
    if (mark.is == FileLook::Is::Unreadable)
        throw EFileError(mark.reason);
    // Only the copy judged to be the change's own mark tells.
    return mark.SameFile(l.mark) && mark.digest == target.digest;
}

} // namespace

void TidyChange(const ChangeJournal& j, const ChangePlaces& p, const QString& journal, ChangeEnd end,
                bool checkKept, QStringList* notes)
{
    // One look at every name, each in its folder opened once; what is removed is removed
    // only while its name is still the file looked at.
    ChangeFolders folders;
    std::vector<TidyLook> looks;
    // Outside the program folder only a change with a mark of this user's own there is
    // this user's change: a record without one (brought back alone, or from elsewhere)
    // removes no folder there, not even an empty one it names as made.
    bool ownOutside = false;
    for (const Entry& e : j.entries) {
        TidyLook l;
        l.folder = p.Folder(e);
        l.fd = folders.Open(l.folder);
        if (l.fd < 0 && errno != ENOENT)
            RaiseWriteError(l.folder, errno);
        if (e.kind != Kind::Stage) {
            l.target = LookAt(l.fd, l.folder, e.name, false);
            l.mark = LookAt(l.fd, l.folder, e.mark, false);
        }
        l.scratch = LookAt(l.fd, l.folder, e.scratch, false);
        if (e.kind == Kind::Stage)
            l.stepJournal = LookAt(l.fd, l.folder, e.scratch + QStringLiteral("-journal"), false);
        if (l.mark.is == FileLook::Is::Unreadable)
            throw EFileError(l.mark.reason);
        l.marked = !e.mark.isEmpty() && IsOwnMark(l.mark, l.target, l.scratch);
        ownOutside = ownOutside || (l.marked && e.folder.startsWith(QLatin1Char('/')));
        looks.push_back(l);
    }
    // A new file given its target's owner (a program run by root on a user's file) is the
    // change's only while its mark lies beside it: it goes durably before any mark does,
    // or a power cut could leave it, that user's, under a name no record gives. Only an
    // undone change leaves such a file, so a committed one syncs nothing more.
    bool givenGone = false;
    for (std::size_t i = 0; i < j.entries.size(); ++i) {
        const Entry& e = j.entries[i];
        TidyLook& l = looks[i];
        if (e.kind != Kind::Replace || !l.marked || l.scratch.Own() || !IsNewFileOf(l.scratch, l.target))
            continue;
        ReleaseScratchFile(p.Path(e, e.scratch));
        if (RemoveLooked(l.fd, l.folder, e.scratch, l.scratch)) {
            l.scratch = FileLook{};
            givenGone = true;
        }
    }
    if (givenGone)
        p.SyncFolders(j, false);
    for (std::size_t i = 0; i < j.entries.size(); ++i) {
        const Entry& e = j.entries[i];
        const TidyLook& l = looks[i];
        struct Name
        {
            QString name;
            const FileLook* look;
        };
        std::vector<Name> files{{e.scratch, &l.scratch}};
        if (e.kind == Kind::Stage)
            files.push_back({e.scratch + QStringLiteral("-journal"), &l.stepJournal}); // SQLite's
        // The new file beside a target whose mark is the change's own is the change's, even
        // where it was given the target's owner (a program run by root on a user's file);
        // so is such a file holding the change's new bytes where the mark is gone (a way
        // forward that found its target new already, the same bytes saved again), read
        // through the descriptor it is judged on.
        const auto holdsNewBytes = [&] {
            if (e.kind != Kind::Replace || e.fresh.isEmpty() || l.scratch.Own())
                return false;
            const FileLook now = LookAt(l.fd, l.folder, e.scratch);
            return now.SameFile(l.scratch) && now.digest == e.fresh;
        };
        const bool newFileIsOwn = IsNewFileOf(l.scratch, l.target) && (l.marked || holdsNewBytes());
        if (l.marked) {
            if (!e.old || !checkKept || KeptCopyMayGo(e, l))
                files.push_back({e.mark, &l.mark});
            else if (notes)
                *notes << QStringLiteral("%1: it holds neither the file from before the change nor the "
                                         "new one, so the copy from before it stays beside it as %2.")
                              .arg(p.Path(e, e.name), e.mark);
        } else if (e.kind == Kind::Replace && l.mark.SameFile(l.target)) {
            files.push_back({e.mark, &l.mark}); // a name the way forward gave a new file of another user's
        }
        // A file written in place keeps its new file beside it, the way forward, until its
        // mark is gone: a start that finds the mark gone first goes forward, never back.
        if (e.kind == Kind::Overwrite)
            std::reverse(files.begin(), files.end());
        // Outside the program folder only a file of this user's own is removed (a scratch
        // name no user gives a file), or the change's new file beside its own mark: a record
        // that came from elsewhere takes nothing else from the user's folders.
        const bool outside = e.folder.startsWith(QLatin1Char('/'));
        for (const Name& file : files) {
            const QString path = p.Path(e, file.name);
            ReleaseScratchFile(path);
            const FileLook& look = *file.look;
            if (look.is == FileLook::Is::Missing)
                continue;
            if (look.is == FileLook::Is::Unreadable)
                throw EFileError(look.reason);
            // Another user's file under the change's name (a folder shared with others) is
            // theirs: it blocks nothing, and the user is told whose it is.
            const auto strangers = [&path, &look, notes](int error) {
                if (look.owner == ::geteuid())
                    return false;
                if (notes)
                    *notes
                        << QStringLiteral(
                               "%1: a file of %2 under a name of the change, which the program %3; "
                               "it stands in no command's way.")
                               .arg(path, UserName(look.owner),
                                    error == 0
                                        ? QStringLiteral("leaves to its owner")
                                        : QStringLiteral("may not remove (%1)").arg(SystemErrorText(error)));
                return true;
            };
            if (outside && !look.Own() && !(file.name == e.scratch && newFileIsOwn) &&
                !look.SameFile(l.target)) {
                strangers(0);
                continue;
            }
            int error = 0;
            if (RemoveLooked(l.fd, l.folder, file.name, look, &error))
                continue;
            if (error == 0)
                RaiseWriteError(path, QStringLiteral("It was changed by something else meanwhile."));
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
        // Looked at and removed through the folder above it, opened once.
        for (const QString& folder : j.folders) {
            const QString path = p.Folder(folder);
            const QFileInfo info(path);
            const int up = folders.Open(info.absolutePath());
            if (up < 0) {
                if (errno == ENOENT)
                    continue;
                RaiseWriteError(path, errno);
            }
            const QByteArray name = NativePath(info.fileName());
            if (folder.startsWith(QLatin1Char('/'))) {
                struct stat st
                {
                };
                if (!ownOutside || ::fstatat(up, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
                    !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
                    continue;
            }
            if (::unlinkat(up, name.constData(), AT_REMOVEDIR) == 0)
                above.insert(info.absolutePath());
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
