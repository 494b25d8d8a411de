#include "platform/folder_path.h"

#include "platform/errors.h"

#include <cerrno>
#include <QDir>
#include <QFile>
#include <sys/stat.h>

namespace {

bool IsFolder(const QByteArray& name)
{
    struct stat st
    {
    };
    return ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// 0 or the errno of the folder that could not be made.
int MakeFolders(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0777) == 0)
        return 0;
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
        return 0;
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
