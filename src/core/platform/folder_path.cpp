#include "platform/folder_path.h"

#include "change/durable_files.h"
#include "platform/errors.h"

#include <cerrno>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsFolder(const QByteArray& name)
{
    struct stat st
    {
    };
    return ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder just made lasts through a power cut only once the folder holding it is
// synced: 0, or the errno of that sync.
int MadeDurable(const QString& path)
{
    return TrySyncFolderHolding(path);
}

// 0 or the errno of the folder that could not be made.
int MakeFolders(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0777) == 0)
        return MadeDurable(path);
    const int error = errno;
    if (error == EEXIST)
        return IsFolder(name) ? 0 : EEXIST;
    if (error != ENOENT)
        return error;
    // A folder above is missing: made first, then this one again.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0)
        return error;
    if (const int above = MakeFolders(path.left(slash)); above != 0)
        return above;
    if (::mkdir(name.constData(), 0777) == 0)
        return MadeDurable(path);
    const int again = errno;
    return again == EEXIST && IsFolder(name) ? 0 : again;
}

} // namespace

QString MakeFolderPath(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    if (clean.isEmpty())
        return SystemErrorText(ENOENT);
    const int error = MakeFolders(clean);
    return error == 0 ? QString() : SystemErrorText(error);
}
