#pragma once

#include <functional>
#include <memory>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class FileReplacement;

// Runs the closing step of a change (a database update that belongs to it) from its
// kind and arguments. Raises when the step fails; a step that fails changes nothing, and
// one that already ran must be able to run again with the same result.
using ChangeStepRunner = std::function<void(const QString& kind, const QStringList& args)>;

// Several files replaced as one: opening or saving a project, saving a filter set over
// an existing one, changing the current lottery. Either every file changes, or none does,
// across a failure or a kill at any point.
//
// Every new file is first written and synced beside its target. Commit() then keeps the
// old bytes of each target (a second name for the same file, or a copy where the file
// system has no hard links), writes a journal naming every scratch file, target and kept
// copy (itself replaced atomically), renames the scratch files over their targets, runs
// the closing step, and removes the journal: its removal is the moment the change is
// done. A failure before that puts every old file back and removes the journal. A kill
// leaves the journal, and FinishInterruptedChange at the next start completes the change,
// or, when it cannot, undoes it.
class FileChangeSet
{
public:
    // journalFile: where the journal is written (the program folder's, one for all changes).
    explicit FileChangeSet(const QString& journalFile);
    // Removes every scratch file of a set not committed.
    ~FileChangeSet();
    FileChangeSet(const FileChangeSet&) = delete;
    FileChangeSet& operator=(const FileChangeSet&) = delete;

    // A new content for target, written by the caller; the set finishes it.
    FileReplacement& Replace(const QString& target);
    void WriteBytes(const QString& target, const QByteArray& bytes);
    // source's bytes over target. EFileError "Cannot read file: " + source.
    void CopyOver(const QString& source, const QString& target);
    // target is removed with the change (nothing happens when it does not exist).
    void Remove(const QString& target);
    // A copy of source beside nearTarget under a scratch name, for the caller to prepare
    // (a database to be loaded by the closing step); removed when the set ends.
    QString StageCopy(const QString& source, const QString& nearTarget);
    // The database update that closes the change; at most one.
    void SetClosingStep(const QString& kind, const QStringList& args);

    // Puts the change in place as described above. Raises EFileError naming the file and
    // the system's reason, or the closing step's error; every target is then as before.
    void Commit(const ChangeStepRunner& runStep);

    // One file of the change as the journal records it.
    struct Entry;

private:
    void Discard() noexcept;

    QString m_journal;
    std::vector<std::unique_ptr<FileReplacement>> m_pending;
    std::vector<Entry> m_entries;
    QStringList m_staged;
    QString m_stepKind;
    QStringList m_stepArgs;
    bool m_done = false;
};

// At start, before anything reads the files a change touches: completes the change
// whose journal journalFile still is, or undoes it when it cannot be completed, and
// removes the journal. Nothing happens without a journal. Raises EFileError (the file
// and the reason) when the change can be neither completed nor undone; the files are
// then as the kill left them and the journal stays for the next start.
// Returns whether there was a journal.
bool FinishInterruptedChange(const QString& journalFile, const ChangeStepRunner& runStep);

// For tests that force a failure or a kill at every point of a change: called with a
// running number at each point where a change can be cut short (after each kept copy,
// after the journal, after each rename, after the closing step). Null in the program.
void SetChangeCheckpoint(std::function<void(int point)> checkpoint);
