#pragma once

#include "change/change_decision.h"
#include "change/change_journal.h"

#include <QString>
#include <QStringList>
#include <vector>

// The last part of the start's recovery: what the user is told, rendered from the
// decision and the entries' states alone. No logic decides anything here.

// The facts the words name beside the decision.
struct NoticeFacts
{
    QString journal; // the journal's path
    QString problem; // Damaged: what is wrong with the record; Wait: the system's reason
    QString waitFor; // Wait (Unreachable): the folder
    QString stopped; // Keep after a stop: the file that changed since it was checked
    QString unwritableFolder, unwritableReason; // Wait: where a failure most likely lies
    std::vector<QString> targets;               // the path of each state's target
    std::vector<QString> marks;                 // the name of each state's mark
    QStringList tidyNotes;                      // what the tidying left, one line each
    QStringList leftNew;                        // new files and work copies the change never put in place
    QStringList foldersGone;                    // folders the change made that the undoing removed
};

// The change's description, in one line.
QString AboutOf(const ChangeJournal& j);

// "" when the start has nothing to tell.
QString RecoveryNotice(const ChangeJournal& j, const RecoveryDecision& d,
                       const std::vector<EntryState>& states, const NoticeFacts& f);

// Why an earlier change keeps a new one from beginning: "The folder ... cannot be written
// now ..." or "" when no folder is to blame.
QString MakeWritable(const QString& folder);
