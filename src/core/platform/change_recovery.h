#pragma once

#include "platform/change_journal.h"

#include <functional>
#include <QByteArray>
#include <QString>
#include <QStringList>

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

// What the start found of an interrupted change.
struct ChangeRecovery
{
    bool found = false; // there was a journal
    // For the user, when there is something to tell: the change was undone or did not
    // happen (and any file another program had changed since), or it waits (the folder
    // it needs cannot be reached or written now, its record cannot be read whole, or
    // whether its step committed cannot be told): the journal then stays.
    QString notice;
};

// At start, before anything reads the files a change touches: finishes the change whose
// journal journalFile is. A committed change is tidied; one that is not is undone where
// its marks show it changed a file, then tidied; each step durable before the next.
// A change that cannot be finished now keeps its journal and says why (notice): the
// program starts all the same, and a later start finishes it.
// A record that is not exactly what the program wrote (ChangeJournal::Damaged) never
// acts: it stays with every copy, and the notice says how each file it names compares
// with its copy. Outside the program folder the start acts on a target only where a mark
// of this user's own lies beside it. Refuses, touching nothing, a journal that is not a
// regular file of this user's or names any file that is not the program's own scratch
// beside its target: EFileError naming the journal, the reason and what the user can do.
ChangeRecovery FinishInterruptedChange(const QString& journalFile, const ChangeSteps& steps);

// At start, with no journal left in the program folder (no change of its is unfinished):
// each copy a change left beside a file in the program folder or a folder directly in it
// (its record moved aside or lost) goes when its file holds the same bytes (or, for an
// empty mark of a file that was not there, when the file is still not there). The
// others stay, one note each for the user.
QStringList SettleLeftoverMarks(const QString& programFolder);

// ---- shared with the running change (file_change_set.cpp) ----

// Where the files of a journal lie.
struct ChangePlaces
{
    QString programFolder; // as the system resolves it, without a trailing "/"

    QString Folder(const QString& folder) const;
    QString Folder(const ChangeJournal::Entry& e) const { return Folder(e.folder); }
    QString Path(const ChangeJournal::Entry& e, const QString& file) const;
    // Syncs every folder an entry lies in (withStages false: but for work copies, which
    // are of no use after any stop), and those of more.
    void SyncFolders(const ChangeJournal& j, bool withStages = true, const QStringList& more = {}) const;
};

// How a change ended, for its tidying.
enum class ChangeEnd
{
    Committed, // every target holds its new file
    Undone,    // every target is back as it was
    Untouched, // no target changed
};

// Puts every target back as it was where the change's mark shows it is this change's to
// put back: a target holding the change's new file (known by its digest) or missing gets
// its kept copy back, made anew under the entry's scratch name, and a new file that had
// no old one goes. A target another program has changed since is left as it is (notes).
// Returns how many targets had their mark.
int RollBackChange(const ChangeJournal& j, const ChangePlaces& p, QStringList& notes);
// Removes what the change left (its scratch files, its marks, its work copy, the
// folders it made when it did not commit), syncs their folders, then removes the journal
// and syncs its folder. checkKept: a kept copy stays (notes) unless its target holds the
// change's new bytes or the old ones.
void TidyChange(const ChangeJournal& j, const ChangePlaces& p, const QString& journal, ChangeEnd end,
                bool checkKept, QStringList* notes = nullptr);

// Before a change begins: tidies a journal an earlier change left that needs no more
// (it committed, or changed nothing). EFileError naming the journal when it needs more,
// which only a start does.
void SettleEarlierChange(const QString& journal);

// A second name for from under copyName beside target: a hard link, or a synced copy on a
// disk without them.
void MakeSecondName(const QString& from, const QString& target, const QString& copyName);

// Test hooks. checkpoint is called with each point's name (such as "ready", "renamed
// Tickets.Txt", "restored Tickets.Txt", "done") where a change, its undoing or the
// start's recovery can be cut short; null in the program. byLink false makes every kept
// copy a copy, as on a disk without hard links (FAT, exFAT).
void SetChangeCheckpoint(std::function<void(const QString& point)> checkpoint);
void SetKeptCopiesByLink(bool byLink);
void PassChangePoint(const QString& point);
