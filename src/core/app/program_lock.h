#pragma once

#include <memory>
#include <QString>

class QLockFile;

// One running copy per program folder: two copies rewriting the same tickets file and
// settings would each undo what the other did. The lock is a file in the program folder
// that names the holding process; a copy that was killed leaves it behind, and the next
// start takes it over once that process is gone. A power cut can leave the file empty or
// unreadable: one that names no process is taken over at once when no process holds it,
// since every start makes its lock file only while it holds a lock of the folder itself,
// which no power cut leaves behind. Another start holds that lock for milliseconds; a
// process that keeps the folder locked longer (any process may: another user's, a tool
// of the user's own) is waited on no longer, and the start goes on without it, as where the
// folder cannot be locked, taking over only a killed copy's file. A lock whose holder
// cannot be told (another user's file this user may not read, a link) is never taken
// over. Nothing but a regular file is ever opened under the lock's name or the names Qt
// guards its removal with.
class ProgramFolderLock
{
public:
    ProgramFolderLock();
    ~ProgramFolderLock(); // releases the lock when held
    ProgramFolderLock(const ProgramFolderLock&) = delete;
    ProgramFolderLock& operator=(const ProgramFolderLock&) = delete;

    // Takes the lock of appFolder (ending with "/"); false when another running copy
    // holds it, a lock file stands that may be another copy's (one that names no process
    // while the folder cannot be locked; one of a copy on another computer; one that
    // cannot be looked at), or it cannot be made. What another start is doing at that
    // moment is waited on a moment (a few tenths of a second at most). Nothing else in
    // the folder is read or written; the folder itself is locked meanwhile, where it can be.
    bool TryLock(const QString& appFolder);
    bool Locked() const;
    // Why TryLock failed, for the user: names the folder and the lock file, and says what
    // keeps the start out as it stands. It says the folder is in use by another copy only
    // where a process holds the lock file's own lock, as a running copy does. It says what
    // stands in the lock file's place (or a guard's) when it is no file, and gives the
    // system's reason when the file cannot be made or looked at, or a stale one cannot be
    // taken over.
    const QString& Problem() const { return m_problem; }

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_problem;
};

// The lock file's name in the program folder.
inline const QString kProgramLockName = QStringLiteral("trellisgram.lock");
