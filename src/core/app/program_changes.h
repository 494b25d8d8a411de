#pragma once

#include "change/change_recovery.h"
#include "change/file_change_set.h"

#include <QString>

// The changes of several files the program makes as one (a project opened or saved, a
// filter set saved over another, a change of the current lottery) share one journal in
// the program folder, and one closing step: loading the working filters.

inline const QString kProgramJournalName = QStringLiteral("trellisgram.journal");
inline const QString kLoadFiltersStep = QStringLiteral("load filters");

// The journal's path in the program folder (appFolder ends with "/").
QString ProgramChangeJournal(const QString& appFolder);

// The closing steps of the program's changes. "load filters" with the work copy of a
// filter-set database replaces the working filters of appFolder's main database
// ("Data/Corvandrel_data.mdb") by that database's Filters table through a connection of
// its own (the data module's may not be open yet); given a lottery's name as its one
// argument (a change of lottery), it also empties the result tables of any other
// lottery (EmptyOtherLotteryResults). All of it is one transaction.
ChangeSteps ProgramChangeSteps(const QString& appFolder);

// Proves before a change is committed that its "load filters" step can load staged (a
// copy of the filter-set database source): a database with a Filters table of at least
// the eleven copied columns. Raises EDatabaseError naming source and the reason.
void CheckFiltersToLoad(const QString& staged, const QString& source);

// At start, once the program folder is locked and before anything reads it: completes
// or undoes a change a kill cut short (FinishInterruptedChange, through files).
ChangeRecovery FinishInterruptedProgramChange(const QString& appFolder,
                                              ChangeFiles& files = SystemChangeFiles());

// At start, with the scratch files of unfinished saves: removes the work files of fixed
// names that a command writes and removes again when it ends, which a kill leaves behind
// (the print window's "tmp_print.Txt" and "Tickets_Print.Txt" in a lottery folder, and
// "tmp.tmp" and "sumtmp.txt", the work lists of earlier versions, in the program folder).
void RemoveLeftoverWorkFiles(const QString& appFolder);

// What a start does to the program folder once it holds the folder's lock and before
// anything reads it: FinishInterruptedProgramChange, then the removal of the scratch
// files of unfinished saves (RemoveUnfinishedSavesUnder; the files of a change whose
// journal has to stay are passed by), and of those the saves record names elsewhere
// (RemoveRecordedSaves), after which this process's saves are recorded there
// (SetSavesRecord), and the removal of leftover work files. Raises as
// FinishInterruptedProgramChange does, before anything is removed. Returns what the user
// must be told of the interrupted change, and of the scratch files the record names that
// the start had to leave ("" for nothing). files: the layer the program folder's changes
// work through.
QString TidyProgramFolderAtStart(const QString& appFolder, ChangeFiles& files = SystemChangeFiles());
