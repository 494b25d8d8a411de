#pragma once

#include "change/change_files.h"
#include "change/change_journal.h"

#include <functional>
#include <QString>
#include <QStringList>

// Undoing and tidying a change of several files: shared by the running change, which
// undoes itself when it fails before it commits, and by the start, which finishes a change
// a kill or a power cut interrupted.

// Where the files of a journal lie, and the layer the change works through.
struct ChangePlaces
{
    QString programFolder; // as the system resolves it, without a trailing "/"
    ChangeFiles* files = &SystemChangeFiles();

    void PassPoint(const QString& point) const { files->PassPoint(point); }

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
// no old one goes. Decided as a start decides (Decide) from one look at every file
// (SurveyChange), and done as a start does (GoBack): every file is read, copied or
// removed through the descriptor it was checked on. Where any target holds something
// else (changed since by another program, or a later save this record came back after),
// undoing the rest would mix the set: nothing is undone, and changedSince names each such
// target. Where a replaced target's mark is gone (or something else stands under its
// name) nothing is undone either, and that is raised: the start finishes the change.
// Returns how many targets had their mark.
int RollBackChange(const ChangeJournal& j, const ChangePlaces& p, QStringList& changedSince);
// Removes what the change left (its scratch files, its marks, its work copy, the
// folders it made when it did not commit), syncs their folders (a work copy's is left
// to the start's sweep), then removes the journal and syncs its folder (not for a
// committed journal recording "done": one a power cut brings back only tidies).
// Outside the program folder it removes only files of this user's own (and the change's
// new file beside the change's own mark), and a folder the change made only while a mark
// of the user's own there shows the change is this user's.
// checkKept: a kept copy stays (notes) unless its target holds the change's new bytes or
// the old ones. Every name is looked at once through its open folder before anything
// goes, and removed only while it is still the file looked at; one that is not raises.
void TidyChange(const ChangeJournal& j, const ChangePlaces& p, const QString& journal, ChangeEnd end,
                bool checkKept, QStringList* notes = nullptr);

// A second name for from under copyName beside target: a hard link, or a synced copy on a
// disk without them, where files keeps kept copies by copy, or where from belongs to
// another user (a link would too, and so be no mark of this user's own). from and copyName
// lie in one folder; from is looked at without following a link, and what is linked or
// copied is the file looked at (raises when something else came under its name).
// byCopy: a copy whatever the disk, for a file that is written in place (a link would
// change with it). beforeCopy, where given, runs once a copy is to be made, before its
// first byte is written.
void MakeSecondName(const ChangeFiles& files, const QString& from, const QString& target,
                    const QString& copyName, bool byCopy = false,
                    const std::function<void()>& beforeCopy = {});
