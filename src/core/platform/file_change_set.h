#pragma once

#include "platform/change_journal.h"

#include <functional>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// The closing steps of changes (a database update that belongs to a change): the kinds
// a journal may name, what runs one, and whether one has committed. run loads the work
// copy file with its arguments in one transaction that also records the change's id, and
// raises when it fails, having then changed nothing. committed says whether the
// transaction of the change with that id committed; it raises when it cannot tell.
struct ChangeSteps
{
    QStringList kinds;
    std::function<void(const QString& kind, const QString& file, const QStringList& args,
                       const QByteArray& id)>
        run;
    std::function<bool(const QString& kind, const QByteArray& id)> committed;
};

// Several files replaced as one: opening or saving a project, saving a filter set over
// an existing one, changing the current lottery. Either every file changes, or none does,
// across a failure or a kill at any point, as a database's rollback journal works:
// - Commit() writes the journal (every name the change will use) and syncs it before
//   the change makes any file, so the start after a kill knows every name to remove;
// - it writes every new file beside its target and keeps each old file under a second
//   name (a hard link, or a copy where the disk has none), syncs their folders, and
//   records "ready" with the digest of every new file;
// - it renames the new files over their targets and syncs their folders; the change
//   commits when the database step's transaction does (it records the change's id) or,
//   without a step, when the journal records "done". Before that, a failure or a kill
//   puts every old file back; after it, nothing is undone and the step never runs again;
// - it then removes the kept copies, syncs their folders and removes the journal.
// A start recognises each file by its bytes alone, never by its inode, its times or a
// scratch file's absence, so this holds on a USB stick (no hard links, coarse times,
// inodes new at every mount) and in a copy of the program folder. A target that is
// neither the file from before the change nor the new one (another program changed it
// since) is never renamed over or removed.
// Only one change at a time: a change refuses to begin while a journal needs more than
// tidying (and tidies one that needs no more).
class FileChangeSet
{
public:
    // journalFile: the program folder's journal (its folder is the program folder);
    // about: what the change is, for the user ("opening the project /x/P.pr2").
    // EFileError naming the journal when an earlier change is still unfinished.
    FileChangeSet(const QString& journalFile, const QString& about);
    // Removes every file of a change not committed, then its journal.
    ~FileChangeSet();
    FileChangeSet(const FileChangeSet&) = delete;
    FileChangeSet& operator=(const FileChangeSet&) = delete;

    // bytes become target's content.
    void WriteBytes(const QString& target, const QByteArray& bytes);
    // source's bytes over target, read when the change commits. EFileError "Cannot read
    // file: " + source, then the reason, when it cannot be read.
    void CopyOver(const QString& source, const QString& target);
    // target is removed with the change (nothing happens when it does not exist).
    void Remove(const QString& target);
    // A copy of source beside nearTarget (in the program folder) under a scratch name, for
    // the caller to prepare (a database the closing step loads); removed when the set ends.
    QString StageCopy(const QString& source, const QString& nearTarget);
    // The database update that closes the change, loading staged (from StageCopy); at most one.
    void SetClosingStep(const QString& kind, const QString& staged, const QStringList& args);

    // Puts the change in place as described above. Raises EFileError naming the file and
    // the system's reason, or the closing step's error; every target is then as before
    // (or, when even that fails, the journal stays and the next start undoes the change).
    // A failure once the change has committed raises nothing: the change is made, and
    // what is left to remove is removed by the next change or start.
    void Commit(const ChangeSteps& steps);

private:
    struct Content
    {
        QByteArray bytes;
        QString source; // when not empty: the bytes are this file's
    };
    std::size_t Add(ChangeJournal::Entry::Kind kind, const QString& target);
    QString PathOf(const ChangeJournal::Entry& e, const QString& file) const;
    void Prepare(const QByteArray& key);
    void Discard() noexcept;

    QString m_journalPath;
    QString m_programFolder; // as the system resolves it, without a trailing "/"
    ChangeJournal m_record;
    std::vector<Content> m_contents; // by entry
    QStringList m_made;              // the files this change made, to remove when it fails early
    QStringList m_stepArgs;
    bool m_journalWritten = false;
    bool m_done = false;
};

// What the start found of an interrupted change.
struct ChangeRecovery
{
    bool found = false; // there was a journal
    // For the user, when there is something to tell: the change was undone (and why, and
    // any file another program had changed since), or it waits for a folder that cannot
    // be reached (the journal then stays).
    QString notice;
};

// At start, before anything reads the files a change touches: undoes the change whose
// journal journalFile still is, unless it committed, and removes whatever it left.
// Refuses, touching nothing, a journal that is not a regular file of this user's, is
// damaged, or names any file that is not the program's own scratch beside its target,
// and one not signed for this user (ChangeKey) that names a file outside the program
// folder: EFileError naming the journal, the reason and what the user can do. A journal
// whose folders cannot all be reached is kept and nothing is touched (notice). Raises
// EFileError, the journal kept, when the change cannot be undone now.
ChangeRecovery FinishInterruptedChange(const QString& journalFile, const ChangeSteps& steps);

// For tests that force a failure or a kill at every point of a change, of its undoing
// and of the start's recovery: called with the point's name (such as "ready",
// "renamed Tickets.Txt", "restored Tickets.Txt", "done") at each point where it can be
// cut short. Null in the program.
void SetChangeCheckpoint(std::function<void(const QString& point)> checkpoint);

// For tests of disks without hard links (FAT, exFAT): false makes every kept copy a copy.
void SetKeptCopiesByLink(bool byLink);
