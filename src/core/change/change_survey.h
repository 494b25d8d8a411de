#pragma once

#include "change/change_journal.h"
#include "change/change_rollback.h"
#include "change/change_steps.h"

#include <map>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <sys/types.h>
#include <vector>

// The first part of the start's recovery: one look at every file a journal names, each
// opened once without following a link, relative to its open folder, its kind and owner
// taken from the open file and its bytes read through that same descriptor. What it finds
// is a plain value; the decision (change_decision.h) is made from it alone.

// What one name holds.
struct FileLook
{
    enum class Is
    {
        Missing,    // no such name
        Regular,    // a regular file, read whole
        NotRegular, // a link, a pipe, a folder, a device: never read, never taken for a file
        Unreadable, // cannot be told now (reason)
    };
    Is is = Is::Missing;
    uid_t owner = 0;
    quint64 device = 0;
    quint64 inode = 0;
    quint64 links = 0;
    qint64 size = 0;               // Regular: its bytes when looked at
    QByteArray digest;             // Regular, looked at with its digest: of its bytes
    QString reason;                // Unreadable: the system's words
    bool othersUnreadable = false; // Unreadable: another user's file this user may not read

    bool Regular() const { return is == Is::Regular; }
    bool Own() const;
    bool SameFile(const FileLook& other) const
    {
        return Regular() && other.Regular() && device == other.device && inode == other.inode;
    }
};

// The folders of a change, each opened once (without following a link) for what is
// looked at and done in it.
class ChangeFolders
{
public:
    ChangeFolders() = default;
    ~ChangeFolders();
    ChangeFolders(const ChangeFolders&) = delete;
    ChangeFolders& operator=(const ChangeFolders&) = delete;

    // The open folder, or -1 with errno set (ENOENT for one not there).
    int Open(const QString& folder);

private:
    std::map<QString, int> m_open;
};

// Looks at name in the folder open at folderFd (-1: a folder that is not there).
// withDigest false neither opens nor reads it (its kind, owner and file are those of the
// name itself); nor does a second name of known, whose digest it takes.
FileLook LookAt(int folderFd, const QString& folder, const QString& name, bool withDigest = true,
                const FileLook* known = nullptr);

// Whether mark, beside target, is a mark a change of this user's made: a regular file of
// the user's own (no other user can make one) that is a file of its own or a second name
// of target itself, or of scratch (the copy an undoing puts back from it). A second name
// of some other file (a link a stranger made of another file of the user's) proves
// nothing of target.
bool IsOwnMark(const FileLook& mark, const FileLook& target, const FileLook& scratch = {});

// Removes name from the folder open at folderFd only while the name is still the file
// look found there (the same file, of the same owner), looked at again just before; true
// when it is gone (or was already). False, leaving it, when something else stands there
// now. Between that last look and the removal another process able to rename in the
// folder may still swap the name: POSIX removes by name only. Raises when the removal
// fails (errno-bearing EFileError through RaiseWriteError); *error, when given, gets the
// errno instead of a raise.
bool RemoveLooked(int folderFd, const QString& folder, const QString& name, const FileLook& look,
                  int* error = nullptr);

// Everything the decision needs of a change, one look per file.
struct ChangeSurvey
{
    struct EntryLook
    {
        FileLook target, mark, scratch;
        FileLook source; // a move's file before it moves (Missing for every other kind)
    };
    enum class Step
    {
        None,         // the change has no closing step, or it is not ready
        Committed,    // its transaction committed
        NotCommitted, // it did not
        Unknown,      // it cannot be told now (stepProblem)
    };
    std::vector<EntryLook> entries; // one a journal entry, in its order
    Step step = Step::None;
    QString stepProblem;
    QStringList madeFolders; // the folders the change made that are there now
};

// Looks at every file j names. Reads no work copy of a closing step.
ChangeSurvey SurveyChange(const ChangeJournal& j, const ChangePlaces& p, const ChangeSteps& steps);
