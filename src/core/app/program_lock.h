#pragma once

#include <QByteArray>
#include <QString>

// One running copy per program folder: two copies rewriting the same tickets file and
// settings would each undo what the other did. The rules, all of them:
// - A running copy holds an exclusive flock on the lock file in the program folder from its
//   start to its end, and removes the file as it closes. The flock alone says that a copy
//   runs: it ends with its process, a kill or a power cut included, so it is never stale.
//   The file's bytes name the copy (process id, program, computer) for people.
// - A start opens the file, or makes it, and takes the flock without waiting. Held: another
//   copy runs, and the start says so. Taken: the start runs, whatever the file holds (a
//   killed copy's, an empty one a power cut left, garbage), and writes its own name in it;
//   only a file that names a copy on another computer (a shared drive may not pass a flock
//   on) keeps it out. A file the start may not write (another user's) is locked as it is.
// - Anything else keeps the start out at once and is named with the system's reason: what
//   is not a regular file under the lock's name (a folder, a pipe, a link), a file whose
//   holder cannot be told (another user's that this user may not read), a file that cannot
//   be made, written or locked (a full disk, a read-only folder).
// - Nothing is waited on. Only where the name led to another file by the time the flock was
//   taken (a copy closed in between) is it opened again, a few times at most.
// Nothing else in the folder is read or written, and nothing but a regular file is opened.
class ProgramFolderLock
{
public:
    ProgramFolderLock() = default;
    ~ProgramFolderLock(); // removes the lock file and ends the flock, when held
    ProgramFolderLock(const ProgramFolderLock&) = delete;
    ProgramFolderLock& operator=(const ProgramFolderLock&) = delete;

    // Takes the lock of appFolder (ending with "/"): false where another running copy holds
    // it, or the rules above keep the start out; Problem() then says why.
    bool TryLock(const QString& appFolder);
    bool Locked() const { return m_fd >= 0; }
    // Why TryLock failed, for the user: names the folder and the lock file, and what keeps
    // the start out as it stands. It says the folder is in use by another copy only where a
    // process holds the lock file's flock, as a running copy does.
    const QString& Problem() const { return m_problem; }

private:
    int m_fd = -1;     // the held lock file, open
    QByteArray m_name; // its path, to remove it at the end
    QString m_problem;
};

// The lock file's name in the program folder.
inline const QString kProgramLockName = QStringLiteral("trellisgram.lock");
