#pragma once

#include <QString>

// The saves record: "trellisgram.saves" in the program folder names the scratch files of
// this process's saves under way that lie outside what RemoveUnfinishedSavesUnder sweeps
// (a folder the user picked for an export or a tickets file), so that the next start
// finds what a kill left there. Each name is made durable before its scratch file is
// made; the record is emptied once no save it names is under way, and removed when the
// recording stops (SetSavesRecord with an empty folder, as the program ends). A record
// may arrive with a program folder from elsewhere, so a start acts on a name only where
// the file is what no other user can make: a save's scratch file of this user's own. A
// record that cannot be written leaves the save unrecorded rather than failing it: the
// user's file matters more than a tidy folder.

// Records the saves of this process from now on in appFolder's record; empty stops. The
// record kept until now goes when it names no save.
void SetSavesRecord(const QString& appFolder);

// At start, before SetSavesRecord: removes each file appFolder's record names that is a
// regular file of this user's own (a symbolic link is not followed; what is checked, on
// the file opened relative to its folder, is what is removed) with the scratch name of a
// save's new content beside its target, syncs their folders, then removes the record. A
// line of any other name, or whose file is gone, is passed by (so is the signature earlier
// versions put after a name). A file of this user's of such a name that stays (not to be
// looked at or removed) is named in the returned note, with why, for the user to remove;
// the record then stays, and the next start names it again until it is gone. Anything
// else under such a name (another user's file, named with its owner, a link, a folder) is
// no save of this user's: the note says it was left as it is, and it keeps no record for
// later starts. When a folder cannot be synced the record stays
// too, for the next start, and no save of this run removes it. A record that is no
// regular file of this user's, or larger than any the program writes, is left alone
// unread. Returns "" when there is nothing to tell.
QString RemoveRecordedSaves(const QString& appFolder);

// Names the scratch file of a save in the record when it lies outside what the start
// sweeps; once this returns, the line is on the disk (and a record just made is in the
// program folder's names), so the caller may create the file. False when it needs no
// line, no record is kept, or the record cannot take one.
bool RecordSaveUnderWay(const QString& scratch);
// scratch, which RecordSaveUnderWay named, is gone for good (renamed, or removed): the
// record goes with the last save it names.
void ForgetSaveUnderWay(const QString& scratch) noexcept;
