#include "app/program_lock.h"

#include <QDir>
#include <QLockFile>

ProgramFolderLock::ProgramFolderLock() = default;

ProgramFolderLock::~ProgramFolderLock() = default;

bool ProgramFolderLock::TryLock(const QString& appFolder)
{
    m_problem.clear();
    m_lock = std::make_unique<QLockFile>(appFolder + kProgramLockName);
    // A lock held by a running copy never grows stale with age, however long that copy
    // runs: only one whose process is gone is taken over.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return true;
    const QString folder = QDir::toNativeSeparators(appFolder);
    switch (m_lock->error()) {
    case QLockFile::LockFailedError:
        // A copy killed on another machine (a folder on a shared drive) cannot be told
        // from a running one, so the user is shown which file holds the folder.
        m_problem = QStringLiteral("The program folder %1 is in use by another copy of the program.\n"
                                   "Only one copy at a time may work on it: close the other copy first.\n"
                                   "If no other copy runs, remove the file %2.")
                        .arg(folder, QDir::toNativeSeparators(appFolder + kProgramLockName));
        break;
    default:
        m_problem = QStringLiteral("The program folder %1 cannot be used: the file %2 cannot be created "
                                   "there. The program needs to write in its folder.")
                        .arg(folder, kProgramLockName);
        break;
    }
    m_lock.reset();
    return false;
}

bool ProgramFolderLock::Locked() const
{
    return m_lock && m_lock->isLocked();
}
