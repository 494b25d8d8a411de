#include "change/file_owner.h"

#include "change/change_files.h"
#include "change/durable_files.h"
#include "change/file_replacement.h"
#include "platform/errors.h"

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

// Where a kept copy of another user's file notes that user. Only the copy's owner (this
// user) or an administrator can set it on the copy, as only they can make the copy.
constexpr char kOwnerNote[] = "user.trellisgram.owner";

} // namespace

FileOwner OwnerOf(const struct stat& st)
{
    return {st.st_uid, st.st_gid, static_cast<mode_t>(st.st_mode & 07777)};
}

bool MayGiveTo(uid_t user)
{
    return user == ::geteuid() || ::geteuid() == 0;
}

QString UserName(uid_t user)
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr && *found->pw_name != '\0')
        return QStringLiteral("the user %1").arg(QString::fromLocal8Bit(found->pw_name));
    return QStringLiteral("the user with the number %1").arg(user);
}

QString HandedOverReason(uid_t user, bool removed)
{
    const QString owner = UserName(user);
    const QString why = removed
                            ? QStringLiteral("A save removes it, and an undo could bring it back only as a "
                                             "file of yours, no longer %1's")
                            : QStringLiteral("A save puts a new file in its place, and that file would be "
                                             "yours, no longer %1's");
    return QStringLiteral("It belongs to %1. %2, so the program leaves it as it is. %3 can save it; or "
                          "save under another name, or in a folder of your own.")
        .arg(owner, why.arg(owner), owner.left(1).toUpper() + owner.mid(1));
}

int TakeGroupAndMode(int fd, const FileOwner& owner)
{
    struct stat st
    {
    };
    // Allowed to an administrator and to a member of the group; anywhere else the file
    // keeps the group it was made with.
    if (::fstat(fd, &st) == 0 && st.st_gid != owner.group)
        (void)::fchown(fd, static_cast<uid_t>(-1), owner.group);
    return ::fchmod(fd, owner.mode) == 0 ? 0 : errno;
}

int GiveOwner(int fd, const FileOwner& owner)
{
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
        return errno;
    int error = 0;
    if ((st.st_uid != owner.user || st.st_gid != owner.group) && ::fchown(fd, owner.user, owner.group) != 0) {
        error = st.st_uid == owner.user ? 0 : errno;
        if (st.st_gid != owner.group)
            (void)::fchown(fd, static_cast<uid_t>(-1), owner.group);
    }
    if (::fchmod(fd, owner.mode) != 0 && error == 0)
        error = errno;
    return error;
}

int GiveOwnerBeforeRename(const QString& path, const FileOwner& owner)
{
    const int fd =
        ::open(NativePath(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat st
    {
    };
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        error = EPERM; // not the scratch file this process made: nothing is given
    else if (OwnerOf(st) != owner) {
        error = GiveOwner(fd, owner);
        // Durable before the rename makes the file the user's: a power cut must not leave
        // it in place as this process's own.
        if (error == 0 && SyncDescriptor(fd) != 0)
            error = errno;
    }
    ::close(fd);
    return error;
}

void NoteOwner(int fd, uid_t user)
{
    const QByteArray value = QByteArray::number(user);
    // Not every file system keeps a note (FAT, exFAT, which keep no owners either).
    (void)::fsetxattr(fd, kOwnerNote, value.constData(), static_cast<std::size_t>(value.size()), 0);
}

bool NotedOwner(int fd, uid_t* user)
{
    char value[24] = {};
    const ssize_t size = ::fgetxattr(fd, kOwnerNote, value, sizeof value - 1);
    if (size <= 0)
        return false;
    bool ok = false;
    const qulonglong number = QByteArray(value, static_cast<qsizetype>(size)).toULongLong(&ok);
    if (!ok || number > static_cast<qulonglong>(static_cast<uid_t>(-1)))
        return false;
    *user = static_cast<uid_t>(number);
    return true;
}

void ForgetNotedOwner(int fd)
{
    (void)::fremovexattr(fd, kOwnerNote);
}

void MakePutBackCopy(const ChangeFiles& files, int folderFd, const QString& folder, int markFd,
                     const QString& mark, const QString& target, const QString& scratch)
{
    const QString markPath = folder + QLatin1Char('/') + mark;
    const QString targetPath = folder + QLatin1Char('/') + target;
    const QString scratchPath = folder + QLatin1Char('/') + scratch;
    struct stat kept
    {
    };
    if (::fstat(markFd, &kept) != 0)
        RaiseWriteError(targetPath, errno);
    // The file checked as the change's own mark, not one put under its name since.
    if (!S_ISREG(kept.st_mode) || kept.st_uid != ::geteuid())
        RaiseWriteError(
            targetPath,
            QStringLiteral("%1 beside it was changed by something else meanwhile.").arg(markPath));
    FileOwner before = OwnerOf(kept);
    uid_t noted = 0;
    if (NotedOwner(markFd, &noted))
        before.user = noted;
    struct stat now
    {
    };
    if (::fstatat(folderFd, NativePath(target).constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(now.st_mode))
        before = OwnerOf(now);
    if (before == OwnerOf(kept) && files.KeptCopiesByLink() &&
        ::linkat(folderFd, NativePath(mark).constData(), folderFd, NativePath(scratch).constData(), 0) == 0) {
        // A second name shares everything with the copy, which is what the file was; it
        // must be a name of the file open here, not of one put under the mark's name since.
        struct stat linked
        {
        };
        if (::fstatat(folderFd, NativePath(scratch).constData(), &linked, AT_SYMLINK_NOFOLLOW) == 0 &&
            linked.st_ino == kept.st_ino && linked.st_dev == kept.st_dev)
            return;
        ::unlinkat(folderFd, NativePath(scratch).constData(), 0);
    }
    // Read from its beginning, whatever was read through it before.
    if (::lseek(markFd, 0, SEEK_SET) != 0)
        RaiseWriteError(targetPath, errno);
    FileReplacement copy(targetPath, QString(), scratchPath, false);
    copy.GiveOwnerOnFinish(before);
    WriteOpenFileContents(copy, markFd, markPath, kept.st_size);
    copy.Release();
}
