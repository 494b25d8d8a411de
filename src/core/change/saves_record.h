#pragma once

#include "change/change_files.h"

#include <QString>

// The saves record: "trellisgram.saves" in the program folder names the scratch files of
// this process's saves under way that lie outside what RemoveUnfinishedSavesUnder sweeps
// (a folder the user picked for an export or a tickets file), so that the next start
// finds what a kill left there. Each name is made durable before its scratch file is
// made; the record is emptied once no save it names is under way, and removed when the
// recording stops (SetSavesRecord with an empty folder, as the program ends). Every line is
// signed with the user's key (ChangeKey), so a record that arrives with a program folder
// from elsewhere makes no start remove a file. A record that cannot be written leaves the
// save unrecorded rather than failing it: the user's file matters more than a tidy folder.

// Records the saves of this process from now on in appFolder's record, signing each line
// with the key files keeps (files must last until the record is set again); empty stops.
// The record kept until now goes when it names no save.
void SetSavesRecord(const QString& appFolder, const ChangeFiles& files = SystemChangeFiles());

// At start, before SetSavesRecord: removes the scratch files appFolder's record names
// under a line signed with this user's key, when each is still a regular file of a save's
// new-content name (a symbolic link is not followed; a line whose file is gone is passed
// by), syncs their folders, then removes the record. When a folder cannot be synced the
// record stays for the next start, and no save of this run removes it. A record that is
// no regular file of this user's, or larger than any the program writes, is left alone
// unread. files: where the key lies.
void RemoveRecordedSaves(const QString& appFolder, const ChangeFiles& files = SystemChangeFiles());

// Names the scratch file of a save in the record when it lies outside what the start
// sweeps; once this returns, the line is on the disk (and a record just made is in the
// program folder's names), so the caller may create the file. False when it needs no
// line, no record is kept, or the record cannot take one.
bool RecordSaveUnderWay(const QString& scratch);
// scratch, which RecordSaveUnderWay named, is gone for good (renamed, or removed): the
// record goes with the last save it names.
void ForgetSaveUnderWay(const QString& scratch) noexcept;
