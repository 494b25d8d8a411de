#include "change/change_executor.h"

#include "change/content_digest.h"
#include "change/durable_files.h"
#include "change/file_owner.h"
#include "platform/errors.h"
#include "platform/mapped_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <QScopeGuard>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Entry = ChangeJournal::Entry;
using Kind = ChangeJournal::Entry::Kind;
using Target = EntryState::Target;

// An entry with its look and state, and its folder open.
struct Step
{
    const Entry* entry;
    const ChangeSurvey::EntryLook* look;
    const EntryState* state;
};

template <typename Each>
void ForEachEntry(const ChangeJournal& j, const ChangeSurvey& survey, const std::vector<EntryState>& states,
                  bool lastFirst, Each each)
{
    std::vector<Step> steps;
    std::size_t k = 0;
    for (std::size_t i = 0; i < j.entries.size(); ++i)
        if (j.entries[i].kind != Kind::Stage)
            steps.push_back({&j.entries[i], &survey.entries[i], &states[k++]});
    if (lastFirst)
        std::reverse(steps.begin(), steps.end());
    for (const Step& s : steps)
        each(*s.entry, *s.look, *s.state);
}

int FolderOf(ChangeFolders& folders, const QString& folder)
{
    const int fd = folders.Open(folder);
    if (fd < 0)
        RaiseWriteError(folder, errno);
    return fd;
}

// The file name in the folder open at fd, opened once without following a link: it must
// be the file the survey looked at (same file, same owner) and hold digest. Returns it
// open; ChangedSinceSurvey otherwise.
int OpenAsSurveyed(int fd, const QString& folder, const QString& name, const FileLook& look,
                   const QByteArray& digest)
{
    const QString path = folder + QLatin1Char('/') + name;
    struct stat st
    {
    };
    const int file = OpenRegularFileAt(fd, name, st, nullptr);
    if (file < 0)
        throw ChangedSinceSurvey{path};
    bool same =
        quint64(st.st_dev) == look.device && quint64(st.st_ino) == look.inode && st.st_uid == look.owner;
    try {
        same = same && ContentDigest::OfOpenFile(file, path) == digest;
    } catch (...) {
        ::close(file);
        throw;
    }
    if (!same) {
        ::close(file);
        throw ChangedSinceSurvey{path};
    }
    return file;
}

// Whether name in the folder open at fd is the file open at file.
bool IsNameOf(int fd, const QString& name, int file)
{
    struct stat a
    {
    }, b{};
    return ::fstatat(fd, NativePath(name).constData(), &a, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(file, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void RenameIn(int fd, const QString& from, const QString& to, const QString& toPath)
{
    if (::renameat(fd, NativePath(from).constData(), fd, NativePath(to).constData()) != 0)
        RaiseWriteError(toPath, errno);
}

// Renames from to to in the folder open at fd, only while to is free: a move's way back
// never takes the place of a file that came under its source's name since. Where the disk
// cannot rename without replacing (some FUSE disks) the name is looked at just before.
void RenameToFree(int fd, const QString& from, const QString& to, const QString& toPath)
{
    const QByteArray a = NativePath(from), b = NativePath(to);
    if (::renameat2(fd, a.constData(), fd, b.constData(), RENAME_NOREPLACE) == 0)
        return;
    if (errno == EEXIST)
        throw ChangedSinceSurvey{toPath};
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        RaiseWriteError(toPath, errno);
    struct stat st
    {
    };
    if (::fstatat(fd, b.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT)
        throw ChangedSinceSurvey{toPath};
    RenameIn(fd, from, to, toPath);
}

// Puts the new file open at file (checked) in place of e's target. Where the mark's name
// is free (its copy gone) it goes in from a second name made there, so the new file keeps
// its own name until the tidying: a power cut that loses the move never loses its bytes.
// A new file already given its target's owner (a program run by root on a user's file)
// gets its second name as a link, which root may make: a copy would be root's own and
// hand the user's file to root. The tidying removes such names as second names of the
// target.
void MoveIn(const ChangePlaces& p, int fd, const QString& folder, const Entry& e,
            const ChangeSurvey::EntryLook& look, int file)
{
    const QString target = folder + QLatin1Char('/') + e.name;
    const QString scratch = folder + QLatin1Char('/') + e.scratch;
    if (look.mark.is != FileLook::Is::Missing) {
        RenameIn(fd, e.scratch, e.name, target);
        if (!IsNameOf(fd, e.name, file))
            throw ChangedSinceSurvey{scratch};
        return;
    }
    if (look.scratch.Own())
        MakeSecondName(*p.files, scratch, target, folder + QLatin1Char('/') + e.mark);
    else if (::linkat(fd, NativePath(e.scratch).constData(), fd, NativePath(e.mark).constData(), 0) != 0)
        RaiseWriteError(target, errno);
    const bool link = IsNameOf(fd, e.mark, file);
    if (!link && LookAt(fd, folder, e.mark).digest != e.fresh)
        throw ChangedSinceSurvey{scratch};
    RenameIn(fd, e.mark, e.name, target);
    if (link ? !IsNameOf(fd, e.name, file) : LookAt(fd, folder, e.name).digest != e.fresh)
        throw ChangedSinceSurvey{scratch};
}

// Writes the file open at source (checked) into e's target itself, the file the survey
// looked at: a file of another user's that keeps its inode.
void WriteInto(int fd, const QString& folder, const Entry& e, const ChangeSurvey::EntryLook& look, int source)
{
    const QString target = folder + QLatin1Char('/') + e.name;
    if (!look.target.Regular())
        throw ChangedSinceSurvey{target};
    struct stat st
    {
    };
    if (::fstat(source, &st) != 0)
        RaiseWriteError(target, errno);
    OverwriteInPlace(fd, e.name, target, look.target.device, look.target.inode, source, st.st_size);
}

// Removes name from folder (open as fd) only while it is still the file the survey looked at.
void RemoveAsSurveyed(int fd, const QString& folder, const QString& name, const FileLook& look)
{
    const QString path = folder + QLatin1Char('/') + name;
    const int file = OpenAsSurveyed(fd, folder, name, look, look.digest);
    const bool same = IsNameOf(fd, name, file);
    ::close(file);
    if (!same)
        throw ChangedSinceSurvey{path};
    if (::unlinkat(fd, NativePath(name).constData(), 0) != 0 && errno != ENOENT)
        RaiseWriteError(path, errno);
}

// Removes name from the folder open at fd while it is still a second name of other: what a
// power cut left of a rename, both names on one file.
void RemoveSecondName(int fd, const QString& folder, const QString& name, const QString& other)
{
    const QString path = folder + QLatin1Char('/') + name;
    struct stat a
    {
    }, b{};
    if (::fstatat(fd, NativePath(name).constData(), &a, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::fstatat(fd, NativePath(other).constData(), &b, AT_SYMLINK_NOFOLLOW) != 0 || a.st_dev != b.st_dev ||
        a.st_ino != b.st_ino)
        throw ChangedSinceSurvey{path};
    if (::unlinkat(fd, NativePath(name).constData(), 0) != 0 && errno != ENOENT)
        RaiseWriteError(path, errno);
}

// Gives a move's file its source name back where the name is gone, from the second name
// the change made before "ready" (checked now), as a second name again: the scratch name
// stays until the tidying, so a power cut amid this loses nothing. Synced before the
// caller renames it on.
void SourceFromSecondName(const ChangePlaces& p, int fd, const QString& folder, const Entry& e,
                          const ChangeSurvey::EntryLook& look)
{
    const QString source = folder + QLatin1Char('/') + e.source;
    const int file = OpenAsSurveyed(fd, folder, e.scratch, look.scratch, e.fresh);
    const auto close = qScopeGuard([file] { ::close(file); });
    struct stat st
    {
    };
    if (::fstatat(fd, NativePath(e.source).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT)
        throw ChangedSinceSurvey{source};
    MakeSecondName(*p.files, folder + QLatin1Char('/') + e.scratch, source, source);
    if (!IsNameOf(fd, e.source, file) && LookAt(fd, folder, e.source).digest != e.fresh)
        throw ChangedSinceSurvey{source};
    SyncFolder(folder);
}

} // namespace

void GoForward(const ChangeJournal& j, const ChangePlaces& p, const ChangeSurvey& survey,
               const std::vector<EntryState>& states)
{
    ChangeFolders folders;
    ForEachEntry(j, survey, states, false,
                 [&](const Entry& e, const ChangeSurvey::EntryLook& look, const EntryState& state) {
                     if (state.target == Target::New) {
                         // A move whose source name a power cut left beside its target: the
                         // same file under two names, the target's is the change's.
                         if (e.kind == Kind::Move && look.source.SameFile(look.target)) {
                             const QString folder = p.Folder(e);
                             const int fd = FolderOf(folders, folder);
                             RemoveSecondName(fd, folder, e.source, e.name);
                         }
                         return;
                     }
                     const QString folder = p.Folder(e);
                     const int fd = FolderOf(folders, folder);
                     const QString target = folder + QLatin1Char('/') + e.name;
                     if (e.kind == Kind::Overwrite) {
                         const int file = OpenAsSurveyed(fd, folder, e.scratch, look.scratch, e.fresh);
                         const auto close = qScopeGuard([file] { ::close(file); });
                         WriteInto(fd, folder, e, look, file);
                         p.PassPoint(QStringLiteral("overwritten ") + e.name);
                     } else if (e.kind == Kind::Move) {
                         // Only the file checked now to be the one the change moves, under its
                         // own name again first where a power cut left it only its second.
                         FileLook from = look.source;
                         if (look.source.is == FileLook::Is::Missing) {
                             SourceFromSecondName(p, fd, folder, e, look);
                             from = LookAt(fd, folder, e.source);
                         }
                         const int file = OpenAsSurveyed(fd, folder, e.source, from, e.fresh);
                         const auto close = qScopeGuard([file] { ::close(file); });
                         RenameIn(fd, e.source, e.name, target);
                         if (!IsNameOf(fd, e.name, file))
                             throw ChangedSinceSurvey{folder + QLatin1Char('/') + e.source};
                         p.PassPoint(QStringLiteral("moved ") + e.name);
                     } else if (e.kind == Kind::Replace) {
                         // Only the change's own new file goes in, checked now on the file moved.
                         const int file = OpenAsSurveyed(fd, folder, e.scratch, look.scratch, e.fresh);
                         try {
                             MoveIn(p, fd, folder, e, look, file);
                         } catch (...) {
                             ::close(file);
                             throw;
                         }
                         ::close(file);
                         p.PassPoint(QStringLiteral("renamed ") + e.name);
                     } else if (look.target.is != FileLook::Is::Missing) {
                         // Only the file checked to be the one from before the change goes.
                         RemoveAsSurveyed(fd, folder, e.name, look.target);
                         p.PassPoint(QStringLiteral("removed ") + e.name);
                     }
                 });
    p.SyncFolders(j, false);
}

void GoBack(const ChangeJournal& j, const ChangePlaces& p, const ChangeSurvey& survey,
            const std::vector<EntryState>& states)
{
    ChangeFolders folders;
    ForEachEntry(j, survey, states, true,
                 [&](const Entry& e, const ChangeSurvey::EntryLook& look, const EntryState& state) {
                     const bool changed = state.target == Target::New || state.target == Target::Missing ||
                                          state.target == Target::Torn;
                     // A move acts, as every entry does, only while its own mark is there: a record
                     // that came back after its command ran again names files that are no longer
                     // its to move.
                     if (state.mark != EntryState::Mark::Own || (e.kind != Kind::Move && !changed))
                         return;
                     const QString folder = p.Folder(e);
                     const int fd = FolderOf(folders, folder);
                     const QString target = folder + QLatin1Char('/') + e.name;
                     if (e.kind == Kind::Overwrite) {
                         // The kept copy's bytes written back into the file itself, which stays
                         // its owner's; the copy stays until the tidying.
                         const int kept = OpenAsSurveyed(fd, folder, e.mark, look.mark, look.mark.digest);
                         const auto close = qScopeGuard([kept] { ::close(kept); });
                         WriteInto(fd, folder, e, look, kept);
                         p.PassPoint(QStringLiteral("restored ") + e.name);
                         return;
                     }
                     if (e.kind == Kind::Move) {
                         // The moved file goes back to its own name first, checked now; then
                         // the target gets its kept copy back like any other.
                         if (state.target == Target::New) {
                             if (look.source.SameFile(look.target)) {
                                 RemoveSecondName(fd, folder, e.name, e.source);
                             } else {
                                 const int file = OpenAsSurveyed(fd, folder, e.name, look.target, e.fresh);
                                 const auto close = qScopeGuard([file] { ::close(file); });
                                 // Its second name again first where a tidying cut short took it:
                                 // the rename back must never leave the file under no name.
                                 if (look.scratch.is == FileLook::Is::Missing) {
                                     MakeSecondName(*p.files, target, target,
                                                    folder + QLatin1Char('/') + e.scratch);
                                     SyncFolder(folder);
                                 }
                                 RenameToFree(fd, e.name, e.source, folder + QLatin1Char('/') + e.source);
                                 if (!IsNameOf(fd, e.source, file))
                                     throw ChangedSinceSurvey{target};
                             }
                             // Durable before the old file takes the target's name again: a
                             // power cut that kept that and lost this would leave the moved
                             // file only its second name.
                             SyncFolder(folder);
                             p.PassPoint(QStringLiteral("moved back ") + e.name);
                         } else if (look.source.is == FileLook::Is::Missing) {
                             SourceFromSecondName(p, fd, folder, e, look);
                             p.PassPoint(QStringLiteral("moved back ") + e.name);
                         }
                         if (!e.old || state.mark != EntryState::Mark::Own || !changed)
                             return;
                     }
                     if (!e.old) {
                         if (look.target.Regular())
                             RemoveAsSurveyed(fd, folder, e.name, look.target);
                         p.PassPoint(QStringLiteral("restored ") + e.name);
                         return;
                     }
                     // From a copy made anew of the kept copy checked now, so the kept copy stays until
                     // the tidying and a start cut short here can simply run again.
                     const QString mark = folder + QLatin1Char('/') + e.mark;
                     const QString scratch = folder + QLatin1Char('/') + e.scratch;
                     const int kept = OpenAsSurveyed(fd, folder, e.mark, look.mark, look.mark.digest);
                     try {
                         if (::unlinkat(fd, NativePath(e.scratch).constData(), 0) != 0 && errno != ENOENT)
                             RaiseWriteError(scratch, errno);
                         MakePutBackCopy(*p.files, fd, folder, kept, e.mark, e.name, e.scratch);
                         // What was made must be a copy of what was checked.
                         const FileLook made = LookAt(fd, folder, e.scratch);
                         const bool link = IsNameOf(fd, e.scratch, kept);
                         if (!made.Regular() || (!link && made.digest != look.mark.digest) ||
                             !IsNameOf(fd, e.mark, kept))
                             throw ChangedSinceSurvey{mark};
                         RenameIn(fd, e.scratch, e.name, target);
                     } catch (...) {
                         ::close(kept);
                         throw;
                     }
                     ::close(kept);
                     p.PassPoint(QStringLiteral("restored ") + e.name);
                 });
    p.SyncFolders(j, false);
}
