#pragma once

#include "change/change_files.h"
#include "change/change_journal.h"
#include "change/change_steps.h"

#include <QString>
#include <QStringList>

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
// files: the layer the recovery works through.
ChangeRecovery FinishInterruptedChange(const QString& journalFile, const ChangeSteps& steps,
                                       ChangeFiles& files = SystemChangeFiles());

// At start, with no journal left in the program folder (no change of its is unfinished):
// each copy a change left beside a file in the program folder or a folder directly in it
// (its record moved aside or lost) goes when its file holds the same bytes (or, for an
// empty mark of a file that was not there, when the file is still not there). The
// others stay, one note each for the user.
QStringList SettleLeftoverMarks(const QString& programFolder);

// Before a change begins: tidies a journal an earlier change left that needs no more
// (it committed, or changed nothing). EFileError naming the journal when it needs more,
// which only a start does.
void SettleEarlierChange(const QString& journal, ChangeFiles& files = SystemChangeFiles());
