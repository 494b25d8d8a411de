// Scratch names, the scratch files in use, and the start's sweep of the rest.
#include "change/scratch_files.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QStringList>
#include <sys/stat.h>

namespace {

constexpr int kSuffixLength = 6;

QLatin1String MarkOf(ScratchKind kind)
{
    switch (kind) {
    case ScratchKind::KeptCopy:
        return QLatin1String(".trellis-kept-");
    case ScratchKind::Staged:
        return QLatin1String(".trellis-stage-");
    case ScratchKind::NewContent:
        break;
    }
    return QLatin1String(".trellis-save-");
}

bool IsSuffixCharacter(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

QString RandomSuffix()
{
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString suffix;
    for (int i = 0; i < kSuffixLength; ++i)
        suffix += QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(62)]);
    return suffix;
}

// The scratch files of this process's saves and changes under way. The clean-up passes
// them by: a save may wait with its file written while another file is saved (a project
// opens all its members before any replaces its target).
class LiveScratchFiles
{
public:
    void Add(const QString& path)
    {
        const std::lock_guard lock(m_mutex);
        m_paths.insert(path);
    }
    void Remove(const QString& path)
    {
        const std::lock_guard lock(m_mutex);
        m_paths.remove(path);
    }
    bool Contains(const QString& path)
    {
        const std::lock_guard lock(m_mutex);
        return m_paths.contains(path);
    }

private:
    std::mutex m_mutex;
    QSet<QString> m_paths;
};

LiveScratchFiles& Live()
{
    static LiveScratchFiles live;
    return live;
}

// The file name's end after its kind's mark, when it has that shape; -1 when not.
qsizetype ScratchMarkAt(const QString& name, ScratchKind kind)
{
    const QLatin1String mark = MarkOf(kind);
    const qsizetype at = name.size() - kSuffixLength - mark.size();
    if (at < 1 || QStringView(name).mid(at, mark.size()) != mark)
        return -1;
    if (!std::all_of(name.cbegin() + at + mark.size(), name.cend(), IsSuffixCharacter))
        return -1;
    return at;
}

constexpr ScratchKind kAllKinds[] = {ScratchKind::NewContent, ScratchKind::KeptCopy, ScratchKind::Staged};

// The kinds the start's sweep removes: no kept copy, which only its change's journal may.
constexpr ScratchKind kSweptKinds[] = {ScratchKind::NewContent, ScratchKind::Staged};

bool IsSweptName(const QString& name)
{
    return std::any_of(std::begin(kSweptKinds), std::end(kSweptKinds),
                       [&](ScratchKind kind) { return IsAnyScratchName(name, kind); });
}

void RemoveSwept(const QString& folderPath)
{
    QDir folder(QFileInfo(folderPath).absoluteFilePath());
    // Listed with the one wildcard the mark allows, the rest compared exactly: a name
    // of the user's may hold wildcard characters of its own.
    // A scratch database also leaves SQLite's rollback journal beside it ("-journal").
    const QLatin1String sqliteJournal("-journal");
    QStringList patterns;
    for (const ScratchKind kind : kSweptKinds)
        patterns << QStringLiteral("*%1??????").arg(MarkOf(kind))
                 << QStringLiteral("*%1??????%2").arg(MarkOf(kind), sqliteJournal);
    const QStringList names =
        folder.entryList(patterns, QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive);
    for (const QString& name : names) {
        const QString scratch = name.endsWith(sqliteJournal) ? name.chopped(sqliteJournal.size()) : name;
        if (IsSweptName(scratch) && !Live().Contains(QDir::cleanPath(folder.absoluteFilePath(scratch))))
            folder.remove(name);
    }
}

} // namespace

QString NewScratchName(const QString& target, ScratchKind kind)
{
    const QString name =
        QDir::cleanPath(QFileInfo(target).absoluteFilePath()) + MarkOf(kind) + RandomSuffix();
    Live().Add(name);
    return name;
}

void ReleaseScratchFile(const QString& scratch)
{
    Live().Remove(QDir::cleanPath(scratch));
}

void KeepScratchFile(const QString& path)
{
    Live().Add(QDir::cleanPath(path));
}

bool IsScratchFileInUse(const QString& path)
{
    return Live().Contains(QDir::cleanPath(path));
}

bool IsScratchName(const QString& targetName, const QString& name, ScratchKind kind)
{
    return !targetName.isEmpty() && ScratchMarkAt(name, kind) == targetName.size() &&
           name.startsWith(targetName, Qt::CaseSensitive);
}

bool IsUnfinishedSaveName(const QString& target, const QString& name)
{
    const QString stem = QFileInfo(target).fileName();
    return std::any_of(std::begin(kAllKinds), std::end(kAllKinds),
                       [&](ScratchKind kind) { return IsScratchName(stem, name, kind); });
}

bool IsAnyScratchName(const QString& name, ScratchKind kind)
{
    return ScratchMarkAt(name, kind) > 0;
}

QStringList ScratchNamesBeside(const QString& folder, const QString& targetName, ScratchKind kind)
{
    // Read directly, without QDir's name filters: a command looks beside each of its
    // targets, and compiling a wildcard pattern for each costs more than the reading.
    // The name is compared exactly, so a user's name with wildcard characters of its own
    // matches only itself.
    QStringList names;
    if (targetName.isEmpty())
        return names;
    const QByteArray path = QFile::encodeName(folder);
    const QByteArray prefix = QFile::encodeName(targetName + MarkOf(kind));
    DIR* dir = ::opendir(path.constData());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, prefix.constData(), static_cast<std::size_t>(prefix.size())) != 0)
            continue;
        bool folderEntry = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat st
            {
            };
            folderEntry = ::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        const QString name = QFile::decodeName(entry->d_name);
        if (!folderEntry && IsScratchName(targetName, name, kind))
            names << name;
    }
    ::closedir(dir);
    names.sort(); // the order messages name them in, whatever the folder's own
    return names;
}

void RemoveUnfinishedSavesUnder(const QString& folderPath)
{
    RemoveSwept(folderPath);
    const QFileInfoList subfolders =
        QDir(folderPath).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& sub : subfolders)
        if (!sub.isSymLink())
            RemoveSwept(sub.filePath());
}
