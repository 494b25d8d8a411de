#pragma once

#include <QString>

class QSaveFile;

// Puts the new file of a QSaveFile in place and makes the change last. QSaveFile writes
// the bytes beside the target, flushes them to the disk and renames the file over the
// target; the rename itself is an entry of the folder, which lives in the system's
// cache until the folder is synced, so a power loss right after it could bring back
// the old file. Returns false, with the target as it was, when the commit fails.
bool CommitDurably(QSaveFile& file);

// Flushes the entries of the folder holding path to the disk (best effort).
void SyncFolderOf(const QString& path);

// Removes the new files a QSaveFile on target left behind when the process was killed
// between naming its new file (target + "." + six characters) and renaming it over
// target. Only for a target that no other writer has open: the tickets file, which one
// rewrite at a time writes. (Where the file system has unnamed temporary files, QSaveFile
// names nothing until the commit and a kill leaves nothing behind.)
void RemoveUnfinishedSaves(const QString& target);

// Whether `name`, in the folder of target, has the shape of such a new file: target's
// name, ".", then six letters and digits with at least one of each.
bool IsUnfinishedSaveName(const QString& target, const QString& name);
