#include "platform/durable_commit.h"

#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <unistd.h>

bool CommitDurably(QSaveFile& file)
{
    const QString target = file.fileName();
    if (!file.commit())
        return false;
    SyncFolderOf(target);
    return true;
}

void SyncFolderOf(const QString& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool IsUnfinishedSaveName(const QString& target, const QString& name)
{
    // QSaveFile names its new file target + "." + six random letters and digits. A user's
    // own copy beside the target ("Tickets.Txt.backup", "Tickets.Txt.202412") must never
    // be taken for one: a name of letters only or digits only is left alone, at the price
    // of leaving the rare random name without a digit or a letter.
    const QString prefix = QFileInfo(target).fileName() + QLatin1Char('.');
    if (name.size() != prefix.size() + 6 || !name.startsWith(prefix, Qt::CaseSensitive))
        return false;
    bool digit = false;
    bool letter = false;
    for (const QChar c : QStringView(name).mid(prefix.size())) {
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
            letter = true;
        else
            return false;
    }
    return digit && letter;
}

void RemoveUnfinishedSaves(const QString& target)
{
    const QFileInfo info(target);
    QDir folder = info.absoluteDir();
    const QStringList left = folder.entryList({info.fileName() + QStringLiteral(".??????")},
                                              QDir::Files | QDir::Hidden | QDir::CaseSensitive);
    for (const QString& name : left)
        if (IsUnfinishedSaveName(target, name))
            folder.remove(name);
}
