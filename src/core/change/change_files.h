#pragma once

#include <QString>

// What a change of several files asks of the file system beyond the plain file calls, as
// one layer the code is given (the way a database's connection is given its file-system
// layer): the points where a change can be cut short, whether a kept copy may be a second
// name of its file, and where the user's change key lies. The program works through
// SystemChangeFiles(); a test hands in a layer of its own to cut a change short at a
// point, to stand for a disk without hard links, or to keep the key elsewhere. Nothing of
// it is set for the whole process.
class ChangeFiles
{
public:
    virtual ~ChangeFiles() = default;

    // Passed at each point where a change, its undoing or the start's recovery can be cut
    // short, by the point's name ("journal", "kept Tickets.Txt", "ready", "renamed
    // Tickets.Txt", "overwritten Tickets.Txt" (written in place), "restored Tickets.Txt",
    // "undone", "done", "tidied"). May raise there,
    // as a failing system call would.
    virtual void PassPoint(const QString& point) = 0;
    // Whether a kept copy may be a hard link of its file; false makes every one a copy, as
    // on a disk without hard links (FAT, exFAT). A disk that refuses a link gets a copy
    // either way.
    virtual bool KeptCopiesByLink() const = 0;
    // The file the user's change key is kept in (ChangeKey).
    virtual QString ChangeKeyFile() const = 0;
};

// The program's layer: every point passes by, kept copies are hard links where the disk
// has them, and the key is "trellisgram/change.key" in the user's data folder.
ChangeFiles& SystemChangeFiles();
