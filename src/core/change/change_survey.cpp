#include "change/change_survey.h"

#include "change/content_digest.h"
#include "change/durable_files.h"
#include "platform/errors.h"
#include "platform/mapped_file.h"

#include <cerrno>
#include <fcntl.h>
#include <QFileInfo>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

bool FileLook::Own() const
{
    return is == Is::Regular && owner == ::geteuid();
}

ChangeFolders::~ChangeFolders()
{
    for (const auto& [folder, fd] : m_open)
        if (fd >= 0)
            ::close(fd);
}

int ChangeFolders::Open(const QString& folder)
{
    const auto at = m_open.find(folder);
    if (at != m_open.end()) {
        if (at->second < 0)
            errno = ENOENT;
        return at->second;
    }
    const int fd = ::open(NativePath(folder).constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int error = errno;
    if (fd >= 0 || error == ENOENT)
        m_open.emplace(folder, fd); // a folder not there stays not there for this start
    errno = error;
    return fd;
}

FileLook LookAt(int folderFd, const QString& folder, const QString& name, bool withDigest,
                const FileLook* known)
{
    FileLook look;
    if (name.isEmpty() || folderFd < 0)
        return look;
    const auto fill = [&look](const struct stat& st) {
        look.owner = st.st_uid;
        look.device = st.st_dev;
        look.inode = st.st_ino;
        look.links = st.st_nlink;
        look.size = st.st_size;
    };
    struct stat st
    {
    };
    if (!withDigest) {
        // What the name is, without opening it: a file this user may not read is still
        // told, and nothing is read.
        if (::fstatat(folderFd, NativePath(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT || errno == ENOTDIR)
                return look;
            look.is = FileLook::Is::Unreadable;
            look.reason =
                QStringLiteral("Cannot read file: %1/%2\n%3").arg(folder, name, SystemErrorText(errno));
            return look;
        }
        look.is = S_ISREG(st.st_mode) ? FileLook::Is::Regular : FileLook::Is::NotRegular;
        fill(st);
        return look;
    }
    FileAccessFailure failure;
    const int fd = OpenRegularFileAt(folderFd, name, st, &failure);
    if (fd < 0) {
        if (failure.Missing())
            return look;
        if (failure.NotRegular || failure.Error == EISDIR) {
            look.is = FileLook::Is::NotRegular;
            struct stat ls
            {
            };
            if (::fstatat(folderFd, NativePath(name).constData(), &ls, AT_SYMLINK_NOFOLLOW) == 0)
                fill(ls);
            return look;
        }
        look.is = FileLook::Is::Unreadable;
        look.reason = QStringLiteral("Cannot read file: %1/%2\n%3").arg(folder, name, failure.Reason());
        // Another user's file this user may not read is no file of a change of this user's.
        struct stat ls
        {
        };
        if ((failure.Error == EACCES || failure.Error == EPERM) &&
            ::fstatat(folderFd, NativePath(name).constData(), &ls, AT_SYMLINK_NOFOLLOW) == 0) {
            look.owner = ls.st_uid;
            look.othersUnreadable = ls.st_uid != ::geteuid();
        }
        return look;
    }
    look.is = FileLook::Is::Regular;
    fill(st);
    if (known && known->SameFile(look) && !known->digest.isEmpty()) {
        look.digest = known->digest;
        withDigest = false;
    }
    try {
        if (withDigest)
            look.digest = ContentDigest::OfOpenFile(fd, folder + QLatin1Char('/') + name);
    } catch (const EFileError& e) {
        look.is = FileLook::Is::Unreadable;
        look.reason = e.Message();
    }
    ::close(fd);
    return look;
}

bool IsOwnMark(const FileLook& mark, const FileLook& target, const FileLook& scratch)
{
    return mark.Own() && (mark.links <= 1 || mark.SameFile(target) || mark.SameFile(scratch));
}

bool RemoveLooked(int folderFd, const QString& folder, const QString& name, const FileLook& look, int* error)
{
    const QString path = folder + QLatin1Char('/') + name;
    const QByteArray native = NativePath(name);
    struct stat now
    {
    };
    if (::fstatat(folderFd, native.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return true;
        if (error) {
            *error = errno;
            return false;
        }
        RaiseWriteError(path, errno);
    }
    if (look.is == FileLook::Is::Missing || quint64(now.st_dev) != look.device ||
        quint64(now.st_ino) != look.inode || now.st_uid != look.owner)
        return false;
    if (::unlinkat(folderFd, native.constData(), 0) == 0 || errno == ENOENT)
        return true;
    if (error) {
        *error = errno;
        return false;
    }
    RaiseWriteError(path, errno);
}

namespace {

// A mark or a new file is read only to know it for the change's own: another user's that
// cannot be read is simply not one.
FileLook OnlyOwn(FileLook look)
{
    if (look.is == FileLook::Is::Unreadable && look.othersUnreadable)
        look.is = FileLook::Is::NotRegular;
    return look;
}

} // namespace

ChangeSurvey SurveyChange(const ChangeJournal& j, const ChangePlaces& p, const ChangeSteps& steps)
{
    using Kind = ChangeJournal::Entry::Kind;
    ChangeSurvey survey;
    ChangeFolders folders;
    for (const ChangeJournal::Entry& e : j.entries) {
        const QString folder = p.Folder(e);
        const int fd = folders.Open(folder);
        ChangeSurvey::EntryLook look;
        if (fd < 0 && errno != ENOENT) {
            look.target.is = FileLook::Is::Unreadable;
            look.target.reason =
                QStringLiteral("Cannot read file: %1\n%2").arg(folder, SystemErrorText(errno));
            survey.entries.push_back(look);
            continue;
        }
        if (e.kind == Kind::Stage) {
            // A work copy: only whether it is there and whose, never its bytes.
            look.scratch = LookAt(fd, folder, e.scratch, false);
            survey.entries.push_back(look);
            continue;
        }
        look.target = LookAt(fd, folder, e.name);
        // A kept copy made as a second name of its target is read once.
        look.mark = OnlyOwn(LookAt(fd, folder, e.mark, true, &look.target));
        // The new file waiting beside its target, or (an undoing cut short) the copy of
        // the kept copy an undoing puts back from: a second name of the mark.
        look.scratch = OnlyOwn(LookAt(fd, folder, e.scratch, true, &look.mark));
        // A move's file not yet moved: a second name of the target only by chance.
        if (e.kind == Kind::Move)
            look.source = OnlyOwn(LookAt(fd, folder, e.source, true, &look.target));
        survey.entries.push_back(look);
    }
    // A name one move frees and a later one takes is looked at once for both: the file
    // under it is the later move's where that has moved in (its digest, its source's name
    // free or the same file), and then counts as gone for the first move's source; else it
    // is the first move's, not yet moved (before "ready" nothing has), and the name counts
    // as free for the later move, as the change found it.
    for (std::size_t i = 0; i < j.entries.size(); ++i) {
        const int k = j.FreedBefore(i);
        if (k < 0)
            continue;
        const ChangeJournal::Entry& later = j.entries[i];
        const ChangeJournal::Entry& first = j.entries[std::size_t(k)];
        ChangeSurvey::EntryLook& taking = survey.entries[i];
        ChangeSurvey::EntryLook& leaving = survey.entries[std::size_t(k)];
        const FileLook& name = taking.target;
        if (!name.Regular())
            continue;
        const bool laterMovedIn = !later.fresh.isEmpty() && name.digest == later.fresh &&
                                  (taking.source.is == FileLook::Is::Missing || taking.source.SameFile(name));
        if (laterMovedIn)
            leaving.source = FileLook{};
        else if (!j.ready || (!first.fresh.isEmpty() && name.digest == first.fresh))
            taking.target = FileLook{};
    }
    if (j.ready && !j.done && !j.stepKind.isEmpty()) {
        try {
            if (!steps.committed)
                throw std::runtime_error("No step of this kind can be asked here.");
            survey.step = steps.committed(j.stepKind, j.id) ? ChangeSurvey::Step::Committed
                                                            : ChangeSurvey::Step::NotCommitted;
        } catch (const std::exception& e) {
            survey.step = ChangeSurvey::Step::Unknown;
            survey.stepProblem = QString::fromUtf8(e.what());
        }
    }
    for (const QString& folder : j.folders)
        if (QFileInfo(p.Folder(folder)).isDir())
            survey.madeFolders << p.Folder(folder);
    return survey;
}
