#include "change/change_recovery.h"

#include "change/change_decision.h"
#include "change/change_executor.h"
#include "change/change_key.h"
#include "change/change_notice.h"
#include "change/change_rollback.h"
#include "change/change_survey.h"
#include "change/content_digest.h"
#include "change/durable_files.h"
#include "change/scratch_files.h"
#include "platform/conversions.h"
#include "platform/errors.h"
#include "platform/mapped_file.h"
#include "platform/text_lines.h"

#include <cerrno>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Entry = ChangeJournal::Entry;
using Kind = ChangeJournal::Entry::Kind;

constexpr qint64 kLargestJournal = 1 << 20;

} // namespace

// ---- reading a journal ----

namespace {

// A journal that is whole but not one this program writes or can finish: it acts on
// nothing, and the user is told.
[[noreturn]] void Refuse(const QString& journal, const QString& reason)
{
    throw EFileError(
        QStringLiteral("Cannot read file: %1\n%2\nThe program keeps the record of an unfinished "
                       "change of several files under this name, and this is not a record it can "
                       "finish, so it has changed no file by it. No other change of several files "
                       "can begin while it is there. If it came with the program folder from "
                       "elsewhere (an archive, another computer), move it out of the program folder.")
            .arg(journal, reason));
}

enum class Found
{
    Nothing,
    Unreadable,
    Damaged,
    Usable,
};

struct Loaded
{
    ChangeJournal journal;
    ChangePlaces places;
    QString waitFor; // a folder that cannot be reached now, or the journal when unreadable
    QString reason;  // why (or, Damaged, what is wrong with the record)
};

// Reads and checks the journal at path: a regular file of this user's, read without
// waiting on a pipe, every folder reached without a symbolic link. Its places work
// through files.
Found LoadJournal(const QString& journal, Loaded* loaded, ChangeFiles& files)
{
    loaded->places.files = &files;
    struct stat st
    {
    };
    if (::lstat(NativePath(journal).constData(), &st) != 0) {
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
    // Read no further than the largest record, whatever the file grew to since, and only
    // the file looked at: never one a link put under its name since leads to.
    struct stat read
    {
    };
    if (!ReadFileBytesNotFollowing(journal, bytes, read, &failure, kLargestJournal)) {
        if (failure.NotRegular || failure.Error == EISDIR)
            Refuse(journal, QStringLiteral("Not a regular file"));
        if (failure.Error == EFBIG)
            Refuse(journal, QStringLiteral("It is larger than any record the program writes."));
        loaded->waitFor = journal;
        loaded->reason = failure.Reason();
        return Found::Unreadable;
    }
    if (read.st_dev != st.st_dev || read.st_ino != st.st_ino || read.st_uid != ::geteuid()) {
        loaded->waitFor = journal;
        loaded->reason = QStringLiteral("It was changed by something else while it was read.");
        return Found::Unreadable;
    }
    ChangeJournal& j = loaded->journal;
    ChangePlaces& places = loaded->places;
    places.programFolder = QFileInfo(QFileInfo(journal).absolutePath()).canonicalFilePath();
    QString problem;
    // Only a record of the earlier version asks for the key it was signed with.
    const auto earlierKey = [&files] { return ChangeKey(files); };
    switch (ChangeJournal::Read(bytes, &j, &problem, earlierKey)) {
    case ChangeJournal::ReadResult::Refused:
        Refuse(journal, problem);
    case ChangeJournal::ReadResult::Damaged:
        loaded->reason = problem;
        // Only a whole first part may ever lead to a tidying: it is held to every check.
        if (j.bodyCheck.isEmpty())
            return Found::Damaged;
        break;
    case ChangeJournal::ReadResult::Usable:
        break;
    }
    const Found found = loaded->reason.isEmpty() ? Found::Usable : Found::Damaged;
    for (const Entry& e : j.entries) {
        const QString folder = places.Folder(e);
        struct stat fs
        {
        };
        if (::lstat(NativePath(folder).constData(), &fs) == 0 && S_ISLNK(fs.st_mode))
            Refuse(journal, QStringLiteral("It names a folder through a symbolic link: %1").arg(folder));
        const QString resolved = QFileInfo(folder).canonicalFilePath();
        if (!resolved.isEmpty() && resolved != folder)
            Refuse(journal, QStringLiteral("It names a folder through a symbolic link: %1").arg(folder));
        // A folder that can be read but not written is reached: what the change needs of
        // it may be nothing, and an attempt says why it cannot.
        QString reason;
        if (::stat(NativePath(folder).constData(), &fs) != 0)
            // A folder the change makes is not there before it is made, nor once undone.
            reason = errno == ENOENT && j.folders.contains(e.folder) ? QString() : SystemErrorText(errno);
        else if (!S_ISDIR(fs.st_mode))
            reason = SystemErrorText(ENOTDIR);
        else if (::access(NativePath(folder).constData(), X_OK) != 0)
            reason = SystemErrorText(errno);
        if (!reason.isEmpty() && loaded->waitFor.isEmpty() && found == Found::Usable) {
            loaded->waitFor = folder;
            loaded->reason = reason;
        }
    }
    return found;
}

// The first folder of the change this user cannot write now, with the reason: where a
// failure to finish the change most likely lies.
bool UnwritableFolder(const ChangeJournal& j, const ChangePlaces& p, QString* folder, QString* reason)
{
    QStringList folders{p.programFolder};
    for (const Entry& e : j.entries)
        folders << p.Folder(e);
    for (const QString& f : std::as_const(folders)) {
        if (::access(NativePath(f).constData(), W_OK | X_OK) != 0 && errno != ENOENT) {
            *folder = f;
            *reason = SystemErrorText(errno);
            return true;
        }
    }
    return false;
}

// The files a journal that stays names: no sweep of the start removes them.
void KeepFilesOf(const ChangeJournal& j, const ChangePlaces& p)
{
    for (const Entry& e : j.entries)
        for (const QString& file : {e.scratch, e.mark})
            if (!file.isEmpty())
                KeepScratchFile(p.Path(e, file));
}

// The survey, the states and the case the decision is made from.
struct Surveyed
{
    ChangeSurvey survey;
    std::vector<EntryState> states; // every entry but work copies
    ChangeCase change;
};

Surveyed SurveyFor(const Loaded& loaded, bool damaged, const ChangeSteps& steps)
{
    const ChangeJournal& j = loaded.journal;
    Surveyed s;
    ChangeCase& c = s.change;
    c.damaged = damaged;
    c.bodyWhole = !j.bodyCheck.isEmpty();
    c.unreachable = !loaded.waitFor.isEmpty();
    c.ready = j.ready;
    c.done = j.done;
    c.undone = j.undone;
    if (!c.unreachable)
        s.survey = SurveyChange(j, loaded.places, damaged ? ChangeSteps{} : steps);
    else
        s.survey.entries.resize(j.entries.size());
    c.step = damaged ? ChangeSurvey::Step::None : s.survey.step;
    for (std::size_t i = 0; i < j.entries.size(); ++i) {
        if (j.entries[i].kind == Kind::Stage) {
            c.withStep = true;
            c.workCopy = c.workCopy || s.survey.entries[i].scratch.Own();
            continue;
        }
        s.states.push_back(StateOf(j.entries[i], s.survey.entries[i]));
    }
    c.withStep = c.withStep || !j.stepKind.isEmpty();
    c.entries = s.states;
    return s;
}

NoticeFacts FactsOf(const Loaded& loaded, const QString& journal, const Surveyed& s)
{
    const ChangeJournal& j = loaded.journal;
    const ChangePlaces& p = loaded.places;
    NoticeFacts f;
    f.journal = journal;
    f.problem = loaded.reason;
    f.waitFor = loaded.waitFor;
    if (s.survey.step == ChangeSurvey::Step::Unknown)
        f.problem = s.survey.stepProblem;
    for (std::size_t i = 0; i < j.entries.size(); ++i) {
        const Entry& e = j.entries[i];
        const FileLook& scratch = s.survey.entries[i].scratch;
        // A file written in place keeps its new file beside it once it holds it.
        const bool putInPlace = e.kind == Kind::Overwrite && i < s.survey.entries.size() &&
                                s.survey.entries[i].target.Regular() &&
                                s.survey.entries[i].target.digest == e.fresh && !e.fresh.isEmpty();
        if ((e.Writes() && scratch.Regular() && !putInPlace) ||
            (e.kind == Kind::Stage && scratch.is != FileLook::Is::Missing))
            f.leftNew << (e.kind == Kind::Stage
                              ? QStringLiteral("%1: a work copy of the change.").arg(p.Path(e, e.scratch))
                              : QStringLiteral("%1: the change's new file for %2, never put in its place.")
                                    .arg(p.Path(e, e.scratch), e.name));
        else if (e.kind == Kind::Move && scratch.Regular())
            f.leftNew << QStringLiteral("%1: a second name the change gave %2 while moving it to %3.")
                             .arg(p.Path(e, e.scratch), e.source, e.name);
        if (e.kind == Kind::Stage)
            continue;
        f.targets.push_back(p.Path(e, e.name));
        f.marks.push_back(e.mark);
        for (const FileLook* look :
             {&s.survey.entries[i].target, &s.survey.entries[i].mark, &s.survey.entries[i].scratch})
            if (look->is == FileLook::Is::Unreadable && f.problem.isEmpty())
                f.problem = look->reason;
    }
    return f;
}

// Does what was decided; the facts the words need of it go to f. Raises EFileError (or
// another failure of the system) when a step cannot be made.
void Execute(const Loaded& loaded, const QString& journal, const Surveyed& s, const RecoveryDecision& d,
             NoticeFacts& f)
{
    using Way = RecoveryDecision::Way;
    const ChangeJournal& j = loaded.journal;
    const ChangePlaces& p = loaded.places;
    switch (d.way) {
    case Way::Wait:
    case Way::Keep:
        return;
    case Way::Forward:
        if (!d.silent) // every target is new already: only the tidying was cut short
            GoForward(j, p, s.survey, s.states);
        TidyChange(j, p, journal, ChangeEnd::Committed, true, &f.tidyNotes);
        return;
    case Way::Back:
        GoBack(j, p, s.survey, s.states);
        // Durable before any mark goes: a start after a power cut amid the tidying then
        // never takes a mark the tidying removed for a way back lost. Written over a
        // torn tail, which would run into it.
        AppendSyncedAt(journal, j.wholeSize, j.UndoneRecord());
        p.PassPoint(QStringLiteral("undone"));
        TidyChange(j, p, journal, ChangeEnd::Undone, true, &f.tidyNotes);
        break;
    case Way::Tidy:
        if (d.end == ChangeEnd::Undone)
            p.PassPoint(QStringLiteral("undone"));
        TidyChange(j, p, journal, d.end, d.end != ChangeEnd::Untouched, &f.tidyNotes);
        break;
    }
    for (const QString& folder : s.survey.madeFolders)
        if (!QFileInfo::exists(folder))
            f.foldersGone << folder;
}

} // namespace

void SettleEarlierChange(const QString& journal, ChangeFiles& files)
{
    const auto unfinished = [&](const QString& why) {
        return EFileError(QStringLiteral("This change of several files cannot begin: an earlier one is not "
                                         "finished, and its record is %1.\n%2")
                              .arg(journal, why));
    };
    const QString restart =
        QStringLiteral("Start the program again: the start finishes it, or says what keeps "
                       "it from doing so and what you can do.");
    Loaded left;
    Found found;
    try {
        found = LoadJournal(journal, &left, files);
    } catch (const EFileError&) {
        throw unfinished(QStringLiteral("It is not a record this program can finish. ") + restart);
    }
    const ChangeJournal& j = left.journal;
    switch (found) {
    case Found::Nothing:
        return;
    case Found::Unreadable:
        throw unfinished(QStringLiteral("It cannot be read now: %1\n%2").arg(left.reason, restart));
    case Found::Damaged:
        throw unfinished(QStringLiteral(
            "It is damaged, so no start acts on it: each start says how every file it names compares with "
            "its copy from before that change, and what you can do. Once every file holds what you want, "
            "move the record out of the program folder."));
    case Found::Usable:
        break;
    }
    if (!left.waitFor.isEmpty())
        throw unfinished(QStringLiteral("The folder %1 cannot be reached now: %2\nMake it reachable again, "
                                        "then start the program again.")
                             .arg(left.waitFor, left.reason));
    // Only what needs no more than tidying is settled here; an undo or a way forward is
    // the start's (it has the closing steps, and tells the user).
    const Surveyed s = SurveyFor(left, false, ChangeSteps{});
    const RecoveryDecision d = Decide(s.change);
    using Way = RecoveryDecision::Way;
    const bool tidyOnly = (d.way == Way::Tidy) || (d.way == Way::Forward && d.silent);
    if (!tidyOnly) {
        // What most likely kept the start from finishing it, as the start said.
        QString folder, reason;
        if (UnwritableFolder(j, left.places, &folder, &reason))
            throw unfinished(QStringLiteral("The folder %1 cannot be written now: %2\n%3")
                                 .arg(folder, reason, MakeWritable(folder)));
        throw unfinished(restart);
    }
    try {
        TidyChange(j, left.places, journal, d.end, d.end != ChangeEnd::Untouched);
    } catch (const EFileError& e) {
        QString folder, reason;
        if (UnwritableFolder(j, left.places, &folder, &reason))
            throw unfinished(QStringLiteral("The folder %1 cannot be written now: %2\n%3")
                                 .arg(folder, reason, MakeWritable(folder)));
        throw unfinished(e.Message());
    }
}

ChangeRecovery FinishInterruptedChange(const QString& journalFile, const ChangeSteps& steps,
                                       ChangeFiles& files)
{
    const QString journal = QDir::cleanPath(QFileInfo(journalFile).absoluteFilePath());
    Loaded loaded;
    const ChangeJournal& j = loaded.journal;
    bool damaged = false;
    switch (LoadJournal(journal, &loaded, files)) {
    case Found::Nothing:
        return {};
    case Found::Unreadable:
        return {true,
                QStringLiteral("A change of several files was cut short, and its record %1 cannot be read "
                               "now.\n%2\nThe start has changed no file by it, and tries again at the next "
                               "start. Until then no other change of several files can begin.")
                    .arg(journal, loaded.reason)};
    case Found::Damaged:
        damaged = true;
        break;
    case Found::Usable:
        if (!j.stepKind.isEmpty() && !steps.kinds.contains(j.stepKind))
            Refuse(journal, QStringLiteral("It names a step this program does not know: %1")
                                .arg(OneLine(j.stepKind, 80)));
        break;
    }

    // Survey, decide, act, tell: each part apart.
    const Surveyed s = SurveyFor(loaded, damaged, steps);
    RecoveryDecision d = Decide(s.change);
    NoticeFacts facts = FactsOf(loaded, journal, s);
    try {
        Execute(loaded, journal, s, d, facts);
    } catch (const ChangedSinceSurvey& changed) {
        facts.stopped = changed.file;
        d.way = RecoveryDecision::Way::Keep;
    } catch (const std::exception& e) {
        if (damaged) {
            d.way = RecoveryDecision::Way::Keep; // a damaged record it could not tidy stays as found
            d.why = RecoveryDecision::Why::Damaged;
        } else {
            d.way = RecoveryDecision::Way::Wait;
            d.why = RecoveryDecision::Why::Unreadable;
            facts.problem = QString::fromUtf8(e.what());
            UnwritableFolder(j, loaded.places, &facts.unwritableFolder, &facts.unwritableReason);
        }
    }
    if (d.way == RecoveryDecision::Way::Wait || d.way == RecoveryDecision::Way::Keep)
        KeepFilesOf(j, loaded.places);
    return {true, RecoveryNotice(j, d, s.states, facts)};
}

QStringList SettleLeftoverMarks(const QString& programFolder)
{
    QStringList notes;
    QStringList folders{programFolder};
    const QFileInfoList subfolders =
        QDir(programFolder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& sub : subfolders)
        if (!sub.isSymLink())
            folders << sub.filePath();
    const QString kept = QStringLiteral(".trellis-kept-");
    for (const QString& folder : std::as_const(folders)) {
        const QDir dir(folder);
        const QStringList names =
            dir.entryList({QStringLiteral("*.trellis-kept-??????")},
                          QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive);
        bool removed = false;
        // Every name looked at through the folder opened once; each copy read through the
        // descriptor it is checked on, and removed only while its name is still that file.
        ChangeFolders open;
        const int fd = names.isEmpty() ? -1 : open.Open(folder);
        if (fd < 0)
            continue;
        for (const QString& name : names) {
            const QString target = name.left(name.size() - kept.size() - 6);
            const QString path = dir.filePath(name);
            if (!IsScratchName(target, name, ScratchKind::KeptCopy) || IsScratchFileInUse(path))
                continue;
            const QString targetPath = dir.filePath(target);
            const FileLook mark = LookAt(fd, folder, name, false);
            if (mark.is == FileLook::Is::Unreadable) {
                notes << OneLine(mark.reason, 300);
                continue;
            }
            if (!mark.Own())
                continue;
            const FileLook now = LookAt(fd, folder, target, false);
            bool same = false;
            if (now.is == FileLook::Is::Missing || mark.size == 0) {
                // An empty mark holds nothing to put back, whatever its name holds now: a
                // record lost to a power cut is one that never reached "ready", so nothing
                // was put in place (and a name a move was to free still holds its file).
                same = mark.size == 0;
            } else if (now.Regular()) {
                // Files of different sizes differ, and one file under two names is the same.
                same = mark.SameFile(now);
                if (!same && mark.size == now.size) {
                    const FileLook file = LookAt(fd, folder, target);
                    const FileLook copy = LookAt(fd, folder, name, true, &file);
                    if (file.is == FileLook::Is::Unreadable || copy.is == FileLook::Is::Unreadable) {
                        notes << OneLine(file.is == FileLook::Is::Unreadable ? file.reason : copy.reason,
                                         300);
                        continue;
                    }
                    same = file.SameFile(now) && copy.SameFile(mark) && copy.digest == file.digest;
                }
            } else if (now.is == FileLook::Is::Unreadable) {
                notes << OneLine(now.reason, 300);
                continue;
            }
            if (same) {
                try {
                    removed = RemoveLooked(fd, folder, name, mark) || removed;
                } catch (const EFileError& e) {
                    notes << OneLine(e.Message(), 300);
                }
                continue;
            }
            notes << QStringLiteral("%1 is the copy of %2 from before a change of several files whose record "
                                    "is gone, and %2 has changed since. The program keeps both: the copy "
                                    "stands in no command's way. Remove it once %2 holds what you want.")
                         .arg(path, targetPath);
        }
        if (removed) {
            try {
                SyncFolder(folder);
            } catch (const EFileError& e) {
                notes << OneLine(e.Message(), 300);
            }
        }
    }
    return notes;
}
