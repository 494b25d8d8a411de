#pragma once

#include "change/change_journal.h"
#include "change/change_rollback.h"
#include "change/change_steps.h"
#include "change/change_survey.h"
#include "change/file_owner.h"

#include <functional>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class PassPhases;

// Several files replaced as one: opening or saving a project, saving a filter set,
// changing the current lottery. Either every file changes, or none does, across a
// failure, a kill or a power cut at any point, as a database's rollback journal works.
// Each step is durable before the next one relies on it:
// - the journal (every name the change will use) is written under a scratch name,
//   synced, renamed into place and its folder synced before the change makes any file;
// - the folders the change makes are made; beside every target a mark is made
//   exclusively: the old file's kept copy (a hard link, or a copy where the disk has
//   none), or an empty file where there was none; the new files are written and synced
//   beside their targets; their folders are synced, and the journal records "ready"
//   with the digest of every new file;
// - the new files are renamed over their targets (or written into them in place, see
//   below) and their folders synced; the change
//   commits when the database step's transaction does (it records the change's id) or,
//   without a step, when the journal records "done" (unsynced) or its first mark goes:
//   a start that finds a mark gone and every target new knows it committed. Before
//   that, a failure puts every old file back; after it, nothing is undone and the step
//   never runs again;
// - the marks and what else is left go, their folders are synced, then the journal goes
//   (its removal unsynced for a change without a step: one a power cut brings back only
//   tidies).
// Another change's mark beside a target (another copy of the program on another program
// folder changing the same file, or a change whose record is gone) goes where its file
// holds the same bytes: it tells nothing the file does not, and that change, finished at
// its start, then leaves the file to the later save. One outside the program folder whose
// file has changed since refuses the change, naming every such mark and what the user
// can do. In the program folder, where no other copy works, such a copy stays and
// stands in no change's way.
// Every file keeps its owner, group and permissions, through the change and through its
// undoing: a new file and a copy put back get those of the file they replace (FileOwner).
// A target of another user's that this process could not give back to its owner (it is no
// administrator) but may write keeps its inode: its new bytes are written into it in place
// (and an undo writes its kept copy's back the same way), under the journal like every
// other step. One it may not write refuses the change before it begins, naming the file
// and its owner.
// Only one change at a time: a change refuses to begin while a journal needs more than
// tidying (and tidies one that needs no more).
class FileChangeSet
{
public:
    // journalFile: the program folder's journal (its folder is the program folder);
    // about: what the change is, for the user ("opening the project /x/P.pr2").
    // EFileError naming the journal when an earlier change is still unfinished. files:
    // the layer the change works through.
    FileChangeSet(const QString& journalFile, const QString& about, ChangeFiles& files = SystemChangeFiles());
    // Removes every file of a change not committed, then its journal.
    ~FileChangeSet();
    FileChangeSet(const FileChangeSet&) = delete;
    FileChangeSet& operator=(const FileChangeSet&) = delete;

    // folder, made by the change when it does not exist (the folders above it are made
    // at once), and removed again when the change does not commit. failure: the message
    // an error starts with, the system's reason following on a line of its own.
    void MakeFolder(const QString& folder, const QString& failure);
    // bytes become target's content.
    void WriteBytes(const QString& target, const QByteArray& bytes);
    // source's bytes over target, read when the change commits. EFileError "Cannot read
    // file: " + source, then the reason, when it cannot be read.
    void CopyOver(const QString& source, const QString& target);
    // The same, then prepare works on the new file where it lies, under its scratch name
    // (a database filled in place), before the change syncs it and takes its digest: no
    // work copy of its own to write, copy and remove.
    void CopyOver(const QString& source, const QString& target,
                  std::function<void(const QString& scratch)> prepare);
    // source, a file of the user's own beside target (in the same folder), is renamed to
    // target when the change puts its files in place: its bytes read once for their digest,
    // and given a second name beside it until the change is tidied (a hard link; a copy
    // only where the disk has no hard links). target's old file, if any, is kept by its
    // mark as for every target; undoing renames the file back to source, syncs, then puts
    // target's old file back.
    // EFileError naming source when it cannot be read or lies in another folder.
    void MoveOver(const QString& source, const QString& target);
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
    // Once the change has committed nothing is raised, since every file is new: when what
    // it left beside its files cannot be removed (a folder turned read-only, an I/O
    // error), the journal stays for the next change or start to tidy, and the returned
    // note says so for the user; it is empty when all went well.
    // Whoever hears this thread's passes hears one pass from the start to the end, its
    // phases weighed by the bytes each file copied (a kept copy, a new file) or filled,
    // and the work copy the closing step loads, takes.
    [[nodiscard]] QString Commit(const ChangeSteps& steps);

private:
    struct Content
    {
        QByteArray bytes;
        QString source; // when not empty: the bytes are this file's
        std::function<void(const QString&)> prepare;
    };
    // What each entry's phases of Commit cost, in bytes: its target kept, its new file
    // copied and filled, the work copy its step loads.
    struct Costs
    {
        std::int64_t kept = 0, copied = 0, filled = 0, loaded = 0;
    };
    std::size_t Add(ChangeJournal::Entry::Kind kind, const QString& target);
    QString PathOf(const ChangeJournal::Entry& e, const QString& file) const;
    void CheckTargets();
    void WriteJournal();
    void MakeMarks();
    // Syncs the folder holding the journal, once, where that is not done already.
    void JournalNameDurable();
    void WriteNewFiles();
    // Another change's mark that may go, as it was looked at.
    struct SettledMark
    {
        QString folder, name;
        FileLook look;
    };
    // The marks of other changes beside e's target: those that may go (settled), and
    // what stands in the change's way, one message a mark.
    QStringList OtherMarks(const ChangeJournal::Entry& e, std::vector<SettledMark>* settled);
    void Prepare();
    void PutInPlace(const ChangeSteps& steps);
    [[noreturn]] void Fail(std::exception_ptr failure);
    void Discard() noexcept;

    QString m_journalPath;
    ChangePlaces m_places;
    ChangeJournal m_record;
    std::vector<Content> m_contents; // by entry
    std::vector<FileOwner> m_owners; // by entry: whose each old target was
    struct Looked
    {
        quint64 device = 0, inode = 0;
    };
    std::vector<Looked> m_looked; // by entry: which file each old target was
    std::vector<Looked> m_moved;  // by entry: which file a move's source was when digested
    std::vector<Costs> m_costs;   // by entry
    QStringList m_made;           // the files this change made, to remove when it fails early
    QStringList m_madeFolders;    // the folders it made
    QStringList m_stepArgs;
    bool m_journalWritten = false;
    bool m_journalNameSynced = false;
    bool m_done = false;
    PassPhases* m_phases = nullptr; // how far Commit has come, while it runs
};
