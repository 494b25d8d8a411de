#include "change/change_recovery.h"

#include "change/change_key.h"
#include "change/change_rollback.h"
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
    // Read no further than the largest record, whatever the file grew to since.
    if (!ReadFileBytes(journal, bytes, &failure, kLargestJournal)) {
        if (failure.NotRegular)
            Refuse(journal, failure.Reason());
        if (failure.Error == EFBIG)
            Refuse(journal, QStringLiteral("It is larger than any record the program writes."));
        loaded->waitFor = journal;
        loaded->reason = failure.Reason();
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

QString AboutOf(const ChangeJournal& j)
{
    const QString about = OneLine(j.about, 300);
    return about.isEmpty() ? QStringLiteral("its description cannot be read") : about;
}

QString Waiting(const ChangeJournal& j, const QString& journal, const QString& what, const QString& todo)
{
    return QStringLiteral(
               "A change of several files (%1) was cut short, and the program cannot finish it now: %2\n"
               "No file was lost: the record of the change stays in %3 with every file it names, and "
               "a later start finishes the change. %4Until then no other change of several files can "
               "begin; everything else works.")
        .arg(AboutOf(j), what, journal, todo.isEmpty() ? QString() : todo + QLatin1Char(' '));
}

// What a folder that cannot be written now needs of the user.
QString MakeWritable(const QString& folder)
{
    return QStringLiteral("Make %1 writable again (or the disk it is on), then start the program again.")
        .arg(folder);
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

// How each target stands beside the copy kept from before the change, compared byte
// for byte: one line a target that has a copy of this user's.
struct Evidence
{
    int compared = 0;  // targets with a copy
    int different = 0; // of those, holding something else than before the change
    QStringList lines;
    // Whether the one target that differs is the last one with a copy, which is a kept
    // copy: a copy a power cut cut short while it was made (on a disk without hard
    // links) differs from its file as a replaced file would, but the change makes its
    // copies one by one before it may replace any file.
    bool onlyLastCopyDiffers = false;
};

Evidence CompareWithCopies(const ChangeJournal& j, const ChangePlaces& p)
{
    Evidence evidence;
    int lastDiffering = -1;
    int last = -1;
    for (const Entry& e : j.entries) {
        if (e.kind == Kind::Stage || e.mark.isEmpty())
            continue;
        const QString mark = p.Path(e, e.mark);
        const QString target = p.Path(e, e.name);
        try {
            if (!IsOwnMark(p, e))
                continue;
            ++evidence.compared;
            last = int(&e - j.entries.data());
            const bool exists = NameExists(target);
            const bool same = e.old ? exists && SameBytes(target, mark) : !exists;
            if (same) {
                evidence.lines << QStringLiteral("%1: as it was before the change.").arg(target);
                continue;
            }
            ++evidence.different;
            lastDiffering = e.old ? last : -2;
            // Whether it holds what the change wrote, where the record tells (its ready
            // record carries the new file's digest).
            const bool known = e.kind == Kind::Replace && !e.fresh.isEmpty();
            const bool changesOwn = known && ContentDigest::OfFile(target) == e.fresh;
            if (e.old && changesOwn)
                evidence.lines << QStringLiteral("%1: holds the change's new file; the file from before the "
                                                 "change is %2 beside it.")
                                      .arg(target, e.mark);
            else if (e.old)
                evidence.lines << QStringLiteral(
                                      "%1: changed; the file from before the change is %2 beside it.")
                                      .arg(target, e.mark);
            else if (!known || changesOwn)
                evidence.lines << QStringLiteral("%1: made by the change (there was no such file before it).")
                                      .arg(target);
            else
                evidence.lines << QStringLiteral("%1: there was no such file before the change, and it holds "
                                                 "something else than the change wrote.")
                                      .arg(target);
        } catch (const EFileError& unreadable) {
            ++evidence.compared;
            ++evidence.different;
            lastDiffering = -2;
            evidence.lines << OneLine(unreadable.Message(), 300);
        }
    }
    evidence.onlyLastCopyDiffers = evidence.different == 1 && lastDiffering == last;
    return evidence;
}

// Whether a ready change with no "done" record committed all the same: its tidying had
// begun and every file holds the change's new one (or is gone, for a removal). The
// "done" record of a change without a step goes unsynced: the tidying's sync makes the
// removal of its marks durable instead, and once the change is ready nothing but that
// tidying removes a mark of this user's while its file holds something else than before.
bool CommittedWhileTidied(const ChangeJournal& j, const ChangePlaces& p)
{
    if (!j.ready || j.done || j.undone || !j.stepKind.isEmpty())
        return false;
    try {
        // The marks first: with every one of them there (a change cut short before its
        // tidying, the usual case) no file needs reading here.
        bool markGone = false;
        for (const Entry& e : j.entries) {
            if (e.kind == Kind::Stage)
                return false;
            markGone = markGone || (!e.mark.isEmpty() && !IsOwnMark(p, e));
        }
        if (!markGone)
            return false;
        for (const Entry& e : j.entries) {
            const QByteArray now = ContentDigest::OfFile(p.Path(e, e.name));
            const bool isNew = e.kind == Kind::Replace ? !now.isEmpty() && now == e.fresh : now.isEmpty();
            if (!isNew)
                return false;
        }
    } catch (const EFileError&) {
        return false; // cannot be told: the change is treated as not committed
    }
    return true;
}

// How a ready change that did not commit can end whole when a mark of it is gone: its
// way back for that target is gone with the copy, so where the target already holds the
// change's new file only the way forward is whole.
struct WaysOut
{
    int marked = 0;       // targets whose mark of this user's own is there
    bool back = true;     // no target without its mark holds the change's new file
    bool forward = true;  // every target holds its new file, or it waits beside it and the
                          // target's mark shows it holds what it held before the change
    QStringList markless; // for the user: how each target without its mark stands
};

bool MarkGone(const ChangeJournal& j, const ChangePlaces& p)
{
    for (const Entry& e : j.entries)
        if (e.kind != Kind::Stage && !IsOwnMark(p, e))
            return true;
    return false;
}

// Raises when a file cannot be read.
WaysOut WaysOutOf(const ChangeJournal& j, const ChangePlaces& p)
{
    WaysOut ways;
    for (const Entry& e : j.entries) {
        if (e.kind == Kind::Stage) {
            ways.forward = false; // a closing step cannot be run again from the record
            continue;
        }
        const QString target = p.Path(e, e.name);
        const QString mark = p.Path(e, e.mark);
        const QString scratch = p.Path(e, e.scratch);
        const bool marked = IsOwnMark(p, e);
        ways.marked += marked ? 1 : 0;
        const QByteArray now = ContentDigest::OfFile(target);
        const bool isNew = e.kind == Kind::Replace ? !now.isEmpty() && now == e.fresh : now.isEmpty();
        if (!marked) {
            // A removal of what was not there holds the same either way.
            if (isNew && !(e.kind == Kind::Remove && !e.old))
                ways.back = false;
            ways.markless << (isNew
                                  ? QStringLiteral(
                                        "%1: holds the change's new file, and its copy from before "
                                        "the change is gone.")
                                  : QStringLiteral("%1: its copy from before the change is gone, and it does "
                                                   "not hold the change's new file."))
                                 .arg(target);
        }
        if (isNew)
            continue;
        // Going forward replaces the target: only where its mark shows it holds what it held
        // before the change, so nothing another program (or another program folder's save)
        // wrote since is lost.
        const bool asBefore = marked && (e.old ? !now.isEmpty() && SameBytes(target, mark) : now.isEmpty());
        // The change's new file, known by its digest; it may have been given the target's
        // owner (a program run by root on a user's file).
        const bool waiting =
            e.kind != Kind::Replace || (IsRegularFile(scratch) && ContentDigest::OfFile(scratch) == e.fresh);
        if (!asBefore || !waiting)
            ways.forward = false;
    }
    return ways;
}

// Puts every new file in place (WaysOut::forward): once they are, a mark being gone, the
// change reads as committed, so a start cut short here simply goes on.
void FinishForward(const ChangeJournal& j, const ChangePlaces& p)
{
    for (const Entry& e : j.entries) {
        const QString target = p.Path(e, e.name);
        if (e.kind == Kind::Replace) {
            const QString scratch = p.Path(e, e.scratch);
            // Already in place, or not the change's new file (checked again: only that goes in).
            if (!IsRegularFile(scratch) || ContentDigest::OfFile(scratch) != e.fresh)
                continue;
            RenameOver(scratch, target);
            p.PassPoint(QStringLiteral("renamed ") + e.name);
        } else if (e.kind == Kind::Remove && RemoveIfPresent(target)) {
            p.PassPoint(QStringLiteral("removed ") + e.name);
        }
    }
    p.SyncFolders(j, false);
}

// The new files and work copies of a change that stays, which it wrote and never put in
// place: no start removes them while its record is there, and outside the program folder
// none does after it, so the user is told.
QStringList LeftNewFiles(const ChangeJournal& j, const ChangePlaces& p)
{
    QStringList lines;
    for (const Entry& e : j.entries) {
        const QString scratch = p.Path(e, e.scratch);
        if (!IsRegularFile(scratch))
            continue;
        lines << (e.kind == Kind::Stage
                      ? QStringLiteral("%1: a work copy of the change.").arg(scratch)
                      : QStringLiteral("%1: the change's new file for %2, never put in its place.")
                            .arg(scratch, e.name));
    }
    return lines;
}

// What the user can do with the files of a change that stays, and what removing the
// record does.
QString WhatToDoWithKept(const QStringList& leftNew)
{
    QString text = QStringLiteral(
        "To have a file as it was before the change, put its copy in its place (rename the copy to the "
        "file's "
        "name). The files of one change belong together: do so for every file that is not as it was, or for "
        "none.");
    if (!leftNew.isEmpty())
        text += QStringLiteral("\nFiles the change wrote and never put in place (remove them once you no "
                               "longer need them):\n") +
                leftNew.join(QLatin1Char('\n'));
    text += QStringLiteral("\nUntil the record is moved out of the program folder no other change of several "
                           "files can begin; everything else works. Moving it changes no file: the copies "
                           "stay until you remove them.");
    return text;
}

// The files a journal that stays names: no sweep of the start removes them.
void KeepFilesOf(const ChangeJournal& j, const ChangePlaces& p)
{
    for (const Entry& e : j.entries)
        for (const QString& file : {e.scratch, e.mark})
            if (!file.isEmpty())
                KeepScratchFile(p.Path(e, file));
}

// A record the start cannot act on, with what it found of every file it names.
QString KeptDamaged(const ChangeJournal& j, const ChangePlaces& p, const QString& journal, const QString& why,
                    const Evidence& evidence)
{
    KeepFilesOf(j, p);
    QString text =
        QStringLiteral("A change of several files (%1) was cut short, and its record %2 is damaged. %3\n"
                       "The program cannot tell from it how far the change went, so it has changed no "
                       "file by it: the record stays, and so does every copy of a file from before the "
                       "change, beside its file under a name with \".trellis-kept-\".")
            .arg(AboutOf(j), journal, why);
    if (!evidence.lines.isEmpty())
        text += QStringLiteral("\nWhat it names, compared with those copies:\n") + evidence.lines.join('\n');
    return text + QLatin1Char('\n') + WhatToDoWithKept(LeftNewFiles(j, p));
}

// A change cut short whose files something else changed afterwards: undoing it would mix
// the set, so the user decides, file by file.
QString KeptChangedSince(const ChangeJournal& j, const ChangePlaces& p, const QString& journal,
                         const Evidence& evidence)
{
    KeepFilesOf(j, p);
    return QStringLiteral("A change of several files (%1) was cut short before it was complete, but a file "
                          "it names was changed afterwards by something else (another program, or a later "
                          "save, if its record %2 was brought back by a backup or a sync tool). Undoing "
                          "the change now would leave the files mixed, so the program has changed no file "
                          "by it: the record stays, and so does every copy of a file from before the "
                          "change, beside its file under a name with \".trellis-kept-\".\n"
                          "What it names, compared with those copies:\n%3\n")
               .arg(AboutOf(j), journal, evidence.lines.join(QLatin1Char('\n'))) +
           WhatToDoWithKept(LeftNewFiles(j, p));
}

// A change cut short amid putting its files in place whose way back is gone for a file
// already replaced, and whose way forward is not whole either.
QString KeptNoWayOut(const ChangeJournal& j, const ChangePlaces& p, const QString& journal,
                     const Evidence& evidence, const WaysOut& ways)
{
    KeepFilesOf(j, p);
    return QStringLiteral(
               "A change of several files (%1) was cut short while it put its files in place, and "
               "the copy from before it of a file it had already replaced is gone (removed by "
               "something else), so it can be neither undone nor finished whole: the program has "
               "changed no file by it. Its record %2 stays, and so does every copy and new file it "
               "names.\nHow each file stands:\n%3\n")
               .arg(AboutOf(j), journal, (evidence.lines + ways.markless).join(QLatin1Char('\n'))) +
           WhatToDoWithKept(LeftNewFiles(j, p));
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
    // Only what needs no more than tidying is settled here; an undo is the start's.
    const bool committed = j.done || CommittedWhileTidied(j, left.places);
    if (!committed && !j.undone) {
        const Evidence evidence = CompareWithCopies(j, left.places);
        if (j.ready || (evidence.different > 0 && !evidence.onlyLastCopyDiffers)) {
            // What most likely kept the start from finishing it, as the start said.
            QString folder, reason;
            if (UnwritableFolder(j, left.places, &folder, &reason))
                throw unfinished(QStringLiteral("The folder %1 cannot be written now: %2\n%3")
                                     .arg(folder, reason, MakeWritable(folder)));
            throw unfinished(restart);
        }
    }
    try {
        if (committed)
            TidyChange(j, left.places, journal, ChangeEnd::Committed, true);
        else if (j.undone)
            TidyChange(j, left.places, journal, ChangeEnd::Undone, true);
        else
            TidyChange(j, left.places, journal, ChangeEnd::Untouched, false);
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
    const ChangePlaces& places = loaded.places;
    switch (LoadJournal(journal, &loaded, files)) {
    case Found::Nothing:
        return {};
    case Found::Unreadable:
        return {true,
                QStringLiteral("A change of several files was cut short, and its record %1 cannot be read "
                               "now.\n%2\nThe start has changed no file by it, and tries again at the next "
                               "start. Until then no other change of several files can begin.")
                    .arg(journal, loaded.reason)};
    case Found::Damaged: {
        // A record that is not exactly what the program wrote never acts. Only where its
        // first part is whole (it names the files truly) and every file it names holds
        // what it held before, compared byte for byte, is there nothing to keep.
        const Evidence evidence = CompareWithCopies(j, places);
        const bool bodyWhole = !j.bodyCheck.isEmpty();
        if (!bodyWhole || evidence.different > 0)
            return {true, KeptDamaged(j, places, journal, loaded.reason, evidence)};
        try {
            TidyChange(j, places, journal, ChangeEnd::Untouched, false);
        } catch (const EFileError&) {
            return {true, KeptDamaged(j, places, journal, loaded.reason, evidence)};
        }
        if (evidence.compared == 0)
            return {true,
                    QStringLiteral("The record %1 of a change of several files (%2) was damaged, and no "
                                   "copy that change made of a file is left, so it could act on nothing; "
                                   "the record is removed.")
                        .arg(journal, AboutOf(j))};
        return {true,
                QStringLiteral("A change of several files (%1) was cut short before it changed any file, "
                               "and its record was damaged afterwards. Every file it names holds what it "
                               "held before it (each was compared with its copy), so the change did not "
                               "happen; its record and copies are removed.")
                    .arg(AboutOf(j))};
    }
    case Found::Usable:
        break;
    }
    if (!j.stepKind.isEmpty() && !steps.kinds.contains(j.stepKind))
        Refuse(journal,
               QStringLiteral("It names a step this program does not know: %1").arg(OneLine(j.stepKind, 80)));
    if (!loaded.waitFor.isEmpty()) {
        KeepFilesOf(j, places);
        return {
            true,
            Waiting(j, journal,
                    QStringLiteral("the folder %1 cannot be reached.\n%2").arg(loaded.waitFor, loaded.reason),
                    QStringLiteral("Make it reachable again (plug in its disk), then start the program "
                                   "again."))};
    }

    // Whether the change committed: recorded "done", or its step's transaction committed
    // (a step runs only once the change is ready).
    bool committed = j.done;
    if (!committed && j.ready && !j.stepKind.isEmpty()) {
        try {
            committed = steps.committed && steps.committed(j.stepKind, j.id);
        } catch (const std::exception& e) {
            KeepFilesOf(j, places);
            return {true, Waiting(j, journal,
                                  QStringLiteral("whether it was made cannot be told.\n%1")
                                      .arg(QString::fromUtf8(e.what())),
                                  QString())};
        }
    }
    QStringList notes;
    // The folders the change made that are there now: an undoing removes them, and says so.
    QStringList madeFolders;
    for (const QString& folder : j.folders)
        if (QFileInfo(places.Folder(folder)).isDir())
            madeFolders << places.Folder(folder);
    const auto foldersGone = [&madeFolders] {
        QString text;
        for (const QString& folder : std::as_const(madeFolders))
            if (!QFileInfo::exists(folder))
                text += QStringLiteral(" The folder %1 it had made is removed.").arg(folder);
        return text;
    };
    try {
        committed = committed || CommittedWhileTidied(j, places);
        if (committed) {
            TidyChange(j, places, journal, ChangeEnd::Committed, true, &notes);
            return {true, notes.join(QLatin1Char('\n'))};
        }
        if (j.ready) {
            int marked = 0;
            WaysOut ways;
            if (j.undone) {
                // Every file was put back: only the tidying was cut short.
                for (const Entry& e : j.entries)
                    marked += IsOwnMark(places, e) ? 1 : 0;
            } else {
                // A mark gone (removed by the user or a clean-up tool): the way back for its
                // target is gone, so a target that already holds the change's new file can
                // only go forward with the others; undoing the rest would mix the set.
                if (MarkGone(j, places)) {
                    ways = WaysOutOf(j, places);
                    if (!ways.back && ways.forward) {
                        FinishForward(j, places);
                        TidyChange(j, places, journal, ChangeEnd::Committed, true, &notes);
                        QString text =
                            QStringLiteral("A change of several files (%1) was cut short while it put "
                                           "its files in place, and the copy from before it of a file "
                                           "it names is gone, so it could not be undone whole. The "
                                           "start has finished it instead: every file it names holds "
                                           "the change's new file.")
                                .arg(AboutOf(j));
                        if (!notes.isEmpty())
                            text += QLatin1Char('\n') + notes.join(QLatin1Char('\n'));
                        return {true, text};
                    }
                    // Without any mark of the user's the record is not this user's change, or
                    // comes back after it ended: it acts on nothing (below).
                    if (!ways.back && ways.marked > 0)
                        return {true, KeptNoWayOut(j, places, journal, CompareWithCopies(j, places), ways)};
                }
                QStringList changedSince;
                marked = RollBackChange(j, places, changedSince);
                if (!changedSince.isEmpty())
                    return {true, KeptChangedSince(j, places, journal, CompareWithCopies(j, places))};
                // Durable before any mark goes: a start after a power cut amid the tidying then
                // never takes a mark the tidying removed for a way back lost.
                AppendSynced(journal, j.UndoneRecord());
            }
            places.PassPoint(QStringLiteral("undone"));
            TidyChange(j, places, journal, ChangeEnd::Undone, true, &notes);
            if (marked == 0 && notes.isEmpty() && !j.undone)
                return {true, QStringLiteral("A change of several files (%1) was cut short before it was "
                                             "complete; no file it names was still its own to put back, so "
                                             "its record is removed and every file stays as it is.")
                                  .arg(AboutOf(j))};
            const QString cut = QStringLiteral("A change of several files (%1) was cut short before it was "
                                               "complete (the program was ended by force, or the power "
                                               "went), so it has been undone")
                                    .arg(AboutOf(j));
            if (notes.isEmpty() && ways.markless.isEmpty())
                return {true, cut + QStringLiteral(": every file is as it was before it.") + foldersGone()};
            if (notes.isEmpty())
                return {true, cut +
                                  QStringLiteral(": every file whose copy from before it was there is as it "
                                                 "was before it. Of the others:\n") +
                                  ways.markless.join(QLatin1Char('\n'))};
            return {true, cut + QStringLiteral(", but not every file could be put back:\n") +
                              (notes + ways.markless).join(QLatin1Char('\n'))};
        }
        // Not ready: no target was to change yet. Whether none did is checked, not taken
        // from the record: a record that lost its later part reads like this one.
        const Evidence evidence = CompareWithCopies(j, places);
        if (evidence.different > 0 && !evidence.onlyLastCopyDiffers)
            return {true, KeptDamaged(j, places, journal,
                                      QStringLiteral("It says the change had not begun, but a file it names "
                                                     "has changed."),
                                      evidence)};
        TidyChange(j, places, journal, ChangeEnd::Untouched, false, &notes);
        QString text =
            QStringLiteral("A change of several files (%1) was cut short before it changed any file, "
                           "so it did not happen")
                .arg(AboutOf(j));
        text += evidence.compared > evidence.different
                    ? QStringLiteral(": every file it names is as it was before it.")
                    : QStringLiteral(".");
        return {true, text + foldersGone()};
    } catch (const std::exception& e) {
        KeepFilesOf(j, places);
        QString folder, reason;
        if (UnwritableFolder(j, places, &folder, &reason))
            return {true, Waiting(j, journal,
                                  QStringLiteral("the folder %1 cannot be written.\n%2").arg(folder, reason),
                                  MakeWritable(folder))};
        return {
            true,
            Waiting(
                j, journal,
                QStringLiteral("a file of it cannot be changed now.\n%1").arg(QString::fromUtf8(e.what())),
                QString())};
    }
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
        for (const QString& name : names) {
            const QString target = name.left(name.size() - kept.size() - 6);
            const QString path = dir.filePath(name);
            if (!IsScratchName(target, name, ScratchKind::KeptCopy) || IsScratchFileInUse(path))
                continue;
            const QString targetPath = dir.filePath(target);
            try {
                if (!OwnFileExists(path))
                    continue;
                const bool same =
                    NameExists(targetPath) ? SameBytes(targetPath, path) : QFileInfo(path).size() == 0;
                if (same) {
                    removed = RemoveIfPresent(path) || removed;
                    continue;
                }
            } catch (const EFileError& e) {
                notes << OneLine(e.Message(), 300);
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
