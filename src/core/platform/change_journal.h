#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// Who a file is, as a change of several files records it: the inode names the file
// wherever it is renamed to; size and modification time tell it again in a copy of the
// folder (a copy gives every file a new inode, and keeps both).
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1; // -1: not known (no such file, or not looked at yet)
    qint64 modifiedNs = 0;

    bool Known() const { return size >= 0; }
    // Same file: by inode, size and time, or, in a copied folder (byCopy), by size and time.
    bool SameAs(const FileIdentity& other, bool byCopy) const;
    // Same folder: by device and inode (a folder's size and time change with its files).
    bool SameFolderAs(const FileIdentity& other) const
    {
        return Known() && other.Known() && device == other.device && inode == other.inode;
    }
};

// The identity of path itself (a symbolic link is not followed). Absent (not Known())
// when there is no such file; raises EFileError naming path and the reason when the
// system cannot tell (a folder that cannot be searched, an I/O error): a file that
// cannot be seen is never taken for one that is gone.
FileIdentity IdentityOf(const QString& path);

// The record of one change of several files: what the start after a kill needs to
// complete it, to undo it, or to remove what it left. The one place that writes the
// journal and reads it back; reading checks everything a recovery will act on, so a
// journal the program did not write is refused before any file is touched.
//
// Every file of the change lies in a folder named relative to the program folder (the
// journal's own folder) when it is inside it, so a copied or moved program folder
// finishes its own change, or by its absolute path (a project or filter-set folder of
// the user's). Folders are recorded as the system resolves them (no symbolic link, no
// "..") and checked to resolve so again before recovery uses them.
struct ChangeJournal
{
    // Which way the change is going; written before the first step of that way.
    enum class Way
    {
        Preparing, // scratch files being made: nothing of the user's touched yet
        Forward,   // every new file and kept copy made: putting them in place
        Undoing,   // putting the kept copies back
        Tidying,   // done (or undone): removing what is left
    };

    struct Entry
    {
        enum class Kind
        {
            Replace, // scratch replaces the target
            Remove,  // the target goes
            Stage,   // scratch is a work copy (a database the closing step loads)
        };
        Kind kind = Kind::Replace;
        QString folder; // "." or relative to the program folder, or absolute
        QString name;   // the target's file name
        QString scratch; // the new content (Replace) or the work copy (Stage); a file name
        QString kept;    // the old file's second name; a file name, "" for Stage
        FileIdentity fresh;      // the new content's identity
        FileIdentity old;        // the target's identity before the change; absent: it had none
        FileIdentity keptCopy;   // the kept copy's (the old one's itself when a hard link)
    };

    Way way = Way::Preparing;
    bool undone = false; // tidying after an undo
    QString about;       // what the change is, in the user's words
    QString why;         // why a start undid it (empty when the program said so itself)
    FileIdentity programFolder;
    std::vector<Entry> entries;
    QString stepKind; // the closing database step, empty for none
    int stepStage = -1; // the Stage entry the step loads
    QStringList stepArgs;

    QByteArray Bytes() const;

    // Reads bytes written by Bytes() and checks every entry: the folders are clean
    // relative or absolute paths, every scratch file and kept copy carries the program's
    // scratch name of its own kind for its target, and the step is one of knownSteps and
    // names a Stage entry. Returns the reason it cannot be used, or "" with *journal set.
    static QString Read(const QByteArray& bytes, const QStringList& knownSteps, ChangeJournal* journal);
};
