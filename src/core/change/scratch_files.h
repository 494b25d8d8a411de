#pragma once

#include <QString>
#include <QStringList>

// The names of the program's scratch files, the files of this process's saves and changes
// under way that no clean-up may take, and the start's sweep of what a kill left behind.
// A scratch file lies beside its target and carries the target's file name, the mark of
// its kind and six random letters and digits: no user names a file so, which makes the
// clean-up exact.

// The kinds of scratch file, each with a name of its own so that what a kill left can be
// told apart: the new content of a save, the kept copy of an old file during a change
// of several files, and a work copy of a database staged for such a change.
enum class ScratchKind
{
    NewContent,
    KeptCopy,
    Staged,
};

// A fresh scratch name for target (not yet created; another may take it first, so it
// is created exclusively). The start-up clean-up passes it by until
// ReleaseScratchFile(name).
QString NewScratchName(const QString& target, ScratchKind kind = ScratchKind::NewContent);
void ReleaseScratchFile(const QString& scratch);
// The clean-up passes path by too, until released (the file of a save under way, the
// files of a change whose record has to stay).
void KeepScratchFile(const QString& path);
// Whether path is a scratch file of this process's under way (named, kept and not yet
// released), which no clean-up may take.
bool IsScratchFileInUse(const QString& path);

// The scratch name of target's file name, of one kind: the file name, the kind's mark
// (".trellis-save-", ".trellis-kept-", ".trellis-stage-") and six random letters and
// digits.
bool IsScratchName(const QString& targetName, const QString& name, ScratchKind kind);
// Any kind of scratch name for target.
bool IsUnfinishedSaveName(const QString& target, const QString& name);
// Whether the file name name is a scratch name of kind for any target.
bool IsAnyScratchName(const QString& name, ScratchKind kind);
// The names in folder, other than folders, that are scratch names of kind for the file
// name targetName (IsScratchName); none when folder cannot be read.
QStringList ScratchNamesBeside(const QString& folder, const QString& targetName, ScratchKind kind);

// Removes the scratch files that killed saves left in folder and in its direct
// subfolders (the program folder: its ini files, "Data/" with the tickets file and the
// databases, "Drawings/", the lottery folders): the new content of a save and the staged
// copy of a database (with SQLite's "-journal" beside it). Kept copies of old files stay:
// only the journal of their change removes them, for one whose journal was moved aside
// may be the only copy of a file's old bytes. Run at start, once this copy of the program
// holds the program folder.
void RemoveUnfinishedSavesUnder(const QString& folder);
