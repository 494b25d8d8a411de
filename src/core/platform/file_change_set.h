#pragma once

#include "platform/change_journal.h"

#include <functional>
#include <memory>
#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

class FileReplacement;

// The closing steps of changes (a database update that belongs to a change): the kinds
// a journal may name, and what runs one, given the work copy it loads and its
// arguments. A step raises when it fails, and then changes nothing; one that already
// ran must be able to run again with the same result.
struct ChangeSteps
{
    QStringList kinds;
    std::function<void(const QString& kind, const QString& file, const QStringList& args)> run;
};

// Several files replaced as one: opening or saving a project, saving a filter set over
// an existing one, changing the current lottery. Either every file changes, or none does,
// across a failure or a kill at any point, as a rollback journal works:
// - the journal ("Preparing") names every scratch file, kept copy and work copy before
//   the file is made, so the start after a kill knows every name it must remove;
// - Commit() keeps each old file under a second name, records every file's identity and
//   the way ("Forward") before the first rename, renames, runs the closing step, and
//   records "Tidying" before anything is removed: that record is the moment the change
//   is done. A failure records "Undoing" before the first kept copy goes back;
// - nothing a recovery needs is removed before the journal says so, and a rename is
//   confirmed by the file's identity, never by a scratch file's absence.
// Only one change at a time: a change refuses to begin while a journal is unfinished.
class FileChangeSet
{
public:
    // journalFile: the program folder's journal (its folder is the program folder);
    // about: what the change is, for the user ("opening the project /x/P.pr2").
    // EFileError naming the journal when an earlier change is still unfinished.
    FileChangeSet(const QString& journalFile, const QString& about);
    // Removes every scratch file of a set not committed, then its journal.
    ~FileChangeSet();
    FileChangeSet(const FileChangeSet&) = delete;
    FileChangeSet& operator=(const FileChangeSet&) = delete;

    // A new content for target, written by the caller; the set finishes it.
    FileReplacement& Replace(const QString& target);
    void WriteBytes(const QString& target, const QByteArray& bytes);
    // source's bytes over target. EFileError "Cannot read file: " + source, then the reason.
    void CopyOver(const QString& source, const QString& target);
    // target is removed with the change (nothing happens when it does not exist).
    void Remove(const QString& target);
    // A copy of source beside nearTarget under a scratch name, for the caller to prepare
    // (a database to be loaded by the closing step); removed when the set ends.
    QString StageCopy(const QString& source, const QString& nearTarget);
    // The database update that closes the change, loading staged (from StageCopy); at most one.
    void SetClosingStep(const QString& kind, const QString& staged, const QStringList& args);

    // Puts the change in place as described above. Raises EFileError naming the file and
    // the system's reason, or the closing step's error; every target is then as before
    // (or, when even the undoing fails, the journal stays for the next start).
    void Commit(const ChangeSteps& steps);

private:
    std::size_t Add(ChangeJournal::Entry entry);
    void WriteJournal();
    QString PathOf(const ChangeJournal::Entry& e, const QString& file) const;
    void Discard() noexcept;

    QString m_journalPath;
    QString m_programFolder; // as the system resolves it, without a trailing "/"
    ChangeJournal m_record;
    std::vector<std::unique_ptr<FileReplacement>> m_pending;
    std::vector<std::size_t> m_pendingEntry;
    QSet<QString> m_syncedFolders;
    bool m_journalWritten = false;
    bool m_journalStale = false; // entries added since it was written
    bool m_done = false;
};

// What the start found of an interrupted change.
struct ChangeRecovery
{
    bool found = false; // there was a journal
    // For the user, when there is something to tell: the change was undone (and why), or
    // it waits for a folder that cannot be reached (the journal then stays).
    QString notice;
};

// At start, before anything reads the files a change touches: completes the change
// whose journal journalFile still is, or undoes it when it cannot be completed, and
// removes whatever it left. Refuses, touching nothing, a journal that is not a regular
// file of this user's, is damaged, or names any file that is not the program's own
// scratch beside its target: EFileError naming the journal, the reason and what the
// user can do. A journal whose folders cannot all be reached is kept and nothing is
// touched (notice). Raises EFileError, the journal kept, when the change can be
// neither completed nor undone.
ChangeRecovery FinishInterruptedChange(const QString& journalFile, const ChangeSteps& steps);

// For tests that force a failure or a kill at every point of a change, of its undoing
// and of the start's recovery: called with the point's name (such as "forward",
// "renamed Tickets.Txt", "undoing", "done") at each point where it can be cut short.
// Null in the program.
void SetChangeCheckpoint(std::function<void(const QString& point)> checkpoint);
