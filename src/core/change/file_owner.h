#pragma once

#include <QString>
#include <sys/types.h>

class ChangeFiles;
struct stat;

// Whose a file is: what the file that takes its place gets, so that a save or an undo
// leaves every file its owner's, group and permissions included. A process may give a
// file of its own to another user only as an administrator; the group of one it keeps,
// where it is a member of that group (or an administrator); the permissions always.
// Where the owner cannot be kept, a file of another user is not replaced at all: a change
// of several files writes one this process may write in place (its inode, and with it its
// owner, kept), and otherwise a save says so before it begins (HandedOverReason) rather
// than handing the file over.
struct FileOwner
{
    uid_t user = 0;
    gid_t group = 0;
    mode_t mode = 0; // the permission bits, set-user and set-group ones included
    bool operator==(const FileOwner&) const = default;
};

FileOwner OwnerOf(const struct stat& st);

// Whether this process may give a file it makes to user: its own user, or any user for an
// administrator.
bool MayGiveTo(uid_t user);

// Why a file of user's is not replaced (removed: not removed) by this process, for the
// user: whose it is and what can be done instead.
QString HandedOverReason(uid_t user, bool removed = false);

// The name of user for a message ("the user with the number 1001" when it has none).
QString UserName(uid_t user);

// Gives the open file fd owner's group where the process may set it, and its permissions;
// the file stays the process's own. 0, or the error of setting the permissions.
int TakeGroupAndMode(int fd, const FileOwner& owner);

// Gives the open file fd owner's user, group and permissions where the process may set
// them (after the user and group, for a change of owner clears the set-user and set-group
// bits). 0, or the error when the user could not be given.
int GiveOwner(int fd, const FileOwner& owner);

// Gives the scratch file path of this process's own owner's user, group and permissions
// and makes them durable, just before it is renamed over the file whose they are: until
// then the file is the process's own, which the start after a kill or a power cut
// removes. Opened without following a link and checked on the open file. 0, or the error.
int GiveOwnerBeforeRename(const QString& path, const FileOwner& owner);

// Notes on the open file fd, a kept copy of a file of another user's (an administrator's
// change over a user's files), that user: the copy stays the process's own (no other user
// can make such a copy), and an undo puts it back as that user's. Where the file system
// keeps no such note the copy keeps only the group and permissions.
void NoteOwner(int fd, uid_t user);
// The user noted on the open file fd; false when there is none.
bool NotedOwner(int fd, uid_t* user);
// Removes the note from the open file fd (a copy of a kept copy, given its owner).
void ForgetNotedOwner(int fd);

// A copy of the kept copy open at markFd (named mark in the folder open at folderFd) under
// scratch beside target (names in that folder), to be renamed over target by an undo: it
// gets the owner, group and permissions the file had before the change (those of target,
// which holds the change's new file with them, or, where target is gone, those kept with
// the mark). A second name of the mark where that shares them, and only while the name is
// still the open file's; otherwise a copy read through markFd, which must be a regular
// file of this user's own.
void MakePutBackCopy(const ChangeFiles& files, int folderFd, const QString& folder, int markFd,
                     const QString& mark, const QString& target, const QString& scratch);
